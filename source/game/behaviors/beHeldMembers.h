#pragma once
// Walking a set while script runs: the members are copied first and each is
// held, so that members deleted or removed by a call are skipped safely.
#include <vector>

#include "sim/simListWalk.h"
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

/// Whether a member taken from the set when a walk of `walker` started still
/// has its turn: the walker and the set are still there and the member is
/// still in the set.
inline bool stillMember(SimObject* walker, SimSet* set, SimObject* member)
{
   return member && !walker->isRemoved() && !set->isRemoved() && set->isMember(member);
}

/// Calls `visit(member)` for the members of a set (none when the object is
/// not a set) whose calls run script: each member that was in the set when
/// the walk started and still is at its turn, once, in order; the walk ends
/// when `walker` or the set goes.
template <class Visit> void walkMembers(SimObject* walker, SimObject* setObject, Visit&& visit)
{
   SimSet* set = dynamic_cast<SimSet*>(setObject);
   if (!set)
      return;
   SimSetWalk<> walk(set, *set);
   while (SimObject* member = walk.next([walker](SimObject*) { return !walker->isRemoved(); }))
      visit(member);
}
} // namespace GameBehavior
