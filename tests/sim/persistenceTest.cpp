/*
 * Checks how simulation objects are saved and loaded, both as script text and as a binary object
 * stream. The tests build small trees with registered(), save them through C++ or script calls,
 * and either compare the output directly or delete the tree, load it again and compare the fields.
 * The binary layout is read by StreamReader, independently of the loader. The fixture gives each
 * test a preferences folder and a resource manager, because saving is allowed only inside that
 * folder. The last tests change sets while they are being written and feed the loader damaged
 * data, comparing the object count before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "sim/scriptObject.h"
#include "sim/simPersistence.h"
#include "harness/simTestEnvironment.h"

namespace fs = std::filesystem;

// A class with plain, three-element, text and file-name fields.
class PersistHolder : public SimObject
{
 public:
   typedef SimObject Parent;
   // The defaults differ from zero, so a saved field that nobody set can still be recognised, such
   // as count "7" or triple 1, 2, 3.
   S32 mCount = 7;
   S32 mTriple[3] = {1, 2, 3};
   StringTableEntry mLabel = nullptr;
   StringTableEntry mPath = nullptr;
   // The parent's fields are declared first, so inherited fields come before these four in both
   // saved forms.
   static void declareFields()
   {
      Parent::declareFields();
      addField("count", TypeS32, Offset(mCount, PersistHolder));
      addField("triple", TypeS32, Offset(mTriple, PersistHolder), 3);
      addField("label", TypeString, Offset(mLabel, PersistHolder));
      addField("path", TypeFilename, Offset(mPath, PersistHolder));
   }
   DECLARE_CONOBJECT(PersistHolder);
};
IMPLEMENT_CONOBJECT(PersistHolder);

// A console class that is no SimObject.
class PersistNotSim : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;
   DECLARE_CONOBJECT(PersistNotSim);
};
IMPLEMENT_CONOBJECT(PersistNotSim);

namespace
{
using simtest::sawLine;

// Field names are passed as string table entries, so literals have to go through the table before
// they can be used as one.
StringTableEntry ste(const char* text) { return StringTable_insert(text); }

// Writes into a 64 KB buffer and returns only the part up to the stream position, so the unused
// zeros behind it are left out. A test with a larger tree would need a larger buffer.
std::string textForm(SimObject* object, U32 flags = 0)
{
   std::vector<char> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data());
   object->write(stream, 0, flags);
   return std::string(buffer.data(), stream.getPosition());
}

/// Registered and placed in the root group, as a script "new" places it.
template <class T> T* registered(const char* name = nullptr)
{
   // A failed registration is recorded with EXPECT, because ASSERT cannot be used in a function
   // that returns a value. The object is handed back even then.
   T* object = new T;
   EXPECT_TRUE(name ? object->addToSimNamed(name) : object->addToSim());
   Sim::getRootGroup()->addObject(object);
   return object;
}

/// Reads back what the binary object stream holds, for checking its layout.
struct StreamReader
{
   std::string bytes;
   // Position of the next unread byte. Both readers move it on, so calls must follow the order of
   // the stream.
   size_t at = 0;
   std::string text()
   {
      // A text is one length byte followed by that many characters. The cast to U8 keeps lengths
      // above 127 from turning negative, and at() throws if the data ends too early.
      size_t length = U8(bytes.at(at));
      std::string value = bytes.substr(at + 1, length);
      at += 1 + length;
      return value;
   }
   // Reads four bytes, lowest first. The loop starts with the highest one, so the bytes 0b 00 00
   // 00 give 11.
   U32 count()
   {
      U32 value = 0;
      for (int i = 3; i >= 0; i--)
         value = value << 8 | U8(bytes.at(at + size_t(i)));
      at += 4;
      return value;
   }
};

class PersistenceTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      std::string home = plxtest::makeScratchDir("persistencePrefs");
      // The data folder and the product name are set before getPrefsPath() is asked, so that its
      // answer can follow them.
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      Con::setVariable("$Game::ProductName", "PersistenceTests");
      mPrefs = getPrefsPath();
      fs::create_directories(mPrefs);
      ResManager::create();
   }
   void TearDown() override
   {
      // The simulation goes down first, so its objects are gone before the resource manager is
      // destroyed.
      SimFixture::TearDown();
      ResManager::destroy();
      Con::setVariable("$Game::ProductName", "");
   }

   std::string mPrefs;
};

TEST_F(PersistenceTest, ScriptTextLayoutOfNestedSetsAndFields)
{
   auto* outer = registered<SimGroup>("Outer");
   auto* holder = registered<PersistHolder>();
   outer->addObject(holder);
   auto* empty = registered<SimSet>();
   outer->addObject(empty);

   holder->setFieldText(ste("count"), nullptr, "5");
   // Holds the characters that need escaping: quotes, a backslash, a tab, a line feed and the
   // control code 1, which the text form writes as \c0. The final 0 ends the string.
   const char label[] = {'s', 'a', 'y', ' ', '"', 'h', 'i', '"', ' ', '\\', ' ', '\'', '\t', 1, 'r', 'e', 'd', '\n', 0};
   holder->setFieldText(ste("label"), nullptr, label);
   // The path is stored in full under the working directory, but is expected in the text relative
   // to it, as "art/a.png".
   std::string cwd = Platform::workingDirectory();
   holder->mPath = ste((cwd + "/art/a.png").c_str());
   holder->setFieldText(ste("zeta"), nullptr, "z");
   // A name no other test interns first: the string table keeps the first spelling it meets.
   holder->setFieldText(ste("AlphaHeld"), nullptr, "a");
   holder->setFieldText(ste("internalName"), nullptr, "");
   // A dynamic field named like a static one is left out of the text.
   holder->getFieldDictionary()->setFieldValue(ste("count"), "99");

   // A level is indented by three spaces, and dynamic fields by three more than the static ones.
   // The dynamic fields come out sorted by name, although zeta was set first. The empty
   // internalName is left out, and lines end in a carriage return and a line feed.
   EXPECT_EQ(textForm(outer), "new SimGroup(Outer) {\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "\r\n"
                              "   new PersistHolder() {\r\n"
                              "      canSaveDynamicFields = \"1\";\r\n"
                              "      count = \"5\";\r\n"
                              "      triple[0] = \"1\";\r\n"
                              "      triple[1] = \"2\";\r\n"
                              "      triple[2] = \"3\";\r\n"
                              "      label = \"say \\\"hi\\\" \\\\ \\'\\t\\c0red\\n\";\r\n"
                              "      path = \"art/a.png\";\r\n"
                              "         AlphaHeld = \"a\";\r\n"
                              "         zeta = \"z\";\r\n"
                              "   };\r\n"
                              "   new SimSet() {\r\n"
                              "      canSaveDynamicFields = \"1\";\r\n"
                              "   };\r\n"
                              "};\r\n");

   // Without saving dynamic fields only the static lines remain.
   holder->setFieldText(ste("canSaveDynamicFields"), nullptr, "0");
   std::string text = textForm(holder);
   EXPECT_EQ(text.find("zeta"), std::string::npos);
   EXPECT_NE(text.find("canSaveDynamicFields = \"0\""), std::string::npos);
}

TEST_F(PersistenceTest, SelectedOnlyWritesTheSelectedObjectsAtTheirSetsLevel)
{
   auto* outer = registered<SimGroup>("Top");
   auto* inner = registered<SimGroup>("Middle");
   outer->addObject(inner);
   auto* picked = registered<ScriptObject>("Picked");
   auto* skipped = registered<ScriptObject>("Skipped");
   inner->addObject(picked);
   inner->addObject(skipped);
   picked->setSelected(true);

   // Neither enclosing group is selected, so they write nothing, and Picked must come out exactly
   // as if it were written alone, without extra indentation.
   EXPECT_EQ(textForm(outer, SimObject::SelectedOnly), textForm(picked));
   EXPECT_EQ(textForm(picked).rfind("new ScriptObject(Picked) {\r\n", 0), 0u);

   // A selected set writes its own block, still only with its selected members.
   inner->setSelected(true);
   std::string text = textForm(outer, SimObject::SelectedOnly);
   // Middle now starts at the left margin because the unselected Top adds no level, and Picked
   // sits one step inside it.
   EXPECT_EQ(text.rfind("new SimGroup(Middle) {\r\n", 0), 0u);
   EXPECT_NE(text.find("   new ScriptObject(Picked) {\r\n"), std::string::npos);
   EXPECT_EQ(text.find("Skipped"), std::string::npos);
}

TEST_F(PersistenceTest, SetsHoldingThemselvesAreWrittenOnce)
{
   auto* first = registered<SimSet>("First");
   auto* second = registered<SimSet>("Second");
   // Plain sets can hold each other, which makes a circle that a simple recursive writer would
   // never leave.
   first->addObject(second);
   second->addObject(first);
   std::string text = textForm(first);
   // This rfind searches from the end, so a result of 0 means that the first block is also the
   // last: First is written once.
   EXPECT_EQ(text.rfind("new SimSet(First) {\r\n"), 0u);
   EXPECT_TRUE(sawLine("holds itself"));

   std::vector<char> buffer(4096);
   MemStream stream(U32(buffer.size()), buffer.data());
   // The binary writer reports the circle as a failure, while the text writer leaves out the
   // repeated set and carries on.
   EXPECT_FALSE(Sim::writeObjectStream(first, &stream));
}

TEST_F(PersistenceTest, SaveReplacesTheMarkerBlockAndKeepsTheRest)
{
   const std::string block = "//--- OBJECT WRITE BEGIN ---\r\nnew ScriptObject(Saved) {\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n};\r\n//--- OBJECT WRITE END ---\r\n";
   // Old files with mixed line ends come out with one kind. A block between the markers is
   // replaced in place, and without markers the block is appended. If the end marker is missing,
   // everything after the begin marker is dropped: "head", begin, "lost", "also lost" becomes
   // "head" and the new block. A null old text means that no file exists yet.
   struct Case
   {
      const char* old;
      std::string expected;
   } cases[] = {
       {"before\nmore\r//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\r\nafter\n",
        "before\r\nmore\r\n" + block + "after\r\n"},
       {"only text\r\n", "only text\r\n" + block},
       {"head\n//--- OBJECT WRITE BEGIN ---\nlost\nalso lost\n", "head\r\n" + block},
       {nullptr, block},
   };
   registered<ScriptObject>("Saved");
   fs::create_directories(mPrefs + "/levels");
   int n = 0;
   for (const Case& c : cases)
   {
      // The file name changes from case to case, so none of them sees the result of the one
      // before.
      std::string name = "levels/case" + std::to_string(n++) + ".cs";
      if (c.old)
      {
         plxtest::writeFile(mPrefs + "/" + name, c.old);
         // The file was written without the resource manager, so its folder is scanned again
         // before the save looks for it.
         ResourceManager->addPath(mPrefs.c_str());
      }
      EXPECT_STREQ(Con::evaluate(("return Saved.save(\"" + name + "\");").c_str()), "1") << name;
      EXPECT_EQ(plxtest::readFile(mPrefs + "/" + name), c.expected) << name;
   }
   // Both root variables have to be empty again once saving is over.
   EXPECT_STREQ(Con::getVariable("$DocRoot"), "");
   EXPECT_STREQ(Con::getVariable("$ModRoot"), "");
}

TEST_F(PersistenceTest, SavedScriptTextRunsBackIntoEqualObjects)
{
   auto* level = registered<SimGroup>("Level");
   auto* inner = registered<SimGroup>("Inner");
   level->addObject(inner);
   auto* holder = registered<PersistHolder>("Holder");
   inner->addObject(holder);
   // Mixes a quote, line ends and two control codes with a backslash followed by the letter n.
   // That pair must come back as two characters, not as a line feed.
   const char tricky[] = {'q', '"', 'b', '\\', 'n', '\r', '\n', 2, 'x', 15, 0};
   holder->setFieldText(ste("label"), nullptr, tricky);
   // Sets only the middle element, so the copy shows whether array elements return to their own
   // index.
   holder->setFieldText(ste("triple"), "1", "20");
   holder->setFieldText(ste("internalName"), nullptr, "inside");
   holder->setFieldText(ste("note"), nullptr, "dynamic \"text\"");
   auto* leaf = registered<ScriptObject>("Leaf");
   level->addObject(leaf);
   leaf->setFieldText(ste("class"), nullptr, "LeafClass");

   ASSERT_STREQ(Con::evaluate("return Level.save(\"levels/level.mis\");"), "1");
   level->deleteFromSim();
   // The groups take their members with them. If Holder were still registered here, the lookup
   // after loading could find the old object and prove nothing.
   ASSERT_EQ(Sim::lookupObject("Holder"), nullptr);

   std::string file = mPrefs + "/levels/level.mis";
   Con::evaluate(plxtest::readFile(file).c_str(), false, file.c_str());
   SimGroup* loaded = nullptr;
   ASSERT_TRUE(Sim::findObjectAsGroup("Level", loaded));
   ASSERT_EQ(loaded->size(), 2u);
   // Compared without case, because the string table keeps the first spelling of a name that it
   // met.
   EXPECT_STRCASEEQ(loaded->at(0)->getName(), "Inner");
   auto* copy = dynamic_cast<PersistHolder*>(Sim::lookupObject("Holder"));
   ASSERT_NE(copy, nullptr);
   // The parent is checked as well as the fields, so a copy with the right values in the wrong
   // group would fail.
   EXPECT_EQ(copy->getGroup(), loaded->at(0));
   EXPECT_STREQ(copy->mLabel, tricky);
   EXPECT_EQ(copy->mTriple[1], 20);
   EXPECT_STREQ(copy->getInternalName(), "inside");
   EXPECT_STREQ(copy->getFieldText(ste("note"), nullptr), "dynamic \"text\"");
   EXPECT_STREQ(Sim::lookupObject("Leaf")->getFieldText(ste("class"), nullptr), "LeafClass");
}

TEST_F(PersistenceTest, BrokenSavedScriptFailsWithItsPosition)
{
   registered<ScriptObject>("Whole");
   ASSERT_STREQ(Con::evaluate("return Whole.save(\"broken.cs\");"), "1");
   Sim::lookupObject("Whole")->deleteFromSim();
   std::string file = mPrefs + "/broken.cs";
   std::string text = plxtest::readFile(file);
   // Keeps ten characters from the start of "canSave", so the script ends in the middle of a field
   // name, after "canSaveDyn".
   text.resize(text.find("canSave") + 10);
   plxtest::writeFile(file, text);

   // Taken after the original was deleted, so an object left over from the failed script would
   // raise the count.
   S32 before = Sim::getObjectCount();
   Con::evaluate(plxtest::readFile(file).c_str(), false, file.c_str());
   EXPECT_TRUE(sawLine(file + " Line: "));
   EXPECT_EQ(Sim::lookupObject("Whole"), nullptr);
   EXPECT_EQ(Sim::getObjectCount(), before);
}

TEST_F(PersistenceTest, WritesOutsideThePreferencesFolderAreRefused)
{
   auto* object = registered<ScriptObject>("Kept");
   std::string outside = plxtest::makeScratchDir("persistenceOutside") + "/object.bin";

   // The relative path with ".." and the name without an extension are refused for different
   // reasons, so the two messages are checked separately.
   EXPECT_STREQ(Con::evaluate("return Kept.save(\"../up.cs\");"), "0");
   EXPECT_TRUE(sawLine("cannot be relative"));
   EXPECT_STREQ(Con::evaluate("return Kept.save(\"noExtension\");"), "0");
   EXPECT_TRUE(sawLine("is not allowed"));
   EXPECT_FALSE(fs::exists(mPrefs + "/noExtension"));

   // A line with "is not allowed" is already there from the check above, so the log is cleared to
   // make the next one count for this call.
   simtest::lines().clear();
   EXPECT_STREQ(Con::evaluate(("return saveObject(Kept, \"" + outside + "\");").c_str()), "0");
   EXPECT_TRUE(sawLine("ResManager::openFileForWrite - writing '" + outside + "' is not allowed."));
   EXPECT_FALSE(fs::exists(outside));
   EXPECT_FALSE(Sim::saveObject(object, "relative/object.bin"));
   EXPECT_STREQ(Con::evaluate("return saveObject(NoSuchObject, \"x.bin\");"), "0");
}

TEST_F(PersistenceTest, ObjectStreamLayoutFiltersAndCounts)
{
   auto* holder = registered<PersistHolder>("Counted");
   holder->setFieldText(ste("label"), nullptr, "text");
   holder->setFieldText(ste("extra"), nullptr, "more");
   // Put straight into the dictionary to get past the static field of the same name. The text form
   // leaves such a field out, but the binary stream keeps it as a pair of its own.
   holder->getFieldDictionary()->setFieldValue(ste("count"), "hidden");
   std::string file = mPrefs + "/layout.bin";

   ASSERT_TRUE(Sim::saveObject(holder, file.c_str()));
   StreamReader in{plxtest::readFile(file)};
   EXPECT_EQ(in.text(), "PersistHolder");
   EXPECT_EQ(in.text(), "Counted");
   // Nine declared fields without the markers, then two dynamic ones.
   ASSERT_EQ(in.count(), 11u);
   std::vector<std::pair<std::string, std::string>> pairs;
   for (int i = 0; i < 11; i++)
   {
      std::string name = in.text();
      pairs.emplace_back(name, in.text());
   }
   // The reader must end exactly at the last byte, so for an object that is no set nothing follows
   // the field pairs.
   EXPECT_EQ(in.at, in.bytes.size());
   EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"canSaveDynamicFields", "1"}));
   EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"internalName", ""}));
   EXPECT_EQ(pairs[2].first, "parentGroup");
   EXPECT_EQ(pairs[5], (std::pair<std::string, std::string>{"count", "7"}));
   // An array takes a single pair with an empty text, so its elements are not kept in this format.
   EXPECT_EQ(pairs[6], (std::pair<std::string, std::string>{"triple", ""}));
   EXPECT_EQ(pairs[7], (std::pair<std::string, std::string>{"label", "text"}));
   // The order of dynamic fields is not fixed here, so they are sorted before the comparison.
   std::vector<std::string> dynamic = {pairs[9].first + "=" + pairs[9].second,
                                       pairs[10].first + "=" + pairs[10].second};
   std::sort(dynamic.begin(), dynamic.end());
   EXPECT_EQ(dynamic, (std::vector<std::string>{"count=hidden", "extra=more"}));

   // Script leaves fields out through buildFilterList.
   Con::evaluate("function Counted::buildFilterList(%this) { %this.addFieldFilter(\"label\");"
                 " %this.addFieldFilter(\"extra\"); %this.addFieldFilter(\"label\");"
                 " %this.removeFieldFilter(\"extra\"); }");
   // Label is filtered, and adding it twice must count once; extra is added and taken out again.
   // One of the 11 fields goes, which leaves 10.
   ASSERT_TRUE(Sim::saveObject(holder, file.c_str()));
   StreamReader filtered{plxtest::readFile(file)};
   // These two reads skip the class name and the object name to reach the field count.
   filtered.text();
   filtered.text();
   EXPECT_EQ(filtered.count(), 10u);
   EXPECT_EQ(filtered.bytes.find("label"), std::string::npos);
   EXPECT_NE(filtered.bytes.find("extra"), std::string::npos);
}

TEST_F(PersistenceTest, ObjectStreamRoundTripRestoresTheTree)
{
   auto* level = registered<SimGroup>("Level");
   auto* inner = registered<ScriptGroup>("Inner");
   level->addObject(inner);
   auto* holder = registered<PersistHolder>("Holder");
   inner->addObject(holder);
   holder->setFieldText(ste("count"), nullptr, "42");
   holder->setFieldText(ste("label"), nullptr, "say \"hi\" \\ \x01");
   holder->setFieldText(ste("note"), nullptr, "kept");
   auto* leaf = registered<ScriptObject>();
   level->addObject(leaf);
   leaf->setFieldText(ste("score"), nullptr, "12");

   ASSERT_STREQ(Con::evaluate(("return saveObject(Level, \"" + mPrefs + "/saves/level.bin\");").c_str()), "1");
   level->deleteFromSim();
   // Counted after the tree is deleted. Loading must then add exactly four objects: Level, Inner,
   // Holder and the unnamed leaf.
   S32 before = Sim::getObjectCount();

   S32 id = platformAtoi(Con::evaluate(("return loadObject(\"" + mPrefs + "/saves/level.bin\");").c_str()));
   ASSERT_NE(id, 0);
   EXPECT_EQ(Sim::getObjectCount(), before + 4);
   auto* loaded = dynamic_cast<SimGroup*>(Sim::lookupObjectById(SimObjectId(id)));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STRCASEEQ(loaded->getName(), "Level");
   ASSERT_EQ(loaded->size(), 2u);
   auto* loadedInner = dynamic_cast<ScriptGroup*>(loaded->at(0));
   ASSERT_NE(loadedInner, nullptr);
   EXPECT_STRCASEEQ(loadedInner->getName(), "Inner");
   // Looked up by its path, which resolves only if the names and the nesting were both restored.
   auto* copy = dynamic_cast<PersistHolder*>(Sim::lookupObject("Level/Inner/Holder"));
   ASSERT_NE(copy, nullptr);
   EXPECT_TRUE(copy->isProperlyAdded());
   EXPECT_EQ(copy->mCount, 42);
   EXPECT_STREQ(copy->mLabel, "say \"hi\" \\ \x01");
   EXPECT_STREQ(copy->getFieldText(ste("note"), nullptr), "kept");
   EXPECT_EQ(copy->getGroup(), loadedInner);
   EXPECT_STREQ(loaded->at(1)->getFieldText(ste("score"), nullptr), "12");
   EXPECT_TRUE(loaded->at(1)->isProperlyAdded());

   EXPECT_STREQ(Con::evaluate("return loadObject(\"noSuchFile.bin\");"), "0");

   // A stream without a "parentGroup" field (one that filtered it, or a
   // hand-made one) loads into the root group, which frees it at shut-down.
   plxtest::writeFile(mPrefs + "/saves/bare.bin", std::string("\x0cScriptObject\x00\x00\x00\x00\x00", 18));
   ResourceManager->addPath(mPrefs.c_str());
   // The 18 bytes written above are a length of 12, the class name, an empty object name and four
   // zero bytes for a field count of 0.
   SimObject* bare = Sim::loadObject((mPrefs + "/saves/bare.bin").c_str());
   ASSERT_NE(bare, nullptr);
   EXPECT_TRUE(bare->isProperlyAdded());
   EXPECT_EQ(bare->getGroup(), Sim::getRootGroup());
}

TEST_F(PersistenceTest, ASetsMembersWriteOnceWhateverTheirFilterScriptsDo)
{
   // Each member's filter list comes from script: it notes its tag, then
   // takes the next member out, adds one, or deletes the set.
   Con::evaluate("function Walked::buildFilterList(%this) { $walked = $walked @ %this.tag;"
                 "  if (%this.act $= \"next\") WalkedSet.remove(%this.nextMember);"
                 "  else if (%this.act $= \"add\") WalkedSet.add(new ScriptObject() { class = Walked; tag = d; });"
                 "  else if (%this.act $= \"owner\") WalkedSet.delete(); }");
   // The three acts go to members a, b and c. With "next", a removes b and the walk gives "ac".
   // With "add", the new member d is not visited in this walk, so "abc" remains. With "owner", b
   // deletes the set, so c is not reached, but a and b are still saved and load as "ab".
   struct Case
   {
      const char* acts[3];
      const char* written;
      const char* loaded; ///< the tags of the set read back
   } cases[] = {{{"next", "", ""}, "ac", "ac"}, {{"add", "", ""}, "abc", "abc"}, {{"", "owner", ""}, "ab", "ab"}};
   const std::string file = mPrefs + "/saves/walked.bin";
   for (const Case& test : cases)
   {
      // The set is built anew for each case, since the case before changed or deleted it. Only
      // member a gets a nextMember, and it points to b.
      Con::evaluate("new SimSet(WalkedSet);"
                    "for ($i = 0; $i < 3; $i++) WalkedSet.add(new ScriptObject() { class = Walked; "
                    "tag = getWord(\"a b c\", $i); });"
                    "WalkedSet.getObject(0).nextMember = WalkedSet.getObject(1);");
      auto* set = dynamic_cast<SimSet*>(Sim::lookupObject("WalkedSet"));
      ASSERT_NE(set, nullptr);
      for (U32 i = 0; i < 3; i++)
         set->at(i)->setFieldText(ste("act"), nullptr, test.acts[i]);
      // The script only ever appends to $walked, so it has to be emptied before each save.
      Con::setVariable("$walked", "");
      ASSERT_STREQ(Con::evaluate(("return saveObject(WalkedSet, \"" + file + "\");").c_str()), "1");
      EXPECT_STREQ(Con::getVariable("$walked"), test.written);
      // In the "owner" case the set is already gone by now, so the script asks first.
      Con::evaluate("if (isObject(WalkedSet)) WalkedSet.delete();");
      Con::setVariable("$walked", "");
      const char* loadedId = Con::evaluate(("return loadObject(\"" + file + "\");").c_str());
      auto* loaded = dynamic_cast<SimSet*>(Sim::lookupObjectById(SimObjectId(platformAtoi(loadedId))));
      ASSERT_NE(loaded, nullptr);
      std::string tags;
      for (SimObject* member : *loaded)
         tags += member->getFieldText(ste("tag"), nullptr);
      EXPECT_EQ(tags, test.loaded) << test.acts[0] << test.acts[1];
      // Removes the loaded set, so the next case can use the name WalkedSet for a set of its own.
      loaded->deleteFromSim();
   }
}

TEST_F(PersistenceTest, DamagedObjectStreamsFailCleanly)
{
   auto* level = registered<SimGroup>("Damaged");
   auto* inner = registered<SimGroup>();
   level->addObject(inner);
   // The tree mixes groups, plain sets and a set inside a set, so that the cuts below fall into
   // different stages of loading.
   inner->addObject(registered<PersistHolder>());
   // A plain set does not own its members: a cut inside it must still take
   // them back out.
   auto* loose = registered<SimSet>();
   level->addObject(loose);
   loose->addObject(registered<ScriptObject>());
   loose->addObject(registered<ScriptObject>());
   // Nor a set nested in one, when a later member is cut.
   auto* outer = registered<SimSet>();
   level->addObject(outer);
   auto* nested = registered<SimSet>();
   outer->addObject(nested);
   nested->addObject(registered<ScriptObject>());
   outer->addObject(registered<ScriptObject>());
   std::string file = mPrefs + "/damaged.bin";
   ASSERT_TRUE(Sim::saveObject(level, file.c_str()));
   std::string whole = plxtest::readFile(file);
   level->deleteFromSim();
   // The members of the plain sets stay registered when level is deleted, since they belong to the
   // root group. The count to compare with is therefore taken only now.
   S32 before = Sim::getObjectCount();

   // Every cut of the file fails without leaving anything registered.
   for (size_t length = 0; length < whole.size(); length++)
   {
      // Runs from an empty file up to one byte short of the whole, so the end of the data falls at
      // each possible place once.
      plxtest::writeFile(file, whole.substr(0, length));
      ResourceManager->addPath(mPrefs.c_str());
      // Cleared for each cut, so the message checked below must come from this load and not from
      // an earlier one.
      simtest::lines().clear();
      ASSERT_EQ(Sim::loadObject(file.c_str()), nullptr) << length;
      EXPECT_TRUE(sawLine("Sim::restoreObjectStream")) << length;
      ASSERT_EQ(Sim::getObjectCount(), before) << length;
   }

   struct Case
   {
      // Built with an explicit length, because the data contains zero bytes that would otherwise
      // end the string.
      std::string bytes;
      const char* message;
   } cases[] = {
       {std::string("\x0bNoSuchClass\x00", 13), "Could not create object of class \"NoSuchClass\""},
       {std::string("\x0dPersistNotSim\x00", 15), "Object of class \"PersistNotSim\" is not a SimObject"},
       {std::string("\x0cScriptObject\x00\xff\xff\xff\xff\x01x", 20), "cut short or damaged"},
   };
   // The first two cases fail on the class name. The third promises a huge number of fields and
   // then offers a single character, so the loader has to notice the end of the data instead of
   // trusting the count.
   for (const Case& c : cases)
   {
      plxtest::writeFile(file, c.bytes);
      ResourceManager->addPath(mPrefs.c_str());
      simtest::lines().clear();
      EXPECT_EQ(Sim::loadObject(file.c_str()), nullptr) << c.message;
      EXPECT_TRUE(sawLine(c.message)) << c.message;
      EXPECT_EQ(Sim::getObjectCount(), before);
   }

   // Sets nested far deeper than any saved tree stop the reader early.
   std::string deep;
   // One level takes 16 bytes: 12 for an unnamed SimSet without fields and 4 for a member count of
   // 1. The data simply ends after 100000 levels, but the depth limit has to stop the reader
   // before it gets that far.
   for (int i = 0; i < 100000; i++)
      deep += std::string("\x06SimSet\x00\x00\x00\x00\x00", 12) + std::string("\x01\x00\x00\x00", 4);
   plxtest::writeFile(file, deep);
   ResourceManager->addPath(mPrefs.c_str());
   EXPECT_EQ(Sim::loadObject(file.c_str()), nullptr);
   EXPECT_TRUE(sawLine("nested deeper"));
   // The sets made before the limit was reached must be gone again as well.
   EXPECT_EQ(Sim::getObjectCount(), before);
}
} // namespace
