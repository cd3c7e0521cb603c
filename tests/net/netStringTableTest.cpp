// The tagged-string table: ids and reference counts, growth, freeing and
// reuse, the script functions, tag literals of compiled scripts, and the
// expansion a remote command gets.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "net/netStringTable.h"
#include "harness/simTestEnvironment.h"

namespace
{
// Gives each test a new table, so ids start at 1 again. The table is made after the object manager
// starts and destroyed before it shuts down.
class NetStringTableTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      NetStringTable::create();
   }
   void TearDown() override
   {
      NetStringTable::destroy();
      SimFixture::TearDown();
   }
   static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }
   // A tag is the byte 1 followed by the id in decimal: id 7 becomes that byte and "7".
   static std::string tagOf(U32 id) { return "\x01" + std::to_string(id); }
};

TEST_F(NetStringTableTest, IdsAreSharedCountedAndStayWhenTheTableGrows)
{
   NetStringTable& table = *gNetStringTable;
   const U32 first = table.addString("first");
   EXPECT_EQ(first, 1u);
   EXPECT_EQ(table.addString("first"), first);
   EXPECT_EQ(table.refCount(first), 2);
   // This call takes id 2, which is why the loop below starts at 3.
   EXPECT_NE(table.addString("First"), first) << "texts compare with case";

   for (int i = 3; i <= 15; i++)
      EXPECT_EQ(table.addString(("text" + std::to_string(i)).c_str()), U32(i));
   // Ids 1 to 15 are now in use. Taking 15 used up the old table of 16, so it grew to 32 at once
   // and not at the next add; the ids and texts must survive that move.
   EXPECT_EQ(table.size(), 32u) << "taking the last free entry doubles the table";
   EXPECT_STREQ(table.lookupString(first), "first");
   EXPECT_STREQ(table.lookupString(15), "text15");
   EXPECT_EQ(table.addString("text16"), 16u);

   // The last reference frees the entry and its id is taken next.
   table.removeString(first);
   // Two adds gave two references, so one removal leaves the text in place.
   EXPECT_STREQ(table.lookupString(first), "first");
   table.removeString(first);
   EXPECT_EQ(table.lookupString(first), nullptr);
   // A freed id is handed out again at once, so an id kept past its last reference can come to
   // name another text.
   EXPECT_EQ(table.addString("again"), first);
}

TEST_F(NetStringTableTest, ScriptReferencesAreCountedApart)
{
   const std::string tag = eval("return addTaggedString(\"score %1\");");
   ASSERT_EQ(tag[0], '\x01');
   const U32 id = U32(std::stoi(tag.substr(1)));
   // A script's reference goes to its own counter, and the native count stays at 0.
   EXPECT_EQ(gNetStringTable->refCount(id), 0);
   EXPECT_EQ(gNetStringTable->scriptRefCount(id), 1);
   EXPECT_EQ(eval("return getTaggedString(\"" + tag + "\");"), "score %1");
   EXPECT_EQ(eval("return getTaggedString(" + std::to_string(id) + ");"), "score %1");

   // A native holder alone: the script removal is refused and changes nothing.
   NetStringHandle held("held text");
   eval("removeTaggedString(\"" + tagOf(held.getIndex()) + "\");");
   EXPECT_TRUE(simtest::sawLine("removeTaggedString failed!  Ref count is already 0 for string: held text"));
   EXPECT_EQ(gNetStringTable->refCount(held.getIndex()), 1);

   eval("removeTaggedString(\"" + tag + "\");");
   // The script held the last reference and there was no native one, so the entry is freed and its
   // tag reads as empty.
   EXPECT_EQ(eval("return getTaggedString(\"" + tag + "\");"), "");
   // Unknown and out-of-range ids are harmless.
   eval("removeTaggedString(\"\x01"
        "99999\"); removeTaggedString(\"\");");
   // The literal is split after \x01 because a hex escape swallows every hex digit that follows
   // it.
   EXPECT_EQ(eval("return getTaggedString(\"\x01"
                  "99999\");"),
             "");
}

TEST_F(NetStringTableTest, BuildTaggedStringFillsArgumentsUntilOneIsMissing)
{
   const U32 id = gNetStringTable->addString("a%1b%2c%x");
   const std::string call = "return buildTaggedString(\"" + tagOf(id) + "\"";
   // With one argument the text ends just before %2. With two it runs to the end, and %x is copied
   // as it stands because no digit follows the percent sign.
   EXPECT_EQ(eval(call + ", \"X\");"), "aXb");
   EXPECT_EQ(eval(call + ", \"X\", \"Y\");"), "aXbYc%x");
   EXPECT_EQ(eval(call + ");"), "a");

   // The result never passes 511 characters; an argument that does not fit ends it.
   const std::string longText(600, 'z');
   const U32 longId = gNetStringTable->addString(("%1" + longText).c_str());
   // The two characters of "ab" and 509 of the 600 z make 511. In the next call the argument alone
   // is too long, so nothing is written at all.
   EXPECT_EQ(eval("return buildTaggedString(\"" + tagOf(longId) + "\", \"ab\");").size(), 511u);
   EXPECT_EQ(eval("return buildTaggedString(\"" + tagOf(longId) + "\", \"" + longText + "\");"), "");
}

TEST_F(NetStringTableTest, ExpansionTakesTheTextOfTaggedArguments)
{
   const U32 id = gNetStringTable->addString("%1 scored %2%3 %%");
   const std::string bob = "\x01"
                           "7 Bob";
   const char* args[] = {bob.c_str(), "5"};
   char out[64];
   gNetStringTable->expandString(id, out, sizeof(out), 2, args);
   // The result starts with the tag of the format and a space. A tagged argument gives the text
   // after its first space, here "Bob"; the missing third argument gives nothing and %% gives one
   // percent sign.
   EXPECT_EQ(std::string(out), tagOf(id) + " Bob scored 5 %");

   const char* bare[] = {"\x01"
                         "9"};
   gNetStringTable->expandString(id, out, sizeof(out), 1, bare);
   // A tag without text expands to nothing, which leaves the spaces around it.
   EXPECT_EQ(std::string(out), tagOf(id) + "  scored  %");

   gNetStringTable->expandString(id, out, 8, 2, args);
   // The size of 8 includes the terminator, so 7 characters remain: the tag byte, "1", and " Bob
   // ".
   EXPECT_EQ(std::string(out), (tagOf(id) + " Bob scored").substr(0, 7));

   gNetStringTable->expandString(999, out, sizeof(out), 0, nullptr);
   EXPECT_EQ(std::string(out), "\x01"
                               "999 <NULL>");
}

TEST_F(NetStringTableTest, TagLiteralsOfScriptsRegisterOnce)
{
   const std::string tag = eval("function netTagLiteral() { return 'hello tag'; } return netTagLiteral();");
   ASSERT_EQ(tag[0], '\x01');
   EXPECT_EQ(eval("return getTaggedString(netTagLiteral());"), "hello tag");
   // The function has now run three times and still returns the first tag, so running the literal
   // again makes no new entry.
   EXPECT_EQ(eval("return netTagLiteral();"), tag);
}
} // namespace
