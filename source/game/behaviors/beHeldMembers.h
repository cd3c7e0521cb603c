#pragma once
// Walking a set while script runs: the members are copied first and each is
// held, so that members deleted or removed by a call are skipped safely.
#include <vector>

#include "sim/simSet.h"

namespace GameBehavior
{
/// The members of a set (none when the object is not a set), from the given index on.
inline std::vector<SimObjectRef> heldMembers(SimObject* setObject, U32 from = 0)
{
   std::vector<SimObjectRef> members;
   if (SimSet* set = dynamic_cast<SimSet*>(setObject))
      for (U32 i = from; i < set->size(); i++)
         members.emplace_back(set->at(i));
   return members;
}
} // namespace GameBehavior
