// Splitting multi-value arguments into words.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/base/z2dStringWords.h"

namespace
{
TEST(Z2DStringWords, RunsOfSeparatorsMakeOneGap)
{
   const char* text = "  1\t\t2 \n3  ";
   // Leading and trailing separators make no empty words, so only 1, 2 and 3 are counted.
   EXPECT_EQ(stringWordCount(text), 3u);
   EXPECT_STREQ(stringWordAt(text, 0), "1");
   EXPECT_STREQ(stringWordAt(text, 1), "2");
   EXPECT_STREQ(stringWordAt(text, 2), "3");
   EXPECT_EQ(stringWordCount(""), 0u);
   EXPECT_EQ(stringWordCount(" \t\n "), 0u);
   EXPECT_EQ(stringWordCount(nullptr), 0u);
}

TEST(Z2DStringWords, MissingWordsReadAsOneSpace)
{
   // An index past the end and a negative one both give a readable one-space string, not null.
   EXPECT_STREQ(stringWordAt("a b", 2), " ");
   EXPECT_STREQ(stringWordAt("a b", -1), " ");
   EXPECT_STREQ(stringWordAt("", 0), " ");
}

TEST(Z2DStringWords, OneSharedBufferThatALongWordCannotOverrun)
{
   // Each call reuses one buffer, so the second call replaces the text behind the first pointer.
   // Copy a word before asking for the next.
   const char* first = stringWordAt("x y", 0);
   const char* second = stringWordAt("x y", 1);
   EXPECT_EQ(first, second);
   EXPECT_STREQ(first, "y");
   const std::string longWord(5000, 'w');
   // The word is cut to one less than the buffer size, leaving room for the terminator.
   EXPECT_EQ(std::string(stringWordAt(longWord.c_str(), 0)), std::string(stringWordBufferSize - 1, 'w'));
}

TEST(Z2DStringWords, VectorsFromWordPairs)
{
   const z2dVector v = vector2FromWords("1.5 -2 7", 0);
   EXPECT_FLOAT_EQ(v.x, 1.5f);
   EXPECT_FLOAT_EQ(v.y, -2.0f);
   // The index names the starting word, not a pair: index 1 reads -2 and 7. Index 2 has one word
   // left and gives the zero vector.
   EXPECT_FLOAT_EQ(vector2FromWords("1.5 -2 7", 1).y, 7.0f);
   EXPECT_TRUE(vector2FromWords("1.5 -2 7", 2).isZero());
   EXPECT_TRUE(vector2FromWords("4", 0).isZero());
}
} // namespace
