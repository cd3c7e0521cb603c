/*
 * Holds an image and its chain of halved mip levels in one memory block, and builds, converts,
 * copies and edits the pixels in it. `allocate` lays the levels out back to back and records where
 * they start; the other methods find a level through those offsets and the current format. Halving
 * and 16-bit packing mostly go through a shared table of routines that starts with the portable
 * versions and whose addresses are handed to the processor set-up. A failed allocation leaves an
 * empty bitmap with zero size and no levels, which the methods test for before they touch pixels.
 */
#include "dgl/gBitmap.h"

#include "dgl/gPalette.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"

namespace
{
// Level sizes follow max(side >> 1, 1); every source index is clamped to the
// source level, so odd and one-pixel sides never read past a level.
inline U32 halfSide(U32 side) { return side > 1 ? side >> 1 : 1; }

// Box filter over 2x2 source pixels, one byte channel at a time, rounded to nearest: 10, 11, 11,
// 11 sum to 43, and (43 + 2) >> 2 gives 11. Height comes before width in the parameters. An odd
// last row or column is dropped: width 5 gives 2 pixels, made from columns 0 to 3.
template <U32 BPP> void halveBytes(const void* srcMip, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(dstMip);
   const U32 dstWidth = halfSide(srcWidth);
   const U32 dstHeight = halfSide(srcHeight);
   const U64 srcRow = U64(srcWidth) * BPP;

   // With one column there is no horizontal neighbour, so two samples are enough. A 1x1 source
   // pairs the pixel with itself and (a + a + 1) >> 1 returns it unchanged.
   if (srcWidth == 1)
   {
      // A column: each destination pixel is the mean of two vertical neighbours.
      for (U32 y = 0; y < dstHeight; ++y)
      {
         const U8* a = src + U64(y * 2) * BPP;
         const U8* b = src + U64(getMin(y * 2 + 1, srcHeight - 1)) * BPP;
         for (U32 c = 0; c < BPP; ++c)
            dst[U64(y) * BPP + c] = U8((a[c] + b[c] + 1) >> 1);
      }
      return;
   }

   for (U32 y = 0; y < dstHeight; ++y)
   {
      // A single row is paired with itself.
      const U8* top = src + U64(y * 2) * srcRow;
      // The clamp takes effect when the source is one row high: y * 2 + 1 would be 1, past the
      // only row.
      const U8* bottom = src + U64(getMin(y * 2 + 1, srcHeight - 1)) * srcRow;
      U8* out = dst + U64(y) * dstWidth * BPP;
      for (U32 x = 0; x < dstWidth; ++x)
      {
         const U64 left = U64(x * 2) * BPP;
         const U64 right = U64(getMin(x * 2 + 1, srcWidth - 1)) * BPP;
         for (U32 c = 0; c < BPP; ++c)
            out[U64(x) * BPP + c] =
                U8((top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c] + 2) >> 2);
      }
   }
}

void halvePortable5551(const void* srcMip, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   const U16* src = static_cast<const U16*>(srcMip);
   U16* dst = static_cast<U16*>(dstMip);
   const U32 dstWidth = halfSide(srcWidth);
   const U32 dstHeight = halfSide(srcHeight);
   for (U32 y = 0; y < dstHeight; ++y)
   {
      const U32 y0 = y * 2, y1 = getMin(y * 2 + 1, srcHeight - 1);
      for (U32 x = 0; x < dstWidth; ++x)
      {
         const U32 x0 = x * 2, x1 = getMin(x * 2 + 1, srcWidth - 1);
         const U32 p[4] = {src[U64(y0) * srcWidth + x0], src[U64(y0) * srcWidth + x1], src[U64(y1) * srcWidth + x0],
                           src[U64(y1) * srcWidth + x1]};
         // The five-bit fields are summed apart so that a carry cannot spill into the next field.
         // The mean is truncated: 31, 31, 31, 30 sum to 123, and 123 >> 2 gives 30.
         U32 r = 0, g = 0, b = 0;
         for (U32 k = 0; k < 4; ++k)
         {
            r += (p[k] >> 11) & 31;
            g += (p[k] >> 6) & 31;
            b += (p[k] >> 1) & 31;
         }
         dst[U64(y) * dstWidth + x] = U16(((r >> 2) << 11) | ((g >> 2) << 6) | ((b >> 2) << 1));
      }
   }
}

// Averaging palette indices would pick unrelated colours, so the smaller level is filled with
// index 0, one byte per pixel.
void halvePortablePalettized(const void*, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   platformMemset(dstMip, 0, U64(halfSide(srcWidth)) * halfSide(srcHeight));
}

void packPortableRGBto5551(const U8* rgb, U16* out, U32 pixelCount)
{
   // out may overlap rgb from below: each pixel is read before it is written.
   for (U32 i = 0; i < pixelCount; ++i)
   {
      // Keeps the top five bits of a channel and sets the low bit as opaque alpha: (255, 128, 0)
      // becomes 31, 16, 0 and packs to 0xFC01.
      const U32 r = rgb[U64(i) * 3 + 0] >> 3;
      const U32 g = rgb[U64(i) * 3 + 1] >> 3;
      const U32 b = rgb[U64(i) * 3 + 2] >> 3;
      out[i] = U16((r << 11) | (g << 6) | (b << 1) | 1u);
   }
}

// Points the processor set-up's slots at the table before it runs.
struct MipRoutineSlotBinding
{
   // Runs during static initialisation and stores only addresses, so it does not depend on the
   // table further down being filled yet. A routine written through a slot replaces the table
   // entry that the mip and format methods call.
   MipRoutineSlotBinding()
   {
      Processor::BitmapRoutineSlots& slots = Processor::bitmapRoutineSlots();
      slots.halve5551 = &GBitmap::sMipRoutines.halve5551;
      slots.halveRGB = &GBitmap::sMipRoutines.halveRGB;
      slots.packRGBto5551 = &GBitmap::sMipRoutines.packRGBto5551;
   }
};
MipRoutineSlotBinding sMipRoutineSlotBinding;
} // namespace

// The constant table keeps the portable routines reachable even after entries of the working table
// below have been replaced.
const GBitmap::MipRoutines GBitmap::smPortableMipRoutines = {halvePortable5551, halveBytes<3>, halveBytes<4>,
                                                             halvePortablePalettized, packPortableRGBto5551};
GBitmap::MipRoutines GBitmap::sMipRoutines = {halvePortable5551, halveBytes<3>, halveBytes<4>, halvePortablePalettized,
                                              packPortableRGBto5551};

S32 GBitmap::sJpegQuality = 90;

//------------------------------------------------------------------------------

U32 GBitmap::formatBytesPerPixel(BitmapFormat format)
{
   switch (format)
   {
   case RGB:
      return 3;
   case RGBA:
      return 4;
   case RGB16:
   case RGB5551:
      return 2;
   default:
      return 1;
   }
}

bool GBitmap::sizeWithinLimits(U64 inWidth, U64 inHeight)
{
   // The sides are checked before the product, and in 64 bits, so that a huge width and height
   // cannot wrap round to a small pixel count.
   return inWidth >= 1 && inHeight >= 1 && inWidth <= MaxDimension && inHeight <= MaxDimension &&
          inWidth * inHeight <= MaxPixels;
}

void GBitmap::clearOffsets()
{
   // 0xFFFFFFFF marks a level that does not exist; 0 would not do, as it is the valid offset of
   // level 0.
   for (U32 i = 0; i < c_maxMipLevels; ++i)
      mipLevelOffsets[i] = 0xFFFFFFFF;
}

GBitmap::GBitmap() { clearOffsets(); }

// A deep copy: pixels and palette get their own storage, so both bitmaps can be destroyed
// independently. If the pixel block cannot be allocated, the copy becomes an empty bitmap but
// still receives the palette.
GBitmap::GBitmap(const GBitmap& other)
    : internalFormat(other.internalFormat), byteSize(other.byteSize), width(other.width), height(other.height),
      bytesPerPixel(other.bytesPerPixel), numMipLevels(other.numMipLevels), upload16Bit(other.upload16Bit)
{
   for (U32 i = 0; i < c_maxMipLevels; ++i)
      mipLevelOffsets[i] = other.mipLevelOffsets[i];
   if (other.pBits)
   {
      pBits = static_cast<U8*>(platformMalloc(byteSize));
      if (pBits)
         platformMemcpy(pBits, other.pBits, byteSize);
      else
      {
         byteSize = width = height = numMipLevels = 0;
         clearOffsets();
      }
   }
   if (other.pPalette)
   {
      pPalette = new GPalette;
      pPalette->paletteType = other.pPalette->paletteType;
      platformMemcpy(pPalette->colors, other.pPalette->colors, sizeof(pPalette->colors));
   }
}

GBitmap::GBitmap(U32 inWidth, U32 inHeight, bool extrudeMipLevels, BitmapFormat format)
{
   clearOffsets();
   // The result is not reported here; after a failure the new bitmap has zero width and height and
   // a null pBits.
   allocate(inWidth, inHeight, extrudeMipLevels, format);
}

GBitmap::~GBitmap() { deleteImage(); }

// Replaces the pixel block but carries over the leading bytes of the old one. Level 0 sits at
// offset 0, so calling this with the same size and format and a mip chain keeps the image intact.
// The palette is not touched. On failure the old pixels are freed too.
bool GBitmap::allocate(U32 inWidth, U32 inHeight, bool extrudeMipLevels, BitmapFormat format)
{
   U8* oldBits = pBits;
   const U32 oldSize = byteSize;
   pBits = nullptr;

   internalFormat = format;
   width = inWidth;
   height = inHeight;
   bytesPerPixel = formatBytesPerPixel(format);

   clearOffsets();
   mipLevelOffsets[0] = 0;
   numMipLevels = 1;
   U64 total = U64(width) * height * bytesPerPixel;

   if (extrudeMipLevels)
   {
      // A 1x1 image still gets a second level; the chain stops at the table's size.
      U64 w = width, h = height;
      // An offset is the previous offset plus the previous level's size, while `total` runs one
      // level ahead. For 4x4 RGBA the offsets are 0, 64 and 80 and the total is 84 bytes. A side
      // that reaches 1 stays there while the other goes on halving.
      do
      {
         // The cap keeps the cast in range; a chain large enough to reach it also fails the size
         // test below, and its offsets are cleared.
         mipLevelOffsets[numMipLevels] =
             U32(getMin<U64>(mipLevelOffsets[numMipLevels - 1] + w * h * bytesPerPixel, U64(U32_MAX)));
         w = w > 1 ? w >> 1 : 1;
         h = h > 1 ? h >> 1 : 1;
         ++numMipLevels;
         total += w * h * bytesPerPixel;
      } while ((w != 1 || h != 1) && numMipLevels < c_maxMipLevels);
   }

   U8* bits = total <= U64(S32_MAX) ? static_cast<U8*>(platformMalloc(std::size_t(total))) : nullptr;
   if (!bits)
   {
      platformFree(oldBits);
      byteSize = width = height = numMipLevels = 0;
      clearOffsets();
      return false;
   }
   // Bytes not covered by the old image start as 0xFF.
   platformMemset(bits, 0xFF, std::size_t(total));
   if (oldBits)
      platformMemcpy(bits, oldBits, getMin<U64>(oldSize, total));
   platformFree(oldBits);
   pBits = bits;
   byteSize = U32(total);
   return true;
}

// Frees the pixels and the palette, which the bitmap owns, and nulls both pointers so that a later
// call does not free them again. Format, pixel size and level offsets keep their old values.
void GBitmap::deleteImage()
{
   platformFree(pBits);
   pBits = nullptr;
   byteSize = 0;
   width = 0;
   height = 0;
   numMipLevels = 0;
   delete pPalette;
   pPalette = nullptr;
}

// Takes ownership: the palette must come from `new` and is deleted with the bitmap or when another
// replaces it. Passing the palette already held must return early, or it would be deleted and then
// kept.
void GBitmap::setPalette(GPalette* palette)
{
   if (palette == pPalette)
      return;
   delete pPalette;
   pPalette = palette;
}

//------------------------------------------------------------------------------

bool GBitmap::readPixel(U32 x, U32 y, ColorI& color) const
{
   if (!pBits || x >= width || y >= height)
      return false;
   const U8* p = pixelAddress(x, y);
   switch (internalFormat)
   {
   case Palettized:
      // Without a palette the index has no colour, so the read fails and `color` stays as it was.
      if (!pPalette)
         return false;
      color = pPalette->getColor(p[0]);
      return true;
   case Intensity:
   case Alpha:
   case Luminance:
      // The single byte goes into all four channels; writePixel takes it back from alpha, so a
      // colour read here can be written unchanged.
      color.set(p[0], p[0], p[0], p[0]);
      return true;
   case RGB:
      color.set(p[0], p[1], p[2], 255);
      return true;
   case RGBA:
      color.set(p[0], p[1], p[2], p[3]);
      return true;
   case RGB5551:
   {
      // Stored low byte first. The colour channels come back as 0 to 31, not stretched to 255:
      // bytes 0x01, 0xFC give 31, 16, 0 with alpha 255.
      const U16 v = U16(p[0] | (p[1] << 8));
      color.set(U8((v >> 11) & 31), U8((v >> 6) & 31), U8((v >> 1) & 31), (v & 1) ? 255 : 0);
      return true;
   }
   default:
      return false;
   }
}

bool GBitmap::writePixel(U32 x, U32 y, const ColorI& color)
{
   if (!pBits || x >= width || y >= height)
      return false;
   U8* p = pixelAddress(x, y);
   switch (internalFormat)
   {
   case Intensity:
   case Alpha:
   case Luminance:
      p[0] = color.alpha;
      return true;
   case RGB:
      p[0] = color.red;
      p[1] = color.green;
      p[2] = color.blue;
      return true;
   case RGBA:
      p[0] = color.red;
      p[1] = color.green;
      p[2] = color.blue;
      p[3] = color.alpha;
      return true;
   case RGB5551:
   {
      // Expects channels in the 0 to 31 range that readPixel returns, since only the low five bits
      // are kept. A nonzero alpha sets the opaque bit.
      const U16 v = U16(((((color.red & 31u) << 5 | (color.green & 31u)) << 5 | (color.blue & 31u)) << 1) |
                        (color.alpha ? 1u : 0u));
      p[0] = U8(v & 0xFF);
      p[1] = U8(v >> 8);
      return true;
   }
   default:
      // No colour-to-index mapping exists for a palette bitmap.
      return false;
   }
}

bool GBitmap::readPixelBGR(U32 x, U32 y, ColorI& color) const
{
   if (!readPixel(x, y, color))
      return false;
   const U8 red = color.red;
   color.red = color.blue;
   color.blue = red;
   return true;
}

bool GBitmap::writePixelBGR(U32 x, U32 y, const ColorI& color)
{
   return writePixel(x, y, ColorI(color.blue, color.green, color.red, color.alpha));
}

// Copies between bitmaps of the same format, without conversion or clipping: a rectangle that
// sticks out of either image by even one pixel copies nothing.
void GBitmap::copyRect(const GBitmap& src, const RectI& srcRect, const Point2I& dstPoint)
{
   if (src.internalFormat != internalFormat || !src.pBits || !pBits)
      return;
   // Held in 64 bits so that point plus extent cannot overflow in the bounds tests below.
   const S64 sx = srcRect.point.x, sy = srcRect.point.y, w = srcRect.extent.x, h = srcRect.extent.y;
   if (w <= 0 || h <= 0)
      return;
   if (sx < 0 || sy < 0 || sx + w > S64(src.width) || sy + h > S64(src.height))
      return;
   if (dstPoint.x < 0 || dstPoint.y < 0 || dstPoint.x + w > S64(width) || dstPoint.y + h > S64(height))
      return;
   const U64 rowBytes = U64(w) * bytesPerPixel;
   for (S64 row = 0; row < h; ++row)
      platformMemmove(pixelAddress(U32(dstPoint.x), U32(dstPoint.y + row)), src.pixelAddress(U32(sx), U32(sy + row)),
                      std::size_t(rowBytes));
}

//------------------------------------------------------------------------------

void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!pBits || numMipLevels == 0)
      return;
   // A single-level image is first reallocated with room for the chain, which keeps level 0. If
   // that fails the image is gone, as allocate has emptied it.
   if (numMipLevels == 1 && !allocate(width, height, true, internalFormat))
      return;

   HalveRoutine halve = nullptr;
   switch (internalFormat)
   {
   case RGB5551:
      halve = sMipRoutines.halve5551;
      break;
   case RGB:
      halve = sMipRoutines.halveRGB;
      break;
   case RGBA:
      halve = sMipRoutines.halveRGBA;
      break;
   case Palettized:
      halve = sMipRoutines.halvePalettized;
      break;
   default:
      break;
   }
   // Runs from large to small because a level is the source of the next one.
   if (halve)
      for (U32 i = 0; i + 1 < numMipLevels; ++i)
         halve(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));

   // Zeroes a one-pixel frame in the levels below the full image. This comes after the halving is
   // finished, so the zeros do not bleed into smaller levels.
   if (clearBorders)
   {
      for (U32 i = 1; i < numMipLevels; ++i)
      {
         const U32 w = getWidth(i), h = getHeight(i);
         U8* bits = getBits(i);
         // With a side under 3 pixels there is no interior, so the whole level is frame.
         if (w < 3 || h < 3)
         {
            platformMemset(bits, 0, getSurfaceSize(i));
            continue;
         }
         // A 4x4 RGB level has 12-byte rows: bytes 0 to 11 and 36 to 47 are cleared, then the
         // first and last 3 bytes of the two middle rows, which leaves a 2x2 interior.
         const U32 row = w * bytesPerPixel;
         platformMemset(bits, 0, row);
         platformMemset(bits + U64(h - 1) * row, 0, row);
         for (U32 y = 1; y + 1 < h; ++y)
         {
            platformMemset(bits + U64(y) * row, 0, bytesPerPixel);
            platformMemset(bits + U64(y) * row + row - bytesPerPixel, 0, bytesPerPixel);
         }
      }
   }
}

// Builds the chain, then fades the smaller levels toward mid-grey 128, so that the image's
// contrast fades out with level. Level 0 keeps its values.
void GBitmap::extrudeMipLevelsDetail()
{
   if (!pBits || numMipLevels == 0)
      return;
   if (numMipLevels == 1 && !allocate(width, height, true, internalFormat))
      return;

   // Each format is halved with its own pixel size, so a level never reads past
   // its neighbour's end.
   for (U32 i = 0; i + 1 < numMipLevels; ++i)
   {
      switch (bytesPerPixel)
      {
      case 1:
         halveBytes<1>(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));
         break;
      case 2:
         halveBytes<2>(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));
         break;
      case 4:
         halveBytes<4>(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));
         break;
      default:
         sMipRoutines.halveRGB(getBits(i), getBits(i + 1), getHeight(i), getWidth(i));
         break;
      }
   }

   // A separate pass after the halving: fading inside the first loop would feed faded values into
   // the next level and compound the effect.
   for (U32 i = 1; i + 1 < numMipLevels; ++i)
   {
      U8* bits = getBits(i);
      const U32 size = getSurfaceSize(i);
      // Halves the distance to 128 once per level: at level 2 the bias is 384, and 200 becomes
      // (200 + 384) >> 2 = 146, which is 128 + 72 / 4.
      const U32 bias = ((1u << i) - 1) * 128;
      for (U32 b = 0; b < size; ++b)
         bits[b] = U8((bits[b] + bias) >> i);
   }
   U8* last = getBits(numMipLevels - 1);
   const U32 lastSize = getSurfaceSize(numMipLevels - 1);
   // Sets up to three bytes to plain grey, so the fourth byte of a four-byte pixel keeps its
   // halved value. The size test covers levels shorter than three bytes.
   for (U32 b = 0; b < 3 && b < lastSize; ++b)
      last[b] = 128;
}

// Succeeds for the format already held and for RGB to RGB5551; other conversions return false and
// change nothing. The memory block keeps its size while byteSize shrinks.
bool GBitmap::setFormat(BitmapFormat format)
{
   if (format == internalFormat)
      return true;
   if (internalFormat != RGB || format != RGB5551)
      return false;

   // Packed in place, level by level: each new level starts at or before the old.
   U32 offset = 0;
   // Levels must go in ascending order, so that writing one cannot reach the unread pixels of the
   // next. For 4x4 RGB the offsets 0, 48, 60 become 0, 32, 40 and byteSize drops from 63 to 42.
   for (U32 i = 0; i < numMipLevels; ++i)
   {
      const U32 pixels = getWidth(i) * getHeight(i);
      sMipRoutines.packRGBto5551(pBits + mipLevelOffsets[i], reinterpret_cast<U16*>(pBits + offset), pixels);
      mipLevelOffsets[i] = offset;
      offset += pixels * 2;
   }
   internalFormat = RGB5551;
   bytesPerPixel = 2;
   byteSize = offset;
   return true;
}

namespace
{
// GL enumerants of the 16-bit upload formats.
constexpr U32 kGLRGB = 0x1907;
constexpr U32 kGLRGBA = 0x1908;
constexpr U32 kGLUnsignedShort4444 = 0x8033;
constexpr U32 kGLUnsignedShort565 = 0x8363;
} // namespace

// Converts one level into a new array and leaves the bitmap unchanged. The caller owns the result
// and frees it with delete[]. On a null return glFormat and glType are not set.
U16* GBitmap::make16BitLevel(U32 level, BitmapFormat sourceFormat, U32& glFormat, U32& glType) const
{
   if (!pBits || level >= numMipLevels || formatBytesPerPixel(sourceFormat) != bytesPerPixel)
      return nullptr;
   if (sourceFormat != RGB && sourceFormat != RGBA)
      return nullptr;
   const U32 pixels = getWidth(level) * getHeight(level);
   const U8* src = getBits(level);
   U16* out = new U16[pixels];
   if (sourceFormat == RGBA)
   {
      // Keeps the top four bits of a channel, red highest: (255, 128, 64, 255) becomes 0xF84F.
      for (U32 i = 0; i < pixels; ++i, src += 4)
         out[i] = U16(((src[0] >> 4) << 12) | ((src[1] >> 4) << 8) | ((src[2] >> 4) << 4) | (src[3] >> 4));
      glFormat = kGLRGBA;
      glType = kGLUnsignedShort4444;
   }
   else
   {
      // Green keeps six bits, red and blue five: (255, 128, 64) becomes 31, 32, 8 and packs to
      // 0xFC08.
      for (U32 i = 0; i < pixels; ++i, src += 3)
         out[i] = U16(((src[0] >> 3) << 11) | ((src[1] >> 2) << 5) | (src[2] >> 3));
      glFormat = kGLRGB;
      glType = kGLUnsignedShort565;
   }
   return out;
}

// Returns a single-level copy enlarged to power-of-two sides, owned by the caller. Null can mean
// that the sides already are powers of two, not just that the bitmap is empty or memory ran out. A
// 100x50 image becomes 128x64.
GBitmap* GBitmap::createPow2Copy() const
{
   const U32 w = getMax(width, 1u), h = getMax(height, 1u);
   U32 pw = 1, ph = 1;
   while (pw < w)
      pw <<= 1;
   while (ph < h)
      ph <<= 1;
   if (pw == w && ph == h)
      return nullptr;
   if (!pBits || width == 0 || height == 0)
      return nullptr;

   GBitmap* copy = new GBitmap;
   if (!copy->allocate(pw, ph, false, internalFormat))
   {
      delete copy;
      return nullptr;
   }
   const U32 bpp = bytesPerPixel;
   for (U32 y = 0; y < ph; ++y)
   {
      U8* dst = copy->getBits(0) + U64(y) * pw * bpp;
      // The row above is already padded to full width, so copying it whole fills the corner as
      // well; rows therefore have to be built from the top down.
      if (y >= height)
      {
         // Rows below the image repeat its last row.
         platformMemcpy(dst, dst - U64(pw) * bpp, U64(pw) * bpp);
         continue;
      }
      platformMemcpy(dst, pixelAddress(0, y), U64(width) * bpp);
      // Repeats the row's last pixel to the right, so filtering at the image's edge blends with
      // the same colour instead of the 0xFF fill.
      for (U32 x = width; x < pw; ++x)
         platformMemcpy(dst + U64(x) * bpp, dst + U64(width - 1) * bpp, bpp);
   }
   return copy;
}
