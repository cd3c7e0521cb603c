#pragma once
// The falling-boxes scene shared by the determinism test and the physics
// benchmark: N boxes of 1 x 1 dropped into a closed container on a ground
// slab, under gravity of 10 downwards (y grows downwards). The container's
// inside spans x -40..40 and y -130..0.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "sim/simBase.h"

namespace z2dscene
{
/// A four-cornered convex polygon in world space, in the engine's or a peer's units.
struct Quad
{
   F64 x[4], y[4];
   F64 minX = 0.0, maxX = 0.0;

   void finishBounds()
   {
      minX = std::min(std::min(x[0], x[1]), std::min(x[2], x[3]));
      maxX = std::max(std::max(x[0], x[1]), std::max(x[2], x[3]));
   }
};

/// How far two quads overlap: the least push along any of their edge
/// normals that would part them; 0 when they are apart.
inline F64 quadOverlap(const Quad& a, const Quad& b)
{
   F64 least = 1e30;
   for (const Quad* edges : {&a, &b})
      for (U32 i = 0; i < 4; i++)
      {
         const U32 j = (i + 1) % 4;
         F64 nx = edges->y[j] - edges->y[i], ny = edges->x[i] - edges->x[j];
         const F64 length = std::sqrt(nx * nx + ny * ny);
         nx /= length;
         ny /= length;
         F64 lowA = 1e30, highA = -1e30, lowB = 1e30, highB = -1e30;
         for (U32 k = 0; k < 4; k++)
         {
            lowA = std::min(lowA, a.x[k] * nx + a.y[k] * ny);
            highA = std::max(highA, a.x[k] * nx + a.y[k] * ny);
            lowB = std::min(lowB, b.x[k] * nx + b.y[k] * ny);
            highB = std::max(highB, b.x[k] * nx + b.y[k] * ny);
         }
         least = std::min(least, std::min(highA - lowB, highB - lowA));
         if (least <= 0.0)
            return 0.0;
      }
   return least;
}

/// The deepest overlap of any two boxes, or of a box and a wall.
inline F64 deepestOverlap(std::vector<Quad> boxes, const std::vector<Quad>& walls)
{
   std::sort(boxes.begin(), boxes.end(), [](const Quad& a, const Quad& b) { return a.minX < b.minX; });
   F64 deepest = 0.0;
   for (size_t i = 0; i < boxes.size(); i++)
      for (size_t j = i + 1; j < boxes.size() && boxes[j].minX < boxes[i].maxX; j++)
         deepest = std::max(deepest, quadOverlap(boxes[i], boxes[j]));
   for (const Quad& wall : walls)
      for (const Quad& box : boxes)
         deepest = std::max(deepest, quadOverlap(box, wall));
   return deepest;
}

struct FallingBoxes
{
   z2dSceneGraph* scene = nullptr;
   std::vector<z2dSceneObject*> boxes;
   std::vector<z2dSceneObject*> walls;

   static constexpr F32 InnerHalfWidth = 40.0f;
   static constexpr F32 InnerHeight = 130.0f;

   /// A registered scene with its container and boxes; shift moves every box
   /// sideways, so that a run can be repeated from nearby starts.
   void build(U32 count, F32 shift = 0.0f)
   {
      scene = new z2dSceneGraph;
      scene->addToSim();
      Sim::getRootGroup()->addObject(scene);
      // Bins of two units: a box touches at most four of them.
      scene->initialise(2.0f, 128, true, true);
      scene->setConstantForce(z2dVector(0.0f, 10.0f), true);

      addWall(z2dVector(0.0f, 1.0f), z2dVector(120.0f, 2.0f));
      addWall(z2dVector(-InnerHalfWidth - 0.5f, -InnerHeight * 0.5f - 0.5f), z2dVector(1.0f, InnerHeight + 1.0f));
      addWall(z2dVector(InnerHalfWidth + 0.5f, -InnerHeight * 0.5f - 0.5f), z2dVector(1.0f, InnerHeight + 1.0f));
      addWall(z2dVector(0.0f, -InnerHeight - 0.5f), z2dVector(2.0f * InnerHalfWidth + 2.0f, 1.0f));

      // Rows of 60 with a pitch of 1.25, odd rows shifted by half a pitch, a
      // small tilt that repeats every five boxes.
      for (U32 i = 0; i < count; i++)
      {
         const U32 row = i / 60, column = i % 60;
         const F32 x = -37.1875f + 1.25f * F32(column) + ((row & 1) ? 0.625f : 0.0f) + shift;
         const F32 y = -(5.0f + 1.25f * F32(row));
         const F32 tilt = -0.1f * F32(S32(i % 5) - 2) * 180.0f / F32(M_PI);
         z2dSceneObject* box = newObject(z2dVector(x, y), z2dVector(1.0f, 1.0f));
         box->setRotation(tilt);
         z2dPhysics& physics = box->getPhysics();
         physics.setDensity(1.0f);
         physics.setFriction(0.2f);
         physics.setRestitution(0.0f);
         physics.setCollisionResponse(Z2DNames::ResponseRigid);
         box->setCollisionActive(true, true);
         scene->addToScene(box, false);
         boxes.push_back(box);
      }
   }

   /// Boxes whose centre lies outside the container's inside.
   U32 outside() const
   {
      U32 count = 0;
      for (z2dSceneObject* box : boxes)
      {
         const z2dVector& p = box->getPosition();
         if (!(p.x > -InnerHalfWidth && p.x < InnerHalfWidth && p.y < 0.0f && p.y > -InnerHeight))
            count++;
      }
      return count;
   }

   /// The deepest overlap between any two boxes, or a box and a wall.
   F64 deepestOverlap() const
   {
      std::vector<Quad> boxQuads, wallQuads;
      for (const z2dSceneObject* box : boxes)
         boxQuads.push_back(quadOf(box));
      for (const z2dSceneObject* wall : walls)
         wallQuads.push_back(quadOf(wall));
      return z2dscene::deepestOverlap(boxQuads, wallQuads);
   }

   /// FNV-1a over the bits of every box's position and rotation.
   U64 hash() const
   {
      U64 h = 1469598103934665603ull;
      auto mix = [&h](F32 value)
      {
         U32 bits;
         static_assert(sizeof(bits) == sizeof(value));
         std::memcpy(&bits, &value, sizeof(bits));
         for (U32 i = 0; i < 4; i++)
         {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
         }
      };
      for (z2dSceneObject* box : boxes)
      {
         mix(box->getPosition().x);
         mix(box->getPosition().y);
         mix(box->getRotation());
      }
      return h;
   }

   /// Deletes the scene and everything in it.
   void destroy()
   {
      boxes.clear();
      walls.clear();
      if (scene)
      {
         scene->clearScene(true);
         scene->deleteFromSim();
      }
      scene = nullptr;
   }

 private:
   static Quad quadOf(const z2dSceneObject* object)
   {
      Quad quad;
      const z2dPhysics& physics = object->getPhysics();
      const Vector<z2dVector>& body = physics.getCollisionPolyBody();
      for (U32 i = 0; i < 4; i++)
      {
         const z2dVector world = body[i].mulMatrix(physics.getRotationMatrix()) + physics.getPosition();
         quad.x[i] = world.x;
         quad.y[i] = world.y;
      }
      quad.finishBounds();
      return quad;
   }

   z2dSceneObject* newObject(const z2dVector& position, const z2dVector& size)
   {
      z2dSceneObject* object = new z2dSceneObject;
      object->setSize(size);
      object->setPosition(position);
      object->addToSim();
      Sim::getRootGroup()->addObject(object);
      return object;
   }

   void addWall(const z2dVector& position, const z2dVector& size)
   {
      z2dSceneObject* wall = newObject(position, size);
      wall->getPhysics().setImmovable(true);
      wall->setCollisionActive(false, true);
      scene->addToScene(wall, false);
      walls.push_back(wall);
   }
};
} // namespace z2dscene
