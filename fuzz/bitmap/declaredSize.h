#pragma once
// The image size an input declares in its headers, read before the reader
// runs. A mutated header can declare any size up to the readers' own limit
// (GBitmap::MaxPixels), and decoding and walking such an image takes most of a
// second under the sanitizers; sizes past a much smaller cap are skipped, so
// the fuzzer spends its time on the decoders' logic. The code paths do not
// depend on the size beyond that (the readers' own limit checks still see
// every size above GBitmap::MaxPixels). Each function errs on the large side:
// it takes the largest size any header-like bytes of the input declare.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzLimits
{
/// Largest image, in pixels, that the harnesses let a reader decode.
constexpr uint64_t MaxDecodedPixels = 512 * 512;

inline uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | be24(p + 1); }
inline uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
inline uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

/// Every PNG header chunk ("IHDR"), wherever it stands (font caches hold several PNGs).
inline uint64_t pngPixels(const uint8_t* data, size_t size)
{
   uint64_t most = 0;
   for (size_t i = 0; i + 12 <= size; i++)
      if (std::memcmp(data + i, "IHDR", 4) == 0)
         most = std::max(most, uint64_t(be32(data + i + 4)) * be32(data + i + 8));
   return most;
}

/// Every start-of-frame marker (0xFFC0-0xFFCF but for the table and arithmetic markers).
inline uint64_t jpegPixels(const uint8_t* data, size_t size)
{
   uint64_t most = 0;
   for (size_t i = 0; i + 9 <= size; i++)
      if (data[i] == 0xFF && (data[i + 1] & 0xF0) == 0xC0 && data[i + 1] != 0xC4 && data[i + 1] != 0xC8 &&
          data[i + 1] != 0xCC)
         most = std::max(most, uint64_t(be16(data + i + 5)) * be16(data + i + 7));
   return most;
}

/// The logical screen and the first image descriptor, found by walking the blocks.
inline uint64_t gifPixels(const uint8_t* data, size_t size)
{
   if (size < 13)
      return 0;
   uint64_t most = uint64_t(le16(data + 6)) * le16(data + 8);
   size_t at = 13;
   if (data[10] & 0x80)
      at += 3u << ((data[10] & 7) + 1);
   while (at < size)
   {
      if (data[at] == 0x2C)
      {
         if (at + 9 <= size)
            most = std::max(most, uint64_t(le16(data + at + 5)) * le16(data + at + 7));
         break;
      }
      if (data[at] != 0x21 || at + 2 > size)
         break;
      // Extension: label, then sub-blocks up to an empty one.
      at += 2;
      while (at < size && data[at] != 0)
         at += data[at] + 1u;
      at++;
   }
   return most;
}

inline uint64_t bmpPixels(const uint8_t* data, size_t size)
{
   if (size < 26)
      return 0;
   const int32_t width = int32_t(le32(data + 18)), height = int32_t(le32(data + 22));
   return uint64_t(width < 0 ? -int64_t(width) : width) * uint64_t(height < 0 ? -int64_t(height) : height);
}

/// True when a Theora identification header of the input declares a frame or
/// picture past the cap that the player would still accept (a picture side
/// above `maxPictureSide` is refused before anything is allocated).
inline bool theoraTooLarge(const uint8_t* data, size_t size, uint32_t maxPictureSide)
{
   // The first byte is tested before memcmp: the sanitizers intercept every
   // memcmp call, and one per input byte cost a quarter of each run.
   for (size_t i = 0; i + 20 <= size; i++)
      if (data[i] == 0x80 && std::memcmp(data + i, "\x80theora", 7) == 0)
      {
         const uint8_t* p = data + i + 10;
         const uint64_t frame = uint64_t(be16(p)) * 16 * be16(p + 2) * 16;
         const uint32_t pictureWidth = be24(p + 4), pictureHeight = be24(p + 7);
         const bool accepted = pictureWidth <= maxPictureSide && pictureHeight <= maxPictureSide;
         if (accepted && std::max(frame, uint64_t(pictureWidth) * pictureHeight) > MaxDecodedPixels)
            return true;
      }
   return false;
}
} // namespace fuzzLimits
