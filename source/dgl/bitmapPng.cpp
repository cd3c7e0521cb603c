// PNG files through libpng. Errors long-jump out of the library back to the
// call that started the read or write; nothing between holds a destructor.
#include <png.h>

#include "console/console.h"
#include "core/memStream.h"
#include "dgl/bitmapInput.h"
#include "dgl/gBitmap.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"

namespace
{
// The stream the library's callbacks read from or write to; one image at a time.
Stream* sCurrentStream = nullptr;

// Also the length of sRowPointers, so readPngImage has to turn down taller images before it fills
// the table.
constexpr U32 MaxReadRows = 2048;
png_bytep sRowPointers[MaxReadRows];

// canWritePng compares with less-than, so 4095 rows is the tallest image written.
constexpr U32 MaxWriteRows = 4096;
constexpr U32 SearchBufferSize = 4 << 20;

// Errors report through the console unless a search pass is trying sizes.
struct PngErrorReport
{
   bool quiet = false;
};

// libpng requires that an error function does not return. The jump lands at the setjmp in
// readPngImage or writePngImage, which frees the structs and answers false.
void pngErrorFn(png_structp png, png_const_charp message)
{
   const PngErrorReport* report = static_cast<const PngErrorReport*>(png_get_error_ptr(png));
   if (!report || !report->quiet)
      Con::printError("Error reading PNG file:\n %s", message);
   png_longjmp(png, 1);
}

// An empty function rather than null, because libpng prints warnings to stderr when it has no
// handler.
void pngWarningFn(png_structp, png_const_charp) {}

// The library's memory comes from the frame allocator; the caller restores the
// water mark. A request the buffer cannot hold gets null, which libpng reports
// as an error instead of the allocator's fatal assert.
png_voidp pngMallocFn(png_structp, png_alloc_size_t size)
{
   // Rounds the water mark up to the alignment, which must be a power of two for the mask to work.
   // With an alignment of 16, a mark of 20 gives (20 + 15) & ~15 = 32. The sum is done in 64 bits
   // so that it cannot wrap near the top of the 32-bit range.
   const U64 start =
       (U64(FrameAllocator::getWaterMark()) + FrameAllocator::Alignment - 1) & ~U64(FrameAllocator::Alignment - 1);
   if (size == 0 || start + size > FrameAllocator::getSize())
      return nullptr;
   return FrameAllocator::alloc(U32(size));
}

// Single blocks are not given back; decodePng and writePngOnce drop everything at once with the
// water mark. Memory that libpng frees and asks for again within one image therefore adds up.
void pngFreeFn(png_structp, png_voidp) {}

void pngReadFn(png_structp png, png_bytep data, size_t length)
{
   // The stream takes a 32-bit count, so a longer request is an error. png_error does not return,
   // so libpng never goes on with a partly filled buffer.
   if (!sCurrentStream || length > U32_MAX || !BitmapInput::readExact(*sCurrentStream, U32(length), data))
      png_error(png, "Read Error");
}

void pngWriteFn(png_structp png, png_bytep data, size_t length)
{
   if (!sCurrentStream || length > U32_MAX || !sCurrentStream->write(U32(length), data))
      png_error(png, "Write Error");
}

// Passed because libpng would otherwise fall back on its own flush, which expects a stdio file.
void pngFlushFn(png_structp) {}

// Everything the read does inside the library, below the long-jump target.
bool readPngImage(GBitmap& bitmap, Stream& stream)
{
   PngErrorReport report;
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &report, pngErrorFn, pngWarningFn, nullptr,
                                              pngMallocFn, pngFreeFn);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   png_infop endInfo = png_create_info_struct(png);
   if (!info || !endInfo)
   {
      // No jump target exists yet, so a failed creation is undone by hand; libpng is passed only
      // the info structs that were made.
      png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
      return false;
   }

   sCurrentStream = &stream;
   // Must come before the read calls below, whose errors jump here. The pointers were set before
   // setjmp and not changed since, so they still hold their values after the jump.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_read_struct(&png, &info, &endInfo);
      bitmap.deleteImage();
      return false;
   }

   png_set_read_fn(png, nullptr, pngReadFn);
   // decodePng has already taken the eight signature bytes from the stream, so libpng must not
   // look for them again.
   png_set_sig_bytes(png, 8);
   png_set_user_limits(png, GBitmap::MaxDimension, GBitmap::MaxDimension);
   png_read_info(png, info);
   bitmap.deleteImage();

   png_uint_32 width = 0, height = 0;
   int bitDepth = 0, colorType = 0;
   png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

   if (bitDepth == 16)
      png_set_strip_16(png);
   bool transparent = false;
   // Transparency given as a key colour or as palette alphas becomes a real alpha channel, which
   // decides the format chosen below.
   if (png_get_valid(png, info, PNG_INFO_tRNS))
   {
      png_set_expand(png);
      transparent = true;
   }

   GBitmap::BitmapFormat format = GBitmap::RGB;
   switch (colorType)
   {
   case PNG_COLOR_TYPE_GRAY:
      png_set_expand(png);
      if (transparent)
      {
         // The transparency adds an alpha byte that the one-byte format cannot hold.
         png_set_gray_to_rgb(png);
         format = GBitmap::RGBA;
      }
      else
         format = GBitmap::Alpha;
      break;
   case PNG_COLOR_TYPE_RGB:
   case PNG_COLOR_TYPE_PALETTE:
      png_set_expand(png);
      format = transparent ? GBitmap::RGBA : GBitmap::RGB;
      break;
   case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_expand(png);
      png_set_gray_to_rgb(png);
      format = GBitmap::RGBA;
      break;
   case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_expand(png);
      format = GBitmap::RGBA;
      break;
   default:
      format = GBitmap::RGB;
      break;
   }
   png_set_interlace_handling(png);
   // Applies the transformations requested above to the info struct; png_get_rowbytes would
   // otherwise give the row size in the file.
   png_read_update_info(png, info);

   if (height > MaxReadRows)
   {
      Con::printError("Error, cannot load pngs taller than 2048 pixels!");
      png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   const size_t rowBytes = png_get_rowbytes(png, info);
   // libpng writes rowBytes into each row, so a mismatch with the chosen format would run over the
   // bitmap. A 100-pixel RGBA row must be exactly 400 bytes.
   if (!GBitmap::sizeWithinLimits(width, height) || rowBytes != size_t(width) * GBitmap::formatBytesPerPixel(format))
   {
      Con::printError("Error reading PNG file:\n unsupported size or layout (%ux%u)", U32(width), U32(height));
      png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   if (!bitmap.allocate(width, height, false, format))
   {
      png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   for (U32 i = 0; i < height; ++i)
      sRowPointers[i] = bitmap.getBits(0) + i * rowBytes;
   png_read_image(png, sRowPointers);
   // Reads the chunks after the pixels up to the end of the PNG data; an error there still
   // discards the image through the jump.
   png_read_end(png, endInfo);
   png_destroy_read_struct(&png, &info, &endInfo);
   return true;
}

struct PngWriteSettings
{
   int level;
   int strategy;
   int filters;
};

bool writePngImage(const GBitmap& bitmap, Stream& stream, const PngWriteSettings& settings, bool quiet)
{
   PngErrorReport report;
   report.quiet = quiet;
   png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &report, pngErrorFn, pngWarningFn, nullptr,
                                               pngMallocFn, pngFreeFn);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }

   sCurrentStream = &stream;
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return false;
   }

   png_set_write_fn(png, nullptr, pngWriteFn, pngFlushFn);
   png_set_compression_strategy(png, settings.strategy);
   png_set_compression_window_bits(png, 15);
   png_set_compression_level(png, settings.level);
   png_set_filter(png, 0, settings.filters);

   int colorType = PNG_COLOR_TYPE_RGB;
   if (bitmap.internalFormat == GBitmap::RGBA)
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
   else if (bitmap.internalFormat == GBitmap::Alpha)
      colorType = PNG_COLOR_TYPE_GRAY;
   // Alpha goes out as 8-bit grey, which readPngImage turns back into Alpha; the three formats let
   // through by canWritePng thus survive a round trip.
   png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   const U32 rowBytes = bitmap.width * bitmap.bytesPerPixel;
   for (U32 y = 0; y < bitmap.height; ++y)
      png_write_row(png, const_cast<png_bytep>(bitmap.getBits(0) + U64(y) * rowBytes));
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   return true;
}

// One write with the frame memory it used given back afterwards.
bool writePngOnce(const GBitmap& bitmap, Stream& stream, const PngWriteSettings& settings, bool quiet = false)
{
   const U32 mark = FrameAllocator::getWaterMark();
   const bool ok = writePngImage(bitmap, stream, settings, quiet);
   // An error inside libpng ends as a normal return of false, so this clean-up runs on failure as
   // well.
   sCurrentStream = nullptr;
   FrameAllocator::setWaterMark(mark);
   return ok;
}

bool canWritePng(const GBitmap& bitmap)
{
   const GBitmap::BitmapFormat format = bitmap.internalFormat;
   return bitmap.pBits && bitmap.width > 0 && bitmap.height > 0 && bitmap.height < MaxWriteRows &&
          (format == GBitmap::RGB || format == GBitmap::RGBA || format == GBitmap::Alpha);
}
} // namespace

bool GBitmap::decodePng(Stream& stream)
{
   U8 signature[8];
   if (!BitmapInput::readExact(stream, sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)))
   {
      Con::printError("Error reading PNG file:\n not a PNG file");
      return false;
   }
   const U32 mark = FrameAllocator::getWaterMark();
   const bool ok = readPngImage(*this, stream);
   sCurrentStream = nullptr;
   FrameAllocator::setWaterMark(mark);
   return ok;
}

bool GBitmap::encodePng(Stream& stream, bool searchSmallest) const
{
   if (!canWritePng(*this))
      return false;

   // Used as it stands without a search, when the buffer cannot be had, or when no trial succeeds.
   PngWriteSettings best = {6, 0, PNG_ALL_FILTERS};
   if (searchSmallest)
   {
      static const int filterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                                       PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
      U8* buffer = static_cast<U8*>(platformMalloc(SearchBufferSize));
      if (buffer)
      {
         MemStream memory(SearchBufferSize, buffer);
         U32 smallest = U32_MAX;
         // Tries 10 levels, 2 strategies and 6 filter sets, 120 full compressions of the image,
         // each starting again at the front of the same buffer.
         for (int level = 0; level <= 9; ++level)
            for (int strategy = 0; strategy <= 1; ++strategy)
               for (int filters : filterSets)
               {
                  memory.setPosition(0);
                  const PngWriteSettings trial = {level, strategy, filters};
                  // The position after a write from 0 is the size of the output. A trial that
                  // fails is skipped silently, and of equal sizes the first one wins.
                  if (writePngOnce(*this, memory, trial, true) && memory.getPosition() < smallest)
                  {
                     smallest = memory.getPosition();
                     best = trial;
                  }
               }
         platformFree(buffer);
      }
   }
   return writePngOnce(*this, stream, best);
}

bool GBitmap::writePngRaw(Stream& stream) const
{
   if (!canWritePng(*this))
      return false;
   // Level 0 without filters stores the pixels uncompressed, trading size for speed.
   return writePngOnce(*this, stream, {0, 0, PNG_FILTER_NONE});
}
