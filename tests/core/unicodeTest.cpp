/*
 * Checks the engine's UTF-8 and UTF-16 conversions, mostly with the C library's iconv as an
 * independent reference. Valid text goes through both, and surrogate pairs in the reference are
 * first folded to U+FFFD, because the engine's 16-bit output holds no pairs. Fixed tables then pin
 * down what iconv would reject, such as malformed bytes and lone surrogates, and how conversions
 * end in short buffers. The last tests cover the allocating conversions, the string helpers and
 * the way frame memory is given back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <random>
#include <string>
#include <vector>

#include "core/unicode.h"

namespace
{
// Converts with the C library's iconv; fails the test on any conversion error.
std::string iconvConvert(const std::string& input, const char* from, const char* to)
{
   // iconv_open takes the target encoding first, the reverse of this helper's from, to order.
   iconv_t cd = iconv_open(to, from);
   EXPECT_NE(cd, (iconv_t)-1);
   // Four bytes per input byte is more than any conversion here needs; the widest growth is ASCII
   // to UTF-16, one byte to two. The extra 16 keep the buffer non-empty for empty input.
   std::string output(input.size() * 4 + 16, '\0');
   char* in = const_cast<char*>(input.data());
   size_t inLeft = input.size();
   char* out = output.data();
   size_t outLeft = output.size();
   size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
   EXPECT_NE(r, size_t(-1)) << "iconv failed, errno " << errno;
   iconv_close(cd);
   // iconv lowered outLeft by what it wrote, so the difference is the length of the result.
   output.resize(output.size() - outLeft);
   return output;
}

std::u16string utf16FromIconv(const std::string& utf8)
{
   // Naming the byte order keeps iconv from putting a byte order mark in front of the text.
   std::string bytes = iconvConvert(utf8, "UTF-8", "UTF-16LE");
   std::u16string units;
   // Bytes are joined low one first, so 0xAC 0x20 becomes 0x20AC. The U8 casts keep bytes from
   // 0x80 up from sign-extending where char is signed.
   for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(char16_t(U8(bytes[i]) | (U8(bytes[i + 1]) << 8)));
   return units;
}

// What the engine makes of valid text: every pair (a character outside the
// Basic Multilingual Plane) becomes one U+FFFD.
std::u16string bmpOnly(const std::u16string& units)
{
   std::u16string out;
   for (size_t i = 0; i < units.size(); i++)
   {
      // A lead counts only when a trail follows it: 0xD83D 0xDE00 gives one 0xFFFD and the extra
      // i++ skips the trail. The bound on i + 1 comes first so that a lead in last place is copied
      // as it is.
      if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF)
      {
         out.push_back(0xFFFD);
         i++;
      }
      else
         out.push_back(units[i]);
   }
   return out;
}

std::u16string ours8to16(const std::string& utf8)
{
   // One unit per byte always suffices, since each step of the conversion uses at least one byte
   // and yields one unit; the extra one is for the terminator.
   std::vector<UTF16> buffer(utf8.size() + 1);
   U32 n = convertUTF8toUTF16(utf8.c_str(), buffer.data(), U32(buffer.size()));
   // The returned count leaves out the terminator, so the unit at that index must be zero.
   EXPECT_EQ(buffer[n], 0);
   return std::u16string(buffer.begin(), buffer.begin() + n);
}

std::string ours16to8(const std::u16string& units)
{
   // A single unit takes at most three bytes in UTF-8, as U+20AC does with E2 82 AC; the last byte
   // is for the terminator.
   std::vector<UTF8> buffer(units.size() * 3 + 1);
   U32 n = convertUTF16toUTF8(reinterpret_cast<const UTF16*>(units.c_str()), buffer.data(), U32(buffer.size()));
   EXPECT_EQ(buffer[n], 0);
   return std::string(buffer.data(), n);
}

// Some literals are split because a hex escape swallows every hex digit after it: without the
// break, \xA7 followed by "ais" would be read as one longer escape.
const char* const kSamples[] = {
    "plain ASCII text, with punctuation: ;'[]{}!",
    "Fran\xC3\xA7"
    "ais: \xC3\xA9t\xC3\xA9, na\xC3\xAFve, \xC5\x93uvre",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
    "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
    "\xE2\x82\xAC 20 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D \xEF\xBF\xBD \xEF\xBB\xBF",
    "emoji \xF0\x9F\x98\x80 and music \xF0\x9D\x84\x9E outside the plane",
};

TEST(Unicode, RealTextAgreesWithIconv)
{
   for (const char* sample : kSamples)
   {
      std::u16string reference = utf16FromIconv(sample);
      std::u16string converted = ours8to16(sample);
      EXPECT_EQ(converted, bmpOnly(reference)) << sample;

      // Back to UTF-8: iconv encodes the units we produced.
      std::string back = ours16to8(converted);
      // The units are laid out low byte first to match the "UTF-16LE" given to iconv. They hold no
      // surrogates at this point, so iconv accepts them all.
      std::string bytes;
      for (char16_t u : converted)
      {
         bytes.push_back(char(u & 0xFF));
         bytes.push_back(char(u >> 8));
      }
      EXPECT_EQ(back, iconvConvert(bytes, "UTF-16LE", "UTF-8")) << sample;
   }
}

TEST(Unicode, RandomCodePointsAgreeWithIconv)
{
   // The fixed seed gives the same code points on every run, so a failing round can be repeated.
   std::mt19937 rng(99);
   for (int round = 0; round < 50; round++)
   {
      std::string utf32;
      for (int i = 0; i < 200; i++)
      {
         U32 c;
         // Each case covers one UTF-8 length: 1 to 0x7F, 0x80 to 0x7FF, 0x800 to 0xFFFF and
         // 0x10000 to 0x10FFFF. Zero is left out because it would end the C string early.
         switch (rng() % 4)
         {
         case 0:
            c = 1 + rng() % 0x7F;
            break;
         case 1:
            c = 0x80 + rng() % 0x780;
            break;
         case 2:
            c = 0x800 + rng() % 0xF800;
            break;
         default:
            c = 0x10000 + rng() % 0x100000;
            break;
         }
         // The three-byte range includes the surrogates, which are no characters and which iconv
         // would refuse; they are replaced by 'A'.
         if (c >= 0xD800 && c <= 0xDFFF)
            c = 0x41;
         for (int b = 0; b < 4; b++)
            utf32.push_back(char((c >> (8 * b)) & 0xFF));
      }
      std::string utf8 = iconvConvert(utf32, "UTF-32LE", "UTF-8");
      std::u16string converted = ours8to16(utf8);
      ASSERT_EQ(converted, bmpOnly(utf16FromIconv(utf8))) << round;
      std::string bmpBytes;
      for (char16_t u : converted)
      {
         bmpBytes.push_back(char(u & 0xFF));
         bmpBytes.push_back(char(u >> 8));
      }
      ASSERT_EQ(ours16to8(converted), iconvConvert(bmpBytes, "UTF-16LE", "UTF-8")) << round;
   }
}

TEST(Unicode, MalformedUTF8BecomesReplacement)
{
   struct Case
   {
      const char* bytes;
      UTF32 code;
      // Number of bytes the decoder must report as used up.
      U32 walked;
   };
   // A sequence of the right shape is used up whole even if its value is refused: ED A0 80 counts
   // three bytes. A broken one counts only its first byte, so in C3 41 the 'A' is still there for
   // the next step.
   const Case cases[] = {
       {"\xC3\xA9", 0xE9, 2},
       {"\xC3"
        "A",
        0xFFFD, 1},         // lead byte without its continuation
       {"\xC3", 0xFFFD, 1}, // the terminator is no continuation byte
       {"\xA9"
        "A",
        0xFFFD, 1},                 // stray continuation byte
       {"\xED\xA0\x80", 0xFFFD, 3}, // surrogate U+D800
       {"\xF0\x9F\x98\x80", 0xFFFD, 4},
       {"\xC0\x80", 0, 2}, // overlong forms are not rejected
       {"\xE0\x80\xAF", 0x2F, 3},
       {"\xFE", 0xFFFD, 1},
       {"\xFF", 0xFFFD, 1},
       {"\xF8\x88\x80\x80\x80", 0xFFFD, 5},
       {"\xFC\x84\x80\x80\x80\x80", 0xFFFD, 6},
       {"\xEF\xBF\xBF", 0xFFFF, 3},
       {"A", 0x41, 1},
   };
   for (const Case& c : cases)
   {
      U32 walked = 0;
      EXPECT_EQ(oneUTF8toUTF32(c.bytes, &walked), c.code) << c.bytes;
      EXPECT_EQ(walked, c.walked) << c.bytes;
   }

   // Valid pieces around bad bytes convert as iconv converts them alone.
   const std::string good1 = "\xD0\x9F\xD1\x80\xD0\xB8", good2 = "\xE4\xB8\xAD\xE6\x96\x87";
   // The cut-off E2 82 at the end gives two replacements: the lead fails on the terminator and
   // uses one byte, then 82 is a stray continuation byte.
   std::string malformed = good1 + "\xC3" + "x" + "\xA9\xA9" + good2 + "\xE2\x82";
   std::u16string expected = utf16FromIconv(good1) +
                             u"\xFFFD"
                             u"x"
                             u"\xFFFD\xFFFD" +
                             utf16FromIconv(good2) + u"\xFFFD\xFFFD";
   EXPECT_EQ(ours8to16(malformed), expected);
}

TEST(Unicode, SurrogatesInUTF16)
{
   // This pair encodes U+1F600; both units are used up, yet the result is one U+FFFD.
   const UTF16 pair[] = {0xD83D, 0xDE00, 0};
   const UTF16 loneTrail[] = {0xDC00, 0x41, 0};
   const UTF16 loneLead[] = {0xD800, 0x41, 0};
   const UTF16 leadAtEnd[] = {0xD800, 0};
   U32 walked = 0;
   EXPECT_EQ(oneUTF16toUTF32(pair, &walked), 0xFFFDu);
   EXPECT_EQ(walked, 2u);
   EXPECT_EQ(oneUTF16toUTF32(loneTrail, &walked), 0xFFFDu);
   EXPECT_EQ(walked, 1u);
   EXPECT_EQ(oneUTF16toUTF32(loneLead, &walked), 0xFFFDu);
   EXPECT_EQ(walked, 1u);
   EXPECT_EQ(oneUTF16toUTF32(leadAtEnd, &walked), 0xFFFDu);
   EXPECT_EQ(walked, 1u);

   // Each lone surrogate becomes the three bytes of U+FFFD, and the 'A' after the lead is not
   // swallowed with it.
   EXPECT_EQ(ours16to8(std::u16string(u"\xD800"
                                      u"A"
                                      u"\xDC00")),
             "\xEF\xBF\xBD"
             "A"
             "\xEF\xBF\xBD");

   // Three bytes are enough even for 0x1F600, because code points above 0xFFFF are written as
   // U+FFFD. The other values sit on both sides of the steps from one to two and from two to three
   // bytes.
   UTF8 bytes[3];
   EXPECT_EQ(oneUTF32toUTF8(0xD800, bytes), 3u);
   EXPECT_EQ(std::string(bytes, 3), "\xEF\xBF\xBD");
   EXPECT_EQ(oneUTF32toUTF8(0x1F600, bytes), 3u);
   EXPECT_EQ(oneUTF32toUTF8(0x7F, bytes), 1u);
   EXPECT_EQ(oneUTF32toUTF8(0x80, bytes), 2u);
   EXPECT_EQ(std::string(bytes, 2), "\xC2\x80");
   EXPECT_EQ(oneUTF32toUTF8(0x7FF, bytes), 2u);
   EXPECT_EQ(oneUTF32toUTF8(0x800, bytes), 3u);
   EXPECT_EQ(std::string(bytes, 3), "\xE0\xA0\x80");
}

TEST(Unicode, ConversionsStopAtCapacity)
{
   // The filler value shows whether a conversion writes beyond its terminator.
   UTF16 units[8];
   for (UTF16& u : units)
      u = 0x7777;
   // Capacity includes the terminator, so three units hold "ab" and a zero, and units[3] keeps its
   // filler.
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 3), 2u);
   EXPECT_EQ(units[0], 'a');
   EXPECT_EQ(units[1], 'b');
   EXPECT_EQ(units[2], 0);
   EXPECT_EQ(units[3], 0x7777);
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 1), 0u);
   EXPECT_EQ(units[0], 0);
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 0), 0u);

   const UTF16 euros[] = {0x20AC, 0x20AC, 0x20AC, 0};
   UTF8 out[12];
   for (UTF8& c : out)
      c = '#';
   // Two euro signs and the terminator take seven of the eight bytes. The third sign does not fit
   // and is dropped whole, never cut, which leaves out[7] untouched.
   EXPECT_EQ(convertUTF16toUTF8(euros, out, 8), 6u);
   EXPECT_EQ(std::string(out, 6), "\xE2\x82\xAC\xE2\x82\xAC");
   EXPECT_EQ(out[6], 0);
   EXPECT_EQ(out[7], '#');
   // Room for three characters needs ten bytes with the terminator.
   EXPECT_EQ(convertUTF16toUTF8(euros, out, 10), 9u);
   // One euro sign needs four bytes with its terminator, so only the terminator is written.
   EXPECT_EQ(convertUTF16toUTF8(euros, out, 3), 0u);
   EXPECT_EQ(out[0], 0);
}

TEST(Unicode, CreateFormsAndHelpers)
{
   const char* text = "na\xC3\xAFve \xE2\x82\xAC";
   UTF16* units = convertUTF8toUTF16_create(text);
   // Ten bytes of UTF-8 become seven units: five for the word, a space and the euro sign.
   EXPECT_EQ(strlenUTF16(units), 7u);
   EXPECT_EQ(units[2], 0xEF);
   UTF8* back = convertUTF16toUTF8_create(units);
   EXPECT_STREQ(back, text);
   // The caller owns what the _create functions return and frees it with delete[].
   delete[] units;
   delete[] back;

   UTF16* empty = convertUTF8toUTF16_create("");
   EXPECT_EQ(empty[0], 0);
   delete[] empty;

   const UTF16 abcab[] = {'a', 'b', 'c', 'a', 'b', 0};
   EXPECT_EQ(strchrUTF16(abcab, 'b'), abcab + 1);
   EXPECT_EQ(strrchrUTF16(abcab, 'b'), abcab + 4);
   EXPECT_EQ(strrchrUTF16(abcab, 'c'), abcab + 2);
   EXPECT_EQ(strchrUTF16(abcab, 'z'), nullptr);
   EXPECT_EQ(strrchrUTF16(abcab, 'z'), nullptr);
   // As with strchr, searching for zero finds the terminator instead of failing.
   EXPECT_EQ(strchrUTF16(abcab, 0), abcab + 5);
   EXPECT_EQ(strrchrUTF16(abcab, 0), abcab + 5);

   // The characters take 1, 2, 3 and 1 bytes, so they start at offsets 0, 1, 3 and 6. An index
   // past the end stops at the terminator, offset 7.
   const char* mixed = "a\xC3\xA9\xE2\x82\xAC"
                       "b";
   EXPECT_EQ(getNthCodepoint(mixed, 0), mixed);
   EXPECT_EQ(getNthCodepoint(mixed, 1), mixed + 1);
   EXPECT_EQ(getNthCodepoint(mixed, 2), mixed + 3);
   EXPECT_EQ(getNthCodepoint(mixed, 3), mixed + 6);
   EXPECT_EQ(getNthCodepoint(mixed, 4), mixed + 7);
   EXPECT_EQ(getNthCodepoint(mixed, 50), mixed + 7);
   const char* none = "";
   EXPECT_EQ(getNthCodepoint(none, 3), none);
}
} // namespace

#include "platform/frameAllocator.h"

namespace
{
TEST(Unicode, CreateFormsUseFrameMemoryWhenItFits)
{
   // The allocator is set up, and torn down at the end, only if nobody did so before; a buffer
   // already in use stays as it is.
   bool created = FrameAllocator::getSize() == 0;
   if (created)
      FrameAllocator::init(256);
   U32 mark = FrameAllocator::getWaterMark();

   UTF16* small = convertUTF8toUTF16_create("frame");
   EXPECT_EQ(strlenUTF16(small), 5u);
   // An unchanged water mark shows that the conversion gave back any frame memory it took; the
   // result is freed with delete[].
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);

   // Too large for what the frame buffer has left: the heap takes it.
   std::string big(FrameAllocator::getSize(), 'w');
   // At one byte per character this text would already fill the whole frame buffer, and its UTF-16
   // form takes two, plus a terminator.
   UTF16* large = convertUTF8toUTF16_create(big.c_str());
   EXPECT_EQ(strlenUTF16(large), big.size());
   UTF8* back = convertUTF16toUTF8_create(large);
   EXPECT_EQ(std::string(back), big);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   delete[] small;
   delete[] large;
   delete[] back;

   if (created)
      FrameAllocator::destroy();
}
} // namespace
