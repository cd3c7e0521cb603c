#pragma once
// The base of every 2D datablock: a validity flag, a stored default config
// name, and membership of one global set that lists every live 2D datablock.
#include "sim/simDatablock.h"

class z2dBaseDatablock : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;

   z2dBaseDatablock();

   bool onAdd() override;
   void onRemove() override;

   /// True between a successful onAdd and onRemove.
   bool getIsValid() const { return mValid; }
   StringTableEntry getDefaultConfig() const { return mDefaultConfig; }
   void setDefaultConfig(const char* name);

   /// The set of every registered 2D datablock. It is registered with the
   /// object manager while it has members (its id is 0 before the first).
   static SimSet& getDatablockSet();

   /// A datablock is usable when it exists and completed its onAdd.
   static bool isUsable(const z2dBaseDatablock* block) { return block && block->mValid; }

   static void declareFields();
   DECLARE_CONOBJECT(z2dBaseDatablock);

 protected:
   bool mValid;
   StringTableEntry mDefaultConfig;
};
