// Sequence files (".dsq"): animations kept apart from a shape and added to it
// after it has been loaded. The file's nodes are matched to the shape's by
// name, its key data appended to the shape's arrays and its sequences and
// triggers appended with every index moved onto the appended data.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeAlloc.h"
#include "shapes/tsShapeOldRead.h"

static_assert(sizeof(PackedQuat) == 8 && sizeof(Point3F) == 12 && sizeof(ShapeTrigger) == 8,
              "key data are read straight into the shape's arrays");

S32 TSShape::readNameIndex(Stream& stream, bool addName)
{
   // A stored name longer than the buffer is refused by the stream (IO error)
   // rather than cut: a cut name could match a node it does not mean.
   char buffer[256];
   buffer[0] = 0;
   stream.readLongString(255, buffer);
   if (stream.getStatus() != Stream::StreamOk || !buffer[0])
      return -1;
   const S32 index = findName(buffer);
   if (index >= 0 || !addName)
      return index;
   names.push_back(StringTable_insert(buffer, false));
   return S32(names.size()) - 1;
}

namespace
{
/// What an import may change in the shape, kept so that a damaged file
/// leaves the shape as it was (names taken in stay: they are harmless).
struct ImportUndo
{
   explicit ImportUndo(TSShape& shape)
       : shape(shape), rotations(shape.nodeRotations.size()), translations(shape.nodeTranslations.size()),
         uniformScales(shape.nodeUniformScales.size()), alignedScales(shape.nodeAlignedScales.size()),
         arbitraryRots(shape.nodeArbitraryScaleRots.size()), arbitraryFactors(shape.nodeArbitraryScaleFactors.size()),
         groundRotations(shape.groundRotations.size()), groundTranslations(shape.groundTranslations.size()),
         triggers(shape.triggers.size()), sequences(shape.sequences.size())
   {
   }

   /// Old files turn key data in place, possibly in the shape's own arrays.
   void keepArrays()
   {
      auto keep = [](std::vector<U8>& copy, const void* data, std::size_t bytes)
      { copy.assign(static_cast<const U8*>(data), static_cast<const U8*>(data) + bytes); };
      keep(rotationData, shape.nodeRotations.address(), shape.nodeRotations.size() * sizeof(PackedQuat));
      keep(translationData, shape.nodeTranslations.address(), shape.nodeTranslations.size() * sizeof(Point3F));
      keep(objectStateData, shape.objectStates.address(), shape.objectStates.size() * sizeof(ShapeObjectState));
      keep(decalStateData, shape.decalStates.address(), shape.decalStates.size() * sizeof(ShapeDecalState));
      keptArrays = true;
   }

   void restore()
   {
      if (keptArrays)
      {
         auto put = [](void* data, const std::vector<U8>& copy)
         {
            if (!copy.empty())
               std::memcpy(data, copy.data(), copy.size());
         };
         put(shape.nodeRotations.address(), rotationData);
         put(shape.nodeTranslations.address(), translationData);
         put(shape.objectStates.address(), objectStateData);
         put(shape.decalStates.address(), decalStateData);
      }
      shape.nodeRotations.setSize(rotations);
      shape.nodeTranslations.setSize(translations);
      shape.nodeUniformScales.setSize(uniformScales);
      shape.nodeAlignedScales.setSize(alignedScales);
      shape.nodeArbitraryScaleRots.setSize(arbitraryRots);
      shape.nodeArbitraryScaleFactors.setSize(arbitraryFactors);
      shape.groundRotations.setSize(groundRotations);
      shape.groundTranslations.setSize(groundTranslations);
      shape.triggers.setSize(triggers);
      shape.sequences.setSize(sequences);
   }

   TSShape& shape;
   U32 rotations, translations, uniformScales, alignedScales, arbitraryRots, arbitraryFactors;
   U32 groundRotations, groundTranslations, triggers, sequences;
   bool keptArrays = false;
   std::vector<U8> rotationData, translationData, objectStateData, decalStateData;
};

/// Appends a stored count and that many entries of T to one or two vectors
/// (the second, when given, takes the same number of its own entries next).
template <class T, class U = T> bool appendCounted(Stream& stream, Vector<T>& first, Vector<U>* second = nullptr)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   const U64 bytes = U64(count) * (sizeof(T) + (second ? sizeof(U) : 0));
   if (bytes > shapeStreamBytesLeft(stream))
      return false;
   const U32 at = first.size();
   first.setSize(at + count);
   if (count && !stream.read(count * U32(sizeof(T)), first.address() + at))
      return false;
   if (second)
   {
      const U32 at2 = second->size();
      second->setSize(at2 + count);
      if (count && !stream.read(count * U32(sizeof(U)), second->address() + at2))
         return false;
   }
   return stream.getStatus() == Stream::StreamOk;
}

/// The set with file node i moved to shape node map[i]; false when the set
/// holds a node the file lacks or one the set cannot hold. order[r] is the
/// file's rank of the member that comes r-th in the shape's node order.
bool remapSet(BitSet192& set, const std::vector<S32>& map, std::vector<U32>& order)
{
   BitSet192 mapped;
   std::vector<std::pair<S32, U32>> targets;
   for (S32 i = set.first(); i < S32(BitSet192::BitCount); set.next(i))
   {
      if (U32(i) >= map.size() || U32(map[i]) >= BitSet192::BitCount)
         return false;
      mapped.set(U32(map[i]));
      targets.emplace_back(map[i], U32(targets.size()));
   }
   std::sort(targets.begin(), targets.end());
   order.clear();
   for (const auto& target : targets)
      order.push_back(target.second);
   set = mapped;
   return true;
}

/// The key data of one set kept member by member in the file's node order,
/// put into the shape's node order (keys of k frames per member from base).
template <class T> void reorderKeys(Vector<T>& keys, S32 base, S32 k, const std::vector<U32>& order)
{
   bool inOrder = true;
   for (U32 r = 0; r < order.size(); r++)
      inOrder = inOrder && order[r] == r;
   // The ranges were checked, but a sequence naming several scale kinds is
   // checked against one kind's array only: stay inside this one.
   if (inOrder || k <= 0 || base < 0 || U64(base) + U64(order.size()) * U64(k) > keys.size())
      return;
   T* data = keys.address() + base;
   const std::vector<T> copy(data, data + order.size() * std::size_t(k));
   for (U32 r = 0; r < order.size(); r++)
      std::memcpy(data + std::size_t(r) * k, copy.data() + std::size_t(order[r]) * k, sizeof(T) * std::size_t(k));
}

/// Which members each appended sequence's node sets had in the file.
struct SetOrders
{
   std::vector<U32> rotation, translation, scale;
};
} // namespace

bool TSShape::importSequences(Stream& s)
{
   auto damaged = [](const char* why)
   {
      Con::printError("Sequence import failed: %s: %s.", getReadName(), why);
      return false;
   };

   U32 versionWord = 0;
   if (!s.read(&versionWord))
      return damaged("the file is empty");
   // The whole word is the version: no exporter version shares it.
   if (versionWord > U32(CurrentVersion))
   {
      Con::printError("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }
   const S32 version = smReadVersion = S32(versionWord);

   // Match the file's nodes to the shape's by name; the k-th repeat of a name
   // takes the (k+1)-th shape node of that name.
   U32 numFileNodes = 0;
   if (!s.read(&numFileNodes) || U64(numFileNodes) * 4 > shapeStreamBytesLeft(s))
      return damaged("bad node count");
   std::vector<S32> nodeMap(numFileNodes, -1);
   std::map<S32, U32> seen;
   for (U32 i = 0; i < numFileNodes; i++)
   {
      const U32 namesBefore = names.size();
      const S32 nameIndex = readNameIndex(s, true);
      if (s.getStatus() != Stream::StreamOk)
         return damaged("a node name is longer than 255 bytes or cut short");
      const U32 repeat = seen[nameIndex]++;
      U32 found = 0;
      for (U32 j = 0; j < nodes.size() && nodeMap[i] < 0; j++)
         if (nodes[j].nameIndex == nameIndex && found++ == repeat)
            nodeMap[i] = S32(j);
      if (nodeMap[i] >= 0)
         continue;
      if (repeat > 0)
      {
         Con::printError("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                         getName(nameIndex));
         return false;
      }
      Con::printError("Sequence import failed:  sequence node \"%s\" not found in base shape.", getName(nameIndex));
      if (names.size() > namesBefore)
         names.decrement();
      return false;
   }

   U32 unused = 0;
   S32 fileObjectCount = 0;
   if (!s.read(&unused) || !s.read(&fileObjectCount))
      return damaged("the file ends after its nodes");

   // Where the appended data begin. Before version 22 the key frames were
   // numbered after the nodes' own default transforms.
   const S64 fileNodes = numFileNodes;
   const S32 rotationOffset = wrapAdd(S32(nodeRotations.size()), version < 22 ? -fileNodes : 0);
   const S32 translationOffset = wrapAdd(S32(nodeTranslations.size()), version < 22 ? -fileNodes : 0);
   const S32 uniformOffset = S32(nodeUniformScales.size());
   const S32 alignedOffset = S32(nodeAlignedScales.size());
   const S32 arbitraryOffset = S32(nodeArbitraryScaleRots.size());
   const S32 objectStateOffset = wrapAdd(S32(objectStates.size()), -S64(fileObjectCount));
   const S32 groundOffset = version >= 22 ? S32(groundTranslations.size()) : 0;
   const U32 triggersBefore = triggers.size();

   std::vector<S32> keyframeBase;
   if (version < 17)
   {
      U32 count = 0;
      if (!s.read(&count) || U64(count) * 12 > shapeStreamBytesLeft(s))
         return damaged("bad key frame table");
      keyframeBase.resize(std::size_t(count) * 3);
      if (count && !s.read(count * 12, keyframeBase.data()))
         return damaged("the file ends inside its key frame table");
      for (std::size_t e = 0; e < keyframeBase.size(); e += 3)
      {
         keyframeBase[e] = wrapAdd(keyframeBase[e], rotationOffset);
         keyframeBase[e + 1] = wrapAdd(keyframeBase[e + 1], objectStateOffset);
      }
   }

   ImportUndo undo(*this);
   auto fail = [&](const char* why)
   {
      undo.restore();
      return damaged(why);
   };

   bool keysRead;
   if (version < 22)
   {
      // One combined entry per key: a rotation and a translation.
      U32 count = 0;
      keysRead = s.read(&count) && U64(count) * 20 <= shapeStreamBytesLeft(s);
      if (keysRead)
      {
         const U32 at = nodeRotations.size(), atT = nodeTranslations.size();
         nodeRotations.setSize(at + count);
         nodeTranslations.setSize(atT + count);
         for (U32 i = 0; i < count && keysRead; i++)
            keysRead = s.read(sizeof(PackedQuat), &nodeRotations[at + i]) &&
                       s.read(sizeof(Point3F), &nodeTranslations[atT + i]);
      }
   }
   else
      keysRead = appendCounted(s, nodeRotations) && appendCounted(s, nodeTranslations) &&
                 appendCounted(s, nodeUniformScales) && appendCounted(s, nodeAlignedScales) &&
                 appendCounted(s, nodeArbitraryScaleRots, &nodeArbitraryScaleFactors) &&
                 appendCounted(s, groundTranslations, &groundRotations);
   if (!keysRead || s.getStatus() != Stream::StreamOk)
      return fail("bad key data");

   U32 numSequences = 0;
   // Every stored sequence holds a name length and at least four sets.
   if (!s.read(&unused) || !s.read(&numSequences) || U64(numSequences) * 40 > shapeStreamBytesLeft(s))
      return fail("bad sequence count");
   TSShapeOldRead::clearFirstKeyframes();
   const U32 firstNew = sequences.size();
   std::vector<SetOrders> orders;
   for (U32 i = 0; i < numSequences; i++)
   {
      const S32 nameIndex = readNameIndex(s, true);
      if (s.getStatus() != Stream::StreamOk)
         return fail("a sequence name is longer than 255 bytes or cut short");
      sequences.push_back(ShapeSequence());
      ShapeSequence& seq = sequences.last();
      if (!seq.read(s, false))
         return fail("a sequence cannot be read");
      seq.nameIndex = nameIndex;
      if (version >= 17)
      {
         seq.baseRotation = wrapAdd(seq.baseRotation, rotationOffset);
         seq.baseTranslation = wrapAdd(seq.baseTranslation, translationOffset);
      }
      if (version >= 22)
      {
         if (seq.flags & ShapeSequence::UniformScale)
            seq.baseScale = wrapAdd(seq.baseScale, uniformOffset);
         else if (seq.flags & ShapeSequence::AlignedScale)
            seq.baseScale = wrapAdd(seq.baseScale, alignedOffset);
         else if (seq.flags & ShapeSequence::ArbitraryScale)
            seq.baseScale = wrapAdd(seq.baseScale, arbitraryOffset);
      }
      orders.emplace_back();
      if (!remapSet(seq.rotationMatters, nodeMap, orders.back().rotation) ||
          !remapSet(seq.translationMatters, nodeMap, orders.back().translation) ||
          !remapSet(seq.scaleMatters, nodeMap, orders.back().scale))
         return fail("a sequence animates a node the file does not name");
      seq.firstTrigger = wrapAdd(seq.firstTrigger, S64(triggersBefore));
      seq.firstGroundFrame = wrapAdd(seq.firstGroundFrame, groundOffset);
   }

   if (version < 17)
   {
      // Key data stored key frame by key frame become member by member, over
      // the shape's own arrays.
      undo.keepArrays();
      const TSShapeOldRead::KeyArrays arrays = {
          reinterpret_cast<U8*>(nodeRotations.address()),    nodeRotations.size(),
          reinterpret_cast<U8*>(nodeTranslations.address()), nodeTranslations.size(),
          reinterpret_cast<U8*>(objectStates.address()),     objectStates.size(),
          reinterpret_cast<U8*>(decalStates.address()),      decalStates.size()};
      const std::vector<S32>& firstKeyframes = TSShapeOldRead::getFirstKeyframes();
      for (U32 i = firstNew; i < sequences.size(); i++)
      {
         const U32 n = i - firstNew;
         if (n >= firstKeyframes.size() || firstKeyframes[n] < 0 ||
             U64(firstKeyframes[n]) * 3 + 3 > keyframeBase.size())
            return fail("a sequence's first key frame is not in the key frame table");
         if (const char* why = TSShapeOldRead::convertSequenceKeys(
                 sequences[i], &keyframeBase[std::size_t(firstKeyframes[n]) * 3], arrays))
            return fail(why);
      }
   }

   if (version < 22)
   {
      // Ground frames were kept among the node transforms.
      for (U32 i = firstNew; i < sequences.size(); i++)
      {
         ShapeSequence& seq = sequences[i];
         if (seq.numGroundFrames < 0)
            return fail("a sequence has a negative ground frame count");
         const U32 oldSize = groundTranslations.size();
         for (S32 j = 0; j < seq.numGroundFrames; j++)
         {
            const S64 t = S64(seq.firstGroundFrame) + j + translationOffset;
            const S64 r = S64(seq.firstGroundFrame) + j + rotationOffset;
            if (t < 0 || t >= S64(nodeTranslations.size()) || r < 0 || r >= S64(nodeRotations.size()))
               return fail("a sequence's ground frames lie outside the node transforms");
            groundTranslations.push_back(nodeTranslations[U32(t)]);
            groundRotations.push_back(nodeRotations[U32(r)]);
         }
         seq.firstGroundFrame = S32(oldSize);
      }
   }

   if (version >= 9 && !appendCounted(s, triggers))
      return fail("bad triggers");

   for (U32 i = firstNew; i < sequences.size(); i++)
      if (const char* why = checkSequence(sequences[i]))
         return fail(why);

   // A file may list the nodes in another order than the shape: each node's
   // keys must follow the shape's order of the nodes to reach their node.
   for (U32 i = firstNew; i < sequences.size(); i++)
   {
      const ShapeSequence& seq = sequences[i];
      const SetOrders& order = orders[i - firstNew];
      reorderKeys(nodeRotations, seq.baseRotation, seq.numKeyframes, order.rotation);
      reorderKeys(nodeTranslations, seq.baseTranslation, seq.numKeyframes, order.translation);
      if (seq.flags & ShapeSequence::UniformScale)
         reorderKeys(nodeUniformScales, seq.baseScale, seq.numKeyframes, order.scale);
      else if (seq.flags & ShapeSequence::AlignedScale)
         reorderKeys(nodeAlignedScales, seq.baseScale, seq.numKeyframes, order.scale);
      else if (seq.flags & ShapeSequence::ArbitraryScale)
      {
         reorderKeys(nodeArbitraryScaleRots, seq.baseScale, seq.numKeyframes, order.scale);
         reorderKeys(nodeArbitraryScaleFactors, seq.baseScale, seq.numKeyframes, order.scale);
      }
   }

   setUp();
   return true;
}
