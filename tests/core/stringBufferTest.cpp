/*
 * Checks a text buffer that is edited in UTF-16 units and can also be read as UTF-8. The tests
 * change it by insert, append, cut and set, then compare one or both forms, with accented and euro
 * characters keeping unit counts and byte counts apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stringBuffer.h"

namespace
{
// Takes the text by length() and not up to the terminator, so a wrong length shows up in the
// comparison.
std::u16string units(const StringBuffer& b)
{
   return std::u16string(reinterpret_cast<const char16_t*>(b.getUTF16()), b.length());
}

TEST(StringBuffer, EditingKeepsTheUTF8CopyCurrent)
{
   StringBuffer b;
   EXPECT_STREQ(b.getUTF8(), "");
   EXPECT_EQ(b.length(), 0u);
   b.append("x");
   b.insert(0, "y");
   EXPECT_STREQ(b.getUTF8(), "yx");

   b.append("\xE2\x82\xAC");
   b.insert(1, "\xC3\xA9");
   // Four units but seven UTF-8 bytes: the accented letter takes two bytes and the euro sign
   // three. Positions and counts for insert and cut are in units.
   EXPECT_EQ(b.length(), 4u);
   EXPECT_STREQ(b.getUTF8(), "y\xC3\xA9x\xE2\x82\xAC");
   // A position past the end appends.
   b.insert(100, "!");
   EXPECT_STREQ(b.getUTF8(), "y\xC3\xA9x\xE2\x82\xAC!");
   b.cut(1, 2);
   EXPECT_STREQ(b.getUTF8(), "y\xE2\x82\xAC!");
   const UTF8* copy = b.getUTF8();
   EXPECT_EQ(b.getUTF8(), copy); // unchanged text, same copy

   // Cuts reaching past the end stop at the terminator.
   b.cut(1, 1000);
   EXPECT_STREQ(b.getUTF8(), "y");
   b.cut(5, 1);
   b.cut(0, 0);
   EXPECT_STREQ(b.getUTF8(), "y");
   b.cut(0, 1);
   EXPECT_STREQ(b.getUTF8(), "");
   EXPECT_EQ(b.getUTF16()[0], 0);
}

TEST(StringBuffer, SetAndAppendForms)
{
   const UTF16 hello[] = {'h', 'e', 'l', 'l', 'o', 0};
   StringBuffer fromUnits(hello);
   StringBuffer fromText("h\xC3\xA9llo");
   StringBuffer copy(fromText);
   EXPECT_EQ(units(fromUnits), u"hello");
   EXPECT_EQ(units(copy), u"h\u00E9llo");

   copy.append(fromUnits);
   copy.append(hello, 2);
   copy.append(hello);
   EXPECT_EQ(units(copy), u"h\u00E9llohellohehello");
   copy.set("");
   EXPECT_EQ(copy.length(), 0u);
   copy.set(&fromUnits);
   EXPECT_EQ(units(copy), u"hello");
   copy.insert(0, fromText);
   copy.insert(2, hello, 1);
   EXPECT_EQ(units(copy), u"h\u00E9hllohello");

   // Appending a buffer to itself, and inserting part of itself.
   StringBuffer self("abc");
   self.append(self);
   EXPECT_STREQ(self.getUTF8(), "abcabc");
   // The source lies inside the buffer being changed, so its units must be taken before they move:
   // "ab" from index 3 goes in at 1 and "abcabc" becomes "aabbcabc".
   self.insert(1, self.getUTF16() + 3, 2);
   EXPECT_STREQ(self.getUTF8(), "aabbcabc");
   self.set(self.getUTF16() + 4);
   EXPECT_STREQ(self.getUTF8(), "cabc");

   StringBuffer assigned;
   assigned = fromText;
   EXPECT_STREQ(assigned.getUTF8(), "h\xC3\xA9llo");
   // Malformed UTF-8 turns into U+FFFD.
   StringBuffer bad("a\xFF"
                    "b");
   EXPECT_EQ(units(bad), u"a\uFFFDb");
}

TEST(StringBuffer, CopiesAndSubstrings)
{
   StringBuffer b("abc\xE2\x82\xAC");
   EXPECT_EQ(b.getChar(3), 0x20AC);
   EXPECT_EQ(b.getChar(4), 0);
   EXPECT_EQ(b.getChar(400), 0);

   UTF16 out[3] = {9, 9, 9};
   // The count includes the terminator, so room for 3 gives two characters and a zero.
   b.copy(out, 3);
   EXPECT_EQ(out[0], 'a');
   EXPECT_EQ(out[1], 'b');
   EXPECT_EQ(out[2], 0);
   UTF16 wide[10];
   b.copy(wide, 10);
   EXPECT_EQ(wide[3], 0x20AC);
   EXPECT_EQ(wide[4], 0);

   UTF8 text[6];
   // The whole text needs 3 + 3 + 1 = 7 bytes. A character that does not fit is left out entirely,
   // and the result counts bytes without the terminator.
   EXPECT_EQ(b.copyToUTF8(text, sizeof(text)), 3u); // the euro sign does not fit
   EXPECT_STREQ(text, "abc");
   UTF8* whole = b.createCopyUTF8();
   EXPECT_STREQ(whole, "abc\xE2\x82\xAC");
   // The caller owns the copy and frees it with delete[].
   delete[] whole;

   StringBuffer three("xyz");
   // A start at or past the end gives an empty buffer, and a count that is too long is clipped.
   EXPECT_EQ(three.substring(5, 2).length(), 0u);
   EXPECT_EQ(three.substring(3, 1).length(), 0u);
   EXPECT_EQ(three.substring(0, 0).length(), 0u);
   EXPECT_EQ(units(three.substring(1, 1)), u"y");
   EXPECT_EQ(units(three.substring(1, 50)), u"yz");
   EXPECT_STREQ(three.substring(1, 50).getUTF8(), "yz");
   UTF8* sub = b.createSubstringUTF8(2, 2);
   EXPECT_STREQ(sub, "c\xE2\x82\xAC");
   delete[] sub;
}
} // namespace
