// Uncompressed 8- and 24-bit BMP files.
#include "console/console.h"
#include "dgl/bitmapInput.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "platform/platform.h"

namespace
{
// Converts between BMP files and bitmaps held as tightly packed rows, top row first, with red
// before blue. Both directions therefore turn the row order round, swap red and blue, and handle
// the padding that brings file rows to a multiple of four bytes. The decoder checks the header
// values and the amount of data left before it allocates pixels, and rejected input goes through
// failBmp. The encoder writes the headers, the optional colour table and then the rows, and asks
// the stream once at the end whether it all succeeded.
constexpr U32 FileHeaderSize = 14;
// The eleven fields read from infoSize to colorsImportant take 4 + 4 + 4 + 2 + 2 + 6 * 4 = 40
// bytes, so whatever infoSize holds beyond this is still unread.
constexpr U32 InfoHeaderSize = 40;

// Rounds a row up to a multiple of four: 5 pixels of 3 bytes give 15 and become 16, while 4 pixels
// give 12 and stay 12. The sum is 32-bit, so the width must be within limits first.
inline U32 paddedRowBytes(U32 width, U32 bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3u; }

// Clears the bitmap as well as reporting. A palette not yet handed to the bitmap is out of its
// reach, so decodeBmp deletes that itself.
bool failBmp(GBitmap& bitmap, const char* what)
{
   Con::printError("GBitmap::decodeBmp - %s", what);
   bitmap.deleteImage();
   return false;
}
} // namespace

bool GBitmap::decodeBmp(Stream& stream)
{
   deleteImage();

   U16 type = 0, reserved1 = 0, reserved2 = 0;
   U32 fileSize = 0, dataOffset = 0;
   stream.read(&type);
   stream.read(&fileSize);
   stream.read(&reserved1);
   stream.read(&reserved2);
   stream.read(&dataOffset);

   U32 infoSize = 0, compression = 0, imageSize = 0, xResolution = 0, yResolution = 0, colorsUsed = 0,
       colorsImportant = 0;
   S32 infoWidth = 0, infoHeight = 0;
   U16 planes = 0, bitCount = 0;
   stream.read(&infoSize);
   stream.read(&infoWidth);
   stream.read(&infoHeight);
   stream.read(&planes);
   stream.read(&bitCount);
   stream.read(&compression);
   stream.read(&imageSize);
   stream.read(&xResolution);
   stream.read(&yResolution);
   stream.read(&colorsUsed);
   stream.read(&colorsImportant);
   // One check covers all the header reads above, and none of their values is used before it.
   if (stream.getStatus() != Stream::StreamOk)
      return failBmp(*this, "truncated header");

   // The lower bound keeps the subtraction below from wrapping, and the upper one limits how much
   // is skipped.
   if (infoSize < InfoHeaderSize || infoSize > 1024)
      return failBmp(*this, "unsupported information header");
   if (compression != 0)
      return failBmp(*this, "compressed files are not supported");
   if (bitCount != 8 && bitCount != 24)
      return failBmp(*this, "only 8- and 24-bit files are supported");
   // The signs are tested before the casts, as a height of -1 would become 4294967295. Files that
   // mark top-down rows with a negative height are refused here.
   if (infoWidth <= 0 || infoHeight <= 0 || !sizeWithinLimits(U32(infoWidth), U32(infoHeight)))
      return failBmp(*this, "bad image size");
   // Keeps count * 4 within the fixed table read below.
   if (bitCount == 8 && colorsUsed > GPalette::NumColors)
      return failBmp(*this, "more colours than a palette holds");

   // A longer information header (later versions) is skipped up to the colour table.
   for (U32 skip = infoSize - InfoHeaderSize; skip > 0;)
   {
      U8 scratch[64];
      // A 124-byte information header leaves 84 bytes to skip, taken as 64 and then 20.
      const U32 take = getMin(skip, U32(sizeof(scratch)));
      if (!BitmapInput::readExact(stream, take, scratch))
         return failBmp(*this, "truncated header");
      skip -= take;
   }

   GPalette* palette = nullptr;
   BitmapFormat format = RGB;
   if (bitCount == 8)
   {
      format = Palettized;
      // A count of 0 in the file stands for a full table.
      const U32 count = colorsUsed ? colorsUsed : U32(GPalette::NumColors);
      U8 table[GPalette::NumColors * 4];
      if (!BitmapInput::readExact(stream, count * 4, table))
         return failBmp(*this, "truncated colour table");
      palette = new GPalette;
      for (U32 i = 0; i < GPalette::NumColors; ++i)
      {
         // Entries past the file's colour count are black.
         if (i < count)
            palette->colors[i].set(table[i * 4 + 2], table[i * 4 + 1], table[i * 4 + 0], 255);
         else
            palette->colors[i].set(0, 0, 0, 255);
      }
   }

   const U32 w = U32(infoWidth), h = U32(infoHeight);
   const U32 bpp = formatBytesPerPixel(format);
   const U32 rowBytes = paddedRowBytes(w, bpp);
   // The product is 64-bit so that it cannot wrap, and it is checked before allocation so that a
   // short file cannot claim a large image. A stream without a position reports U32_MAX here, and
   // the row reads then catch the shortage.
   if (U64(rowBytes) * h > BitmapInput::bytesLeft(stream))
   {
      delete palette;
      return failBmp(*this, "truncated pixel data");
   }
   if (!allocate(w, h, false, format))
   {
      delete palette;
      return failBmp(*this, "out of memory");
   }
   // From here on the palette is the bitmap's, so the later failure path does not delete it.
   setPalette(palette);

   U8 padding[4];
   const U32 dataBytes = w * bpp;
   for (U32 row = 0; row < h; ++row)
   {
      // The file starts with the bottom row: with h = 3, file row 0 lands in image row 2. Rows in
      // memory have no padding, hence dataBytes and not rowBytes.
      U8* dst = getBits(0) + U64(h - 1 - row) * dataBytes;
      if (!BitmapInput::readExact(stream, dataBytes, dst) ||
          !BitmapInput::readExact(stream, rowBytes - dataBytes, padding))
         return failBmp(*this, "truncated pixel data");
   }

   if (format == RGB)
   {
      U8* p = getBits(0);
      for (U64 i = 0, n = U64(w) * h; i < n; ++i, p += 3)
      {
         const U8 blue = p[0];
         p[0] = p[2];
         p[2] = blue;
      }
   }
   return stream.getStatus() == Stream::StreamOk;
}

bool GBitmap::encodeBmp(Stream& stream) const
{
   if ((internalFormat != Palettized && internalFormat != RGB) || !pBits || width == 0 || height == 0)
      return false;

   const bool paletted = internalFormat == Palettized;
   const U32 paletteBytes = paletted ? GPalette::NumColors * 4 : 0;
   const U32 rowBytes = paddedRowBytes(width, bytesPerPixel);
   // For 24-bit files this is 14 + 40 = 54; paletted ones add four bytes for each palette entry.
   const U32 dataOffset = FileHeaderSize + InfoHeaderSize + paletteBytes;
   const U32 imageSize = rowBytes * height;

   // The value is 0x4D42, whose low byte is the 'B' that opens the file.
   stream.write(U16('B' | ('M' << 8)));
   stream.write(U32(dataOffset + imageSize));
   stream.write(U16(0));
   stream.write(U16(0));
   stream.write(dataOffset);

   stream.write(InfoHeaderSize);
   stream.write(S32(width));
   stream.write(S32(height));
   stream.write(U16(1));
   stream.write(U16(paletted ? 8 : 24));
   stream.write(U32(0));
   stream.write(imageSize);
   stream.write(U32(0));
   stream.write(U32(0));
   stream.write(U32(0));
   stream.write(U32(0));

   if (paletted)
   {
      for (U32 i = 0; i < GPalette::NumColors; ++i)
      {
         // Without a palette the table is still written, all black, because dataOffset already
         // counts it.
         const ColorI c = pPalette ? pPalette->colors[i] : ColorI(0, 0, 0);
         const U8 entry[4] = {c.blue, c.green, c.red, 0};
         stream.write(U32(sizeof(entry)), entry);
      }
   }

   const U8 zeros[4] = {0, 0, 0, 0};
   U8* row = static_cast<U8*>(platformMalloc(rowBytes));
   if (!row)
      return false;
   for (U32 y = 0; y < height; ++y)
   {
      const U8* src = getBits(0) + U64(height - 1 - y) * width * bytesPerPixel;
      if (paletted)
         platformMemcpy(row, src, width);
      else
         for (U32 x = 0; x < width; ++x)
         {
            row[x * 3 + 0] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3 + 0];
         }
      // Pads with 0 to 3 zero bytes; a row of 15 data bytes gets one.
      platformMemcpy(row + width * bytesPerPixel, zeros, rowBytes - width * bytesPerPixel);
      stream.write(rowBytes, row);
   }
   platformFree(row);
   return stream.getStatus() == Stream::StreamOk;
}
