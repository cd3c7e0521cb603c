#pragma once
// What the shape instance tests share: fixtures read from
// tests/data/shapes (written by makeShapes.py) and matrix comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "math/mMatrix.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"

namespace plxtest
{
inline std::unique_ptr<TSShape> readShapeFixture(const std::string& name)
{
   std::ifstream in(dataPath("shapes/" + name), std::ios::binary);
   std::vector<U8> bytes((std::istreambuf_iterator<char>(in)), {});
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   TSShape::setReadName(name.c_str());
   std::unique_ptr<TSShape> shape(static_cast<TSShape*>(constructTSShape(stream)));
   EXPECT_NE(shape, nullptr) << name;
   return shape;
}

/// A resource manager over tests/data/shapes for the scope, with ".dts"
/// registered, so shapes load as resources with their folder.
struct ShapeFolder
{
   std::string folder = dataPath("shapes");
   ShapeFolder()
   {
      ResManager::create();
      registerShapeResources(ResourceManager);
      ResourceManager->addPath(folder.c_str());
   }
   ~ShapeFolder() { ResManager::destroy(); }
   Resource<TSShape> load(const std::string& name) const
   {
      return Resource<TSShape>(ResourceManager->load((folder + "/" + name).c_str()));
   }
};

/// The sequences of threads.dts, by index.
enum ThreadsSequence
{
   Swing = 0,   ///< cyclic, 4 keys, priority 5: the arm about z
   Raise = 1,   ///< 3 keys, priority 1: arm about x, tip about z and moved
   Nod = 2,     ///< blend, 2 keys: the tip about x and moved
   Grow = 3,    ///< uniform scale of the arm
   Stretch = 4, ///< aligned scale of the tip
   Blink = 5,   ///< visibility, frames and the IFL material
   Ring = 6     ///< cyclic, 10 keys, five triggers
};

/// Tests on an instance of threads.dts made without materials.
class ThreadsShapeTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      shape = readShapeFixture("threads.dts");
      ASSERT_NE(shape, nullptr);
      instance = std::make_unique<TSShapeInstance>(shape.get(), false);
   }
   /// A new thread playing the sequence at the position.
   TSSequenceThread* play(S32 sequence, F32 position)
   {
      TSSequenceThread* thread = instance->createThread();
      instance->setThreadSequence(thread, sequence, position);
      return thread;
   }
   std::unique_ptr<TSShape> shape;
   std::unique_ptr<TSShapeInstance> instance;
};

/// A row-major transform: rotation rows r0..r2 and translation t.
inline MatrixF makeMatrix(const Point3F& r0, const Point3F& r1, const Point3F& r2, const Point3F& t)
{
   MatrixF m(true);
   m.setRow(0, r0);
   m.setRow(1, r1);
   m.setRow(2, r2);
   m.setPosition(t);
   return m;
}

/// The node transform of a turn by the angle (degrees) about z, as the
/// shape's key rotations produce it, with a translation.
inline MatrixF turnZ(F32 degrees, const Point3F& t = Point3F(0, 0, 0))
{
   const F32 c = std::cos(degrees * F32(M_PI) / 180.0f), s = std::sin(degrees * F32(M_PI) / 180.0f);
   return makeMatrix(Point3F(c, s, 0), Point3F(-s, c, 0), Point3F(0, 0, 1), t);
}

inline MatrixF turnX(F32 degrees, const Point3F& t = Point3F(0, 0, 0))
{
   const F32 c = std::cos(degrees * F32(M_PI) / 180.0f), s = std::sin(degrees * F32(M_PI) / 180.0f);
   return makeMatrix(Point3F(1, 0, 0), Point3F(0, c, s), Point3F(0, -s, c), t);
}

inline ::testing::AssertionResult matricesNear(const MatrixF& actual, const MatrixF& expected, F32 tolerance = 2e-3f)
{
   for (U32 i = 0; i < 16; i++)
      if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance))
      {
         auto fail = ::testing::AssertionFailure()
                     << "element " << i << ": " << actual.m[i] << " vs " << expected.m[i] << "\nactual:  ";
         for (U32 j = 0; j < 16; j++)
            fail << actual.m[j] << (j % 4 == 3 ? " | " : " ");
         return fail;
      }
   return ::testing::AssertionSuccess();
}
} // namespace plxtest
