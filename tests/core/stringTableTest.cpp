/*
 * Checks the table that stores each distinct string once, so that equal names can be compared by
 * pointer. The tests cover both case modes, growth, long and bounded texts, the hash and the
 * global instance. They mostly insert names, keep the returned pointers and expect later calls to
 * give the same ones back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stringTable.h"

namespace
{
TEST(StringTable, CaseInsensitiveFirstVariantWinsCaseSensitiveAddsSecond)
{
   StringTable table;
   StringTableEntry foo = table.insert("Foo");
   EXPECT_STREQ(foo, "Foo");
   EXPECT_EQ(table.insert("FOO"), foo);
   EXPECT_EQ(table.insert("foo", false), foo);
   EXPECT_EQ(table.getEntryCount(), 1u);

   // A case-sensitive insert accepts only an exact match, so "FOO" becomes a second entry beside
   // "Foo". Searches that ignore case keep returning the first one.
   StringTableEntry upper = table.insert("FOO", true);
   EXPECT_NE(upper, foo);
   EXPECT_STREQ(upper, "FOO");
   EXPECT_EQ(table.getEntryCount(), 2u);
   // Both variants now live in one bucket; each mode finds its own.
   EXPECT_EQ(table.insert("FOO", true), upper);
   EXPECT_EQ(table.insert("Foo", true), foo);
   EXPECT_EQ(table.lookup("FOO", true), upper);
   EXPECT_EQ(table.lookup("fOO", false), foo);
   EXPECT_EQ(table.lookup("fOO", true), nullptr);
   EXPECT_EQ(table.lookup("missing"), nullptr);
}

TEST(StringTable, GrowsBucketsAndKeepsEntryAddresses)
{
   StringTable table;
   EXPECT_EQ(table.getBucketCount(), 29u);
   std::vector<StringTableEntry> entries;
   for (int i = 0; i < 58; i++)
      entries.push_back(table.insert(("name" + std::to_string(i)).c_str()));
   // 58 names are exactly two per bucket for 29 buckets, which is still allowed; the 59th triggers
   // the growth.
   EXPECT_EQ(table.getBucketCount(), 29u);
   entries.push_back(table.insert("name58"));
   EXPECT_EQ(table.getBucketCount(), 115u);

   for (int i = 59; i < 5000; i++)
      entries.push_back(table.insert(("name" + std::to_string(i)).c_str()));
   // The sizes fit four times the old count less one: 29, 115, 459, 1835, 7339. At two names per
   // bucket 1835 buckets hold 3670, so 5000 names need the last step.
   EXPECT_EQ(table.getBucketCount(), 7339u);
   EXPECT_EQ(table.getEntryCount(), 5000u);
   // Growth may relink entries but must not move their text, since callers hold the pointers.
   // Looking up in upper case also shows that no name was added twice.
   for (int i = 0; i < 5000; i++)
   {
      std::string text = "NAME" + std::to_string(i);
      ASSERT_EQ(table.insert(text.c_str()), entries[i]) << text;
      ASSERT_STREQ(entries[i], ("name" + std::to_string(i)).c_str());
   }
   EXPECT_EQ(table.getEntryCount(), 5000u);
}

// The folding hash keeps only the last 32 characters, so these names all share
// one hash; every name must still have a short chain to walk.
TEST(StringTable, NamesSharingALongTailSpreadOverBuckets)
{
   StringTable table;
   // The tail has 36 characters. The 32-bit hash doubles at every character, so whatever comes
   // before the last 32 is shifted out and the level number has no effect.
   const std::string tail = "/background/tiles/grass_tile_big.png";
   std::vector<std::string> names;
   for (int i = 0; i < 3000; i++)
      names.push_back("levels/level" + std::to_string(i) + tail);
   // Runs of one character share a hash as well once they are longer than 32, and differ only in
   // length.
   for (int length = 40; length < 1040; length++)
      names.push_back(std::string(length, '/'));
   EXPECT_EQ(StringTable::hashString(names[0].c_str()), StringTable::hashString(names[2999].c_str()));
   std::vector<StringTableEntry> entries;
   for (const std::string& name : names)
      entries.push_back(table.insert(name.c_str()));
   // A bucket chosen by the folding hash alone would hold at least the 3000 level names in one
   // chain.
   EXPECT_LT(table.getLongestChain(), 16u);
   for (size_t i = 0; i < names.size(); i++)
   {
      std::string upper = names[i];
      for (char& c : upper)
         c = char(toupper(c));
      ASSERT_EQ(table.lookup(upper.c_str()), entries[i]);
      // The added '#' must be ignored because the length ends before it.
      ASSERT_EQ(table.lookupn((names[i] + "#").c_str(), S32(names[i].size())), entries[i]);
   }
   EXPECT_EQ(table.getEntryCount(), names.size());
}

TEST(StringTable, FoldingHashTreatsEveryByteAlike)
{
   for (U32 c = 1; c < 256; c++)
   {
      // Only the ASCII letters are folded to lower case. The fold is the low byte of the square:
      // 'a' is 97, 97 * 97 = 9409, and 9409 & 0xFF = 193.
      U32 f = (c >= 'A' && c <= 'Z') ? c + 32 : c;
      char text[2] = {char(c), 0};
      EXPECT_EQ(StringTable::hashString(text), (f * f) & 0xFF) << c;
   }
   // Bytes above 127 are negative where char is signed, so they must be hashed by their unsigned
   // value.
   EXPECT_EQ(StringTable::hashString("\x80"), 0u);
   EXPECT_EQ(StringTable::hashString("\xFF"), 1u);
   EXPECT_EQ(StringTable::hashString("AbC"), StringTable::hashString("aBc"));
   // h = h * 2 ^ fold[c]: 'a' folds to 193, 'b' to 132.
   EXPECT_EQ(StringTable::hashString("ab"), (193u * 2) ^ 132u);
   EXPECT_EQ(StringTable::hashStringn("abcdef", 2), StringTable::hashString("ab"));
   EXPECT_EQ(StringTable::hashStringn("ab", 10), StringTable::hashString("ab"));
}

TEST(StringTable, BoundedForms)
{
   StringTable table;
   StringTableEntry abc = table.insert("abc");
   EXPECT_EQ(table.lookupn("abcdef", 3), abc);
   EXPECT_EQ(table.lookupn("ABCdef", 3, false), abc);
   EXPECT_EQ(table.lookupn("ABCdef", 3, true), nullptr);
   // A match needs equal length as well as equal characters, so "ab" does not find "abc".
   EXPECT_EQ(table.lookupn("abcdef", 2), nullptr);

   StringTable other;
   other.insert("abcd");
   EXPECT_EQ(other.lookupn("abcdef", 3), nullptr);
   // A text shorter than the length never matches by reading past an entry.
   EXPECT_EQ(other.lookupn("ab", 3), nullptr);

   EXPECT_EQ(table.insertn("abcdef", 3), abc);
   // The table stores its own terminated copy of the two characters, as the source text runs on.
   StringTableEntry ab = table.insertn("abcdef", 2);
   EXPECT_STREQ(ab, "ab");
   EXPECT_STREQ(table.insertn("xy", 10), "xy");

   std::string longText(300, 'q');
   StringTableEntry longEntry = table.insertn(longText.c_str(), 290);
   EXPECT_EQ(std::string(longEntry), std::string(290, 'q'));
}

TEST(StringTable, StringsLargerThanABlock)
{
   StringTable table;
   std::string huge(40000, 'z');
   // The entry must keep its text after a small string is added behind it.
   StringTableEntry hugeEntry = table.insert(huge.c_str());
   StringTableEntry small = table.insert("small");
   EXPECT_EQ(std::string(hugeEntry), huge);
   EXPECT_STREQ(small, "small");
   EXPECT_EQ(table.lookup(huge.c_str()), hugeEntry);
}

TEST(StringTable, GlobalInstance)
{
   // Another test in the same program may have created the global table already. Only a table made
   // here is destroyed, so that entries held elsewhere stay valid.
   bool existed = _StringTable != nullptr;
   StringTable::create();
   ASSERT_NE(_StringTable, nullptr);
   StringTableEntry a = StringTable_insert("globalName");
   EXPECT_EQ(_StringTable->insert("GLOBALNAME"), a);
   if (!existed)
   {
      StringTable::destroy();
      EXPECT_EQ(_StringTable, nullptr);
   }
}
} // namespace
