/*
 * Exercises SimSet and SimGroup from native code and through script calls, covering membership,
 * order, ownership, deletion and iteration. The tests build objects, change a container, and
 * compare its member list with an expected vector, so order and duplicates count as well as
 * presence. A plain set only refers to its members, and an object may sit in several sets; a group
 * owns its children, and an object has one group at a time. The clean-up in the tests follows from
 * this: members of a set are deleted one by one, while deleting a group takes its children along.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "sim/scriptObject.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;
using simtest::SimFixture;

namespace
{
// Calls a console method as a script would. The name fills slot 0 and slot 1 stays blank but still
// counts, so method(set, "getObject", "1") passes argc 3 with "1" in argv[2].
template <class... Args> const char* method(SimObject* object, const char* name, Args... args)
{
   const char* argv[] = {name, "", args...};
   return Con::execute(object, S32(sizeof...(args) + 2), argv);
}

SimObject* made(const char* name = nullptr)
{
   SimObject* object = new SimObject;
   if (name)
      object->addToSimNamed(name);
   else
      object->addToSim();
   return object;
}

// Returns a copy, so a snapshot does not follow later changes to the set.
std::vector<SimObject*> membersOf(SimSet* set)
{
   return std::vector<SimObject*>(set->objectList.begin(), set->objectList.end());
}
} // namespace

TEST_F(SimFixture, SetsListEachObjectOnceAndForgetRemovedOnes)
{
   SimSet* set = new SimSet;
   set->addToSim();
   SimSet* other = new SimSet;
   other->addToSim();
   SimObject* a = made();
   SimObject* b = made();
   set->addObject(a);
   set->addObject(b);
   // The second add of a must neither duplicate it nor move it behind b.
   set->addObject(a);
   other->addObject(a);
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, b}));
   set->removeObject(a);
   EXPECT_FALSE(set->isMember(a));
   // a is still watched by the other set only.
   ASSERT_NE(a->notifyHead, nullptr);
   // Each set that holds an object keeps one entry in its notify list. Two sets held a, and one
   // let go, so a single entry must be left.
   EXPECT_EQ(a->notifyHead->target, other);
   EXPECT_EQ(a->notifyHead->next, nullptr);

   // Puts a back into both sets, so that one deletion has to clear it out of each of them.
   set->addObject(a);
   a->deleteFromSim();
   EXPECT_EQ(membersOf(set), std::vector<SimObject*>{b});
   EXPECT_TRUE(other->empty());
   EXPECT_STREQ(method(set, "getCount"), "1");

   // Removing a set leaves its members registered and unwatched.
   set->deleteFromSim();
   EXPECT_EQ(b->notifyHead, nullptr);
   EXPECT_EQ(Sim::lookupObjectById(b->getId()), b);
   b->deleteFromSim();
   other->deleteFromSim();
}

TEST_F(SimFixture, ReorderingMembers)
{
   SimSet* set = new SimSet;
   set->addToSim();
   // RootGroup exists but is not a member; reordering must not add it by accident.
   method(set, "bringToFront", "RootGroup");
   EXPECT_TRUE(set->empty());
   SimObject* a = made("SetA");
   SimObject* b = made("SetB");
   SimObject* c = made("SetC");
   method(set, "add", "SetA", "SetB");
   method(set, "add", "SetC", "NoSuchThing");
   EXPECT_TRUE(simtest::sawLine("Set::add: Object \"NoSuchThing\" doesn't exist"));
   method(set, "pushToBack", "SetC");
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, b, c}));
   method(set, "bringToFront", "SetA");
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, b, c}));
   // Moves the first object to just before the second: a, b, c becomes c, a, b.
   method(set, "reorderChild", "SetC", "SetA");
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{c, a, b}));
   method(set, "pushToBack", "SetC");
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, b, c}));
   method(set, "bringToFront", "SetB");
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{b, a, c}));
   SimObject* outsider = made();
   // Reordering fails when either object is not a member: first the moved one, then the target.
   // Moving a member before itself succeeds and changes nothing.
   EXPECT_FALSE(set->reOrder(outsider, a));
   outsider->deleteFromSim();
   EXPECT_FALSE(set->reOrder(a, Sim::getRootGroup()));
   EXPECT_TRUE(set->reOrder(a, a));
   // Pushing an object that is already a member moves it to the end: b, a, c becomes a, c, b.
   set->pushObject(b);
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, c, b}));
   set->popObject();
   EXPECT_EQ(membersOf(set), (std::vector<SimObject*>{a, c}));
   // Popping also drops the notify entry, while b itself stays registered and is deleted at the
   // end.
   EXPECT_EQ(b->notifyHead, nullptr);

   EXPECT_STREQ(method(set, "getObject", "1"), c->getIdText());
   EXPECT_STREQ(method(set, "getObject", "-1"), "-1");
   EXPECT_TRUE(simtest::sawLine("Set::getObject index out of range."));
   // With two members the valid indexes are 0 and 1, so 2 is the first one past the end.
   EXPECT_STREQ(method(set, "getObject", "2"), "-1");
   EXPECT_STREQ(method(set, "isMember", "SetA"), "1");
   EXPECT_STREQ(method(set, "isMember", "SetB"), "0");
   // The result is "0" for a non-member and for an unknown name alike; only the unknown name
   // prints a message.
   EXPECT_STREQ(method(set, "isMember", "Ghost"), "0");
   EXPECT_TRUE(simtest::sawLine("SimSet::isMember: Ghost is not an object."));
   method(set, "remove", "SetB");
   EXPECT_TRUE(simtest::sawLine("Set::remove: Object \"SetB\" does not exist in set"));
   method(set, "remove", "SetA");
   EXPECT_EQ(membersOf(set), std::vector<SimObject*>{c});
   method(set, "clear");
   EXPECT_TRUE(set->empty());
   set->deleteFromSim();
   a->deleteFromSim();
   b->deleteFromSim();
   c->deleteFromSim();
}

TEST_F(SimFixture, GroupsOwnTheirChildrenAndIndexTheirNames)
{
   SimGroup* first = new SimGroup;
   SimGroup* second = new SimGroup;
   first->addToSimNamed("FirstGroup");
   second->addToSimNamed("SecondGroup");
   SimObject* child = made("Kid");
   first->addObject(child);
   // The group's name index ignores case: "kid" finds "Kid".
   EXPECT_EQ(first->findObject("kid"), child);
   EXPECT_EQ(Sim::lookupObject("FirstGroup/Kid"), child);
   method(second, "add", "Kid");
   // Adding to the second group takes the child out of the first, including its entry in the name
   // index.
   EXPECT_TRUE(first->empty());
   EXPECT_EQ(first->findObject("Kid"), nullptr);
   EXPECT_EQ(second->findObject("Kid"), child);
   EXPECT_STREQ(method(child, "getGroup"), second->getIdText());
   // Renaming re-indexes within the group.
   child->assignName("Renamed");
   EXPECT_EQ(second->findObject("Kid"), nullptr);
   EXPECT_EQ(second->findObject("Renamed"), child);

   second->addObject(second);
   EXPECT_TRUE(simtest::sawLine("SimGroup::addObject - (" + std::string(second->getIdText()) + ") can't add self!"));

   first->deleteFromSim();
   // The child belongs to this group by now and goes with it, so it needs no delete of its own.
   second->deleteFromSim();
}

TEST_F(SimFixture, AGroupRefusesItsOwnAncestors)
{
   // Each way of putting an object into a group, with an ancestor of the group:
   // the tree stays as it was (a loop would be reachable from nothing).
   struct Case
   {
      // Script that tries to put the ancestor into the group.
      const char* script;
      const char* group;
      const char* ancestor;
   };
   const Case cases[] = {
       // A child, a grandchild; one of several added at once.
       {"AncB.add(AncA);", "AncB", "AncA"},
       {"AncC.add(AncA);", "AncC", "AncA"},
       {"AncC.add(AncLeaf, AncB);", "AncC", "AncB"},
       // The field that names the group.
       {"AncA.parentGroup = AncC;", "AncC", "AncA"},
       // The root group is everyone's ancestor.
       {"AncC.add(RootGroup);", "AncC", "RootGroup"},
   };
   // Used after the loop: an object of this class adds AncA to itself while it is being
   // registered.
   Con::evaluate("function AncTaker::onAdd(%this) { %this.add(AncA); }");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      simtest::lines().clear();
      // Builds AncA > AncB > AncC, with AncLeaf beside AncC. The tree is made anew for each case,
      // so the ids in the expected message are looked up per case.
      Con::evaluate("new SimGroup(AncA) { new SimGroup(AncB) { new SimGroup(AncC); new ScriptObject(AncLeaf); }; };");
      Con::evaluate(c.script);
      const std::string group = Sim::lookupObject(c.group)->getIdText();
      const std::string ancestor = Sim::lookupObject(c.ancestor)->getIdText();
      EXPECT_TRUE(simtest::sawLine("SimGroup::addObject - (" + group + ") can't add its ancestor (" + ancestor + ")!"));
      // A group of -1 means none, which holds for the root alone. AncLeaf is not checked, since
      // one case may legitimately move it.
      EXPECT_STREQ(Con::evaluate("return AncA.getGroup() == RootGroup.getId() && AncB.getGroup() == AncA.getId() && "
                                 "AncC.getGroup() == AncB.getId() && RootGroup.getGroup() == -1;"),
                   "1");
      // Takes the whole tree down, which frees the names for the next case.
      Con::evaluate("AncA.delete();");
   }

   // A new member that took in the group it is made in, while it registered:
   // the group does not take it back, and the root group owns it.
   simtest::lines().clear();
   // AncT's onAdd pulls AncA into AncT first; the enclosing block then tries to add AncT to AncA,
   // which would close a loop.
   Con::evaluate("new SimGroup(AncA) { new ScriptGroup(AncT) { class = \"AncTaker\"; }; };");
   EXPECT_TRUE(simtest::sawLine("can't add its ancestor"));
   EXPECT_STREQ(Con::evaluate("return AncA.getGroup() == AncT.getId() && AncT.getGroup() == RootGroup.getId();"), "1");
}

TEST_F(SimFixture, ChildrenAScriptTakesOutOfAGroupStayRegisteredAndOwned)
{
   // Cleared or removed children stay registered; they go to the root group,
   // which frees them at shut-down (the leak check sees any left in none).
   SimGroup* group = new SimGroup;
   group->addToSimNamed("Holder");
   SimSet* set = new SimSet;
   set->addToSim();
   std::vector<SimObject*> kids;
   for (const char* name : {"KidA", "KidB", "KidC"})
   {
      kids.push_back(new ScriptObject);
      kids.back()->addToSimNamed(name);
      group->addObject(kids.back());
   }
   // This child is in a set as well, to show that leaving the group does not touch its set
   // membership.
   set->addObject(kids[0]);
   method(group, "remove", "KidB");
   EXPECT_EQ(kids[1]->getGroup(), Sim::getRootGroup());
   method(group, "clear");
   EXPECT_TRUE(group->empty());
   EXPECT_EQ(group->findObject("KidA"), nullptr);
   for (SimObject* kid : kids)
   {
      EXPECT_EQ(Sim::lookupObjectById(kid->getId()), kid);
      EXPECT_EQ(kid->getGroup(), Sim::getRootGroup());
   }
   EXPECT_TRUE(set->isMember(kids[0]));

   // Clearing a plain set leaves its members where they were.
   method(set, "clear");
   EXPECT_EQ(kids[0]->getGroup(), Sim::getRootGroup());
   // The root group may clear itself: its children stay with it.
   const U32 rootCount = Sim::getRootGroup()->size();
   method(Sim::getRootGroup(), "clear");
   EXPECT_EQ(Sim::getRootGroup()->size(), rootCount);
   group->deleteFromSim();
   set->deleteFromSim();
}

TEST_F(SimFixture, DeletingAGroupUnregistersChildrenHighestIdFirst)
{
   // The unary plus turns the lambda into a plain function pointer. The callback looks its own id
   // up to record whether the object can still be found while onRemove runs.
   Con::addCommand(
       "ScriptObject", "onRemove",
       +[](SimObject* object, S32, const char**)
       {
          calls().push_back("remove " + std::to_string(object->getId()) + " registered " +
                            (Sim::lookupObjectById(object->getId()) == object ? "yes" : "no"));
       },
       "", 2, 0);
   SimGroup* group = new SimGroup;
   group->addToSim();
   SimGroup* nested = new SimGroup;
   nested->addToSimWithId(1250);
   // The ids are added out of order, so the expected sequence can only come from sorting by id,
   // not from insertion order.
   for (SimObjectId id : {1200u, 1150u, 1300u})
   {
      ScriptObject* object = new ScriptObject;
      object->addToSimWithId(id);
      group->addObject(object);
   }
   ScriptObject* deep = new ScriptObject;
   deep->addToSimWithId(1260);
   nested->addObject(deep);
   group->addObject(nested);
   group->deleteFromSim();
   // The nested group has id 1250, so its turn falls between 1300 and 1200, and its child 1260 is
   // removed then. The nested group logs nothing itself because the callback is bound to
   // ScriptObject.
   EXPECT_EQ(calls(), (std::vector<std::string>{"remove 1300 registered yes", "remove 1260 registered yes",
                                                "remove 1200 registered yes", "remove 1150 registered yes"}));
   for (SimObjectId id : {1150u, 1200u, 1250u, 1260u, 1300u})
      EXPECT_EQ(Sim::lookupObjectById(id), nullptr) << id;
   // The callback belongs to the class namespace, not to an object, so deleting the objects does
   // not remove it.
   Namespace::find(StringTable_insert("ScriptObject"))->clearEntries();
}

TEST_F(SimFixture, ChildrenAddedDuringGroupRemovalAreTakenDownToo)
{
   // A child's removal callback adds new objects to the group being removed.
   static SimGroup* sGroup = nullptr;
   // Static because a lambda used as a function pointer cannot capture; reset below so that a
   // repeated run starts from zero.
   static S32 sSpawned;
   sSpawned = 0;
   Con::addCommand(
       "SpawnOnRemove", "onRemove",
       +[](SimObject*, S32, const char**)
       {
          // Only the first three removals spawn an object, but each one counts. The spawned
          // objects are plain and lack this callback, so the total stays at 20.
          if (sSpawned++ < 3)
          {
             SimObject* spawned = new SimObject;
             spawned->addToSim();
             sGroup->addObject(spawned);
          }
       },
       "", 2, 0);
   SimGroup* group = new SimGroup;
   group->addToSim();
   sGroup = group;
   std::vector<SimObjectId> ids;
   for (S32 i = 0; i < 20; i++)
   {
      ScriptObject* object = new ScriptObject;
      // Set before registration, so that the object registers with the callback's class.
      object->setFieldText(StringTable_insert("class"), nullptr, "SpawnOnRemove");
      object->addToSim();
      group->addObject(object);
      ids.push_back(object->getId());
   }
   S32 before = Sim::getObjectCount();
   group->deleteFromSim();
   EXPECT_EQ(sSpawned, 20);
   // 20 children, 3 spawned, the group: all gone.
   EXPECT_EQ(Sim::getObjectCount(), before - 21 - 3 + 3);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
}

TEST_F(SimFixture, AppendingWhileIteratingKeepsTheIteration)
{
   SimSet* set = new SimSet;
   set->addToSim();
   for (S32 i = 0; i < 3; i++)
      set->addObject(made());
   // Every visit appends one more member until 40 exist; appends reallocate
   // the member list, and the walk sees every member once.
   std::vector<SimObject*> visited;
   // end() is read again on each pass, which is how members appended during the walk get visited.
   for (SimSet::iterator it = set->begin(); it != set->end(); ++it)
   {
      visited.push_back(*it);
      // The set starts with 3 members, so the first 37 visits append one each and the last three
      // append none.
      if (set->size() < 40)
         set->addObject(made());
   }
   EXPECT_EQ(visited, membersOf(set));
   EXPECT_EQ(visited.size(), 40u);
   // Ends only because deleting an object also removes it from the set.
   while (!set->empty())
      set->last()->deleteFromSim();
   set->deleteFromSim();
}

TEST_F(SimFixture, ListingFindingAndNestedWalks)
{
   SimSet* set = new SimSet;
   set->addToSim();
   SimGroup* named = new SimGroup;
   named->addToSimNamed("ListedGroup");
   SimObject* plain = made();
   SimObject* inner = made();
   inner->setInternalName("deep");
   named->addObject(inner);
   set->addObject(named);
   set->addObject(plain);
   simtest::lines().clear();
   method(set, "listObjects");
   // A name is printed in quotes only when there is one, and "(g)" marks a group. The trailing
   // space on the plain object is part of the format.
   EXPECT_EQ(simtest::lines(),
             (std::vector<std::string>{"   " + std::string(named->getIdText()) + ",\"ListedGroup\": SimGroup (g)",
                                       "   " + std::string(plain->getIdText()) + ": SimObject "}));
   // Without the extra argument only direct members are searched, and "0" means not found; with
   // "1" the search goes down into the nested group.
   EXPECT_STREQ(method(set, "findObjectByInternalName", "deep"), "0");
   EXPECT_STREQ(method(set, "findObjectByInternalName", "deep", "1"), inner->getIdText());

   std::vector<SimObject*> walked;
   for (NestedSetIterator it(set); !it.isAtEnd(); ++it)
      walked.push_back(*it);
   // A container comes before its own members: the group, then its child, then the group's
   // sibling.
   EXPECT_EQ(walked, (std::vector<SimObject*>{named, inner, plain}));
   SimSet* empty = new SimSet;
   EXPECT_TRUE(NestedSetIterator(empty).isAtEnd());
   // Never registered, so a plain delete is enough.
   delete empty;

   set->deleteFromSim();
   // Also deletes the inner object, which this group owns.
   named->deleteFromSim();
   plain->deleteFromSim();
}

TEST_F(SimFixture, LargeSetsKeepOrderAndMembership)
{
   SimSet* set = new SimSet;
   set->addToSim();
   std::vector<SimObject*> objects;
   for (S32 i = 0; i < 5000; i++)
   {
      objects.push_back(made());
      set->addObject(objects.back());
   }
   // Adding every seventh object again must leave both the count and the order alone.
   for (S32 i = 0; i < 5000; i += 7)
      set->addObject(objects[U32(i)]);
   EXPECT_EQ(membersOf(set), objects);
   // Deletes the odd indexes from the back, 4999 down to 1. The 2500 even ones remain, so position
   // 3 must now hold objects[6].
   for (S32 i = 4999; i >= 0; i -= 2)
      objects[U32(i)]->deleteFromSim();
   ASSERT_EQ(set->size(), 2500u);
   for (U32 i = 0; i < set->size(); i++)
      EXPECT_EQ(set->at(i), objects[i * 2]);
   set->deleteFromSim();
   for (S32 i = 0; i < 5000; i += 2)
      objects[U32(i)]->deleteFromSim();
}

// Removals near the front, reorders into the freed front and appends, checked
// after every step against a plain list doing the same.
TEST_F(SimFixture, MixedRemovalsAndReordersKeepTheOrderOfAPlainList)
{
   SimSet* set = new SimSet;
   set->addToSim();
   std::vector<SimObject*> model;
   // Keeps each object ever made, including those dropped from the set, since removal does not
   // delete them.
   std::vector<SimObject*> all;
   for (S32 i = 0; i < 300; i++)
   {
      all.push_back(made());
      set->addObject(all.back());
      model.push_back(all.back());
   }
   // Applies one removal to both lists. The object must be in the model, as erasing a failed find
   // is undefined.
   auto drop = [&](SimObject* object) {
      set->removeObject(object);
      model.erase(std::find(model.begin(), model.end(), object));
   };
   // A fixed seed makes each run take the same steps, so a failing step number can be reproduced.
   U32 seed = 12345;
   auto next = [&](U32 below) {
      // Unsigned overflow wraps by definition. The shift discards the low bits, which repeat
      // quickly in this kind of generator. The argument must not be 0, because it is the divisor.
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % below;
   };
   // Stopping at two members keeps the model non-empty for the draws below.
   for (S32 step = 0; step < 600 && model.size() > 2; step++)
   {
      const U32 n = U32(model.size());
      switch (next(6))
      {
      case 0: drop(model[0]); break;
      // Picks among the first eight members at most, to concentrate removals near the front.
      case 1: drop(model[next(getMin(n, 8u))]); break;
      case 2: drop(model[next(n)]); break;
      case 3:
      {
         SimObject* object = model[next(n)];
         set->bringToFront(object);
         model.erase(std::find(model.begin(), model.end(), object));
         model.insert(model.begin(), object);
         break;
      }
      case 4:
      {
         SimObject* object = model[next(n)];
         SimObject* target = model[next(n)];
         set->reOrder(object, target);
         // Both draws may give the same object; the set then stays unchanged, and so must the
         // model.
         if (object != target)
         {
            model.erase(std::find(model.begin(), model.end(), object));
            // The target is looked up after the erase, since that may shift it. Moving a before c
            // in a, b, c gives b, c and then b, a, c.
            model.insert(std::find(model.begin(), model.end(), target), object);
         }
         break;
      }
      default:
         all.push_back(made());
         set->addObject(all.back());
         model.push_back(all.back());
      }
      // Stops at the first mismatch, because each later comparison would inherit the difference.
      ASSERT_EQ(membersOf(set), model) << "after step " << step;
   }
   // Drains the rest from the front, down to the empty set that the loop above never reaches.
   while (!model.empty())
   {
      drop(model[0]);
      ASSERT_EQ(membersOf(set), model);
   }
   set->deleteFromSim();
   for (SimObject* object : all)
      object->deleteFromSim();
}
