// The engine's own bitmap stream formats (DBM and BM8) and the per-extension
// resource constructors.
#include "console/console.h"
#include "dgl/bitmapInput.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "platform/platform.h"

namespace
{
// This number heads what writeDbm puts out, so it is part of the file layout.
constexpr U32 DbmVersion = 3;
// All levels of the largest image a reader accepts, at four bytes a pixel.
constexpr U64 MaxPixelBytes = U64(GBitmap::MaxPixels) * 4 * 4 / 3 + GBitmap::c_maxMipLevels * 4;
} // namespace

// The level count is checked first, because it bounds the loop over mipLevelOffsets, which has
// room for twelve entries. Sums are made in 64 bits, so a huge offset from a file cannot wrap
// round and pass. A 4x4 RGB image with two levels needs 48 bytes for level 0 and, with level 1 at
// offset 48, 2 x 2 x 3 = 12 more, so byteSize must be at least 60.
bool GBitmap::levelsFitData() const
{
   if (numMipLevels < 1 || numMipLevels > c_maxMipLevels || mipLevelOffsets[0] != 0)
      return false;
   for (U32 i = 0; i < numMipLevels; ++i)
      if (U64(mipLevelOffsets[i]) + U64(getWidth(i)) * getHeight(i) * bytesPerPixel > byteSize)
         return false;
   return true;
}

bool GBitmap::readDbm(Stream& stream)
{
   deleteImage();
   U32 version = 0, format = 0, size = 0;
   stream.read(&version);
   stream.read(&format);
   stream.read(&size);
   if (stream.getStatus() != Stream::StreamOk)
   {
      Con::printError("GBitmap::readDbm - truncated header.");
      return false;
   }
   // The size is held against the bytes left in the stream before memory is requested, so a false
   // header cannot cause a large allocation. The format must be in range before it is cast to the
   // enum below.
   if (format >= NumFormats || size == 0 || size > MaxPixelBytes || size > BitmapInput::bytesLeft(stream))
   {
      Con::printError("GBitmap::readDbm - corrupt header (format %u, %u bytes of pixels).", format, size);
      return false;
   }

   U8* bits = static_cast<U8*>(platformMalloc(size));
   if (!bits || !BitmapInput::readExact(stream, size, bits))
   {
      platformFree(bits);
      Con::printError("GBitmap::readDbm - truncated pixel data.");
      return false;
   }
   // The members take the buffer once it has been filled completely; until then a failure has just
   // the local pointer to free.
   pBits = bits;
   byteSize = size;
   internalFormat = BitmapFormat(format);
   // The pixel size comes from the format, not from the stream, and levelsFitData relies on it
   // below.
   bytesPerPixel = formatBytesPerPixel(internalFormat);

   stream.read(&width);
   stream.read(&height);
   stream.read(&numMipLevels);
   // DBM stores all twelve offsets whatever the level count, and writeDbm writes the same twelve.
   // Reading fewer would leave the stream short of the palette.
   for (U32 i = 0; i < c_maxMipLevels; ++i)
      stream.read(&mipLevelOffsets[i]);
   // The dimensions follow the pixels in the stream, so they can be checked only now, with the
   // buffer already attached; a failure therefore has to go through deleteImage.
   if (stream.getStatus() != Stream::StreamOk || !sizeWithinLimits(width, height) || !levelsFitData())
   {
      Con::printError("GBitmap::readDbm - corrupt level table (%ux%u, %u levels).", width, height, numMipLevels);
      deleteImage();
      return false;
   }

   if (internalFormat == Palettized)
   {
      GPalette* palette = new GPalette;
      if (!palette->read(stream))
      {
         delete palette;
         Con::printError("GBitmap::readDbm - truncated palette.");
         deleteImage();
         return false;
      }
      setPalette(palette);
   }
   return stream.getStatus() == Stream::StreamOk;
}

// The order of the writes is the file format and must stay in step with readDbm: version, format,
// size, pixels, width, height, level count, twelve offsets, then a palette for Palettized images.
bool GBitmap::writeDbm(Stream& stream) const
{
   stream.write(DbmVersion);
   stream.write(U32(internalFormat));
   stream.write(byteSize);
   stream.write(byteSize, pBits);
   stream.write(width);
   stream.write(height);
   stream.write(numMipLevels);
   for (U32 i = 0; i < c_maxMipLevels; ++i)
      stream.write(mipLevelOffsets[i]);
   if (internalFormat == Palettized)
   {
      // A palette bitmap without palette still writes a block, so that the file reads back.
      const GPalette empty;
      (pPalette ? pPalette : &empty)->write(stream);
   }
   return stream.getStatus() == Stream::StreamOk;
}

// Unlike DBM, this layout has the level table and the palette ahead of the pixels, so the whole
// header can be judged before the pixel buffer is allocated.
bool GBitmap::readBmp8(Stream& stream)
{
   deleteImage();
   U32 size = 0, levels = 0;
   stream.read(&size);
   stream.read(&width);
   stream.read(&height);
   stream.read(&bytesPerPixel);
   stream.read(&levels);
   if (stream.getStatus() != Stream::StreamOk || levels < 1 || levels > c_maxMipLevels)
   {
      Con::printError("GBitmap::readBmp8 - corrupt header (%u levels).", levels);
      deleteImage();
      return false;
   }
   internalFormat = Palettized;
   clearOffsets();
   numMipLevels = levels;
   // BM8 stores just as many offsets as there are levels, which is why the count had to be limited
   // to the table's size above.
   for (U32 i = 0; i < levels; ++i)
      stream.read(&mipLevelOffsets[i]);

   // The checks run against the header before anything is allocated.
   byteSize = size;
   // levelsFitData compares with the byteSize member, so the size from the header is lent to it
   // for this check. The dimensions are tested ahead of it in the chain.
   const bool sane = stream.getStatus() == Stream::StreamOk && bytesPerPixel == 1 && sizeWithinLimits(width, height) &&
                     size <= MaxPixelBytes && levelsFitData();
   // No pixels are held yet, so the size returns to zero until the buffer is attached at the end.
   byteSize = 0;
   if (!sane)
   {
      Con::printError("GBitmap::readBmp8 - corrupt level table (%ux%u, %u bytes a pixel, %u bytes).", width, height,
                      bytesPerPixel, size);
      deleteImage();
      return false;
   }

   GPalette* palette = new GPalette;
   if (!palette->read(stream))
   {
      delete palette;
      Con::printError("GBitmap::readBmp8 - truncated palette.");
      deleteImage();
      return false;
   }
   setPalette(palette);

   // This test waits until the palette has been read, since only then do the remaining bytes start
   // at the pixels.
   if (size > BitmapInput::bytesLeft(stream))
   {
      Con::printError("GBitmap::readBmp8 - truncated pixel data.");
      deleteImage();
      return false;
   }
   U8* bits = static_cast<U8*>(platformMalloc(size));
   if (!bits || !BitmapInput::readExact(stream, size, bits))
   {
      platformFree(bits);
      Con::printError("GBitmap::readBmp8 - truncated pixel data.");
      deleteImage();
      return false;
   }
   pBits = bits;
   byteSize = size;
   return stream.getStatus() == Stream::StreamOk;
}

// Keep the order in step with readBmp8, which accepts one byte a pixel and marks whatever it reads
// as Palettized.
bool GBitmap::writeBmp8(Stream& stream) const
{
   stream.write(byteSize);
   stream.write(width);
   stream.write(height);
   stream.write(bytesPerPixel);
   stream.write(numMipLevels);
   for (U32 i = 0; i < numMipLevels && i < c_maxMipLevels; ++i)
      stream.write(mipLevelOffsets[i]);
   const GPalette empty;
   (pPalette ? pPalette : &empty)->write(stream);
   stream.write(byteSize, pBits);
   return stream.getStatus() == Stream::StreamOk;
}

//------------------------------------------------------------------------------

namespace
{
// The reader comes in as a pointer to member, so the constructors below share one rule for a
// failed read.
GBitmap* constructWith(Stream& stream, bool (GBitmap::*reader)(Stream&))
{
   GBitmap* bitmap = new GBitmap;
   if ((bitmap->*reader)(stream))
      return bitmap;
   delete bitmap;
   return nullptr;
}
} // namespace

GBitmap* constructBitmapJPEG(Stream& stream) { return constructWith(stream, &GBitmap::decodeJpeg); }
GBitmap* constructBitmapPNG(Stream& stream) { return constructWith(stream, &GBitmap::decodePng); }
GBitmap* constructBitmapGIF(Stream& stream) { return constructWith(stream, &GBitmap::decodeGif); }
GBitmap* constructBitmapBMP(Stream& stream) { return constructWith(stream, &GBitmap::decodeBmp); }
GBitmap* constructBitmapBM8(Stream& stream) { return constructWith(stream, &GBitmap::readBmp8); }
GBitmap* constructBitmapDBM(Stream& stream) { return constructWith(stream, &GBitmap::readDbm); }
