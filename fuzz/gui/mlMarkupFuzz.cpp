// The markup tag reader sees text from script and files: at every position of
// any text it must either refuse the tag or report one that lies inside the
// text, with parameters inside the tag and values in their ranges.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/text/mlMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Two bytes per unit, so every UTF-16 value can occur.
   std::vector<UTF16> text(size / 2);
   for (size_t i = 0; i < text.size(); i++)
      text[i] = UTF16(data[2 * i] | (data[2 * i + 1] << 8));
   const U32 length = U32(text.size());
   for (U32 pos = 0; pos < length; pos++)
   {
      const mlMarkup::Tag tag = mlMarkup::parse(text.data(), length, pos);
      if (tag.kind == mlMarkup::TagNone)
         continue;
      if (tag.end <= pos || tag.end > length || text[tag.end - 1] != '>')
         __builtin_trap();
      if (tag.text.len && (tag.text.start <= pos || tag.text.start + tag.text.len >= tag.end))
         __builtin_trap();
      if (tag.kind == mlMarkup::TagFont && (tag.numbers[0] < 1 || tag.numbers[0] > 64))
         __builtin_trap();
      if (tag.kind == mlMarkup::TagTabStops)
      {
         const U32 count = mlMarkup::countTabStops(text.data(), tag.text);
         std::vector<S32> stops(count);
         if (mlMarkup::readTabStops(text.data(), tag.text, stops.data(), count) != count)
            __builtin_trap();
      }
   }
   return 0;
}
