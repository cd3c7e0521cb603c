#pragma once
// A datablock with which a script adds separately stored sequence files to a
// shape file: when preloaded it loads the base shape and imports each named
// sequence file into it, once per shape resource, so that every instance made
// from the shape later sees the added sequences.
#include "core/resManager.h"
#include "shapes/tsShape.h"
#include "sim/simDatablock.h"

class BitStream;

class TSShapeConstructor : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;
   enum : U32
   {
      MaxSequences = 127,
      /// Bits of the sequence count on the wire (0 to 127).
      SequenceCountBits = 7,
      /// Longest path or sequence text sent to a client.
      MaxPackedString = 255
   };

   /// The base shape's path ("baseShape").
   StringTableEntry mShape = nullptr;
   /// "sequence0" to "sequence126": a sequence file's path, optionally
   /// followed by blanks or tabs and a new name for the sequence it brings.
   StringTableEntry mSequence[MaxSequences] = {};
   /// The base shape, held from preload until the datablock goes.
   Resource<TSShape> hShape;

   TSShapeConstructor() = default;
   ~TSShapeConstructor() override;

   bool onAdd() override;
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;
   bool preload(bool server, char errorBuffer[256]) override;

   static void declareFields();
   DECLARE_CONOBJECT(TSShapeConstructor);
};
