/*
 * Turns a PNG file into a JPEG and, when it has an alpha channel, a second JPEG with the alpha as
 * grey. convertPngToJpeg decodes the file, splits RGBA into two bitmaps and passes them to
 * writeJpeg, colour first. The png2jpg console function picks the paths and calls it with an
 * output name, which sends the writes through the resource manager. The JPEG quality travels in
 * the static GBitmap::sJpegQuality, so it has to be set before each write.
 */
#include "dgl/bitmapPng2Jpg.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// The path with its first ".png" (or, without one, its end) replaced by the suffix.
std::string replacePngExtension(const char* path, const char* suffix)
{
   // The search is case-sensitive: "wall.png" gives "wall.jpg" or "wall.alpha.jpg", while
   // "wall.PNG" gives "wall.PNG.jpg".
   std::string name(path);
   const std::string::size_type at = name.find(".png");
   if (at == std::string::npos)
      return name + suffix;
   return name.substr(0, at) + suffix + name.substr(at + 4);
}

bool writeJpeg(const GBitmap& bitmap, const std::string& path, const char* failure, bool throughResources)
{
   FileStream stream;
   const bool opened = throughResources ? ResourceManager && ResourceManager->openFileForWrite(stream, path.c_str())
                                        : stream.open(path.c_str(), FileStream::Write);
   if (!opened)
   {
      Con::printError("Error: unable to open file: %s for writing\n", path.c_str());
      return false;
   }
   const bool ok = bitmap.encodeJpeg(stream);
   // Closed before the result is looked at, so that a failed encode does not leave the file open.
   stream.close();
   if (!ok)
      Con::printError("%s", failure);
   return ok;
}
} // namespace

S32 convertPngToJpeg(const char* file, S32 quality, const char* output)
{
   GBitmap::sJpegQuality = quality;
   Con::printMessage("Converting file: %s", file);

   const std::string jpgName = replacePngExtension(output ? output : file, ".jpg");
   const std::string alphaName = replacePngExtension(output ? output : file, ".alpha.jpg");

   GBitmap image;
   {
      FileStream stream;
      if (!stream.open(file, FileStream::Read))
      {
         Con::printError("Error: unable to open file: %s for reading\n", file);
         return -1;
      }
      const bool ok = image.decodePng(stream);
      stream.close();
      if (!ok)
      {
         Con::printError("Error: unable to read %s as a .PNG\n", file);
         return -1;
      }
   }
   // A one-channel PNG decodes to Alpha and ends here with 0 and nothing written.
   if (image.internalFormat != GBitmap::RGB && image.internalFormat != GBitmap::RGBA)
   {
      Con::printError("Error: %s is not a 24 or 32-bit .PNG\n", file);
      return 0;
   }

   GBitmap* rgb = &image;
   GBitmap colorPart;
   GBitmap alphaPart;
   const bool hasAlpha = image.internalFormat == GBitmap::RGBA;
   if (hasAlpha)
   {
      const U32 w = getMax(image.width, 1u), h = getMax(image.height, 1u);
      if (!colorPart.allocate(w, h, false, GBitmap::RGB) || !alphaPart.allocate(w, h, false, GBitmap::Alpha))
         return -1;
      const U8* src = image.getBits(0);
      U8* color = colorPart.getBits(0);
      U8* alpha = alphaPart.getBits(0);
      // Counted in 64 bits so that width times height cannot overflow. Pixel 2 reads bytes 8 to
      // 11, writes colour bytes 6 to 8 and alpha byte 2.
      for (U64 i = 0, n = U64(image.width) * image.height; i < n; ++i)
      {
         color[i * 3 + 0] = src[i * 4 + 0];
         color[i * 3 + 1] = src[i * 4 + 1];
         color[i * 3 + 2] = src[i * 4 + 2];
         alpha[i] = src[i * 4 + 3];
      }
      rgb = &colorPart;
      Con::printMessage("texture: width=%i, height=%i\n", S32(w), S32(h));
   }

   if (!writeJpeg(*rgb, jpgName, "Error: couldn't write RGB as a jpg\n", output != nullptr))
      return -1;
   if (hasAlpha)
   {
      // Set after the colour file is written, since that one uses the caller's quality.
      GBitmap::sJpegQuality = 60;
      if (!writeJpeg(alphaPart, alphaName, "Error: couldn't write alpha as a jpg\n", output != nullptr))
         return -1;
   }
   return 0;
}

// Scripts read the file where it is found and write the two JPEG files in the
// preferences folder, where every file a script writes goes.
ConsoleFunction(png2jpg, S32, 2, 3, "(file, [quality]) Writes the PNG file as a JPEG and its alpha as a second JPEG.")
{
   StringTableEntry source = ScriptFilePaths::readPath(argv[1]);
   // The .png name is passed on as the output name, since convertPngToJpeg swaps the extension
   // itself.
   StringTableEntry output = ScriptFilePaths::writePath(argv[1]);
   if (!source || !output)
   {
      Con::printError("Error: unable to open file: %s for writing\n", argv[1]);
      return -1;
   }
   return convertPngToJpeg(source, argc > 2 ? platformAtoi(argv[2]) : 90, output);
}
