// Node animation on threads.dts (see makeShapes.py): node transforms from
// the threads' keys, priorities, blend threads, scales and cross-fades,
// compared with matrices worked out by hand; object visibility and frames;
// IFL frames.
//
// threads.dts: root (node 0) at the origin; arm (1) at (0, 0, 1) below it;
// tip (2) at (1, 0, 0) below the arm. Objects: flag on the arm, lamp on the tip.
#include <gtest/gtest.h>

#include "shapes/tsShapeInstance.h"
#include "tsInstanceTestSupport.h"

namespace
{
using namespace plxtest; // matrices, the sequence names and the fixture of threads.dts

class TSNodeAnimationTest : public ThreadsShapeTest
{
 protected:
   const MatrixF& node(S32 i) const { return instance->mNodeTransforms[i]; }
   const MatrixF armRest = turnZ(0, Point3F(0, 0, 1));
   const MatrixF tipRest = turnZ(0, Point3F(1, 0, 0));
};

TEST_F(TSNodeAnimationTest, WithoutThreadsNodesAndObjectsTakeTheirDefaults)
{
   EXPECT_TRUE(matricesNear(node(0), MatrixF(true)));
   EXPECT_TRUE(matricesNear(node(1), armRest));
   EXPECT_TRUE(matricesNear(node(2), turnZ(0, Point3F(1, 0, 1))));
   const auto& flag = instance->mMeshObjects[0];
   const auto& lamp = instance->mMeshObjects[1];
   EXPECT_EQ(flag.visible, 1.0f);
   EXPECT_EQ(lamp.visible, 0.75f);
   EXPECT_EQ(lamp.frame, 1);
   EXPECT_EQ(lamp.matFrame, 2);

   // A file with fewer default states than objects: the lamp shows fully on
   // its first frames instead of reading past the states.
   shape->objectStates.set(shape->objectStates.address(), 1);
   instance->markDirty(TSShapeInstance::AllDirtyMask);
   instance->animateCurrentDetail();
   EXPECT_EQ(lamp.visible, 1.0f);
   EXPECT_EQ(lamp.frame, 0);
   EXPECT_EQ(lamp.matFrame, 0);
}

TEST_F(TSNodeAnimationTest, KeysOfOneThreadAndTheParentChain)
{
   TSSequenceThread* swing = play(Swing, 0.25f); // key frame 1: the arm turned 90 degrees about z
   instance->animateCurrentDetail();
   EXPECT_TRUE(matricesNear(node(1), turnZ(90, Point3F(0, 0, 1))));
   // The tip follows: (1, 0, 0) turned by the arm lands at (0, -1, 0) above it.
   EXPECT_TRUE(matricesNear(node(2), turnZ(90, Point3F(0, -1, 1))));

   swing->advanceByTime(-0.25f); // halfway between key frames 0 and 1
   instance->animateCurrentDetail();
   EXPECT_NEAR(swing->keyPos, 0.5f, 1e-6f);
   EXPECT_TRUE(matricesNear(node(1), turnZ(45, Point3F(0, 0, 1))));

   // A non-cyclic sequence at its end shows its last key frame.
   instance->setThreadSequence(swing, Raise, 1.0f);
   instance->animateCurrentDetail();
   const MatrixF arm = turnX(60, Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(1), arm));
   EXPECT_TRUE(matricesNear(node(2), arm * turnZ(30, Point3F(1, 2, 2))));
}

TEST_F(TSNodeAnimationTest, TheHigherPriorityThreadDecidesASharedNode)
{
   // raise (priority 1) turns arm and tip; swing (priority 5) turns the arm.
   play(Raise, 0.5f); // key frame 1: arm 30 degrees about x, tip 20 about z at (1, 1, 2)
   play(Swing, 0.25f);
   instance->animateCurrentDetail();
   const MatrixF arm = turnZ(90, Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(1), arm));
   // The tip is raise's second member: its keys come after the arm's,
   // although the arm's are not used.
   EXPECT_TRUE(matricesNear(node(2), arm * turnZ(20, Point3F(1, 1, 2))));
   EXPECT_EQ(TSShapeInstance::smScratch.rotationThreads[1], instance->mThreadList[0]);
   EXPECT_EQ(instance->mThreadList[0]->getSequenceIndex(), Swing);
}

TEST_F(TSNodeAnimationTest, BlendThreadsMultiplyTheLocalPose)
{
   // nod (blend) at 0.5: tip turned 45 degrees about x and moved (0, 0, 1).
   TSSequenceThread* nod = play(Nod, 0.5f);
   instance->animateCurrentDetail();
   EXPECT_TRUE(matricesNear(node(2), armRest * tipRest * turnX(45, Point3F(0, 0, 1))));
   EXPECT_TRUE(matricesNear(node(2), turnX(45, Point3F(1, 0, 2))));

   // Under a thread that decides the tip, the blend applies on top of it.
   play(Raise, 0.0f); // tip 10 degrees about z at (1, 0, 2)
   instance->animateCurrentDetail();
   EXPECT_EQ(instance->mThreadList.back(), nod);
   const MatrixF arm = turnX(0, Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(2), arm * turnZ(10, Point3F(1, 0, 2)) * turnX(45, Point3F(0, 0, 1))));
}

TEST_F(TSNodeAnimationTest, ScalesInTheShapesKind)
{
   // threads.dts animates uniform and aligned scales, so nodes hold aligned ones.
   EXPECT_EQ(instance->getShapeScaleKind(), U32(ShapeSequence::AlignedScale));
   play(Grow, 0.5f); // uniform 1 to 3: 2 at the middle
   instance->animateCurrentDetail();
   EXPECT_EQ(TSShapeInstance::smScratch.alignedScales[1], Point3F(2, 2, 2));
   const MatrixF arm = plxtest::makeMatrix(Point3F(2, 0, 0), Point3F(0, 2, 0), Point3F(0, 0, 2), Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(1), arm));
   EXPECT_TRUE(matricesNear(
       node(2), plxtest::makeMatrix(Point3F(2, 0, 0), Point3F(0, 2, 0), Point3F(0, 0, 2), Point3F(2, 0, 1))));

   play(Stretch, 1.0f); // the tip scaled (2, 3, 4)
   instance->animateCurrentDetail();
   const MatrixF tip = plxtest::makeMatrix(Point3F(2, 0, 0), Point3F(0, 3, 0), Point3F(0, 0, 4), Point3F(1, 0, 0));
   EXPECT_TRUE(matricesNear(node(2), arm * tip));
}

TEST_F(TSNodeAnimationTest, CrossFadeFromTheCapturedPose)
{
   TSSequenceThread* thread = play(Swing, 0.25f); // arm at 90 degrees about z
   instance->animateCurrentDetail();
   // raise holds its start: arm unturned, tip 10 degrees about z at (1, 0, 2).
   instance->crossfadeThreadSequence(thread, Raise, 0.0f, 1.0f, false);
   instance->animateCurrentDetail();
   const MatrixF armBefore = turnZ(90, Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(1), armBefore));
   EXPECT_TRUE(matricesNear(node(2), armBefore * tipRest));

   thread->advanceByTime(0.5f);
   instance->animateCurrentDetail();
   const MatrixF armHalf = turnZ(45, Point3F(0, 0, 1));
   EXPECT_TRUE(matricesNear(node(1), armHalf));
   EXPECT_TRUE(matricesNear(node(2), armHalf * turnZ(5, Point3F(1, 0, 1))));

   thread->advanceByTime(0.6f);
   EXPECT_FALSE(thread->isInTransition());
   instance->animateCurrentDetail();
   EXPECT_TRUE(matricesNear(node(1), armRest));
   EXPECT_TRUE(matricesNear(node(2), armRest * turnZ(10, Point3F(1, 0, 2))));
}

TEST_F(TSNodeAnimationTest, VisibilityAndFramesOfObjects)
{
   TSSequenceThread* blink = play(Blink, 0.0f);
   // flag: visibility 1 to 0 (switches halfway); lamp: 1 to 0.5 (fades),
   // frames 0 to 2, material frames 1 to 3 (switch halfway).
   struct Case
   {
      F32 position, flag, lamp;
      S32 frame, matFrame;
   } cases[] = {
       {0.0f, 1.0f, 1.0f, 0, 1},
       {0.4f, 1.0f, 0.8f, 0, 1},
       {0.5f, 0.0f, 0.75f, 2, 3},
       {1.0f, 0.0f, 0.5f, 2, 3},
   };
   for (const Case& c : cases)
   {
      instance->setThreadSequence(blink, Blink, c.position);
      instance->animateCurrentDetail();
      const auto& flag = instance->mMeshObjects[0];
      const auto& lamp = instance->mMeshObjects[1];
      EXPECT_EQ(flag.visible, c.flag) << c.position;
      EXPECT_NEAR(lamp.visible, c.lamp, 1e-6f) << c.position;
      EXPECT_EQ(lamp.frame, c.frame) << c.position;
      EXPECT_EQ(lamp.matFrame, c.matFrame) << c.position;
      EXPECT_EQ(flag.frame, 0) << c.position; // the flag's frames are not animated
   }
   instance->setThreadSequence(blink, Swing, 0.0f);
   instance->animateCurrentDetail();
   EXPECT_EQ(instance->mMeshObjects[1].visible, 0.75f);
   EXPECT_EQ(instance->mMeshObjects[1].frame, 1);
}

TEST(TSIflAnimationTest, FramesFollowTheSequenceTime)
{
   plxtest::ShapeFolder shapes;
   Resource<TSShape> shape = shapes.load("threads.dts");
   ASSERT_FALSE(shape.isNull());
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(instance.mIflMaterialInstances.size(), 1u);
   EXPECT_EQ(instance.mIflMaterialInstances[0].frame, 0);
   // anim.ifl: frames end at 2/30, 3/30 and 4/30 s, then the list repeats.
   TSSequenceThread* thread = instance.createThread();
   struct Case
   {
      F32 position;
      S32 frame;
   } cases[] = {{0.05f, 0}, {0.08f, 1}, {0.12f, 2}, {0.18f, 0}, {0.25f, 2}};
   for (const Case& c : cases)
   {
      instance.setThreadSequence(thread, Blink, c.position);
      instance.animateCurrentDetail();
      EXPECT_EQ(instance.mIflMaterialInstances[0].frame, c.frame) << c.position;
   }
   instance.setThreadSequence(thread, Swing, 0.5f); // no IFL set: frame 0
   instance.animateCurrentDetail();
   EXPECT_EQ(instance.mIflMaterialInstances[0].frame, 0);
}
} // namespace
