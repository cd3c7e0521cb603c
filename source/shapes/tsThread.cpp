/*
 * Moves sequence threads along their animations, chooses the two keyframes each position lies
 * between, and cross-fades between sequences. Time enters through advanceByTime, becomes a
 * fraction of the current length, and advancePosition turns it into a new position, trigger states
 * and a key pair. The instance owns the threads and keeps a list of those fading, the nodes they
 * affect and one reference pose shared by all the fades. Whatever changes a sequence while a fade
 * runs therefore has to refresh the node transforms first, change the thread next, and take the
 * reference pose last.
 */
#include <algorithm>
#include <cmath>

#include "shapes/tsShapeInstance.h"

namespace
{
// The highest start position of a cyclic sequence. At 1.0 a ten-key cycle would ask for key 10,
// whereas 0.9999 gives 9.999, which is key 9 on its way back to key 0.
constexpr F32 CyclicPositionLimit = 0.9999f;

/// The integer part of a position (toward zero), kept inside S32 for any float.
S32 wholePart(F32 value)
{
   const F32 t = std::trunc(value);
   // The negated comparison is also true for a NaN, which becomes 0. The bounds are the largest
   // floats inside S32, as neighbouring floats there are 128 apart, and they leave callers room to
   // add or subtract 1 without overflow.
   if (!(t > -2147483520.0f))
      return t != t ? 0 : -2147483520;
   if (t > 2147483520.0f)
      return 2147483520;
   return S32(t);
}
} // namespace

//------------------------------------------------------------------------------
// Instance operations

TSSequenceThread* TSShapeInstance::createThread()
{
   if (!mShape || mShape->sequences.empty())
      return nullptr;
   TSSequenceThread* thread = new TSSequenceThread(this);
   mThreadList.push_back(thread);
   markDirty(AllDirtyMask);
   // The first sequence may animate scale like any later one.
   if (const ShapeSequence* seq = thread->getSequence(); seq && (seq->flags & ShapeSequence::AnyScale))
      mScaleCurrentlyAnimated = true;
   return thread;
}

// Deletes the thread. The fade has to end first, or mTransitionThreads would keep a dangling
// pointer, and scale is rechecked last so that the removed thread no longer counts.
void TSShapeInstance::removeThread(TSSequenceThread* thread)
{
   if (!thread)
      return;
   endTransition(thread);
   mThreadList.erase(std::remove(mThreadList.begin(), mThreadList.end(), thread), mThreadList.end());
   delete thread;
   markDirty(AllDirtyMask);
   recheckScaleAnimation();
}

void TSShapeInstance::recheckScaleAnimation()
{
   mScaleCurrentlyAnimated = false;
   for (const TSSequenceThread* thread : mThreadList)
      if (const ShapeSequence* seq = thread->getSequence(); seq && (seq->flags & ShapeSequence::AnyScale))
         mScaleCurrentlyAnimated = true;
}

namespace
{
// Keeps mScaleCurrentlyAnimated true exactly while some thread's sequence animates scale. Setting
// the flag needs only this thread, but clearing it needs a scan of the whole list, since another
// thread may still animate scale.
void updateScaleFlag(TSShapeInstance& instance, const TSSequenceThread* thread)
{
   const ShapeSequence* seq = thread->getSequence();
   const bool animatesScale = seq && (seq->flags & ShapeSequence::AnyScale);
   if (instance.mScaleCurrentlyAnimated && !animatesScale)
      instance.recheckScaleAnimation();
   else if (!instance.mScaleCurrentlyAnimated && animatesScale)
      instance.mScaleCurrentlyAnimated = true;
}

/// The instance's transition node sets take in a thread's faded-out sets
/// and its new sequence's membership sets.
void addTransitionNodes(TSShapeInstance& instance, const TSSequenceThread& thread)
{
   instance.mTransitionRotationNodes.unionWith(thread.transitionRotationNodes);
   instance.mTransitionTranslationNodes.unionWith(thread.transitionTranslationNodes);
   instance.mTransitionScaleNodes.unionWith(thread.transitionScaleNodes);
   if (const ShapeSequence* seq = thread.getSequence())
   {
      instance.mTransitionRotationNodes.unionWith(seq->rotationMatters);
      instance.mTransitionTranslationNodes.unionWith(seq->translationMatters);
      instance.mTransitionScaleNodes.unionWith(seq->scaleMatters);
   }
}
} // namespace

void TSShapeInstance::setThreadSequence(TSSequenceThread* thread, S32 sequence, F32 position)
{
   // The pose has to be computed while the old sequence is still assigned, because
   // refreshTransitionReference below reads it as the start of the fades still running. Without a
   // fade no reference is needed.
   if (!mTransitionThreads.empty())
      refreshNodeTransforms(true);
   thread->assignSequence(sequence, position);
   markDirty(AllDirtyMask);
   updateScaleFlag(*this, thread);
   refreshTransitionReference();
}

void TSShapeInstance::crossfadeThreadSequence(TSSequenceThread* thread, S32 sequence, F32 position, F32 duration,
                                              bool continuePlay)
{
   refreshNodeTransforms(true);
   thread->beginTransition(sequence, position, duration, continuePlay);
   markDirty(AllDirtyMask);
   updateScaleFlag(*this, thread);

   // beginTransition must already have run, since this reads the thread's faded-out sets and its
   // new sequence. The reference pose comes afterwards so that it covers the nodes just added.
   addTransitionNodes(*this, *thread);
   if (std::find(mTransitionThreads.begin(), mTransitionThreads.end(), thread) == mTransitionThreads.end())
      mTransitionThreads.push_back(thread);
   refreshTransitionReference();
}

void TSShapeInstance::endTransition(TSSequenceThread* thread)
{
   if (!thread->inTransition)
      return;
   // With another cross-fade still running, its start pose is taken again below.
   if (mTransitionThreads.size() > 1)
      refreshNodeTransforms(true);
   thread->inTransition = false;
   mTransitionThreads.erase(std::remove(mTransitionThreads.begin(), mTransitionThreads.end(), thread),
                            mTransitionThreads.end());

   // The sets are rebuilt from the remaining fades instead of having this thread's nodes taken
   // out, because another fade may use the same nodes.
   mTransitionRotationNodes.clearAll();
   mTransitionTranslationNodes.clearAll();
   mTransitionScaleNodes.clearAll();
   for (const TSSequenceThread* other : mTransitionThreads)
      addTransitionNodes(*this, *other);
   markDirty(ThreadDirty);
   refreshTransitionReference();
}

// Copies the pose in smScratch into the reference arrays, for the nodes in the transition sets
// only. Callers bring that pose up to date before they change a thread, so it shows the moment
// before the change.
void TSShapeInstance::refreshTransitionReference()
{
   if (mTransitionThreads.empty() || !mShape)
      return;
   const U32 count = mShape->nodes.size();
   NodeAnimationScratch& scratch = smScratch;
   scratch.grow(count);
   mNodeReferenceRotations.resize(count);
   mNodeReferenceTranslations.resize(count);
   // The unsigned comparison ends the loop for an index past the last node and for a negative one
   // alike.
   for (S32 i = mTransitionRotationNodes.first(); U32(i) < count; mTransitionRotationNodes.next(i))
      mNodeReferenceRotations[i].set(scratch.rotations[i]);
   for (S32 i = mTransitionTranslationNodes.first(); U32(i) < count; mTransitionTranslationNodes.next(i))
      mNodeReferenceTranslations[i] = scratch.translations[i];

   // A kind of zero means there is no scale to store. Aligned and arbitrary scale share the factor
   // array, and arbitrary scale also needs its rotations.
   if (const U32 kind = getShapeScaleKind())
   {
      scratch.growScales(kind, count);
      if (kind == ShapeSequence::UniformScale)
         mNodeReferenceUniformScales.resize(count);
      else
         mNodeReferenceScaleFactors.resize(count);
      if (kind == ShapeSequence::ArbitraryScale)
         mNodeReferenceArbitraryScaleRots.resize(count);
      for (S32 i = mTransitionScaleNodes.first(); U32(i) < count; mTransitionScaleNodes.next(i))
      {
         if (kind == ShapeSequence::UniformScale)
            mNodeReferenceUniformScales[i] = scratch.uniformScales[i];
         else if (kind == ShapeSequence::AlignedScale)
            mNodeReferenceScaleFactors[i] = scratch.alignedScales[i];
         else
         {
            mNodeReferenceScaleFactors[i] = scratch.arbitraryScales[i].scale;
            mNodeReferenceArbitraryScaleRots[i].set(scratch.arbitraryScales[i].rotate);
         }
      }
   }

   // Every running cross-fade restarts from the pose just taken and still
   // ends when it would have ended.
   for (TSSequenceThread* thread : mTransitionThreads)
   {
      if (!thread->inTransition)
         continue;
      // A 0.4 s fade at position 0.25 becomes a 0.3 s fade at position 0. A second call before any
      // further advance multiplies by 1 and changes nothing, so nested calls do no harm.
      thread->transitionDuration *= 1.0f - thread->transitionPos;
      thread->transitionPos = 0.0f;
   }
}

// Puts non-blend threads before blend threads, then higher priority first: a blend of priority 9
// still follows a non-blend of priority 1. The stable sort keeps equal threads in their existing
// order, and both lists use the same rule.
void TSShapeInstance::sortThreads()
{
   auto before = [](const TSSequenceThread* a, const TSSequenceThread* b)
   {
      const bool blendA = a->isBlend(), blendB = b->isBlend();
      if (blendA != blendB)
         return !blendA;
      return a->priority > b->priority;
   };
   std::stable_sort(mThreadList.begin(), mThreadList.end(), before);
   std::stable_sort(mTransitionThreads.begin(), mTransitionThreads.end(), before);
}

//------------------------------------------------------------------------------
// Threads

TSSequenceThread::TSSequenceThread(TSShapeInstance* instance) : owner(instance) { assignSequence(0, 0.0f); }

const ShapeSequence* TSSequenceThread::getSequence() const
{
   const TSShape* shape = owner ? owner->mShape : nullptr;
   if (!shape || sequenceIndex < 0 || U32(sequenceIndex) >= shape->sequences.size())
      return nullptr;
   return &shape->sequences[sequenceIndex];
}

bool TSSequenceThread::isBlend() const
{
   const ShapeSequence* seq = getSequence();
   return seq && (seq->flags & ShapeSequence::Blend);
}

bool TSSequenceThread::isCyclic() const
{
   const ShapeSequence* seq = getSequence();
   return seq && (seq->flags & ShapeSequence::Cyclic);
}

bool TSSequenceThread::hasKeys() const
{
   const ShapeSequence* seq = getSequence();
   return seq && seq->numKeyframes > 0;
}

// During a fade this is the length of the fade, not of the sequence, so advanceByTime produces a
// fraction of the fade. advancePosition converts that back for the sequence.
F32 TSSequenceThread::duration() const
{
   if (inTransition)
      return transitionDuration;
   const ShapeSequence* seq = getSequence();
   return seq ? seq->duration : 0.0f;
}

void TSSequenceThread::takeSequence(S32 sequenceNum, F32 position)
{
   // Only the low 24 bits count, so -1 becomes 16777215 and is refused by any shape with fewer
   // sequences. Priority, path flag and position are still set again when the old index is kept.
   const S32 index = sequenceNum & 0xFFFFFF;
   // An index the shape lacks keeps the sequence already played: nothing may
   // read outside the shape's sequence list.
   const TSShape* shape = owner ? owner->mShape : nullptr;
   if (shape && U32(index) < shape->sequences.size())
      sequenceIndex = index;
   const ShapeSequence* seq = getSequence();
   priority = seq ? seq->priority : 0;
   makePath = seq && (seq->flags & ShapeSequence::MakePath);
   pos = position;
   if (isCyclic() && pos > CyclicPositionLimit)
      pos = CyclicPositionLimit;
}

void TSSequenceThread::assignSequence(S32 sequenceNum, F32 position)
{
   owner->endTransition(this);
   takeSequence(sequenceNum, position);
   pickKeyframes(pos);
}

void TSSequenceThread::beginTransition(S32 sequenceNum, F32 position, F32 duration, bool continuePlay)
{
   // Must run before takeSequence, while the outgoing sequence is still current. When a fade from
   // A to B is interrupted by one to C, the union keeps A's nodes beside B's, since the pose being
   // left still depends on both.
   if (const ShapeSequence* seq = getSequence())
   {
      if (inTransition)
      {
         transitionRotationNodes.unionWith(seq->rotationMatters);
         transitionTranslationNodes.unionWith(seq->translationMatters);
         transitionScaleNodes.unionWith(seq->scaleMatters);
      }
      else
      {
         transitionRotationNodes.copy(seq->rotationMatters);
         transitionTranslationNodes.copy(seq->translationMatters);
         transitionScaleNodes.copy(seq->scaleMatters);
      }
   }
   oldSequence = sequenceIndex;
   oldPos = pos;
   transitionDuration = duration;
   transitionPos = 0.0f;
   // Makes the fade move forward under the current sign of timeScale. If that sign flips midway,
   // transitionPos runs back, and below zero advancePosition returns to oldSequence at oldPos.
   transitionDirection = timeScale > 0.0f ? 1.0f : -1.0f;
   transitionTargetScale = continuePlay ? 1.0f : 0.0f;
   inTransition = true;
   takeSequence(sequenceNum, position);
   pickKeyframes(pos);
}

// Sets the two keys around a position and the fraction between them. Five cyclic keys span five
// intervals, the last leading back to key 0, so 0.9 gives 4.5: keys 4 and 0, halfway. Without a
// cycle they span four, so 0.9 gives 3.6: keys 3 and 4 at 0.6.
void TSSequenceThread::pickKeyframes(F32 position)
{
   const ShapeSequence* seq = getSequence();
   const S32 n = seq ? seq->numKeyframes : 0;
   if (n <= 0)
   {
      keyNum1 = keyNum2 = 0;
      keyPos = 0.0f;
      return;
   }
   if (isCyclic())
   {
      const F32 k = position * F32(n);
      keyNum1 = wholePart(k);
      keyPos = k - F32(keyNum1);
      keyNum2 = keyNum1 + 1 == n ? 0 : keyNum1 + 1;
   }
   else if (position == 1.0f)
   {
      keyPos = 0.0f;
      keyNum1 = keyNum2 = n - 1;
   }
   else
   {
      const F32 k = position * F32(n - 1);
      keyNum1 = wholePart(k);
      keyPos = k - F32(keyNum1);
      keyNum2 = keyNum1 + 1;
   }
   // A position outside 0..1 (or not a number) must not index past the keys:
   // a one-key sequence or a caller's out-of-range start stays on real keys.
   keyNum1 = std::clamp(keyNum1, 0, n - 1);
   keyNum2 = std::clamp(keyNum2, 0, n - 1);
   if (!(keyPos >= 0.0f && keyPos <= 1.0f))
      keyPos = keyPos > 1.0f ? 1.0f : 0.0f;
}

void TSSequenceThread::advanceByTime(F32 seconds)
{
   // A sequence (or cross-fade) without length has nowhere to move; dividing
   // by its zero length would leave the position not a number for good.
   const F32 length = duration();
   if (length > 0.0f)
      advancePosition(timeScale * seconds / length);
}

void TSSequenceThread::advancePosition(F32 delta)
{
   const ShapeSequence* seq = getSequence();
   if (!seq)
      return;
   const bool wasInTransition = inTransition;
   // A fade moves nodes even where the new sequence does not animate them, so it marks the
   // transforms dirty on top of the sequence's own flags.
   if (std::fabs(delta) > 0.00001f)
      owner->markDirty(seq->dirtyFlags | (wasInTransition ? U32(TSShapeInstance::TransformDirty) : 0u));

   if (wasInTransition)
   {
      transitionPos += delta * transitionDirection;
      if (transitionPos < 0.0f || transitionPos >= 1.0f)
      {
         const bool backwards = transitionPos < 0.0f;
         owner->endTransition(this);
         if (backwards)
            owner->setThreadSequence(this, oldSequence, oldPos);
      }
      // Read again because the rewind above may have changed the sequence. The step is then
      // converted from fade to sequence units: 0.1 of a 0.5 s fade is 0.05 s, or 0.025 of a 2 s
      // sequence. A target scale of 0 holds the sequence still during the fade.
      seq = getSequence();
      // A sequence without length has no position to move through.
      delta = seq->duration > 0.0f ? delta * transitionTargetScale * transitionDuration / seq->duration : 0.0f;
   }

   const bool cyclic = isCyclic();
   if (makePath)
   {
      pathStart = pos;
      pos += delta;
      if (cyclic)
      {
         // wholePart rounds toward zero, so a negative position needs one more loop taken off.
         // Going from 0.25 by -0.5 gives -0.25, hence loop -1 and position 0.75.
         pathLoops = wholePart(pos);
         if (pos < 0.0f)
            pathLoops--;
         pos -= F32(pathLoops);
         if (pos < 0.0f)
            pos += 1.0f;
         // Adding 1 to a tiny negative value can round to exactly 1.0, which belongs at 0 in a
         // cycle.
         if (pos >= 1.0f)
            pos -= 1.0f;
      }
      else
      {
         pos = std::clamp(pos, 0.0f, 1.0f);
         pathLoops = 0;
      }
      pathEnd = pos;
      fireTriggers();
   }
   else
   {
      pos += delta;
      if (cyclic)
      {
         pos -= F32(wholePart(pos));
         if (pos < 0.0f)
            pos += 1.0f;
         if (pos >= 1.0f)
            pos -= 1.0f;
      }
      else
         pos = std::clamp(pos, 0.0f, 1.0f);
   }
   pickKeyframes(pos);
}

void TSSequenceThread::fireTriggers()
{
   const ShapeSequence* seq = getSequence();
   if (!seq || seq->numTriggers <= 0)
      return;
   const F32 s = pathStart, e = pathEnd;
   const S32 loops = pathLoops;
   if (loops == -1)
   {
      fireTriggersBetween(s, 0.0f);
      fireTriggersBetween(1.0f, e);
   }
   else if (loops == 0)
      fireTriggersBetween(s, e);
   else if (loops == 1)
   {
      fireTriggersBetween(s, 1.0f);
      fireTriggersBetween(0.0f, e);
   }
   else if (loops < -1)
   {
      fireTriggersBetween(e, 0.0f);
      fireTriggersBetween(1.0f, e);
   }
   else
   {
      fireTriggersBetween(e, 1.0f);
      fireTriggersBetween(0.0f, e);
   }
}

// Finds the first trigger at or after each end and fires those between, backwards when to lies
// below from. This relies on triggers sorted by position. With triggers at 0.2, 0.5 and 0.8,
// moving from 0.3 to 0.8 fires only 0.5; the one at 0.8 waits for the step that starts there, so
// none fires twice.
void TSSequenceThread::fireTriggersBetween(F32 from, F32 to)
{
   const ShapeSequence* seq = getSequence();
   const TSShape* shape = owner->mShape;
   // The sum is taken in 64 bits so that a large first index and count cannot overflow and pass
   // the range test.
   if (!seq || seq->firstTrigger < 0 || seq->numTriggers <= 0 ||
       S64(seq->firstTrigger) + seq->numTriggers > S64(shape->triggers.size()))
      return;
   const S32 firstTrigger = seq->firstTrigger;
   const S32 endTrigger = firstTrigger + seq->numTriggers;
   S32 a = endTrigger, b = endTrigger;
   F32 last = -1.0f;
   for (S32 i = firstTrigger; i < endTrigger; i++)
   {
      const F32 at = shape->triggers[i].pos;
      if (last < from && from <= at)
         a = i;
      if (last < to && to <= at)
         b = i;
      last = at;
   }
   if (a < b)
   {
      for (S32 i = a; i < b; i++)
      {
         const U32 state = shape->triggers[i].state;
         owner->setTriggerBits(state & ShapeTrigger::StateMask, (state & ShapeTrigger::StateOn) != 0);
      }
   }
   else if (a > b)
   {
      for (S32 i = a - 1; i >= b; i--)
      {
         const U32 state = shape->triggers[i].state;
         bool on = (state & ShapeTrigger::StateOn) != 0;
         // A trigger with this flag undoes its state when played backwards; others set the same
         // state in both directions.
         if (state & ShapeTrigger::InvertOnReverse)
            on = !on;
         owner->setTriggerBits(state & ShapeTrigger::StateMask, on);
      }
   }
}
