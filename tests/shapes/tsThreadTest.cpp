// Animation threads on threads.dts (see makeShapes.py): key frame choice,
// advancing with wrap-around, trigger firing in both directions, cross-fade
// timing, thread order and the scale-animated flag.
#include <gtest/gtest.h>

#include <utility>

#include "shapes/tsShapeInstance.h"
#include "tsInstanceTestSupport.h"

namespace
{
using namespace plxtest; // the sequence names and the fixture of threads.dts

class TSSequenceThreadTest : public ThreadsShapeTest
{
 protected:
   void SetUp() override
   {
      ThreadsShapeTest::SetUp();
      thread = instance->createThread();
      ASSERT_NE(thread, nullptr);
   }
   TSSequenceThread* thread = nullptr;
};

TEST_F(TSSequenceThreadTest, NewThreadPlaysTheFirstSequenceFromTheStart)
{
   EXPECT_EQ(thread->getSequenceIndex(), 0);
   EXPECT_EQ(thread->getPosition(), 0.0f);
   EXPECT_EQ(thread->getTimeScale(), 1.0f);
   EXPECT_EQ(thread->priority, 5);
   EXPECT_FALSE(thread->isInTransition());
   EXPECT_FALSE(thread->transitionRotationNodes.testAny());
   EXPECT_EQ(instance->mDirtyFlags[0], U32(TSShapeInstance::AllDirtyMask));
   EXPECT_EQ(instance->mThreadList.size(), 1u);
}

TEST_F(TSSequenceThreadTest, KeyFramesAroundThePosition)
{
   struct Case
   {
      S32 sequence;
      F32 position;
      S32 key1, key2;
      F32 keyPos;
   } cases[] = {
       {Ring, 0.95f, 9, 0, 0.5f},  // cyclic: the last key blends into the first
       {Ring, 0.0f, 0, 1, 0.0f},   //
       {Ring, 0.5f, 5, 6, 0.0f},   //
       {Ring, 1.0f, 9, 0, 0.999f}, // a cyclic start is held below 1
       {Raise, 1.0f, 2, 2, 0.0f},  // not cyclic: the end shows the last key alone
       {Raise, 0.5f, 1, 2, 0.0f},  //
       {Raise, 0.25f, 0, 1, 0.5f}, //
       {Raise, 1.5f, 2, 2, 0.0f},  // past the end stays on the last key
       {Raise, -0.5f, 0, 0, 0.0f}, // before the start stays on the first
   };
   for (const Case& c : cases)
   {
      instance->setThreadSequence(thread, c.sequence, c.position);
      EXPECT_EQ(thread->keyNum1, c.key1) << c.sequence << " at " << c.position;
      EXPECT_EQ(thread->keyNum2, c.key2) << c.sequence << " at " << c.position;
      EXPECT_NEAR(thread->keyPos, c.keyPos, 1e-3f) << c.sequence << " at " << c.position;
   }
   instance->setThreadSequence(thread, Ring, 1.0f);
   EXPECT_EQ(thread->getPosition(), 0.9999f);

   // Only the low 24 bits name the sequence; an index the shape lacks keeps
   // the sequence played.
   instance->setThreadSequence(thread, 0x01000000 | Raise, 0.0f);
   EXPECT_EQ(thread->getSequenceIndex(), Raise);
   instance->setThreadSequence(thread, 99, 0.5f);
   EXPECT_EQ(thread->getSequenceIndex(), Raise);
   EXPECT_EQ(thread->getPosition(), 0.5f);

   // A one-key sequence never names a second key past its only one.
   shape->sequences[Raise].numKeyframes = 1;
   instance->setThreadSequence(thread, Raise, 0.5f);
   EXPECT_EQ(thread->keyNum1, 0);
   EXPECT_EQ(thread->keyNum2, 0);
}

TEST_F(TSSequenceThreadTest, AdvancingWrapsAndFiresTheTriggersPassed)
{
   // Ring's triggers: 0.05 sets 1; 0.5 sets 2 (backwards clears it); 0.7
   // clears 1; 0.9 sets 4; 0.95 sets 8.
   struct Case
   {
      F32 start, delta, end;
      S32 loops;
      U32 before, after;
   } cases[] = {
       {0.9f, 0.2f, 0.1f, 1, 0x0, 0x1 | 0x4 | 0x8},   // through the end: 0.9, 0.95, then 0.05
       {0.1f, -0.2f, 0.9f, -1, 0x0, 0x1 | 0x4 | 0x8}, // backwards through the start
       {0.6f, -0.2f, 0.4f, 0, 0x2, 0x0},              // backwards over 0.5 does the opposite
       {0.5f, 0.2f, 0.7f, 0, 0x1, 0x1 | 0x2},         // fires at its start, not at its end
       {0.7f, 0.1f, 0.8f, 0, 0x3, 0x2},               // the next advance starts there
       {0.0f, 2.5f, 0.5f, 2, 0x0, 0xF},               // more than a loop: the end's two halves
       {0.2f, 0.1f, 0.3f, 0, 0x0, 0x0},               // nothing passed
   };
   for (const Case& c : cases)
   {
      instance->setThreadSequence(thread, Ring, c.start);
      instance->setTriggerBits(0xFFFFFFFFu, false);
      instance->setTriggerBits(c.before, true);
      thread->advancePosition(c.delta);
      EXPECT_NEAR(thread->getPosition(), c.end, 1e-5f) << c.start << " by " << c.delta;
      EXPECT_EQ(thread->pathLoops, c.loops) << c.start << " by " << c.delta;
      EXPECT_EQ(instance->mTriggerStates, c.after) << c.start << " by " << c.delta;
   }

   // Sequences without the trigger flag move the same way and fire nothing.
   instance->setTriggerBits(0xFFFFFFFFu, false);
   instance->setThreadSequence(thread, Swing, 0.9f);
   thread->advancePosition(0.2f);
   EXPECT_NEAR(thread->getPosition(), 0.1f, 1e-5f);
   thread->advancePosition(-0.3f);
   EXPECT_NEAR(thread->getPosition(), 0.8f, 1e-5f);
   instance->setThreadSequence(thread, Raise, 0.9f);
   thread->advancePosition(0.3f);
   EXPECT_EQ(thread->getPosition(), 1.0f);
   thread->advancePosition(-1.5f);
   EXPECT_EQ(thread->getPosition(), 0.0f);
   EXPECT_EQ(instance->mTriggerStates, 0u);
}

TEST_F(TSSequenceThreadTest, TimeScaleAndDurationMoveThePosition)
{
   instance->clearDirty(TSShapeInstance::AllDirtyMask);
   thread->advanceByTime(0.5f); // swing lasts 2 s
   EXPECT_NEAR(thread->getPosition(), 0.25f, 1e-6f);
   // The sequence's dirty flags are marked by a real move only.
   EXPECT_EQ(instance->mDirtyFlags[0], U32(TSShapeInstance::TransformDirty));
   thread->setTimeScale(-2.0f);
   thread->advanceByTime(0.25f);
   EXPECT_NEAR(thread->getPosition(), 0.0f, 1e-6f);
   thread->advanceByTime(0.25f);
   EXPECT_NEAR(thread->getPosition(), 0.75f, 1e-6f);
   instance->clearDirty(TSShapeInstance::AllDirtyMask);
   thread->advancePosition(0.000001f);
   EXPECT_EQ(instance->mDirtyFlags[0], 0u);

   // A sequence without length does not move (no division by its zero length).
   shape->sequences[Swing].duration = 0.0f;
   const F32 before = thread->getPosition();
   thread->advanceByTime(1.0f);
   EXPECT_EQ(thread->getPosition(), before);
}

TEST_F(TSSequenceThreadTest, CrossFadeTiming)
{
   instance->setThreadSequence(thread, Swing, 0.25f);
   instance->crossfadeThreadSequence(thread, Raise, 0.0f, 0.5f, true);
   EXPECT_TRUE(thread->isInTransition());
   EXPECT_EQ(thread->oldSequence, Swing);
   EXPECT_EQ(thread->oldPos, 0.25f);
   EXPECT_EQ(thread->transitionDirection, 1.0f);
   EXPECT_EQ(thread->transitionTargetScale, 1.0f);
   EXPECT_EQ(thread->duration(), 0.5f);
   EXPECT_EQ(thread->getSequenceIndex(), Raise);
   EXPECT_EQ(thread->priority, 1);
   ASSERT_EQ(instance->mTransitionThreads.size(), 1u);
   // The faded-out sequence's node (arm) and the new one's (arm and tip).
   EXPECT_TRUE(thread->transitionRotationNodes.test(1));
   EXPECT_FALSE(thread->transitionRotationNodes.test(2));
   EXPECT_TRUE(instance->mTransitionRotationNodes.test(2));
   EXPECT_TRUE(instance->mTransitionTranslationNodes.test(2));
   EXPECT_FALSE(instance->mTransitionRotationNodes.test(0));

   // Half the fade, and a quarter second of the new sequence (1.5 s long).
   thread->advanceByTime(0.25f);
   EXPECT_NEAR(thread->transitionPos, 0.5f, 1e-6f);
   EXPECT_NEAR(thread->getPosition(), 0.25f / 1.5f, 1e-6f);
   thread->advanceByTime(0.3f);
   EXPECT_FALSE(thread->isInTransition());
   EXPECT_TRUE(instance->mTransitionThreads.empty());
   EXPECT_FALSE(instance->mTransitionRotationNodes.testAny());
   EXPECT_NEAR(thread->getPosition(), 0.55f / 1.5f, 1e-5f);

   // Without continuing, the new sequence holds its start while fading.
   instance->crossfadeThreadSequence(thread, Swing, 0.5f, 1.0f, false);
   thread->advanceByTime(0.5f);
   EXPECT_NEAR(thread->transitionPos, 0.5f, 1e-6f);
   EXPECT_EQ(thread->getPosition(), 0.5f);

   // Running the fade backwards past its start plays the old sequence again
   // where it was left.
   instance->setThreadSequence(thread, Swing, 0.25f);
   EXPECT_FALSE(thread->isInTransition());
   instance->crossfadeThreadSequence(thread, Raise, 0.0f, 0.5f, true);
   thread->setTimeScale(-1.0f);
   thread->advanceByTime(0.1f);
   EXPECT_FALSE(thread->isInTransition());
   EXPECT_EQ(thread->getSequenceIndex(), Swing);
   EXPECT_NEAR(thread->getPosition(), 0.25f - 0.2f * 0.5f / 2.0f, 1e-6f);
}

TEST_F(TSSequenceThreadTest, ANewCrossFadeRestartsTheRunningOnes)
{
   TSSequenceThread* other = instance->createThread();
   instance->crossfadeThreadSequence(thread, Raise, 0.0f, 1.0f, true);
   thread->advanceByTime(0.25f);
   EXPECT_NEAR(thread->transitionPos, 0.25f, 1e-6f);
   instance->crossfadeThreadSequence(other, Ring, 0.0f, 0.5f, true);
   // The first fade starts again from the pose just taken and still ends on time.
   EXPECT_EQ(thread->transitionPos, 0.0f);
   EXPECT_NEAR(thread->transitionDuration, 0.75f, 1e-6f);
   EXPECT_EQ(other->transitionDuration, 0.5f);
   ASSERT_EQ(instance->mTransitionThreads.size(), 2u);
   EXPECT_TRUE(instance->mTransitionRotationNodes.test(0)); // ring's root

   instance->removeThread(other);
   EXPECT_EQ(instance->mTransitionThreads.size(), 1u);
   EXPECT_FALSE(instance->mTransitionRotationNodes.test(0));
   EXPECT_TRUE(instance->mTransitionRotationNodes.test(2));
   // Its reference pose was captured for the nodes still fading.
   EXPECT_EQ(instance->mNodeReferenceRotations.size(), 3u);
}

TEST_F(TSSequenceThreadTest, ThreadOrderPutsBlendsLastAndHigherPrioritiesFirst)
{
   instance->setThreadSequence(thread, Nod, 0.0f); // blend, priority 0
   TSSequenceThread* raise = instance->createThread();
   instance->setThreadSequence(raise, Raise, 0.0f);    // priority 1
   TSSequenceThread* swing = instance->createThread(); // priority 5
   TSSequenceThread* ring = instance->createThread();
   instance->setThreadSequence(ring, Ring, 0.0f); // priority 0
   instance->animateCurrentDetail();
   const std::vector<TSSequenceThread*> expected = {swing, raise, ring, thread};
   EXPECT_EQ(instance->mThreadList, expected);
   EXPECT_EQ(instance->mDirtyFlags[0], 0u);
}

TEST_F(TSSequenceThreadTest, ScaleAnimatedFlagFollowsTheThreads)
{
   EXPECT_FALSE(instance->mScaleCurrentlyAnimated);
   instance->setThreadSequence(thread, Grow, 0.0f);
   EXPECT_TRUE(instance->mScaleCurrentlyAnimated);
   TSSequenceThread* other = instance->createThread();
   instance->setThreadSequence(thread, Swing, 0.0f);
   EXPECT_FALSE(instance->mScaleCurrentlyAnimated);
   instance->crossfadeThreadSequence(other, Grow, 0.0f, 0.5f, true);
   EXPECT_TRUE(instance->mScaleCurrentlyAnimated);
   instance->removeThread(other);
   EXPECT_FALSE(instance->mScaleCurrentlyAnimated);
   instance->removeThread(thread);
   EXPECT_FALSE(instance->mScaleCurrentlyAnimated);
   EXPECT_TRUE(instance->mThreadList.empty());
   instance->removeThread(nullptr); // nothing

   // A thread created on a scale sequence scales from the start.
   std::swap(shape->sequences[0], shape->sequences[Grow]);
   thread = instance->createThread();
   EXPECT_TRUE(instance->mScaleCurrentlyAnimated);
}
} // namespace
