/*
 * Pins the edge cases of the platform's string helpers: truncation, conversion counts and the
 * texts that count as true.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(RuntimeWrappers, SprintfCutsAtBufferSize)
{
   char buffer[10];
   // Filling the whole buffer first exposes a write past the given size of 8, which holds seven
   // characters and the terminator.
   std::memset(buffer, 'X', sizeof(buffer));
   platformSprintf(buffer, 8, "%s", "abcdefghij");
   EXPECT_STREQ(buffer, "abcdefg");
   EXPECT_EQ(buffer[8], 'X');
   EXPECT_EQ(buffer[9], 'X');
}

TEST(RuntimeWrappers, SscanfCountsConversions)
{
   int a = 0, b = 0;
   EXPECT_EQ(platformSscanf("3 4", "%d %d", &a, &b), 2);
   EXPECT_EQ(a, 3);
   EXPECT_EQ(b, 4);
   int c = 0;
   EXPECT_EQ(platformSscanf("% 7", "%% %d", &c), 1);
   EXPECT_EQ(c, 7);
   // A suppressed conversion takes no pointer.
   int d = 0;
   EXPECT_EQ(platformSscanf("5 6", "%*d %d", &d), 1);
   EXPECT_EQ(d, 6);
   // More than 20 conversions convert nothing.
   int v[21] = {};
   // There are 21 conversions here, so even the first, which has input to match, must leave its
   // target alone.
   EXPECT_EQ(platformSscanf("1", "%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                            &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17],
                            &v[18], &v[19], &v[20]),
             0);
   EXPECT_EQ(v[0], 0);
}

TEST(RuntimeWrappers, ConcatListCuts)
{
   char buffer[6];
   // Six bytes hold five characters and the terminator, so "abcdef" loses its last letter. The
   // null ends the argument list.
   EXPECT_STREQ(platformConcatList(buffer, sizeof(buffer), "abc", "def", nullptr), "abcde");
}

TEST(RuntimeWrappers, AtobRules)
{
   // Numbers count as true when they are not zero, fractions and negatives included.
   for (const char* t : {"true", "TRUE", "1", "2.5", "-1"})
      EXPECT_TRUE(platformAtob(t)) << t;
   for (const char* f : {"false", "0", "", "yes"})
      EXPECT_FALSE(platformAtob(f)) << f;
}
