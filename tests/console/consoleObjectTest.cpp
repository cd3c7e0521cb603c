/*
 * Checks how console classes register and what their class representations answer afterwards. A
 * small tree of classes is declared with the console's own macros, and the tests read its field
 * lists, network ids, namespaces and created objects through getStaticClassRep() and the static
 * functions of AbstractClassRep. The shared test environment must have started the console first,
 * since the class lists and the string table are process-wide. The last test works on another
 * global list, the script parsers, and has to leave a working entry behind.
 */
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "consoleTestEnvironment.h"

namespace
{
// A small class tree declared the way every console class is.
class CtBase : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;
   S32 mCount = 0;
   F32 mScale = 1;
   static void declareFields()
   {
      // Offset records where the member lies inside an object. Con::setTypedData knows nothing of
      // the class, so callers add this offset to the object's address to reach the member.
      addField("count", TypeS32, Offset(mCount, CtBase));
      addSingleField("scale", TypeF32, Offset(mScale, CtBase), "how big");
   }
   DECLARE_CONOBJECT(CtBase);
};
IMPLEMENT_CONOBJECT(CtBase);

class CtPlain : public CtBase
{
 public:
   // There is no declareFields here, so a call through CtPlain finds the one inherited from
   // CtBase. That is why the field list of this class is expected to equal its parent's.
   typedef CtBase Parent;
   DECLARE_CONOBJECT(CtPlain);
};
IMPLEMENT_CONOBJECT(CtPlain);

class CtGrouped : public CtBase
{
 public:
   typedef CtBase Parent;
   S32 mExtra[3] = {0, 0, 0};
   // Counts the calls of onClassInit, so that a second initialization of the class would show up
   // as 2.
   static S32 sInitCalls;
   static void declareFields()
   {
      // This function hides the parent's static one, so the inherited fields come in only through
      // this call. Making it first puts count and scale ahead of the class's own fields.
      Parent::declareFields();
      // The name has a blank on purpose: the generated field name turns it into an underscore,
      // while pGroupname keeps the text as given.
      beginFieldGroup("Rendering Options", "drawing");
      // The last argument is the element count and has to agree with the length of mExtra.
      addField("extra", TypeS32, Offset(mExtra, CtGrouped), 3);
      endFieldGroup("Rendering Options");
      addDeprecatedField("oldField");
   }
   static void onClassInit() { sInitCalls++; }
   DECLARE_CONOBJECT(CtGrouped);
};
S32 CtGrouped::sInitCalls = 0;
IMPLEMENT_CONOBJECT(CtGrouped);

// Networked datablocks: their ids follow the byte order of the names.
class Zeta : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;
   DECLARE_CONOBJECT(Zeta);
};
IMPLEMENT_CO_DATABLOCK_V1(Zeta);

// Capital Z is 90 and small a is 97, so byte order gives Zeta the lower id. An order that ignored
// case would put alpha first.
class alpha : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;
   DECLARE_CONOBJECT(alpha);
};
IMPLEMENT_CO_DATABLOCK_V1(alpha);

class CtEvent : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;
   DECLARE_CONOBJECT(CtEvent);
};
IMPLEMENT_CO_NETEVENT_V1(CtEvent);

// Keeps the order of mFieldList, so comparing the result checks the positions of the fields as
// well as their names.
std::vector<std::string> fieldNames(const AbstractClassRep* rep)
{
   std::vector<std::string> names;
   for (const AbstractClassRep::Field& field : rep->mFieldList)
      names.push_back(field.pFieldname);
   return names;
}

// The parser test compares the addresses of these two functions to tell which parser entry it was
// given.
const char* csFile() { return "cs"; }
const char* otherFile() { return "other"; }
} // namespace

TEST(ConsoleObjectTest, FieldListsStartWithTheParentsFields)
{
   EXPECT_EQ(fieldNames(CtBase::getStaticClassRep()), (std::vector<std::string>{"count", "scale"}));
   EXPECT_EQ(fieldNames(CtPlain::getStaticClassRep()), (std::vector<std::string>{"count", "scale"}));
   // Group markers and deprecated fields take places of their own in the list. The indexes used
   // below rest on this order: 2 opens the group, 3 is extra, 4 closes the group and 5 is
   // oldField.
   EXPECT_EQ(fieldNames(CtGrouped::getStaticClassRep()),
             (std::vector<std::string>{"count", "scale", "Rendering_Options_begingroup", "extra",
                                       "Rendering_Options_endgroup", "oldField"}));
   EXPECT_EQ(CtGrouped::sInitCalls, 1);

   const AbstractClassRep::FieldList& fields = CtGrouped::getStaticClassRep()->mFieldList;
   EXPECT_EQ(fields[2].type, AbstractClassRep::StartGroupFieldType);
   EXPECT_STREQ(fields[2].pGroupname, "Rendering Options");
   EXPECT_STREQ(fields[2].pFieldDocs, "drawing");
   EXPECT_EQ(fields[2].elementCount, 0);
   EXPECT_EQ(fields[4].type, AbstractClassRep::EndGroupFieldType);
   EXPECT_EQ(fields[4].pFieldDocs, nullptr);
   EXPECT_EQ(fields[5].type, AbstractClassRep::DeprecatedFieldType);
   EXPECT_STREQ(fields[1].pFieldDocs, "how big");
   EXPECT_EQ(fields[3].elementCount, 3);
   CtGrouped probe;
   // The expected offset is measured on a real object, as the distance in bytes from its start to
   // mExtra, so it does not depend on the Offset macro.
   EXPECT_EQ(fields[3].offset, U32(reinterpret_cast<char*>(&probe.mExtra) - reinterpret_cast<char*>(&probe)));
}

TEST(ConsoleObjectTest, FieldsReadAndWriteThroughTheirTypes)
{
   CtGrouped object;
   // The field was declared as "extra"; a lookup in capitals must still find it.
   const AbstractClassRep::Field* field = object.findField(StringTable_insert("EXTRA"));
   ASSERT_NE(field, nullptr);
   const char* argv[] = {"12"};
   // The address passed is that of the whole array, and index 1 picks the element. The type does
   // the stepping, so the value lands in mExtra[1].
   Con::setTypedData(field->type, reinterpret_cast<char*>(&object) + field->offset, 1, 1, argv);
   EXPECT_EQ(object.mExtra[1], 12);
   const AbstractClassRep::Field* count = object.findField(StringTable_insert("count"));
   Con::setTypedData(count->type, reinterpret_cast<char*>(&object) + count->offset, 0, 1, argv);
   EXPECT_EQ(object.mCount, 12);
   // A field added without callbacks still has both of them, so callers need no null check: the
   // setter returns true and the getter hands back the text it was given.
   EXPECT_TRUE(field->setDataFn(&object, "x"));
   EXPECT_STREQ(field->getDataFn(&object, "x"), "x");
   EXPECT_EQ(object.findField(StringTable_insert("missingField")), nullptr);
}

TEST(ConsoleObjectTest, ClassesAreCreatedByNameAndByNetworkId)
{
   // The caller owns the new object and has to delete it.
   ConsoleObject* made = AbstractClassRep::createByClassName("CtPlain");
   ASSERT_NE(made, nullptr);
   EXPECT_STREQ(made->getClassName(), "CtPlain");
   delete made;
   EXPECT_EQ(AbstractClassRep::createByClassName("ctplain"), nullptr) << "class names keep their case";

   AbstractClassRep* zeta = Zeta::getStaticClassRep();
   AbstractClassRep* lower = alpha::getStaticClassRep();
   EXPECT_LT(zeta->getClassId(0), lower->getClassId(0));
   // CtBase was implemented without a network kind, so it has no id and reports -1.
   EXPECT_EQ(CtBase::getStaticClassRep()->getClassId(0), -1);
   U32 count = AbstractClassRep::getClassCount(0, AbstractClassRep::NetClassTypeDataBlock);
   EXPECT_GE(count, 2u);
   U32 bits = 0;
   // Finds the smallest width whose range goes beyond count. With a count of 2, 1 and 2 are not
   // greater but 4 is, so bits ends at 2; a count of 4 gives 3.
   while ((1u << bits) <= count)
      bits++;
   EXPECT_EQ(AbstractClassRep::getClassBitSize(0, AbstractClassRep::NetClassTypeDataBlock), bits);
   EXPECT_EQ(AbstractClassRep::getClassBitSize(1, AbstractClassRep::NetClassTypeDataBlock), 0u);

   made = AbstractClassRep::createByClassId(0, AbstractClassRep::NetClassTypeDataBlock, U32(zeta->getClassId(0)));
   ASSERT_NE(made, nullptr);
   EXPECT_STREQ(made->getClassName(), "Zeta");
   delete made;
   // Ids run from 0 to count - 1, so count is the first one out of range. It must give null rather
   // than an object.
   EXPECT_EQ(AbstractClassRep::createByClassId(0, AbstractClassRep::NetClassTypeDataBlock, count), nullptr);
   EXPECT_EQ(AbstractClassRep::createByClassId(7, 0, 0), nullptr);
}

TEST(ConsoleObjectTest, ClassNamespacesFollowTheClassTree)
{
   Namespace* base = CtBase::getStaticClassRep()->getNameSpace();
   Namespace* plain = CtPlain::getStaticClassRep()->getNameSpace();
   ASSERT_NE(base, nullptr);
   EXPECT_EQ(plain->mParent, base);
   EXPECT_EQ(base->mClassRep, CtBase::getStaticClassRep());
   // The command is added to the parent after both namespaces exist. Finding it through the child
   // shows that lookup goes on into the parent and sees late additions.
   Con::addCommand(
       "CtBase", "ctBaseMethod", [](SimObject*, S32, const char**) -> S32 { return 3; }, "", 2, 2);
   EXPECT_NE(plain->lookup(StringTable_insert("ctBaseMethod")), nullptr);
}

TEST(ConsoleObjectTest, EnumerateConsoleClassesOrdersByKindThenName)
{
   std::string all = Con::executeFunctionArgs(1, "enumerateConsoleClasses");
   EXPECT_LT(all.find("CtPlain"), all.find("Zeta"));
   // Searching for both names joined by a tab checks that they are neighbours in byte order, not
   // merely that both are listed.
   EXPECT_LT(all.find("Zeta\talpha"), all.find("CtEvent")) << all;
   EXPECT_EQ(CtEvent::getStaticClassRep()->mClassType, AbstractClassRep::NetClassTypeEvent);

   // With a class name as argument, the list holds that class and the classes derived from it,
   // sorted by name. An unknown class gives an empty text.
   EXPECT_STREQ(Con::executeFunctionArgs(2, "enumerateConsoleClasses", "CtBase"), "CtBase\tCtGrouped\tCtPlain");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "enumerateConsoleClasses", "NoSuchClass"), "");
}

TEST(ConsoleObjectTest, ScriptParsersAreFoundByExtensionOrDefault)
{
   // The console has a parser installed already. Unless the list is emptied first, the lookup
   // below could find that one instead of returning null.
   Con::freeScriptParsers();
   EXPECT_EQ(Con::getScriptParserForFile("main.cs"), nullptr);
   // The final true makes this entry the default, which answers for unknown extensions and for
   // names without one.
   Con::addScriptParser("cs", csFile, nullptr, nullptr, nullptr, nullptr, true);
   Con::addScriptParser("gui2", otherFile, nullptr, nullptr, nullptr, nullptr, false);
   EXPECT_EQ(Con::getScriptParserForFile("main.CS")->getCurrentFile, csFile);
   // The dot belongs to the folder, so this file has no extension and gets the default parser, not
   // a search for "old/file".
   EXPECT_EQ(Con::getScriptParserForFile("dir.old/file")->getCurrentFile, csFile);
   EXPECT_EQ(Con::getScriptParserForFile("a.GUI2")->getCurrentFile, otherFile);
   EXPECT_EQ(Con::getScriptParserForFile("a.txt")->getCurrentFile, csFile);
   Con::freeScriptParsers();
   // The script parser back as the console installed it, for the tests after this one.
   const ScriptParserEntry* p = scriptParserCallbacks();
   Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer, true);
}
