// Datablocks: ids from their own range and membership of DataBlockGroup.
#include "sim/simDatablock.h"

#include "console/consoleRegistration.h"
#include "sim/simBase.h"

// Hands out object ids from the range DataBlockObjectIdFirst to DataBlockObjectIdLast through one
// counter for the whole program, and lists the objects that carry such an id in the datablock
// group. onAdd looks only at the id the object has at that moment, so assignDatablockId has to run
// before registration for a script-made datablock to join the group. deleteDataBlocks empties the
// group and rewinds the counter.
IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

namespace
{
SimObjectId gNextDatablockId = DataBlockObjectIdFirst;

bool inDatablockRange(SimObjectId id) { return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast; }
} // namespace

SimDataBlock::SimDataBlock() : Parent(0)
{
   setModStaticFields(true);
   setModDynamicFields(true);
}

SimDataBlock::~SimDataBlock() = default;

bool SimDataBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An id outside the range, or a group that does not exist, is no failure: the datablock
   // registers but is not listed.
   if (inDatablockRange(getId()))
      if (SimDataBlockGroup* blocks = Sim::getDataBlockGroup())
         blocks->addObject(this);
   return true;
}

void SimDataBlock::packToBitStream(BitStream*) {}
void SimDataBlock::unpackFromBitStream(BitStream*) {}

bool SimDataBlock::preload(bool, char[256]) { return true; }

bool SimDataBlock::assignDatablockId()
{
   if (inDatablockRange(getId()))
      return true;
   // Ids of the range may be in use already (given explicitly): skip them, and
   // never spill into the message range or the ordinary ids above it.
   while (gNextDatablockId <= DataBlockObjectIdLast && Sim::lookupObjectById(gNextDatablockId))
      gNextDatablockId++;
   // The counter stays one past the last id, so further calls end here too until
   // resetNextDatablockId rewinds it, even if ids have been freed meanwhile.
   if (gNextDatablockId > DataBlockObjectIdLast)
   {
      Con::printError("SimDataBlock::assignDatablockId - no datablock ids left for %s: ids %u to %u are all in use.",
                      getName() ? getName() : getClassName(), U32(DataBlockObjectIdFirst), U32(DataBlockObjectIdLast));
      return false;
   }
   // With the first two ids of the range in use, this one gets First + 2 and the counter is left
   // at First + 3.
   changeId(gNextDatablockId++);
   return true;
}

SimObjectId SimDataBlock::getNextDatablockId() { return gNextDatablockId; }

void SimDataBlock::resetNextDatablockId() { gNextDatablockId = DataBlockObjectIdFirst; }

SimDataBlockGroup::SimDataBlockGroup() = default;

ConsoleFunction(deleteDataBlocks, void, 1, 1, "() Deletes every datablock.")
{
   if (SimDataBlockGroup* blocks = Sim::getDataBlockGroup())
   {
      // Backwards, because each deleted block leaves the group and would shift the ones after it.
      // The signed index makes an empty group start at -1 and skip the loop.
      for (S32 i = S32(blocks->size()) - 1; i >= 0; i--)
         if (SimObject* block = blocks->at(U32(i)))
            block->deleteFromSim();
   }
   SimDataBlock::resetNextDatablockId();
}
