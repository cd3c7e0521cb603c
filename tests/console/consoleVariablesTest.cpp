/*
 * Checks how the console stores, converts, looks up, deletes and exports script variables. Tests
 * write through the Con setters, a table entry or the evaluation state and then read back by a
 * different route, so a value kept in the wrong form shows as a difference. Nearly all of them
 * share the global table in gEvalState, which outlives a single test, so the fixture first drops
 * the name prefixes they use. Messages and exports without a file are read from the lines that
 * contest records, which must be cleared before they are counted.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "consoleTestEnvironment.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace
{
class ConsoleVariablesTest : public ::testing::Test
{
 protected:
   // The count 2 covers the function name and its one argument. Globals outside these two prefixes
   // survive from test to test, so a test that sets one, such as $Con::warnUndefinedVariables, has
   // to put it back itself.
   void SetUp() override
   {
      contest::clearLines();
      Con::executeFunctionArgs(2, "deleteVariables", "$vt*");
      Con::executeFunctionArgs(2, "deleteVariables", "$pref::*");
   }
};

// Interns the name first, because the table is searched by string table entry. Gives nullptr when
// no such global exists, so callers that go on to use the entry must have set the variable before.
VariableEntry* globalEntry(const char* name) { return gEvalState.globalVars.lookup(StringTable_insert(name)); }

// A stand-in object manager: one object named myObj (id 77) with a field "position".
struct FakeObjects
{
   // The returned pointers are the addresses of two ints, not real objects. They may be compared
   // but never dereferenced as a SimObject. An unknown name gives nullptr.
   static SimObject* find(const char* name)
   {
      if (!platformStricmp(name, "myObj") || !platformStrcmp(name, "77"))
         return reinterpret_cast<SimObject*>(&storage);
      if (!platformStricmp(name, "other"))
         return reinterpret_cast<SimObject*>(&storage2);
      return nullptr;
   }
   // Compares names by pointer, which works because equal names share one string table entry; a
   // caller must pass an interned name. The "link" field of the first object holds the name of the
   // second, so a chain of fields can be followed through find.
   static const char* field(SimObject* object, StringTableEntry name, const char*)
   {
      if (object == reinterpret_cast<SimObject*>(&storage) && name == StringTable_insert("position"))
         return "1 2";
      if (object == reinterpret_cast<SimObject*>(&storage) && name == StringTable_insert("link"))
         return "other";
      if (object == reinterpret_cast<SimObject*>(&storage2) && name == StringTable_insert("link"))
         return "at other";
      return nullptr;
   }
   // Only the addresses matter: two separate variables give two distinct object identities.
   static int storage;
   static int storage2;
};
int FakeObjects::storage;
int FakeObjects::storage2;
} // namespace

TEST_F(ConsoleVariablesTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
   Con::setVariable("$vtMixedCase", "first");
   // The second name has neither the '$' nor the same case, yet it must reach the same global. The
   // value changes while the entry keeps the spelling it was created with.
   Con::setVariable("VTMIXEDCASE", "second");
   EXPECT_STREQ(Con::getVariable("$vtmixedcase"), "second");
   EXPECT_STREQ(globalEntry("$VTMIXEDCASE")->name, "$vtMixedCase");
}

TEST_F(ConsoleVariablesTest, TextValuesKeepTheirNumbersOnlyBelow256Characters)
{
   Con::setVariable("$vtNum", "12.5");
   EXPECT_EQ(globalEntry("$vtNum")->getIntValue(), 12);
   EXPECT_FLOAT_EQ(globalEntry("$vtNum")->getFloatValue(), 12.5f);

   // One digit and 255 blanks make 256 characters, the first length at which the numbers are no
   // longer kept. Both numeric reads then give 0 instead of 7, and must not return the 12.5 left
   // from the previous value, while the text itself stays whole.
   std::string longNumber = "7" + std::string(255, ' ');
   Con::setVariable("$vtNum", longNumber.c_str());
   EXPECT_EQ(globalEntry("$vtNum")->getIntValue(), 0);
   EXPECT_EQ(globalEntry("$vtNum")->getFloatValue(), 0.0f);
   EXPECT_EQ(Con::getVariable("$vtNum"), longNumber);

   // Setting a value from the entry's own text is safe.
   VariableEntry* entry = globalEntry("$vtNum");
   // Source and destination are the same buffer here, so a setter that released or cleared its
   // buffer before copying would lose the text.
   entry->setStringValue(entry->getStringValue());
   EXPECT_EQ(Con::getVariable("$vtNum"), longNumber);
}

TEST_F(ConsoleVariablesTest, NumericKindsReadBackAsText)
{
   VariableEntry* entry = gEvalState.globalVars.add(StringTable_insert("$vtKinds"));
   entry->setIntValue(-42);
   EXPECT_STREQ(entry->getStringValue(), "-42");
   // The entry now holds a float, so its text is formed from 2.5 and the integer read truncates it
   // to 2. Nothing of the earlier -42 may remain.
   entry->setFloatValue(2.5f);
   EXPECT_STREQ(entry->getStringValue(), "2.5");
   EXPECT_EQ(entry->getIntValue(), 2);
}

TEST_F(ConsoleVariablesTest, BoundVariablesGoThroughTheirType)
{
   // Static storage keeps the addresses valid for as long as the table may hold them.
   static bool flag = false;
   static S32 count = 3;
   Con::addVariable("vtBoundFlag", TypeBool, &flag);
   Con::addVariable("$vtBoundCount", TypeS32, &count);

   // The text is parsed by the bound type and stored in the C++ variable. Reading formats that
   // variable again, so "TRUE" comes back as "1" and not as the text that was set.
   Con::setVariable("$vtBoundFlag", "TRUE");
   EXPECT_TRUE(flag);
   EXPECT_STREQ(Con::getVariable("$vtBoundFlag"), "1");
   EXPECT_EQ(globalEntry("$vtBoundFlag")->sval[0], 0) << "no string buffer for a bound variable";

   // Writing a float to the entry passes through the S32 type as well: 9.75 is truncated to 9 in
   // count itself.
   globalEntry("$vtBoundCount")->setFloatValue(9.75f);
   EXPECT_EQ(count, 9);
   EXPECT_EQ(Con::getIntVariable("$vtBoundCount"), 9);
   Con::removeVariable("$vtBoundFlag");
   Con::removeVariable("$vtBoundCount");
}

TEST_F(ConsoleVariablesTest, TypedGettersUseDefaultsForEmptyText)
{
   EXPECT_EQ(Con::getIntVariable("$vtMissing", 5), 5);
   EXPECT_TRUE(Con::getBoolVariable("$vtMissing", true));
   EXPECT_FLOAT_EQ(Con::getFloatVariable("$vtMissing", 1.5f), 1.5f);
   Con::setBoolVariable("$vtBool", true);
   Con::setIntVariable("$vtInt", -3);
   Con::setFloatVariable("$vtFloat", 0.25f);
   EXPECT_STREQ(Con::getVariable("$vtBool"), "1");
   EXPECT_EQ(Con::getIntVariable("$vtInt", 0), -3);
   EXPECT_STREQ(Con::getVariable("$vtFloat"), "0.25");
   // The default stands in for empty text only. "yes" is not empty and does not count as true, so
   // the result is false although the default is true.
   Con::setVariable("$vtBool", "yes");
   EXPECT_FALSE(Con::getBoolVariable("$vtBool", true));
}

TEST_F(ConsoleVariablesTest, UndefinedReadsWarnOnlyWhenAsked)
{
   EXPECT_STREQ(Con::getVariable("$vtNeverSet"), "");
   EXPECT_FALSE(contest::sawLine("Accessed undefined variable"));
   Con::setBoolVariable("$Con::warnUndefinedVariables", true);
   Con::getVariable("$vtNeverSet");
   // Switched off before the check because the fixture's patterns do not match this name; left on,
   // it would make later tests log warnings too. The recorded line stays available.
   Con::setBoolVariable("$Con::warnUndefinedVariables", false);
   EXPECT_TRUE(contest::sawLine(" *** Accessed undefined variable '$vtNeverSet'"));
}

TEST_F(ConsoleVariablesTest, GetVariableReadsGlobalsOrObjectFields)
{
   // This is a copy of the hooks, while simHooks() itself gives access to the live ones. Assigning
   // the copy back later removes the fakes, after which myObj can no longer be found.
   ConsoleSimHooks saved = Con::simHooks();
   Con::simHooks().findObject = FakeObjects::find;
   Con::simHooks().getDataField = FakeObjects::field;
   Con::setVariable("$vtFoo", "global");

   EXPECT_STREQ(Con::getVariable("vtFoo"), "global");
   EXPECT_STREQ(Con::getVariable("myObj.position"), "1 2");
   EXPECT_STREQ(Con::getVariable("77.position"), "1 2");
   // Walks two objects: myObj.link gives "other", that name is looked up as an object, and its own
   // link gives "at other".
   EXPECT_STREQ(Con::getVariable("myObj.link.link"), "at other");
   EXPECT_STREQ(Con::getVariable("nobody.position"), "");
   EXPECT_STREQ(Con::getVariable("myObj.missing"), "");
   EXPECT_STREQ(Con::getVariable("myObj."), "");
   Con::simHooks() = saved;
   EXPECT_STREQ(Con::getVariable("myObj.position"), "");
}

TEST_F(ConsoleVariablesTest, TablesGrowByRehashAndKeepEveryEntry)
{
   VariableTable table;
   table.setState(&gEvalState);
   std::vector<S32> sizes;
   for (S32 i = 0; i < 600; i++)
   {
      char name[32];
      // The doubled percent sign prints one, giving names such as %vtGrow0. The value is the name
      // without that sign, so every entry has its own text and a mix-up during a rehash would be
      // noticed.
      platformSprintf(name, sizeof(name), "%%vtGrow%d", i);
      table.setVariable(StringTable_insert(name), name + 1);
      if (sizes.empty() || sizes.back() != table.hashTable->size)
         sizes.push_back(table.hashTable->size);
   }
   // Each growth takes four times the size less one: 15, then 59, 235 and 939. The last of these
   // holds all 600 entries, so the list also shows that the table grew three times.
   EXPECT_EQ(sizes, (std::vector<S32>{15, 59, 235, 939}));
   EXPECT_EQ(table.hashTable->count, 600);
   for (S32 i = 0; i < 600; i += 37)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "%%vtGrow%d", i);
      EXPECT_STREQ(table.getVariable(StringTable_insert(name)), name + 1);
   }
}

TEST_F(ConsoleVariablesTest, FramesHoldLocalsAndSharedFramesSeeTheSameLocals)
{
   gEvalState.pushFrame(StringTable_insert("fn"), nullptr);
   Con::setLocalVariable("x", "10");
   // Refers to the frame just pushed by its zero-based index, the depth less one. The new frame
   // shares its locals, so the 11 written there is still seen after the pop.
   gEvalState.pushFrameRef(S32(gEvalState.getStackDepth()) - 1);
   gEvalState.selectVariable(StringTable_insert("%x"));
   EXPECT_STREQ(gEvalState.getStringVariable(), "10");
   gEvalState.setIntVariable(11);
   gEvalState.popFrame();
   gEvalState.selectVariable(StringTable_insert("%x"));
   EXPECT_EQ(gEvalState.getIntVariable(), 11);
   gEvalState.popFrame();

   // Both frames are gone by now, so a local has nowhere to live: the selection ends up null and a
   // message is logged instead of an entry being created.
   gEvalState.selectVariableCreate(StringTable_insert("%x"));
   EXPECT_EQ(gEvalState.currentVariable, nullptr);
   EXPECT_TRUE(contest::sawLine("Accessing local variable in global scope... failed: %x"));
}

TEST_F(ConsoleVariablesTest, DeleteVariablesMatchesWholeNamesIgnoringCase)
{
   Con::setVariable("$pref::a", "1");
   Con::setVariable("$Pref::B", "2");
   Con::setVariable("$vtKeep", "3");
   Con::executeFunctionArgs(2, "deleteVariables", "pref::*");
   EXPECT_NE(globalEntry("$pref::a"), nullptr) << "a pattern without '$' matches no global";
   Con::executeFunctionArgs(2, "deleteVariables", "$PREF::*");
   EXPECT_EQ(globalEntry("$pref::a"), nullptr);
   EXPECT_EQ(globalEntry("$pref::b"), nullptr);
   EXPECT_STREQ(Con::getVariable("$vtKeep"), "3");
}

TEST_F(ConsoleVariablesTest, ExportPrintsSortedLinesByKind)
{
   gEvalState.globalVars.add(StringTable_insert("$pref::exc"))->setIntValue(1);
   gEvalState.globalVars.add(StringTable_insert("$pref::exB"))->setFloatValue(0.5f);
   Con::setVariable("$pref::exa", "say \"hi\"\n");
   // The export without a file name goes to the log, so older lines must be gone before the count
   // of three is checked.
   contest::clearLines();
   Con::executeFunctionArgs(2, "export", "$pref::ex*");
   ASSERT_EQ(contest::lines().size(), 3u);
   // Text is quoted and escaped, while integers and floats are written bare. The order exa, exB,
   // exc ignores case; a plain byte comparison would put exB first.
   EXPECT_EQ(contest::lines()[0].text, "$pref::exa = \"say \\\"hi\\\"\\n\";");
   EXPECT_EQ(contest::lines()[1].text, "$pref::exB = 0.5;");
   EXPECT_EQ(contest::lines()[2].text, "$pref::exc = 1;");
}

TEST_F(ConsoleVariablesTest, ExportToAFileKeepsLongValuesWhole)
{
   std::string longValue(5000, 'v');
   longValue += "\tend";
   Con::setVariable("$pref::long", longValue.c_str());
   Con::setVariable("$pref::short", "s");
   Con::executeFunctionArgs(3, "export", "$pref::*", "prefs.cs");
   std::string expected = "$pref::long = \"" + std::string(5000, 'v') + "\\tend\";\r\n$pref::short = \"s\";\r\n";
   EXPECT_EQ(plxtest::readFile(contest::prefsFolder() + "/prefs.cs"), expected);

   Con::setVariable("$pref::long", "1");
   // The fourth argument makes the export append. The pattern $pref::l* leaves out $pref::short,
   // so just one line follows the earlier content.
   Con::executeFunctionArgs(4, "export", "$pref::l*", "prefs.cs", "true");
   EXPECT_EQ(plxtest::readFile(contest::prefsFolder() + "/prefs.cs"), expected + "$pref::long = \"1\";\r\n");
}

TEST_F(ConsoleVariablesTest, ExportToAnUnwritablePlaceReportsAndWritesNothing)
{
   Con::setVariable("$pref::x", "1");
   // A regular file stands where the export needs a folder, so the path below it cannot be opened.
   plxtest::writeFile(contest::prefsFolder() + "/blocker", "a file, not a folder");
   Con::executeFunctionArgs(3, "export", "$pref::*", "blocker/prefs.cs");
   EXPECT_TRUE(contest::sawLine("Unable to open file '"));
}

TEST(ConsoleBeforeStartUpDeathTest, VariablesWorkBeforeTheStringTableIsCreated)
{
   // The assert object starts before the string table and reads its setting.
   EXPECT_EXIT(
       {
          StringTable::destroy();
          Con::setBoolVariable("$vtEarly", true);
          bool early = Con::getBoolVariable("$vtEarly", false);
          std::exit(early && _StringTable ? 3 : 4);
       },
       ::testing::ExitedWithCode(3), "");
}
