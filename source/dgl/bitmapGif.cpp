// GIF files through giflib: the first image of a file, placed on its logical screen.
#include <gif_lib.h>

#include "console/console.h"
#include "dgl/bitmapInput.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// Decodes the first image of a GIF file into a bitmap the size of the logical screen. giflib pulls
// its bytes through gifReadFn, which finds the stream in UserData and may deliver fewer than asked
// for. decodeGif skips extension records up to the first image, reads all its colour indices into
// a buffer, and then maps them through the colour map while clipping to the screen. Once the file
// is open, each way out closes the handle, with failures going through failGif.
int gifReadFn(GifFileType* gif, GifByteType* buffer, int length)
{
   if (length <= 0)
      return 0;
   return int(BitmapInput::readSome(*static_cast<Stream*>(gif->UserData), U32(length), buffer));
}

// Frees only the giflib handle, so the index buffer and a bitmap already allocated must be
// released before the call. The handle must not be used afterwards.
bool failGif(GifFileType* gif, const char* what)
{
   Con::printError("GBitmap::decodeGif - %s", what);
   int error = 0;
   DGifCloseFile(gif, &error);
   return false;
}

// File row of each image row: an interlaced image stores rows 0, 8, 16...,
// then 4, 12..., then 2, 6..., then 1, 3....
U32 interlacedFileRow(U32 imageRow, U32 height)
{
   static const U32 starts[4] = {0, 4, 2, 1};
   static const U32 steps[4] = {8, 8, 4, 2};
   // Counts the rows stored by earlier passes. With height 10 and image row 6, pass 0 adds 2 rows
   // (0 and 8), pass 1 adds 1 (row 4), and pass 2 matches with (6 - 2) / 4 = 1, giving file row 4.
   U32 fileRow = 0;
   for (U32 pass = 0; pass < 4; ++pass)
   {
      if (imageRow >= starts[pass] && (imageRow - starts[pass]) % steps[pass] == 0)
         return fileRow + (imageRow - starts[pass]) / steps[pass];
      // The division rounds up, because a partly filled step still stores a row. The test above it
      // keeps the subtraction from wrapping in images too short for this pass.
      if (height > starts[pass])
         fileRow += (height - starts[pass] + steps[pass] - 1) / steps[pass];
   }
   // Not reached in practice, since the four passes together cover every row number.
   return imageRow;
}
} // namespace

bool GBitmap::decodeGif(Stream& stream)
{
   deleteImage();
   int error = 0;
   GifFileType* gif = DGifOpen(&stream, gifReadFn, &error);
   if (!gif)
   {
      Con::printError("GBitmap::decodeGif - %s", GifErrorString(error));
      return false;
   }

   for (;;)
   {
      GifRecordType record;
      if (DGifGetRecordType(gif, &record) == GIF_ERROR)
         return failGif(gif, GifErrorString(gif->Error));

      if (record == EXTENSION_RECORD_TYPE)
      {
         int code = 0;
         GifByteType* extension = nullptr;
         if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR)
            return failGif(gif, GifErrorString(gif->Error));
         // All sub-blocks have to be consumed, or the next record type would be read from the
         // middle of the extension.
         while (extension)
            if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR)
               return failGif(gif, GifErrorString(gif->Error));
         continue;
      }
      // The record that ends the file also arrives here when no image came before it.
      if (record != IMAGE_DESC_RECORD_TYPE)
         return failGif(gif, "no image in the file");

      if (DGifGetImageDesc(gif) == GIF_ERROR)
         return failGif(gif, GifErrorString(gif->Error));

      const U32 screenWidth = U32(gif->SWidth), screenHeight = U32(gif->SHeight);
      if (gif->SWidth <= 0 || gif->SHeight <= 0 || !sizeWithinLimits(screenWidth, screenHeight))
         return failGif(gif, "bad logical screen size");
      const GifImageDesc& desc = gif->Image;
      // A missing width or height falls back to that of the screen.
      const U32 imageWidth = desc.Width > 0 ? U32(desc.Width) : screenWidth;
      const U32 imageHeight = desc.Height > 0 ? U32(desc.Height) : screenHeight;
      if (desc.Left < 0 || desc.Top < 0 || !sizeWithinLimits(imageWidth, imageHeight))
         return failGif(gif, "bad image rectangle");

      // An image's own colour map takes precedence over the one shared by the file.
      const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
      if (!map || !map->Colors || map->ColorCount <= 0)
         return failGif(gif, "no colour map");

      // A background index other than 0 is treated as the transparent colour and calls for an
      // alpha channel; with index 0 the image is opaque RGB.
      const BitmapFormat format = gif->SBackGroundColor != 0 ? RGBA : RGB;
      const U32 pixelCount = imageWidth * imageHeight;
      GifPixelType* indices = static_cast<GifPixelType*>(platformMalloc(pixelCount));
      if (!indices || !allocate(screenWidth, screenHeight, false, format))
      {
         platformFree(indices);
         deleteImage();
         return failGif(gif, "out of memory");
      }
      // A single call fetches every pixel of the image, still in file order; interlacing is undone
      // below when each row is looked up.
      if (DGifGetLine(gif, indices, int(pixelCount)) == GIF_ERROR)
      {
         platformFree(indices);
         deleteImage();
         return failGif(gif, GifErrorString(gif->Error));
      }

      // The image rectangle is clipped to the screen; pixels outside it keep the fill.
      const U32 colorCount = U32(map->ColorCount);
      const U32 background = U32(gif->SBackGroundColor);
      const U32 left = U32(desc.Left), top = U32(desc.Top);
      bool badIndex = false;
      for (U32 row = 0; row < imageHeight && !badIndex; ++row)
      {
         const U32 y = top + row;
         if (y >= screenHeight)
            break;
         const U32 fileRow = desc.Interlace ? interlacedFileRow(row, imageHeight) : row;
         const GifPixelType* line = indices + U64(fileRow) * imageWidth;
         for (U32 column = 0; column < imageWidth; ++column)
         {
            const U32 x = left + column;
            if (x >= screenWidth)
               break;
            const U32 index = line[column];
            U8* p = pixelAddress(x, y);
            // Tested before the range check, so a background index beyond the colour map still
            // yields a transparent pixel and not an error.
            if (format == RGBA && index == background)
            {
               p[0] = p[1] = p[2] = p[3] = 0;
               continue;
            }
            if (index >= colorCount)
            {
               // The break leaves only this row; the flag ends the outer loop and makes the code
               // below drop the half-filled bitmap.
               badIndex = true;
               break;
            }
            const GifColorType& c = map->Colors[index];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            if (format == RGBA)
               p[3] = 255;
         }
      }
      platformFree(indices);
      if (badIndex)
      {
         deleteImage();
         return failGif(gif, "pixel index outside the colour map");
      }
      DGifCloseFile(gif, &error);
      return true;
   }
}
