/*
 * Keeps one shared set in step with the lifetimes of 2D datablocks. onAdd enters a datablock in
 * the set and marks it valid, onRemove undoes both, and the set itself is registered with the
 * simulation only while it has members. The console functions below read that state for scripts.
 */
#include "Z2D/base/z2dBaseDatablock.h"

#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "sim/simBase.h"

IMPLEMENT_CO_DATABLOCK_V1(z2dBaseDatablock);

SimSet& z2dBaseDatablock::getDatablockSet()
{
   // Built on first use and kept for the whole run; it only refers to its
   // members, it never deletes them.
   static SimSet set;
   return set;
}

z2dBaseDatablock::z2dBaseDatablock() : mValid(false), mDefaultConfig(StringTable_insert("")) {}

void z2dBaseDatablock::declareFields()
{
   Parent::declareFields();
   addField("defaultConfig", TypeString, Offset(mDefaultConfig, z2dBaseDatablock));
}

bool z2dBaseDatablock::onAdd()
{
   // A failure here leaves the datablock out of the set and mValid false, so isUsable refuses it.
   if (!Parent::onAdd())
      return false;
   SimSet& set = getDatablockSet();
   if (!set.isProperlyAdded())
   {
      // A fresh id: one kept from an earlier object manager may be taken now.
      set.id = 0;
      set.addToSim();
   }
   set.addObject(this);
   mValid = true;
   return true;
}

void z2dBaseDatablock::onRemove()
{
   Parent::onRemove();
   SimSet& set = getDatablockSet();
   set.removeObject(this);
   // The last datablock to leave unregisters the set, and the next onAdd registers it under a new
   // id. A script must therefore ask getZ2DDatablockSet again rather than keep an id across that
   // gap.
   if (set.empty() && set.isProperlyAdded())
      set.removeFromSim();
   mValid = false;
}

// Null is stored as the interned empty string, the value the constructor also sets.
void z2dBaseDatablock::setDefaultConfig(const char* name) { mDefaultConfig = StringTable_insert(name ? name : ""); }

ConsoleFunction(getZ2DDatablockSet, S32, 1, 1, "() The id of the set of every 2D datablock; 0 while there is none.")
{
   SimSet& set = z2dBaseDatablock::getDatablockSet();
   return set.isProperlyAdded() ? S32(set.getId()) : 0;
}

ConsoleMethod(z2dBaseDatablock, setDefaultConfigDatablock, void, 3, 3, "(name) Stores the default config name.")
{
   object->setDefaultConfig(argv[2]);
}

ConsoleMethod(z2dBaseDatablock, getDefaultConfigDatablock, const char*, 2, 2, "() The default config name.")
{
   return object->getDefaultConfig();
}

ConsoleMethod(z2dBaseDatablock, getDatablockClassName, const char*, 2, 2, "() The datablock's class name.")
{
   return object->getClassName();
}

ConsoleMethod(z2dBaseDatablock, getIsValid, bool, 2, 2, "() Whether the datablock was added successfully.")
{
   return object->getIsValid();
}
