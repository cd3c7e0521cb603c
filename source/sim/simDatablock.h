#pragma once
// Shared configuration objects and the group that holds them all.
#include "sim/simSet.h"

class BitStream;

class SimDataBlock : public SimObject
{
 public:
   typedef SimObject Parent;

   SimDataBlock();
   ~SimDataBlock() override;

   bool onAdd() override;

   virtual void packToBitStream(BitStream* stream);
   virtual void unpackFromBitStream(BitStream* stream);
   /// Loads what the datablock needs; on failure writes a message into the
   /// error buffer (256 bytes) and returns false.
   virtual bool preload(bool server, char errorBuffer[256]);

   /// Gives a datablock created by script an id of the datablock range,
   /// unless it already has one. False, with a console error, when every id of
   /// the range is taken.
   bool assignDatablockId();

   /// The next id assignDatablockId hands out.
   static SimObjectId getNextDatablockId();
   static void resetNextDatablockId();

   DECLARE_CONOBJECT(SimDataBlock);
};

/// The group of every registered datablock. It has no class record of its own.
class SimDataBlockGroup : public SimGroup
{
 public:
   typedef SimGroup Parent;
   SimDataBlockGroup();
};
