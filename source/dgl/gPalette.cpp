/*
 * Moves a 256-colour table between memory and two stored layouts: a plain block with version and
 * type, and the RIFF palette form that the file methods use. Both readers collect the colour bytes
 * in a local buffer and copy them over only once the stream reports no error. Colours are stored
 * as raw ColorI memory, so the member order of ColorI is the byte order in the file.
 */
#include "dgl/gPalette.h"

#include "core/fileStream.h"
#include "platform/platform.h"

namespace
{
// The first letter lands in the lowest byte: "RIFF" becomes 0x46464952, which spells the tag when
// written low byte first.
constexpr U32 makeTag(char a, char b, char c, char d)
{
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}
constexpr U32 TagRIFF = makeTag('R', 'I', 'F', 'F');
constexpr U32 TagPAL = makeTag('P', 'A', 'L', ' ');
constexpr U32 TagData = makeTag('d', 'a', 't', 'a');
constexpr U32 ColorBytes = GPalette::NumColors * 4;
} // namespace

bool GPalette::read(Stream& stream)
{
   U32 version = 0, type = 0;
   stream.read(&version);
   stream.read(&type);
   // Read into a copy so that a short block leaves the palette as it was.
   U8 bytes[ColorBytes];
   stream.read(ColorBytes, bytes);
   if (stream.getStatus() != Stream::StreamOk)
      return false;
   paletteType = type;
   platformMemcpy(colors, bytes, ColorBytes);
   return true;
}

bool GPalette::write(Stream& stream) const
{
   stream.write(U32(StreamVersion));
   stream.write(paletteType);
   stream.write(ColorBytes, colors);
   return stream.getStatus() == Stream::StreamOk;
}

bool GPalette::readRiff(Stream& stream)
{
   U32 tag = 0, size = 0;
   stream.read(&tag);
   stream.read(&size);
   U32 form = tag;
   // A stream may also start directly at the "PAL " tag. In the RIFF form the second read into
   // size takes up the "data" tag, whose value is not used.
   if (tag == TagRIFF)
   {
      stream.read(&form);
      stream.read(&size);
   }
   if (stream.getStatus() != Stream::StreamOk || form != TagPAL)
      return false;

   U32 chunkSize = 0, versionAndCount = 0;
   stream.read(&chunkSize);
   stream.read(&versionAndCount);
   U8 bytes[ColorBytes];
   stream.read(ColorBytes, bytes);
   if (stream.getStatus() != Stream::StreamOk)
      return false;
   platformMemcpy(colors, bytes, ColorBytes);
   // The fourth byte of a RIFF palette entry holds flags, not alpha.
   for (U32 i = 0; i < NumColors; ++i)
      colors[i].alpha = 0;
   paletteType = 0;
   return true;
}

bool GPalette::writeRiff(Stream& stream) const
{
   stream.write(TagRIFF);
   // Bytes after this field: 4 for the form tag, 8 for the data chunk's header and 1028 for its
   // content, which is 4 for version and count plus 256 x 4 for colours.
   stream.write(U32(1040));
   stream.write(TagPAL);
   stream.write(TagData);
   stream.write(U32(1028));
   stream.write(U16(0x0300));
   stream.write(U16(NumColors));
   stream.write(ColorBytes, colors);
   return stream.getStatus() == Stream::StreamOk;
}

bool GPalette::readFile(const char* path)
{
   FileStream stream;
   if (!stream.open(path, FileStream::Read))
      return false;
   bool ok = readRiff(stream);
   stream.close();
   return ok;
}

bool GPalette::writeFile(const char* path) const
{
   FileStream stream;
   if (!stream.open(path, FileStream::Write))
      return false;
   bool ok = writeRiff(stream);
   stream.close();
   return ok;
}
