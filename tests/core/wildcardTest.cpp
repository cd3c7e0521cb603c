/*
 * Checks matchWildcard against a table of patterns, then matchWildcardList, which takes several
 * patterns separated by tabs. The table records the matcher's own rules, which differ from those
 * of a usual shell.
 */
#include <gtest/gtest.h>

#include "core/wildcard.h"

namespace
{
struct WildcardCase
{
   const char* pattern;
   const char* text;
   bool caseSensitive;
   bool expected;
};

TEST(Wildcard, MatchTable)
{
   // '*' needs at least one character, so "a*" fails on "a" and "*" fails on an empty text, while
   // '?' takes exactly one. The whole text must be used up: "*a*b" matches "xxaxxb" but not
   // "xxaxxbx". Slashes are ordinary characters, as "*.dso" shows.
   const WildcardCase cases[] = {
       {"*.CS", "MAIN.CS", true, true},
       {"*.cs", "MAIN.CS", true, false},
       {"*.cs", "MAIN.CS", false, true},
       {"a*", "a", true, false},
       {"a*", "ab", true, true},
       {"*", "", true, false},
       {"", "", true, true},
       {"", "a", true, false},
       {"a?c", "abc", true, true},
       {"a?c", "ac", true, false},
       {"MAIN.C?", "main.cs", false, true},
       {"main.c?", "MAIN.CS", false, true},
       {"MAIN.C?", "main.cs", true, false},
       {"*.dso", "scripts/main.cs.dso", true, true},
       {"*a*b", "xxaxxb", true, true},
       {"*a*b", "xxaxxbx", true, false},
       // The character after '*' is searched for exactly, even without case.
       {"*C", "abc", false, false},
       // '*' followed by a wildcard only resumes at that literal character.
       {"*?x", "abx", true, false},
       {"*?x", "a?x", true, true},
       {"*.*", "readme.txt", true, true},
       {"*.*", "readme", true, false},
       {"data/*/*.png", "data/ui/icon.png", true, true},
   };
   for (const WildcardCase& c : cases)
      EXPECT_EQ(matchWildcard(c.pattern, c.text, c.caseSensitive), c.expected)
          << c.pattern << " vs " << c.text << " caseSensitive=" << c.caseSensitive;
   // A null pattern or text is no match, even though two empty strings do match.
   EXPECT_FALSE(matchWildcard(nullptr, "a", true));
   EXPECT_FALSE(matchWildcard("a", nullptr, true));
}

TEST(Wildcard, TabSeparatedList)
{
   EXPECT_TRUE(matchWildcardList("*.png\t*.jpg", "x.jpg", true));
   EXPECT_TRUE(matchWildcardList("*.png\t*.jpg", "x.png", true));
   EXPECT_FALSE(matchWildcardList("*.png\t*.jpg", "x.gif", true));
   // Leading, doubled and trailing tabs do not hide the patterns between them, and the case flag
   // applies to each pattern tried.
   EXPECT_TRUE(matchWildcardList("\t\t*.png\t\t\t*.JPG\t", "x.jpg", false));
   // Empty patterns are skipped, so an empty text is never matched by one.
   EXPECT_FALSE(matchWildcardList("\t\t", "", true));
   EXPECT_FALSE(matchWildcardList("", "", true));
}
} // namespace
