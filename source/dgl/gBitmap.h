#pragma once
// The engine's image in memory: level 0 and, optionally, its chain of mip
// levels in one buffer, in one of eight pixel formats, with an optional palette.
#include "core/resManager.h"
#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class GPalette;
class Stream;

class GBitmap : public ResourceInstance
{
 public:
   enum BitmapFormat : U32
   {
      Palettized = 0,
      Intensity = 1,
      RGB = 2,
      RGBA = 3,
      Alpha = 4,
      RGB16 = 5,
      RGB5551 = 6,
      Luminance = 7,
      NumFormats = 8
   };

   enum Constants : U32
   {
      c_maxMipLevels = 12,
      /// Largest side and pixel count that a reader accepts from a file.
      MaxDimension = 16384,
      MaxPixels = 4096 * 4096,
   };

   BitmapFormat internalFormat = RGB;
   U8* pBits = nullptr;
   U32 byteSize = 0;
   U32 width = 0;
   U32 height = 0;
   U32 bytesPerPixel = 3;
   U32 numMipLevels = 0;
   U32 mipLevelOffsets[c_maxMipLevels];
   bool upload16Bit = false;
   GPalette* pPalette = nullptr;

   GBitmap();
   GBitmap(const GBitmap& other);
   GBitmap(U32 inWidth, U32 inHeight, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   virtual ~GBitmap();
   GBitmap& operator=(const GBitmap&) = delete;

   /// Bytes per pixel of a format.
   static U32 formatBytesPerPixel(BitmapFormat format);
   /// True when the size lies within the limits a reader accepts.
   static bool sizeWithinLimits(U64 inWidth, U64 inHeight);

   /// Sizes the buffer for the image (and its levels); the old bytes survive at
   /// the start of the new buffer. False, with the bitmap left empty, when the
   /// size cannot be held.
   bool allocate(U32 inWidth, U32 inHeight, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   void deleteImage();
   void setPalette(GPalette* palette);

   BitmapFormat getFormat() const { return internalFormat; }
   U32 getNumMipLevels() const { return numMipLevels; }
   U32 getBytesPerPixel() const { return bytesPerPixel; }
   U32 getWidth(U32 level = 0) const { return getMax(width >> level, 1u); }
   U32 getHeight(U32 level = 0) const { return getMax(height >> level, 1u); }
   U8* getBits(U32 level = 0) { return pBits + mipLevelOffsets[level]; }
   const U8* getBits(U32 level = 0) const { return pBits + mipLevelOffsets[level]; }
   U8* pixelAddress(U32 x, U32 y, U32 level = 0)
   {
      return getBits(level) + (U64(x) + U64(y) * getWidth(level)) * bytesPerPixel;
   }
   const U8* pixelAddress(U32 x, U32 y, U32 level = 0) const
   {
      return getBits(level) + (U64(x) + U64(y) * getWidth(level)) * bytesPerPixel;
   }
   /// Size in bytes of one level.
   U32 getSurfaceSize(U32 level) const { return getWidth(level) * getHeight(level) * bytesPerPixel; }

   bool readPixel(U32 x, U32 y, ColorI& color) const;
   bool writePixel(U32 x, U32 y, const ColorI& color);
   bool readPixelBGR(U32 x, U32 y, ColorI& color) const;
   bool writePixelBGR(U32 x, U32 y, const ColorI& color);
   /// Copies a rectangle of level 0 of a bitmap of the same format; invalid
   /// requests are ignored.
   void copyRect(const GBitmap& src, const RectI& srcRect, const Point2I& dstPoint);

   void extrudeMipLevels(bool clearBorders = false);
   void extrudeMipLevelsDetail();
   bool setFormat(BitmapFormat format);
   /// A new 16-bit copy of one level (RGB to 5-6-5, RGBA to 4-4-4-4) for the
   /// texture upload, freed by the caller with delete[]; null for other formats.
   U16* make16BitLevel(U32 level, BitmapFormat sourceFormat, U32& glFormat, U32& glType) const;
   /// Level 0 padded to powers of two; null when it already is.
   GBitmap* createPow2Copy() const;

   bool readDbm(Stream& stream);
   bool writeDbm(Stream& stream) const;
   bool readBmp8(Stream& stream);
   bool writeBmp8(Stream& stream) const;

   bool decodePng(Stream& stream);
   bool encodePng(Stream& stream, bool searchSmallest = false) const;
   bool writePngRaw(Stream& stream) const;
   bool decodeJpeg(Stream& stream);
   bool encodeJpeg(Stream& stream) const;
   bool decodeGif(Stream& stream);
   bool decodeBmp(Stream& stream);
   bool encodeBmp(Stream& stream) const;

   /// A new bitmap, owned by the caller, from the first file the resource
   /// manager knows among the path and the path with ".jpg", ".png", ".gif" or
   /// ".bmp" appended, trying again one folder up (a/b/file, then a/file) while
   /// the path has two '/'; null when none is known or it cannot be read.
   static GBitmap* load(const char* path);

   /// Quality of every JPEG write, 90 until changed.
   static S32 sJpegQuality;

   /// The replaceable routines that build mip levels; the processor set-up may
   /// install its own for entries 0, 1 and 4.
   typedef void (*HalveRoutine)(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
   typedef void (*PackRoutine)(const U8* rgb, U16* out, U32 pixelCount);
   struct MipRoutines
   {
      HalveRoutine halve5551;
      HalveRoutine halveRGB;
      HalveRoutine halveRGBA;
      HalveRoutine halvePalettized;
      PackRoutine packRGBto5551;
   };
   static MipRoutines sMipRoutines;
   /// The portable routines, which the table holds until replaced.
   static const MipRoutines smPortableMipRoutines;

 private:
   void clearOffsets();
   /// True when every level present lies inside the pixel data.
   bool levelsFitData() const;
};

/// Resource constructors by extension: each reads a new bitmap from an open
/// stream, or returns null after deleting it when the reader fails.
GBitmap* constructBitmapJPEG(Stream& stream);
GBitmap* constructBitmapPNG(Stream& stream);
GBitmap* constructBitmapGIF(Stream& stream);
GBitmap* constructBitmapBMP(Stream& stream);
GBitmap* constructBitmapBM8(Stream& stream);
GBitmap* constructBitmapDBM(Stream& stream);
