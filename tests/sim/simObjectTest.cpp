/*
 * Checks single objects as scripts see them: static and dynamic fields, names and class
 * namespaces, group membership, deletion notices and references. FieldHolder supplies declared
 * fields with known values, and Watcher reacts when another object is deleted; both write to the
 * shared list behind calls(), which the tests compare. Console methods are run through method(),
 * while field calls go straight to the object with names interned by ste(). Namespaces are looked
 * up by name and outlast the objects, so links that a test makes by hand are taken back at its
 * end.
 */
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "sim/scriptObject.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;
using simtest::SimFixture;

// A class with a one-element and a three-element field, declared as engine classes do.
class FieldHolder : public SimObject
{
 public:
   typedef SimObject Parent;
   // The tests count on the start values 7 and 1, 2, 3 when they read the fields before writing
   // them.
   S32 mCount = 7;
   S32 mTriple[3] = {1, 2, 3};
   // The five fields of the base class come first, so count is field 5, triple is field 6 and the
   // total is 7. Another order, or one more field in the base class, changes the indexes that
   // StaticFieldsReadAndWriteByName expects.
   static void declareFields()
   {
      Parent::declareFields();
      addField("count", TypeS32, Offset(mCount, FieldHolder));
      addField("triple", TypeS32, Offset(mTriple, FieldHolder), 3);
   }
   // Runs on writes made by field name, not on plain assignments to the members. The entry carries
   // no element index: writing "20" to element 1 of triple gives "modified triple=20".
   void onStaticModified(const char* slotName, const char* value) override
   {
      calls().push_back(std::string("modified ") + slotName + "=" + value);
   }
   DECLARE_CONOBJECT(FieldHolder);
};
// Belongs with the DECLARE line inside the class. Together they give the class a record of its
// own, which is why dumpClassHierarchy can print FieldHolder before SimObject.
IMPLEMENT_CONOBJECT(FieldHolder);

namespace
{
/// Records who told it about what, and may delete another watcher when told.
class Watcher : public SimObject
{
 public:
   typedef SimObject Parent;
   std::string tag;
   // Deleted at the first notice when set; null means that the watcher only records.
   SimObject* victim = nullptr;
   void onWatchedDeleted(SimObject* object) override
   {
      calls().push_back(tag + " saw " + std::to_string(object->getId()));
      if (victim)
      {
         // The member is cleared before the deletion, so a further notice, even one that arrives
         // while the victim is going, cannot delete the same object twice.
         SimObject* doomed = victim;
         victim = nullptr;
         doomed->deleteFromSim();
      }
   }
};

// Runs a console method on an object. Slot 1 is left blank for the object's id, which a callback
// finds there, and the script's own arguments begin at slot 2; one extra argument therefore makes
// an argc of 3.
template <class... Args> const char* method(SimObject* object, const char* name, Args... args)
{
   const char* argv[] = {name, "", args...};
   return Con::execute(object, S32(sizeof...(args) + 2), argv);
}

// Field functions take interned names, so a plain literal has to pass through the string table
// first.
StringTableEntry ste(const char* text) { return StringTable_insert(text); }

// Only its being registered counts: the tests ask isMethod about it and never call it.
const char* nsTag(SimObject*, S32, const char** argv)
{
   (void)argv;
   return "";
}
} // namespace

// The object lives on the stack and is not registered, so it has no id, name or namespace yet.
TEST_F(SimFixture, AFreshObjectHasItsInitialState)
{
   SimObject object;
   EXPECT_EQ(object.flags, 0xC0u);
   EXPECT_EQ(object.getId(), 0u);
   EXPECT_EQ(object.getName(), nullptr);
   EXPECT_EQ(object.getNamespace(), nullptr);
   EXPECT_TRUE(object.canSaveDynamicFields);
   EXPECT_EQ(object.nextInGlobalNames, SimObject::notInIndex());
   EXPECT_EQ(object.nextInGroupNames, SimObject::notInIndex());
   EXPECT_EQ(object.getGroup(), nullptr);
   EXPECT_EQ(object.getFieldDictionary(), nullptr);
   EXPECT_STREQ(object.getClassName(), "SimObject");
   EXPECT_EQ(object.getClassRep()->getParentClass(), nullptr);
}

// Registering under a name links the namespace of that name below the one of the class, and
// removal undoes the link. The namespace itself stays and can still be looked up afterwards.
TEST_F(SimFixture, RegistrationSetsAddedAndLinksTheClassNamespace)
{
   SimObject* object = new SimObject;
   ASSERT_TRUE(object->addToSimNamed("Thing"));
   EXPECT_TRUE(object->isProperlyAdded());
   EXPECT_EQ(object->getNamespace(), Con::lookupNamespace("Thing"));
   EXPECT_EQ(Con::lookupNamespace("Thing")->getParent(), Con::lookupNamespace("SimObject"));
   EXPECT_STREQ(method(object, "getName"), "Thing");
   EXPECT_STREQ(method(object, "getClassName"), "SimObject");
   EXPECT_STREQ(method(object, "getId"), object->getIdText());
   // The answer for an object that is in no group.
   EXPECT_STREQ(method(object, "getGroup"), "-1");
   object->deleteFromSim();
   EXPECT_EQ(Con::lookupNamespace("Thing")->getParent(), nullptr);
}

TEST_F(SimFixture, StaticFieldsReadAndWriteByName)
{
   FieldHolder* object = new FieldHolder;
   object->addToSim();
   // A single field reads the same without an index and with 0. An array needs one: triple gives
   // nothing without an index, nor with 3, since its elements are 0 to 2.
   EXPECT_STREQ(object->getFieldText(ste("count"), nullptr), "7");
   EXPECT_STREQ(object->getFieldText(ste("count"), "0"), "7");
   EXPECT_STREQ(object->getFieldText(ste("triple"), nullptr), "");
   EXPECT_STREQ(object->getFieldText(ste("triple"), "2"), "3");
   EXPECT_STREQ(object->getFieldText(ste("triple"), "3"), "");
   EXPECT_STREQ(object->getFieldText(ste("nothing"), nullptr), "");

   object->setFieldText(ste("triple"), "1", "20");
   // Element 5 does not exist, and storing it would write past mTriple. The value must be dropped,
   // not moved to the last element, which has to stay 3.
   object->setFieldText(ste("triple"), "5", "99");
   EXPECT_EQ(object->mTriple[1], 20);
   EXPECT_EQ(object->mTriple[2], 3);
   // Out of range: not stored, yet the hook still runs.
   EXPECT_EQ(calls(), (std::vector<std::string>{"modified triple=20", "modified triple=99"}));

   EXPECT_STREQ(method(object, "getFieldType", "count"), "int");
   EXPECT_STREQ(method(object, "getFieldType", "nothing"), "");
   // Five fields from SimObject and two of FieldHolder's own, so 0 to 6 are the valid indexes and
   // both -1 and 7 lie outside.
   EXPECT_STREQ(method(object, "getFieldCount"), "7");
   EXPECT_STREQ(method(object, "getField", "0"), "canSaveDynamicFields");
   EXPECT_STREQ(method(object, "getField", "5"), "count");
   EXPECT_STREQ(method(object, "getField", "-1"), "");
   EXPECT_STREQ(method(object, "getField", "7"), "");

   // With static writes off, the same name goes into the dynamic fields instead: mCount stays 7,
   // while a read by name gives the new 12.
   object->setModStaticFields(false);
   object->setFieldText(ste("count"), nullptr, "12");
   EXPECT_EQ(object->mCount, 7);
   EXPECT_STREQ(object->getFieldText(ste("count"), nullptr), "12");
   object->deleteFromSim();
}

TEST_F(SimFixture, DynamicFieldsByNameAndIndex)
{
   SimObject* object = new SimObject;
   object->addToSim();
   // For a dynamic field the index is appended to the name, so pos with index 1 and pos1 are one
   // and the same field.
   object->setFieldText(ste("pos"), "1", "3 4");
   EXPECT_STREQ(object->getFieldText(ste("pos1"), nullptr), "3 4");
   EXPECT_STREQ(object->getFieldText(ste("pos"), "1"), "3 4");
   EXPECT_STREQ(method(object, "setFieldValue", "speed", "9"), "1");
   EXPECT_STREQ(method(object, "getFieldValue", "speed"), "9");
   EXPECT_STREQ(method(object, "getDynamicFieldCount"), "2");
   std::string first = method(object, "getDynamicField", "0");
   // The dictionary promises no order, so either field may come first.
   EXPECT_TRUE(first == "pos1" || first == "speed") << first;
   EXPECT_STREQ(method(object, "getDynamicField", "2"), "");
   EXPECT_TRUE(simtest::sawLine("Invalid dynamic field index passed to SimObject::getDynamicField!"));

   // The version follows the set of fields and not their values: writing 10 over 9 leaves it
   // alone, while taking speed out raises it by one.
   U32 version = object->getFieldDictionary()->getVersion();
   object->setFieldText(ste("speed"), nullptr, "10");
   EXPECT_EQ(object->getFieldDictionary()->getVersion(), version);
   // This write removes the field, so the count drops from 2 to 1.
   object->setFieldText(ste("speed"), nullptr, "");
   EXPECT_EQ(object->getFieldDictionary()->getVersion(), version + 1);
   EXPECT_STREQ(method(object, "getDynamicFieldCount"), "1");
   EXPECT_STREQ(object->getFieldText(ste("speed"), nullptr), "");

   EXPECT_FALSE(object->isLocked());
   object->setLocked(true);
   object->setHidden(false);
   EXPECT_TRUE(object->isLocked());
   EXPECT_FALSE(object->isHidden());
   EXPECT_STREQ(object->getFieldText(ste("locked"), nullptr), "true");

   // With dynamic writes off, a name that is not a static field has nowhere to go, and the write
   // leaves no entry.
   object->setModDynamicFields(false);
   object->setFieldText(ste("other"), nullptr, "1");
   EXPECT_EQ(object->getFieldDictionary()->findDynamicField(ste("other")), nullptr);
   object->deleteFromSim();
}

TEST_F(SimFixture, IntegerFieldsWriteTheirTextWhenItIsRead)
{
   FieldHolder* object = new FieldHolder;
   object->addToSim();
   // A native field takes the text at once, with its usual notice.
   object->setFieldInt(ste("count"), nullptr, -12);
   EXPECT_EQ(object->mCount, -12);
   EXPECT_EQ(calls().back(), "modified count=-12");
   // A dynamic field keeps the number until its text is read, by any road.
   object->setFieldInt(ste("n"), nullptr, 42);
   object->setFieldInt(ste("m"), "3", 7);
   S32 number = 0;
   // A null result means that no text exists yet and that the number was put into the third
   // argument instead, so a caller must test for null before using the pointer.
   EXPECT_EQ(object->getFieldTextOrInt(ste("n"), nullptr, number), nullptr);
   EXPECT_EQ(number, 42);
   std::string walked;
   // Walking the dictionary is a read too, so both numbers have their text by the time value is
   // used. The index joins the name here as well: m with 3 becomes m3.
   for (DynamicFieldIterator walk(object->getFieldDictionary()); walk.current(); ++walk)
      walked += std::string(walk->slotName) + "=" + walk->value + ";";
   EXPECT_TRUE(walked.find("n=42;") != std::string::npos && walked.find("m3=7;") != std::string::npos) << walked;
   // The walk has left a text behind, so this time the pointer is returned.
   EXPECT_STREQ(object->getFieldTextOrInt(ste("n"), nullptr, number), "42");
   // Text over a number and a number over a longer text.
   object->setFieldText(ste("n"), nullptr, "words and more");
   object->setFieldInt(ste("n"), nullptr, 123456789);
   // Nine digits take the place of fourteen characters, and nothing of the longer text may remain
   // behind them.
   EXPECT_STREQ(object->getFieldDictionary()->findDynamicField(ste("n"))->value, "123456789");
   object->setFieldInt(ste("k"), nullptr, 5);
   FieldHolder* copy = new FieldHolder;
   copy->addToSim();
   // The text of k has not been read at this point, and the copy must still end up with it.
   copy->copyFieldsFrom(object);
   EXPECT_STREQ(copy->getFieldText(ste("k"), nullptr), "5");
   copy->deleteFromSim();
   object->deleteFromSim();
}

TEST_F(SimFixture, FieldCopiesTakeStaticAndDynamicFields)
{
   FieldHolder* source = new FieldHolder;
   source->addToSim();
   // Plain assignments do not reach the hook, and neither does the dynamic field set below. That
   // keeps calls() empty, so an entry found at the end could only come from the copying.
   source->mCount = 5;
   source->mTriple[2] = 30;
   source->setFieldText(ste("extra"), nullptr, "yes");
   // This object is not registered; copying fields works without an id.
   FieldHolder copy;
   copy.copyFieldsFrom(source);
   EXPECT_EQ(copy.mCount, 5);
   EXPECT_EQ(copy.mTriple[2], 30);
   EXPECT_STREQ(copy.getFieldText(ste("extra"), nullptr), "yes");
   // The copy does not run the modification hook.
   EXPECT_TRUE(calls().empty());
   source->deleteFromSim();
}

TEST_F(SimFixture, ProtectedFieldsSetGroupAndNamespaceFields)
{
   SimObject* object = new SimObject;
   object->addToSim();
   // The text names a group. Setting the field moves the object into that group, and reading it
   // gives the group's name back.
   object->setFieldText(ste("parentGroup"), nullptr, "GuiGroup");
   EXPECT_EQ(static_cast<SimObject*>(object->getGroup()), Sim::lookupObject("GuiGroup"));
   EXPECT_STREQ(object->getFieldText(ste("parentGroup"), nullptr), "GuiGroup");
   object->setFieldText(ste("class"), nullptr, "Menu");
   object->setFieldText(ste("superclass"), nullptr, "Widget");
   EXPECT_STREQ(object->classField, "Menu");
   EXPECT_STREQ(method(object, "getSuperClassNamespace"), "Widget");
   method(object, "setClassNamespace", "Other");
   // Compared without regard to case, since the table may already hold this common word in another
   // spelling.
   EXPECT_STRCASEEQ(method(object, "getClassNamespace"), "Other");
   // A name no other test uses: the name table keeps the case it meets first.
   method(object, "setInternalName", "protectedInner");
   EXPECT_STREQ(object->getFieldText(ste("internalName"), nullptr), "protectedInner");
   // The group is not written out even when it has a value, while a field such as x is left out
   // only when it has none.
   EXPECT_FALSE(object->shouldWriteField(ste("parentGroup"), "GuiGroup"));
   EXPECT_FALSE(object->shouldWriteField(ste("x"), ""));
   EXPECT_TRUE(object->shouldWriteField(ste("x"), "1"));
   object->deleteFromSim();
}

TEST_F(SimFixture, ScriptObjectsResolveThroughClassAndSuperclass)
{
   Con::addCommand("SoClassA", "fromA", nsTag, "", 2, 2);
   Con::addCommand("SoClassB", "fromB", nsTag, "", 2, 2);
   Con::addCommand("ScriptObject", "fromBase", nsTag, "", 2, 2);
   ScriptObject* object = new ScriptObject;
   // Both fields have to be set before registration, because that is when the chain is built from
   // them.
   object->setFieldText(ste("class"), nullptr, "SoClassA");
   object->setFieldText(ste("superclass"), nullptr, "SoClassB");
   ASSERT_TRUE(object->addToSimNamed("SoInstance"));
   Namespace* ns = object->getNamespace();
   ASSERT_NE(ns, nullptr);
   // The chain runs from the object's name over its class and superclass to the engine class, each
   // one being the parent of the one before. isMethod searches along it, so a function registered
   // at any of these levels is found.
   EXPECT_STREQ(ns->mName, "SoInstance");
   EXPECT_STREQ(ns->getParent()->mName, "SoClassA");
   EXPECT_STREQ(ns->getParent()->getParent()->mName, "SoClassB");
   EXPECT_STREQ(ns->getParent()->getParent()->getParent()->mName, "ScriptObject");
   EXPECT_TRUE(object->isMethod("fromA"));
   EXPECT_TRUE(object->isMethod("fromB"));
   EXPECT_TRUE(object->isMethod("fromBase"));
   EXPECT_TRUE(object->isMethod("getId"));
   EXPECT_FALSE(object->isMethod(""));
   EXPECT_FALSE(object->isMethod("missing"));
   object->deleteFromSim();
   // Removal takes the links apart again, so a later object may place SoClassA below another
   // parent.
   EXPECT_EQ(Con::lookupNamespace("SoClassA")->getParent(), nullptr);
}

TEST_F(SimFixture, ARefusedSuperclassLinkEmptiesTheField)
{
   // The namespace already hangs below another parent.
   ASSERT_TRUE(Con::linkNamespacesByName("SimSet", "SoTaken"));
   // A namespace has a single parent. SoTaken hangs below SimSet, so it cannot be put below
   // ScriptObject as well, and registration has to go on without it.
   ScriptObject* object = new ScriptObject;
   object->setFieldText(ste("class"), nullptr, "SoCls");
   object->setFieldText(ste("superclass"), nullptr, "SoTaken");
   ASSERT_TRUE(object->addToSimNamed("SoRefused"));
   EXPECT_STREQ(object->superclassField, "");
   Namespace* ns = object->getNamespace();
   EXPECT_STREQ(ns->mName, "SoRefused");
   // The chain closes up where SoTaken would have stood, so methods of ScriptObject can still be
   // reached.
   EXPECT_STREQ(ns->getParent()->mName, "SoCls");
   EXPECT_STREQ(ns->getParent()->getParent()->mName, "ScriptObject");
   object->deleteFromSim();
   // Made by hand above and not by the object, so removing the object does not undo it.
   Con::unlinkNamespacesByName("SimSet", "SoTaken");
}

TEST_F(SimFixture, NamingAfterTheClassWarnsButNames)
{
   SimObject* object = new SimObject;
   object->addToSim();
   // The comparison with the class name ignores case. The warning does not stop the naming, so the
   // look-up below finds the object.
   object->assignName("simobject");
   EXPECT_TRUE(simtest::sawLine("SimObject::assignName - Assigning name 'simobject' to instance of object with type "
                                "'SimObject'. This can cause namespace linking issues."));
   EXPECT_EQ(Sim::lookupObject("simObject"), object);
   // Takes the name away, and the entry in the name index has to go with it.
   method(object, "setName", "");
   EXPECT_EQ(object->getName(), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimObject"), nullptr);
   object->deleteFromSim();
}

// The question is followed upwards from owner to owner: leaf lies in inner, and inner in outer. A
// group counts as its own child, but the reverse direction, outer within inner, is false.
TEST_F(SimFixture, IsChildOfGroupFollowsTheOwningChain)
{
   SimGroup* outer = new SimGroup;
   outer->addToSim();
   SimGroup* inner = new SimGroup;
   inner->addToSim();
   outer->addObject(inner);
   SimObject* leaf = new SimObject;
   leaf->addToSim();
   inner->addObject(leaf);
   EXPECT_TRUE(leaf->isChildOfGroup(outer));
   EXPECT_TRUE(leaf->isChildOfGroup(inner));
   EXPECT_TRUE(inner->isChildOfGroup(inner));
   EXPECT_FALSE(outer->isChildOfGroup(inner));
   EXPECT_STREQ(method(inner, "isChildOfGroup", inner->getIdText()), "1");
   // The id belongs to an object that is not a group, so the rule that a group contains itself
   // does not apply.
   EXPECT_STREQ(method(leaf, "isChildOfGroup", leaf->getIdText()), "0");
   EXPECT_STREQ(method(leaf, "isChildOfGroup", outer->getIdText()), "1");
   outer->deleteFromSim();
}

TEST_F(SimFixture, WatchersAreToldInReverseOrderAndMayDeleteEachOther)
{
   SimObject* watched = new SimObject;
   watched->addToSim();
   Watcher* a = new Watcher;
   Watcher* b = new Watcher;
   Watcher* c = new Watcher;
   a->tag = "a";
   b->tag = "b";
   c->tag = "c";
   a->addToSim();
   b->addToSim();
   c->addToSim();
   // Watching in the order a, b, c would bring the notices in the order c, b, a. As c deletes b on
   // its own notice, b must be skipped, and the walk through the list has to survive the loss of
   // the entry it was about to reach.
   a->watchDeletion(watched);
   b->watchDeletion(watched);
   c->watchDeletion(watched);
   // c is told first and deletes b, which has not been told yet.
   c->victim = b;
   SimObjectRef ref = watched;
   SimObjectRef other = a;
   // Copied beforehand, because the object is gone when the expected entries are put together.
   std::string id = watched->getIdText();
   watched->deleteFromSim();
   EXPECT_EQ(calls(), (std::vector<std::string>{"c saw " + id, "a saw " + id}));
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(other.get(), a);
   // The watch on the deleted object has left a's list, so the node at the head is the one that
   // belongs to the reference called other.
   EXPECT_EQ(a->notifyHead->kind, U32(SimNotifyNode::PointerSlot));
   a->deleteFromSim();
   EXPECT_TRUE(other.isNull());
   EXPECT_EQ(c->notifyHead, nullptr);
   c->deleteFromSim();
}

TEST_F(SimFixture, UnwatchingRemovesBothNodes)
{
   SimObject* watched = new SimObject;
   Watcher* watcher = new Watcher;
   watched->addToSim();
   watcher->addToSim();
   // A watch is noted on both objects. After two calls to watch and two to unwatch neither list
   // may keep a node; one left on the watched side would lead to a notice on deletion, which the
   // empty calls() rules out.
   watcher->watchDeletion(watched);
   watcher->watchDeletion(watched);
   watcher->unwatchDeletion(watched);
   watcher->unwatchDeletion(watched);
   EXPECT_EQ(watched->notifyHead, nullptr);
   EXPECT_EQ(watcher->notifyHead, nullptr);
   watched->deleteFromSim();
   EXPECT_TRUE(calls().empty());
   watcher->deleteFromSim();
}

// References let go in any order, copied, moved to another object or kept
// past the object's end leave exactly the live ones in its list.
TEST_F(SimFixture, ReferencesLeaveTheNotifyListInAnyOrder)
{
   SimObject* target = new SimObject;
   SimObject* other = new SimObject;
   target->addToSim();
   other->addToSim();
   auto listed = [](SimObject* object)
   {
      U32 count = 0;
      for (SimNotifyNode* node = object->notifyHead; node; node = node->next)
         count++;
      return count;
   };
   // The vector copies a temporary reference six times. The temporary is gone by the end of the
   // statement, so six nodes remain and not seven.
   std::vector<SimObjectRef> refs(6, SimObjectRef(target));
   ASSERT_EQ(listed(target), 6u);
   refs[0] = nullptr; // the oldest
   refs[5] = nullptr; // the newest
   refs[2] = other;
   // Six less the two cleared and the one moved to other: references 1, 3 and 4 remain.
   EXPECT_EQ(listed(target), 3u);
   EXPECT_EQ(listed(other), 1u);
   SimObjectRef copy = refs[3]; // a reference of its own, with its own node
   EXPECT_EQ(listed(target), 4u);
   copy = refs[3];
   EXPECT_EQ(listed(target), 4u) << "assigning the same object keeps one node";
   target->deleteFromSim();
   for (size_t i : {1u, 3u, 4u})
      EXPECT_TRUE(refs[i].isNull()) << i;
   EXPECT_TRUE(copy.isNull());
   EXPECT_EQ(refs[2].get(), other);
   // A reference that was cleared by a deletion can be used again; with refs[2] it makes two nodes
   // on other.
   refs[1] = other;
   EXPECT_EQ(listed(other), 2u);
   // Destroying the references must unlink their nodes, or the list of other would lead into
   // memory that the vector no longer owns.
   refs.clear();
   EXPECT_EQ(other->notifyHead, nullptr);
   other->deleteFromSim();
}

TEST_F(SimFixture, DumpListsFieldsAndMethods)
{
   FieldHolder* object = new FieldHolder;
   object->addToSim();
   object->setFieldText(ste("note"), nullptr, "say \"hi\"");
   // Drops whatever was printed so far, so that the checks below see the output of the dump alone.
   simtest::lines().clear();
   method(object, "dump");
   EXPECT_TRUE(simtest::sawLine("Member Fields:"));
   EXPECT_TRUE(simtest::sawLine("  count = \"7\""));
   EXPECT_TRUE(simtest::sawLine("  triple[1] = \"2\""));
   EXPECT_TRUE(simtest::sawLine("Tagged Fields:"));
   // Quotes inside a value are printed with a backslash before them, which keeps them apart from
   // the quotes around the value.
   EXPECT_TRUE(simtest::sawLine("  note = \"say \\\"hi\\\"\""));
   EXPECT_TRUE(simtest::sawLine("Methods:"));
   EXPECT_TRUE(simtest::sawLine("  getId() - "));
   simtest::lines().clear();
   method(object, "dumpClassHierarchy");
   EXPECT_EQ(simtest::lines(), (std::vector<std::string>{"FieldHolder ->", "SimObject ->"}));
   EXPECT_STREQ(method(object, "isMemberOfClass", "simobject"), "1");
   EXPECT_STREQ(method(object, "isMemberOfClass", "SimSet"), "0");
   object->deleteFromSim();
}

TEST_F(SimFixture, ScheduledMethodsAndCallReachTheObject)
{
   // The object below is named SoCaller, which ties it to this namespace and makes ping one of its
   // methods. The callback writes the id twice, once from the object and once from argv[1], so an
   // entry shows that both agree.
   Con::addCommand(
       "SoCaller", "ping",
       +[](SimObject* object, S32 argc, const char** argv)
       {
          std::string text = std::string(argv[0]) + " " + std::to_string(object->getId()) + " " + argv[1];
          for (S32 i = 2; i < argc; i++)
             text += std::string(" ") + argv[i];
          calls().push_back(text);
       },
       "", 2, 0);
   SimObject* object = new SimObject;
   object->addToSimNamed("SoCaller");
   std::string id = object->getIdText();
   method(object, "call", "ping", "direct");
   // The method name may be left out: the call then finds no method.
   EXPECT_STREQ(method(object, "call"), "");
   EXPECT_FALSE(simtest::sawLine("wrong number of arguments"));
   // With a delay of 25 the method must not run after 24 and must run one step later.
   S32 seq = std::stoi(method(object, "schedule", "25", "ping", "later"));
   EXPECT_GT(seq, 0);
   Sim::advanceTimeBy(24);
   EXPECT_EQ(calls().size(), 1u);
   Sim::advanceTimeBy(1);
   EXPECT_EQ(calls(),
             (std::vector<std::string>{"ping " + id + " " + id + " direct", "ping " + id + " " + id + " later"}));
   object->deleteFromSim();
}

TEST_F(SimFixture, ObjectsOfOneScriptClassKeepTheSharedChain)
{
   // Each registration links the class below ScriptObject again; removing one
   // object must leave the chain of the others whole.
   ScriptObject* first = new ScriptObject;
   ScriptObject* second = new ScriptObject;
   first->setFieldText(ste("class"), nullptr, "SoShared");
   second->setFieldText(ste("class"), nullptr, "SoShared");
   ASSERT_TRUE(first->addToSim());
   ASSERT_TRUE(second->addToSim());
   // The second object still depends on the link from SoShared to ScriptObject, so this removal
   // may give up only its own claim to it. The link is gone once the second object is removed too.
   first->deleteFromSim();
   EXPECT_STREQ(second->getNamespace()->mName, "SoShared");
   ASSERT_NE(second->getNamespace()->getParent(), nullptr);
   EXPECT_STREQ(second->getNamespace()->getParent()->mName, "ScriptObject");
   EXPECT_TRUE(second->isMethod("getId"));
   second->deleteFromSim();
   EXPECT_EQ(Con::lookupNamespace("SoShared")->getParent(), nullptr);

   // A plain object's class field is not part of its chain.
   ASSERT_TRUE(Con::linkNamespacesByName("ScriptObject", "SoShared"));
   // A SimObject does not link the namespace named in its class field, so its removal must not
   // undo the link made by hand above, as it would if removal went by the field alone.
   SimObject* plain = new SimObject;
   plain->setFieldText(ste("class"), nullptr, "SoShared");
   plain->addToSim();
   plain->deleteFromSim();
   EXPECT_NE(Con::lookupNamespace("SoShared")->getParent(), nullptr);
   Con::unlinkNamespacesByName("ScriptObject", "SoShared");
}

TEST_F(SimFixture, RealObjectPointerFieldsFollowTheObjectAndClearWhenItGoes)
{
   SimObject* named = new SimObject;
   named->addToSimNamed("SoTarget");
   SimObject* plain = new SimObject;
   plain->addToSim();
   SimObjectRef ref;
   // Both helpers go through the console type instead of using the reference directly, so they
   // take the path by which a field of this type is set and read as text. The 0 selects the first
   // element.
   auto set = [&ref](S32 argc, const char** argv) { Con::setTypedData(TypeRealSimObjectPtr, &ref, 0, argc, argv); };
   auto get = [&ref] { return std::string(Con::getTypedData(TypeRealSimObjectPtr, &ref, 0)); };

   EXPECT_EQ(get(), "");
   const char* byName[] = {"sotarget"};
   set(1, byName);
   EXPECT_EQ(ref.get(), named);
   EXPECT_EQ(get(), "SoTarget");
   std::string id = plain->getIdText();
   // Points into id, which therefore has to live until the value is set.
   const char* byId[] = {id.c_str()};
   set(1, byId);
   EXPECT_EQ(get(), id) << "an object without a name reads back as its id";

   const char* two[] = {"SoTarget", "x"};
   set(2, two);
   EXPECT_TRUE(simtest::sawLine("(TypeRealSimObjectPtr) Cannot set multiple args."));
   EXPECT_EQ(ref.get(), plain) << "a refused set keeps the value";

   plain->deleteFromSim();
   // The field holds a reference and not a bare pointer, so the deletion empties it and a later
   // read does not touch the dead object.
   EXPECT_EQ(ref.get(), nullptr);
   EXPECT_EQ(get(), "");
   // The field is first pointed at named again. The null that follows must then come from the
   // unknown name clearing it, and not from the deletion before.
   const char* missing[] = {"NoSuchObject"};
   set(1, byName);
   set(1, missing);
   EXPECT_EQ(ref.get(), nullptr);
   named->deleteFromSim();
}
