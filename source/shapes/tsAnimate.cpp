/*
 * Turns the key frames of the playing threads into node matrices, object visibility and frames,
 * and IFL material frames. animateDetail reads the dirty bits of the detail's subshape and runs
 * the passes they ask for. Node values go through static scratch arrays in a fixed order:
 * defaults, thread keys, cross-fades, local matrices, scales, blend threads and finally parents.
 * Where two ordinary threads animate the same node, the one earlier in mThreadList wins, so the
 * list must be sorted first. Two instances must not animate their nodes at the same time, since
 * they share the scratch.
 */
#include <algorithm>
#include <cmath>

#include "shapes/tsShapeInstance.h"

// The contents mean something only during one animateSubShapeNodes call, where blendTransitions
// and applyNodeScales read what the earlier steps left.
NodeAnimationScratch TSShapeInstance::smScratch;

// Arrays only get longer, and entries already there keep the values of the last shape animated.
// Each node in range must therefore be written before it is read.
void NodeAnimationScratch::grow(U32 count)
{
   if (rotations.size() < count)
      rotations.resize(count);
   if (translations.size() < count)
      translations.resize(count);
   if (rotationThreads.size() < count)
      rotationThreads.resize(count, nullptr);
   if (translationThreads.size() < count)
      translationThreads.resize(count, nullptr);
   if (scaleThreads.size() < count)
      scaleThreads.resize(count, nullptr);
}

// Grows just the array of the given kind; kind 0 grows nothing. The other scale arrays may be too
// short, so later steps must use the same kind.
void NodeAnimationScratch::growScales(U32 scaleKind, U32 count)
{
   if (scaleKind == ShapeSequence::UniformScale && uniformScales.size() < count)
      uniformScales.resize(count, 1.0f);
   else if (scaleKind == ShapeSequence::AlignedScale && alignedScales.size() < count)
      alignedScales.resize(count, Point3F(1.0f, 1.0f, 1.0f));
   else if (scaleKind == ShapeSequence::ArbitraryScale && arbitraryScales.size() < count)
      arbitraryScales.resize(count);
}

// When several bits are set the most general kind wins: flags with both the uniform and the
// aligned bit give AlignedScale. Zero means no scale at all.
U32 TSShapeInstance::scaleKindOf(U32 flags)
{
   if (flags & ShapeSequence::ArbitraryScale)
      return ShapeSequence::ArbitraryScale;
   if (flags & ShapeSequence::AlignedScale)
      return ShapeSequence::AlignedScale;
   if (flags & ShapeSequence::UniformScale)
      return ShapeSequence::UniformScale;
   return 0;
}

namespace
{
/// Nodes past the bit sets' range are never animated: they always take defaults.
bool isFree(const BitSet192& set, S32 index) { return U32(index) >= BitSet192::BitCount || set.test(U32(index)); }

/// Index of member j's key at key frame k in a key array starting at base.
S32 keyIndex(const ShapeSequence& seq, S32 base, S32 member, S32 keyframe)
{
   // Each member's keys lie together. With base 100 and 5 key frames, member 2 at key frame 3 is
   // at 100 + 2 * 5 + 3 = 113.
   return base + member * seq.numKeyframes + keyframe;
}

// The member is the node's rank among the set bits of rotationMatters, not its node index. The
// keys are stored packed, so both are unpacked before interpolating.
QuatF rotationKey(const TSShape& shape, const TSSequenceThread& thread, S32 member)
{
   const ShapeSequence& seq = *thread.getSequence();
   const QuatF q1 = shape.nodeRotations[keyIndex(seq, seq.baseRotation, member, thread.keyNum1)].unpack();
   const QuatF q2 = shape.nodeRotations[keyIndex(seq, seq.baseRotation, member, thread.keyNum2)].unpack();
   QuatF out;
   TSTransform::interpolate(q1, q2, thread.keyPos, &out);
   return out;
}

// Here the member is a rank within translationMatters, which can differ from the same node's rank
// for rotations.
Point3F translationKey(const TSShape& shape, const TSSequenceThread& thread, S32 member)
{
   const ShapeSequence& seq = *thread.getSequence();
   const Point3F& a = shape.nodeTranslations[keyIndex(seq, seq.baseTranslation, member, thread.keyNum1)];
   const Point3F& b = shape.nodeTranslations[keyIndex(seq, seq.baseTranslation, member, thread.keyNum2)];
   Point3F out;
   TSTransform::interpolate(a, b, thread.keyPos, &out);
   return out;
}

/// A scale key of the sequence's own kind, as an arbitrary scale (identity
/// rotation and equal factors for a uniform one).
ArbitraryScale scaleKey(const TSShape& shape, const TSSequenceThread& thread, S32 member, U32 kind)
{
   const ShapeSequence& seq = *thread.getSequence();
   const S32 i1 = keyIndex(seq, seq.baseScale, member, thread.keyNum1);
   const S32 i2 = keyIndex(seq, seq.baseScale, member, thread.keyNum2);
   ArbitraryScale out;
   // Each kind has its own key array, and i1 and i2 are valid only in the one the sequence uses.
   // The kind must come from the sequence's flags, not from the shape's scale kind.
   if (kind == ShapeSequence::UniformScale)
   {
      const F32 s = TSTransform::interpolate(shape.nodeUniformScales[i1], shape.nodeUniformScales[i2], thread.keyPos);
      out.scale.set(s, s, s);
   }
   else if (kind == ShapeSequence::AlignedScale)
      TSTransform::interpolate(shape.nodeAlignedScales[i1], shape.nodeAlignedScales[i2], thread.keyPos, &out.scale);
   else
   {
      ArbitraryScale a, b;
      a.rotate = shape.nodeArbitraryScaleRots[i1].unpack();
      a.scale = shape.nodeArbitraryScaleFactors[i1];
      b.rotate = shape.nodeArbitraryScaleRots[i2].unpack();
      b.scale = shape.nodeArbitraryScaleFactors[i2];
      TSTransform::interpolate(a, b, thread.keyPos, &out);
   }
   return out;
}

/// Applies a scale held in the given kind to a matrix.
void applyScaleOfKind(U32 kind, const ArbitraryScale& scale, MatrixF* m)
{
   // scaleKey writes a uniform factor to all three axes, so x alone carries it.
   if (kind == ShapeSequence::UniformScale)
      TSTransform::applyScale(scale.scale.x, m);
   else if (kind == ShapeSequence::AlignedScale)
      TSTransform::applyScale(scale.scale, m);
   else
      TSTransform::applyScale(scale, m);
}

/// The object-state key of member j at key frame k.
const ShapeObjectState& objectStateKey(const TSShape& shape, const TSSequenceThread& thread, S32 member, S32 keyframe)
{
   const ShapeSequence& seq = *thread.getSequence();
   // The same array also holds the objects' default states, indexed directly by object;
   // baseObjectState leads to the sequence's own keys.
   return shape.objectStates[keyIndex(seq, seq.baseObjectState, member, keyframe)];
}

/// The cross-fade position of the thread governing a node for one kind of value.
F32 transitionPosition(const std::vector<TSSequenceThread*>& transitions, TSSequenceThread* governing, S32 node,
                       BitSet192 TSSequenceThread::*threadSet, BitSet192 ShapeSequence::*sequenceSet)
{
   // A governing thread that is itself in transition decides the position. Otherwise the node may
   // be fading to its default, with no thread governing it, and the transition list is searched
   // for the first thread that names the node.
   if (governing && governing->inTransition)
      return governing->transitionPos;
   for (const TSSequenceThread* thread : transitions)
   {
      const ShapeSequence* seq = thread->getSequence();
      if ((thread->*threadSet).test(U32(node)) || (seq && (seq->*sequenceSet).test(U32(node))))
         return thread->transitionPos;
   }
   // No fade concerns this node, so the current value counts in full and the reference not at all.
   return 1.0f;
}
} // namespace

//------------------------------------------------------------------------------

void TSShapeInstance::animateDetail(S32 detailLevel)
{
   if (!mShape || detailLevel < 0 || U32(detailLevel) >= mShape->details.size())
      return;
   const S32 ss = mShape->details[detailLevel].subShapeNum;
   // A detail without a valid subshape has nothing to animate, and no dirty bit is cleared for it.
   if (ss < 0 || U32(ss) >= mDirtyFlags.size())
      return;
   // The passes are chosen from the bits as they stand on entry.
   const U32 dirty = mDirtyFlags[ss];
   // Sorting comes first because the later passes let the first thread in the list claim a node or
   // object.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & IflDirty)
      animateIflFrames();
   if (dirty & TransformDirty)
      animateSubShapeNodes(ss);
   if (dirty & VisDirty)
      animateVisibility(ss);
   if (dirty & FrameDirty)
      animateObjectFrames(ss);
   if (dirty & MatFrameDirty)
      animateMaterialFrames(ss);
   // Only this subshape is up to date now; the others keep their bits until a detail using them is
   // animated.
   mDirtyFlags[ss] = 0;
}

// Updates the nodes of all dirty subshapes without choosing a detail. Only TransformDirty is
// removed, so visibility and frame changes still wait for animateDetail.
void TSShapeInstance::refreshNodeTransforms(bool force)
{
   if (force)
      markDirty(TransformDirty);
   for (U32 ss = 0; ss < mDirtyFlags.size(); ss++)
   {
      if (!(mDirtyFlags[ss] & TransformDirty))
         continue;
      animateSubShapeNodes(S32(ss));
      mDirtyFlags[ss] &= ~U32(TransformDirty);
   }
}

// Fills mNodeTransforms for the nodes from first up to, not including, end. Nodes are indexed
// across the whole shape, so the arrays are sized for all of them even though one subshape is
// computed.
void TSShapeInstance::animateSubShapeNodes(S32 subShape)
{
   if (!mShape || subShape < 0 || U32(subShape) >= mShape->subShapeFirstNode.size())
      return;
   const S32 count = S32(mShape->nodes.size());
   if (count == 0)
      return;
   // The range is cut to the nodes that exist: with 10 nodes, a first node of 8 and a count of 5,
   // end becomes 10 rather than 13.
   const S32 first = std::clamp(mShape->subShapeFirstNode[subShape], 0, count);
   const S32 end = std::clamp(first + mShape->subShapeNumNodes[subShape], first, count);
   NodeAnimationScratch& scratch = smScratch;
   scratch.grow(U32(count));
   if (mNodeTransforms.size() < U32(count))
      mNodeTransforms.resize(count, MatrixF(true));

   // Every node starts out free and each ordinary thread with keys removes those it animates. With
   // nodes 0 to 3 and one thread animating 1 and 3, nodes 0 and 2 stay free and take defaults.
   BitSet192 rotationFree, translationFree, scaleFree;
   rotationFree.setAll(std::min<U32>(U32(count), BitSet192::BitCount));
   translationFree = scaleFree = rotationFree;
   for (const TSSequenceThread* thread : mThreadList)
   {
      // Blend threads add to a pose instead of supplying one, so a node moved only by them still
      // needs its default.
      if (thread->isBlend() || !thread->hasKeys())
         continue;
      const ShapeSequence& seq = *thread->getSequence();
      rotationFree.takeAway(seq.rotationMatters);
      translationFree.takeAway(seq.translationMatters);
      scaleFree.takeAway(seq.scaleMatters);
   }

   for (S32 i = first; i < end; i++)
   {
      if (isFree(rotationFree, i))
      {
         scratch.rotations[i] = mShape->defaultRotations[i].unpack();
         // Null records that no thread governs the node, which makes transitionPosition search the
         // transition list. A pointer left from an earlier pass would mislead it.
         scratch.rotationThreads[i] = nullptr;
      }
      if (isFree(translationFree, i))
      {
         scratch.translations[i] = mShape->defaultTranslations[i];
         scratch.translationThreads[i] = nullptr;
      }
   }

   const U32 shapeScale = getShapeScaleKind();
   // Without scaling the scale arrays are neither grown nor filled, so each later scale step has
   // to depend on the same condition.
   const bool scaling = mScaleCurrentlyAnimated && shapeScale != 0;
   if (scaling)
   {
      scratch.growScales(shapeScale, U32(count));
      for (S32 i = first; i < end; i++)
      {
         if (!isFree(scaleFree, i))
            continue;
         if (shapeScale == ShapeSequence::UniformScale)
            scratch.uniformScales[i] = 1.0f;
         else if (shapeScale == ShapeSequence::AlignedScale)
            scratch.alignedScales[i].set(1.0f, 1.0f, 1.0f);
         else
            scratch.arbitraryScales[i] = ArbitraryScale();
         scratch.scaleThreads[i] = nullptr;
      }
   }

   // From here the free sets hold the decided nodes: a default is final.
   for (TSSequenceThread* thread : mThreadList)
   {
      if (thread->isBlend() || !thread->hasKeys())
         continue;
      const ShapeSequence& seq = *thread->getSequence();
      // j is the rank of m among the sequence's members and has to advance for skipped nodes too.
      // For members 2, 5 and 9 with first at 5, node 2 is skipped, yet node 5 must read track 1.
      S32 j = 0;
      for (S32 m = seq.rotationMatters.first(); m < end; seq.rotationMatters.next(m), j++)
      {
         // The bit is set either because the node took its default or because an earlier thread in
         // the list supplied its value.
         if (m < first || rotationFree.test(U32(m)))
            continue;
         scratch.rotations[m] = rotationKey(*mShape, *thread, j);
         rotationFree.set(U32(m));
         scratch.rotationThreads[m] = thread;
      }
      j = 0;
      for (S32 m = seq.translationMatters.first(); m < end; seq.translationMatters.next(m), j++)
      {
         if (m < first || translationFree.test(U32(m)))
            continue;
         scratch.translations[m] = translationKey(*mShape, *thread, j);
         translationFree.set(U32(m));
         scratch.translationThreads[m] = thread;
      }
      if (scaling)
         animateThreadScales(thread, first, end, scaleFree);
   }

   // Cross-fades work on separate rotations, translations and scales, so they must come before
   // these are merged into matrices.
   if (!mTransitionThreads.empty())
      blendTransitions(first, end);

   // These matrices are still relative to each node's parent.
   for (S32 i = first; i < end; i++)
      TSTransform::setMatrix(scratch.rotations[i], scratch.translations[i], &mNodeTransforms[i]);

   if (scaling)
      applyNodeScales(first, end);

   // Unlike ordinary threads, blend threads do not compete: each one multiplies its offset onto
   // what the previous ones left.
   for (TSSequenceThread* thread : mThreadList)
      if (thread->isBlend() && thread->hasKeys())
         applyBlendThread(thread, first, end);

   // Parents come before their children in the shape's node order.
   for (S32 i = first; i < end; i++)
   {
      // A root has a negative parent and keeps its local matrix. A parent outside this subshape's
      // range contributes whatever matrix it currently has.
      const S32 parent = mShape->nodes[i].parentIndex;
      if (parent >= 0 && parent < count)
         mNodeTransforms[i] = mNodeTransforms[parent] * mNodeTransforms[i];
   }
}

// Reads keys in the sequence's kind and stores them in the shape's kind: a uniform key of 2 in a
// shape with aligned scales becomes (2, 2, 2). The decided set is the caller's and carries the
// claims from one thread to the next.
void TSShapeInstance::animateThreadScales(TSSequenceThread* thread, S32 first, S32 end, BitSet192& decided)
{
   const ShapeSequence& seq = *thread->getSequence();
   const U32 kind = scaleKindOf(seq.flags);
   const U32 shapeKind = getShapeScaleKind();
   if (!kind)
      return;
   NodeAnimationScratch& scratch = smScratch;
   S32 j = 0;
   for (S32 m = seq.scaleMatters.first(); m < end; seq.scaleMatters.next(m), j++)
   {
      if (m < first || decided.test(U32(m)))
         continue;
      const ArbitraryScale value = scaleKey(*mShape, *thread, j, kind);
      if (shapeKind == ShapeSequence::UniformScale)
         scratch.uniformScales[m] = value.scale.x;
      else if (shapeKind == ShapeSequence::AlignedScale)
         scratch.alignedScales[m] = value.scale;
      else
         scratch.arbitraryScales[m] = value;
      decided.set(U32(m));
      scratch.scaleThreads[m] = thread;
   }
}

// Has to follow setMatrix, which builds the matrix from rotation and translation, and precede the
// blend threads, whose offsets go on top of the scaled matrix.
void TSShapeInstance::applyNodeScales(S32 first, S32 end)
{
   const U32 kind = getShapeScaleKind();
   const NodeAnimationScratch& scratch = smScratch;
   for (S32 i = first; i < end; i++)
   {
      if (kind == ShapeSequence::UniformScale)
         TSTransform::applyScale(scratch.uniformScales[i], &mNodeTransforms[i]);
      else if (kind == ShapeSequence::AlignedScale)
         TSTransform::applyScale(scratch.alignedScales[i], &mNodeTransforms[i]);
      else if (kind == ShapeSequence::ArbitraryScale)
         TSTransform::applyScale(scratch.arbitraryScales[i], &mNodeTransforms[i]);
   }
}

// Moves the scratch values from the instance's reference pose toward the pose just computed and
// writes them back in place. At position 0.25 a node is a quarter of the way to the current value.
void TSShapeInstance::blendTransitions(S32 first, S32 end)
{
   NodeAnimationScratch& scratch = smScratch;
   const S32 rotations = S32(mNodeReferenceRotations.size());
   // Nodes beyond the stored reference values have nothing to fade from and keep their computed
   // rotation.
   for (S32 x = mTransitionRotationNodes.first(); x < end && x < rotations; mTransitionRotationNodes.next(x))
   {
      if (x < first)
         continue;
      // The two member pointers tell the search which sets to test, so rotations, translations and
      // scales can fade under different threads.
      const F32 t = transitionPosition(mTransitionThreads, scratch.rotationThreads[x], x,
                                       &TSSequenceThread::transitionRotationNodes, &ShapeSequence::rotationMatters);
      const QuatF reference = mNodeReferenceRotations[x].unpack();
      QuatF out;
      TSTransform::interpolate(reference, scratch.rotations[x], t, &out);
      scratch.rotations[x] = out;
   }
   const S32 translations = S32(mNodeReferenceTranslations.size());
   for (S32 x = mTransitionTranslationNodes.first(); x < end && x < translations; mTransitionTranslationNodes.next(x))
   {
      if (x < first)
         continue;
      const F32 t =
          transitionPosition(mTransitionThreads, scratch.translationThreads[x], x,
                             &TSSequenceThread::transitionTranslationNodes, &ShapeSequence::translationMatters);
      Point3F out;
      TSTransform::interpolate(mNodeReferenceTranslations[x], scratch.translations[x], t, &out);
      scratch.translations[x] = out;
   }

   const U32 kind = getShapeScaleKind();
   // The same condition as in animateSubShapeNodes; without it this would read scale arrays that
   // were not filled in this pass.
   if (!mScaleCurrentlyAnimated || !kind)
      return;
   // Uniform references have their own array, while aligned and arbitrary ones share the factor
   // array.
   const S32 scales = S32(kind == ShapeSequence::UniformScale ? mNodeReferenceUniformScales.size()
                                                              : mNodeReferenceScaleFactors.size());
   for (S32 x = mTransitionScaleNodes.first(); x < end && x < scales; mTransitionScaleNodes.next(x))
   {
      if (x < first)
         continue;
      const F32 t = transitionPosition(mTransitionThreads, scratch.scaleThreads[x], x,
                                       &TSSequenceThread::transitionScaleNodes, &ShapeSequence::scaleMatters);
      if (kind == ShapeSequence::UniformScale)
         scratch.uniformScales[x] =
             TSTransform::interpolate(mNodeReferenceUniformScales[x], scratch.uniformScales[x], t);
      else if (kind == ShapeSequence::AlignedScale)
      {
         Point3F out;
         TSTransform::interpolate(mNodeReferenceScaleFactors[x], scratch.alignedScales[x], t, &out);
         scratch.alignedScales[x] = out;
      }
      else if (U32(x) < mNodeReferenceArbitraryScaleRots.size())
      {
         // An arbitrary scale needs a reference rotation as well as factors, hence the extra size
         // check before this branch.
         ArbitraryScale reference, out;
         reference.rotate = mNodeReferenceArbitraryScaleRots[x].unpack();
         reference.scale = mNodeReferenceScaleFactors[x];
         TSTransform::interpolate(reference, scratch.arbitraryScales[x], t, &out);
         scratch.arbitraryScales[x] = out;
      }
   }
}

// Builds one offset matrix per node from the thread's keys and multiplies it into the local
// matrix. This must happen before the parent pass so that children inherit the offset.
void TSShapeInstance::applyBlendThread(TSSequenceThread* thread, S32 first, S32 end)
{
   const ShapeSequence& seq = *thread->getSequence();
   const U32 kind = scaleKindOf(seq.flags);
   BitSet192 members = seq.rotationMatters;
   members.unionWith(seq.translationMatters);
   members.unionWith(seq.scaleMatters);
   // Each kind of key has its own rank, because its tracks are packed without gaps. With rotations
   // for nodes 1 and 3 and a translation for 3 alone, node 3 reads rotation track 1 but
   // translation track 0.
   S32 rotation = 0, translation = 0, scale = 0;
   for (S32 m = members.first(); m < end; members.next(m))
   {
      const bool rotates = seq.rotationMatters.test(U32(m));
      const bool moves = seq.translationMatters.test(U32(m));
      const bool scales = kind && seq.scaleMatters.test(U32(m));
      if (m >= first)
      {
         MatrixF blend(true);
         if (rotates)
            TSTransform::setMatrix(rotationKey(*mShape, *thread, rotation), &blend);
         if (moves)
            blend.setPosition(translationKey(*mShape, *thread, translation));
         if (scales)
            applyScaleOfKind(kind, scaleKey(*mShape, *thread, scale, kind), &blend);
         mNodeTransforms[m].mul(blend);
      }
      // The ranks advance even for nodes before first, whose tracks still take up room in the key
      // arrays.
      rotation += rotates;
      translation += moves;
      scale += seq.scaleMatters.test(U32(m));
   }
}

//------------------------------------------------------------------------------
// Object values

void TSShapeInstance::animateVisibility(S32 subShape) { animateObjectValues(subShape, ObjectValue::Visibility); }

void TSShapeInstance::animateObjectFrames(S32 subShape) { animateObjectValues(subShape, ObjectValue::Frame); }

void TSShapeInstance::animateMaterialFrames(S32 subShape) { animateObjectValues(subShape, ObjectValue::MatFrame); }

// One routine serves all three object values: defaults go to objects no thread animates, then the
// first thread in the list that animates an object's value decides it. Only the requested value is
// written.
void TSShapeInstance::animateObjectValues(S32 subShape, ObjectValue value)
{
   if (mMeshObjects.empty() || !mShape || subShape < 0 || U32(subShape) >= mShape->subShapeFirstObject.size())
      return;
   const S32 count = S32(mMeshObjects.size());
   const S32 first = std::clamp(mShape->subShapeFirstObject[subShape], 0, count);
   const S32 end = std::clamp(first + mShape->subShapeNumObjects[subShape], first, count);
   auto valueSet = [value](const ShapeSequence& seq) -> const BitSet192&
   {
      return value == ObjectValue::Visibility ? seq.visMatters
                                              : (value == ObjectValue::Frame ? seq.frameMatters : seq.matFrameMatters);
   };

   // Used twice: first it marks the objects left to their defaults, then it also collects those a
   // thread has settled.
   BitSet192 decided;
   decided.setAll(std::min<U32>(U32(count), BitSet192::BitCount));
   for (const TSSequenceThread* thread : mThreadList)
      if (thread->hasKeys())
         decided.takeAway(valueSet(*thread->getSequence()));

   for (S32 i = first; i < end; i++)
   {
      if (!isFree(decided, i))
         continue;
      // A file may store fewer default states than objects: those objects
      // show fully, on their first frames.
      const ShapeObjectState state =
          U32(i) < mShape->objectStates.size() ? mShape->objectStates[i] : ShapeObjectState{1.0f, 0, 0};
      MeshObjectInstance& object = mMeshObjects[i];
      if (value == ObjectValue::Visibility)
         object.visible = state.vis;
      else if (value == ObjectValue::Frame)
         object.frame = state.frameIndex;
      else
         object.matFrame = state.matFrameIndex;
   }

   for (const TSSequenceThread* thread : mThreadList)
   {
      if (!thread->hasKeys())
         continue;
      const ShapeSequence& seq = *thread->getSequence();
      const BitSet192& animated = valueSet(seq);
      // One state key holds all three values, so tracks are ranked over the union of the sets. If
      // object 0 has only visibility keys and object 2 only frame keys, object 2 uses track 1
      // although it is first in frameMatters.
      BitSet192 members = seq.visMatters;
      members.unionWith(seq.frameMatters);
      members.unionWith(seq.matFrameMatters);
      S32 j = 0;
      for (S32 b = members.first(); b < end; members.next(b), j++)
      {
         if (decided.test(U32(b)) || !animated.test(U32(b)))
            continue;
         const ShapeObjectState& a = objectStateKey(*mShape, *thread, j, thread->keyNum1);
         const ShapeObjectState& c = objectStateKey(*mShape, *thread, j, thread->keyNum2);
         MeshObjectInstance& object = mMeshObjects[b];
         const F32 k = thread->keyPos;
         if (value == ObjectValue::Visibility)
         {
            // Keys far apart (on and off) switch halfway instead of fading.
            const F32 d = a.vis - c.vis;
            // From 1 to 0 the squared difference is 1, so the value jumps at 0.5. From 1 to 0.2 it
            // is 0.64, so the value fades: at k = 0.25 it is 0.75 + 0.05 = 0.8.
            if (d * d > 0.99f)
               object.visible = k >= 0.5f ? c.vis : a.vis;
            else
               object.visible = a.vis * (1.0f - k) + c.vis * k;
         }
         else if (value == ObjectValue::Frame)
            object.frame = k < 0.5f ? a.frameIndex : c.frameIndex;
         else
            object.matFrame = k < 0.5f ? a.matFrameIndex : c.matFrameIndex;
         decided.set(U32(b));
      }
   }
}

// For each IFL material, the first thread in the list whose sequence affects it sets the frame
// from its own time; without such a thread the frame is 0.
void TSShapeInstance::animateIflFrames()
{
   if (!mShape)
      return;
   const std::vector<F32> noTimes;
   for (U32 i = 0; i < mIflMaterialInstances.size(); i++)
   {
      IflMaterialInstance& entry = mIflMaterialInstances[i];
      entry.frame = 0;
      const ShapeIflMaterial& ifl = *entry.iflMaterial;
      for (const TSSequenceThread* thread : mThreadList)
      {
         const ShapeSequence* seq = thread->getSequence();
         if (!seq || !seq->iflMatters.test(i))
            continue;
         F32 time = seq->duration * thread->pos + seq->toolBegin;
         const S32 frames = ifl.numFrames;
         // The sum is made in 64 bits so that a large index and count cannot overflow before the
         // comparison.
         const S32 firstTime = ifl.firstFrameOffTimeIndex;
         // Frames without off-times (an IFL file never read) stay on frame 0.
         if (frames <= 0 || firstTime < 0 || S64(firstTime) + frames > S64(mShape->iflFrameOffTimes.size()))
            break;
         const F32* offTimes = &mShape->iflFrameOffTimes[firstTime];
         const F32 last = offTimes[frames - 1];
         // The last off-time is the length of the loop, and whole loops are removed: with a length
         // of 2, time 5 becomes 5 - 2 * 2 = 1. A time of exactly 2 is left alone and shows the
         // last frame.
         if (last > 0.0f && time > last)
            time -= last * std::trunc(time / last);
         // A frame shows up to and including its off-time. With off-times 0.5, 1 and 2, time 0.7
         // gives frame 1, while 1.5 passes both tests and keeps the last frame, 2.
         S32 frame = frames - 1;
         for (S32 k = 0; k < frames - 1; k++)
            if (time <= offTimes[k])
            {
               frame = k;
               break;
            }
         entry.frame = frame;
         break;
      }
   }
   clearDirty(IflDirty);
}
