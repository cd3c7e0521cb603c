// Font cache files (".uft"), glyph strips and the script functions that fill,
// report, save, export, import and copy font caches.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/fileStream.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/glyphRecord.h"
#include "platform/platform.h"

// Saves and loads whole fonts, turns their glyphs into one editable image strip and back, and
// gives scripts commands for filling and managing the caches. write and read are mirror images:
// header, glyph records, PNG sheets, packing cursor, then the compressed remap table, so a change
// to one needs the same change in the other and a new FileVersion. exportStrip and importStrip
// likewise depend on walking the glyph records in the same order with the same padding and
// kerning. The script functions get a font by face and size or by file path, then work on it in
// memory; only the write, duplicate and export commands here produce files.
U32 nextFontSheetNumber();

namespace
{
// Bytes of one stored record: a 2-byte sheet index, four 4-byte unsigned fields and three 4-byte
// signed ones, 2 + 16 + 12 = 30. The coverage pointer is not stored. Must change together with the
// fields that read takes in.
constexpr U32 GlyphRecordSize = 30;
/// Largest magnitude a glyph's origin, advance or a font's height may have:
/// sixteen sheet widths, far beyond any font, and small enough that sums of
/// many advances cannot overflow.
constexpr S32 MaxGlyphMetric = 4096;

// Both ends are allowed, so -4096 and 4096 pass and 4097 fails.
bool metricInRange(S32 value) { return value >= -MaxGlyphMetric && value <= MaxGlyphMetric; }
// 65536 entries of 4 bytes, 262144 in all: the unpacked size of the largest possible table, from
// which read derives its limit for the packed size.
constexpr U32 RemapBytes = GFont::RemapSize * sizeof(S32);

// Remembers the first failed read, so that a run of fields can be read in a row and checked once
// through `ok` afterwards. It only refers to the stream, which must outlive it.
struct ReadState
{
   Stream& stream;
   bool ok = true;

   // After a failure the stream is no longer touched and each call yields zero, so a count read
   // past the end becomes 0 and its loop does not run.
   template <class T> T get()
   {
      T value{};
      if (ok && !stream.read(&value))
         ok = false;
      return value;
   }
};

/// Bytes between the position and the end; U32_MAX when the stream cannot tell.
U32 bytesLeft(Stream& stream)
{
   // With U32_MAX the size checks in read let such a stream through, and a short file is then
   // noticed by the reads themselves.
   if (!stream.hasCapability(Stream::StreamPosition))
      return U32_MAX;
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   // A position at or past the end gives 0; the plain subtraction would wrap round to a huge
   // count.
   return position < size ? size - position : 0;
}

// Returns false in every case, so that a caller can report and leave in one statement.
bool failRead(const char* why)
{
   Con::printError("GFont::read - %s", why);
   return false;
}

// The stored remap table is a zlib stream of big-endian 32-bit entries. It is
// packed and unpacked a chunk at a time: a table over the whole range would
// take two buffers of 256 KB for every font saved or loaded.
constexpr U32 ChunkBytes = 4096;

/// Deflates the `count` entries from `first` on and appends them to `packed`.
bool packRemap(const GlyphRemap& remap, U32 first, U32 count, std::vector<Bytef>& packed)
{
   // The zeroed structure makes zlib use its own default allocation functions.
   z_stream z{};
   if (deflateInit(&z, 9) != Z_OK)
      return false;
   Bytef in[ChunkBytes];
   Bytef out[ChunkBytes];
   U32 done = 0;
   int status = Z_OK;
   // Each pass feeds up to 1024 entries. For 3000 entries the passes take 1024, 1024 and 952; the
   // third reaches `count`, so it is sent with Z_FINISH and normally ends the loop with
   // Z_STREAM_END.
   while (status == Z_OK)
   {
      const U32 n = std::min(ChunkBytes / 4, count - done);
      for (U32 i = 0; i < n; i++)
      {
         // A unit without a record gives -1, stored as four 0xFF bytes; an index of 500 is stored
         // as 00 00 01 F4. Writing byte by byte keeps the file the same on machines of either byte
         // order.
         const U32 value = U32(remap[UTF16(first + done + i)]);
         in[i * 4 + 0] = Bytef(value >> 24);
         in[i * 4 + 1] = Bytef(value >> 16);
         in[i * 4 + 2] = Bytef(value >> 8);
         in[i * 4 + 3] = Bytef(value);
      }
      done += n;
      z.next_in = in;
      z.avail_in = n * 4;
      const int flush = done == count ? Z_FINISH : Z_NO_FLUSH;
      // A completely filled output buffer may mean that deflate holds back more, so it is called
      // again until it leaves room. Only then may `in` be overwritten with the next entries.
      do
      {
         z.next_out = out;
         z.avail_out = sizeof(out);
         status = deflate(&z, flush);
         // This happens when the previous call filled the buffer exactly and had nothing left
         // over. No bytes were produced, so the insert below adds none.
         if (status == Z_BUF_ERROR)
            status = Z_OK; // nothing to do this call: not an error
         packed.insert(packed.end(), out, out + (sizeof(out) - z.avail_out));
      } while (status == Z_OK && z.avail_out == 0);
      // Without this the outer loop would go round again with no entries left to feed.
      if (flush == Z_FINISH && status == Z_OK)
         status = Z_STREAM_ERROR; // a finished stream ends with Z_STREAM_END
   }
   deflateEnd(&z);
   return status == Z_STREAM_END;
}

/// Inflates a table of exactly `count` entries, handing each to take(i, entry);
/// false when the data is not such a stream (damaged, short or too long).
template <class F> bool unpackRemap(const Bytef* packed, U32 packedSize, U32 count, F&& take)
{
   z_stream z{};
   if (inflateInit(&z) != Z_OK)
      return false;
   z.next_in = const_cast<Bytef*>(packed);
   z.avail_in = packedSize;
   Bytef out[ChunkBytes];
   // At most 3 bytes. They sit at the start of `out`, and the next inflate call writes directly
   // behind them.
   U32 held = 0; ///< bytes of an entry split between two chunks
   U32 entries = 0;
   int status = Z_OK;
   while (status == Z_OK)
   {
      z.next_out = out + held;
      z.avail_out = sizeof(out) - held;
      // When the input runs out before the stream's end, inflate can make no progress and returns
      // Z_BUF_ERROR, which ends the loop and makes the result false.
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END)
         break;
      const U32 have = U32(sizeof(out) - z.avail_out);
      const U32 whole = have / 4;
      // Checked before take is called, so an index handed out is always below `count`. It also
      // stops a small packed stream from unpacking without limit. The status set here only serves
      // to fail the final test.
      if (whole > count - entries)
      {
         status = Z_BUF_ERROR;
         break;
      }
      for (U32 i = 0; i < whole; i++)
         take(entries + i, S32((U32(out[i * 4]) << 24) | (U32(out[i * 4 + 1]) << 16) | (U32(out[i * 4 + 2]) << 8) |
                               U32(out[i * 4 + 3])));
      entries += whole;
      held = have - whole * 4;
      // With 10 bytes in the buffer, two entries are taken and the last 2 bytes move to the front.
      // The ranges can overlap, hence memmove.
      std::memmove(out, out + whole * 4, held);
   }
   inflateEnd(&z);
   // Entries already handed to take are not undone on failure, so the caller must discard what it
   // stored.
   return status == Z_STREAM_END && held == 0 && entries == count;
}
} // namespace

//------------------------------------------------------------------------------
// Cache file

bool GFont::write(Stream& stream)
{
   // The sheets' pixels live in the texture manager; without it there is
   // nothing complete to write.
   if (!sheets.empty() && !TextureManager::isCreated())
      return false;

   // read tests the version before anything else, so it has to stay the first field in later
   // formats too. A false return further down can leave a partly written file behind.
   stream.write(U32(FileVersion));
   stream.writeString(faceName ? faceName : "", MaxFaceLength);
   stream.write(size);
   stream.write(charset);
   stream.write(height);
   stream.write(baseline);
   stream.write(ascent);
   stream.write(descent);

   // The count goes first, because read compares it with the bytes left before it takes in any
   // record.
   stream.write(U32(glyphs.size()));
   for (const GlyphInfo& glyph : glyphs)
      writeGlyphRecord(stream, glyph);

   stream.write(U32(sheets.size()));
   for (U32 i = 0; i < sheets.size(); i++)
   {
      GBitmap* sheet = getSheetBitmap(i);
      if (!sheet || !sheet->encodePng(stream, false))
         return false;
   }

   stream.write(packX);
   stream.write(packY);
   stream.write(packSheet);

   // These start values survive when no unit is mapped, giving a maximum below the minimum; read
   // takes that as "no table follows". With only units 65 and 122 mapped, the range is 65 to 122
   // and the table has 58 entries, 56 of them -1.
   S32 minimum = 0x7FFFFFFF;
   S32 maximum = 0;
   remap.forEachMapped(
       [&](UTF16 unit, S32)
       {
          minimum = std::min(minimum, S32(unit));
          maximum = std::max(maximum, S32(unit));
       });
   stream.write(minimum);
   stream.write(maximum);
   if (maximum >= minimum)
   {
      std::vector<Bytef> packed;
      if (!packRemap(remap, U32(minimum), U32(maximum - minimum + 1), packed))
         return false;
      const U32 packedSize = U32(packed.size());
      // The packed length has to precede the data, since read allocates its buffer from it.
      stream.write(U32(packedSize));
      stream.write(U32(packedSize), packed.data());
   }
   // The plain writes above are not checked one by one; the stream's final status stands for them.
   return stream.getStatus() == Stream::StreamOk;
}

// Meant for a newly made font: records and sheets are appended to what is there, while the indices
// in the file count from 0. On false, whatever was read up to then stays in the object, so the
// font must be dropped and not drawn with.
bool GFont::read(Stream& stream)
{
   ReadState in{stream};
   const U32 version = in.get<U32>();
   if (!in.ok)
      return failRead("the file is empty or cut short.");
   if (version != FileVersion)
   {
      Con::printError("GFont::read - font cache version %u is not %u.", version, U32(FileVersion));
      return false;
   }

   // Room for the MaxFaceLength characters that write allows plus the terminator.
   char face[256];
   stream.readString(face);
   // The name must outlive the local buffer, so the pointer kept is the string table's.
   faceName = StringTable_insert(face);
   size = in.get<U32>();
   charset = in.get<U32>();
   height = in.get<U32>();
   baseline = in.get<U32>();
   ascent = in.get<U32>();
   descent = in.get<U32>();

   const U32 glyphCount = in.get<U32>();
   if (!in.ok || stream.getStatus() != Stream::StreamOk)
      return failRead("the file is cut short in its header.");
   if (height > U32(MaxGlyphMetric) || baseline > height)
      return failRead("the font's height or baseline is out of range.");
   // Stops a damaged count from filling memory with records. The product is formed in 64 bits:
   // 268435456 records would need 8053063680 bytes, which would wrap in 32 bits and could pass the
   // test.
   if (U64(glyphCount) * GlyphRecordSize > bytesLeft(stream))
      return failRead("more glyph records than the file holds.");
   for (U32 i = 0; i < glyphCount && in.ok; i++)
   {
      GlyphInfo glyph;
      // The order of these reads is the file format. The sheet index cannot be checked yet, as the
      // sheets come later in the file; that is done once they are loaded.
      glyph.sheetIndex = in.get<S16>();
      glyph.xOffset = in.get<U32>();
      glyph.yOffset = in.get<U32>();
      glyph.width = in.get<U32>();
      glyph.height = in.get<U32>();
      glyph.xOrigin = in.get<S32>();
      glyph.yOrigin = in.get<S32>();
      glyph.xIncrement = in.get<S32>();
      glyph.coverage = nullptr;
      // Every value is checked against its meaning before anything uses it.
      if (in.ok && (glyph.width > SheetSize || glyph.height > SheetSize || !metricInRange(glyph.xOrigin) ||
                    !metricInRange(glyph.yOrigin) || !metricInRange(glyph.xIncrement)))
         return failRead("a glyph record's size, origin or advance is out of range.");
      glyphs.push_back(glyph);
   }

   const U32 sheetCount = in.get<U32>();
   if (!in.ok)
      return failRead("the file is cut short in its glyph records.");
   for (U32 i = 0; i < sheetCount; i++)
   {
      // Each sheet is a whole PNG image; a short or damaged one ends the read.
      if (bytesLeft(stream) == 0)
         return failRead("a texture sheet is missing.");
      GBitmap* bitmap = new GBitmap;
      // Decoding leaves the stream behind this image, where the next one begins. Until addSheet
      // takes the bitmap it belongs to this loop, hence the delete on failure.
      if (!bitmap->decodePng(stream))
      {
         delete bitmap;
         return failRead("a texture sheet is not a readable image.");
      }
      char name[32];
      platformSprintf(name, sizeof(name), "font_%d", S32(nextFontSheetNumber()));
      addSheet(name, bitmap, true);
   }

   packX = in.get<S32>();
   packY = in.get<S32>();
   packSheet = in.get<S32>();
   const S32 minimum = in.get<S32>();
   const S32 maximum = in.get<S32>();
   if (!in.ok)
      return failRead("the file is cut short after its texture sheets.");
   // -1 stands for no sheet being packed. The cursor has to be valid because glyphs added later
   // are placed by it.
   if (packSheet < -1 || packSheet >= S32(sheets.size()))
      return failRead("the packing cursor names a sheet the file does not hold.");
   // 256 itself is accepted: it is the position just behind the last column or row.
   if (packX < -1 || packX > S32(SheetSize) || packY < -1 || packY > S32(SheetSize))
      return failRead("the packing cursor lies outside its sheet.");
   // Runs after the sheets are loaded because it compares with their real sizes. The sums are
   // 64-bit: an offset of 0xFFFFFFF0 plus a width of 32 would wrap to 16 and seem to fit.
   for (const GlyphInfo& glyph : glyphs)
   {
      if (glyph.sheetIndex < -1 || glyph.sheetIndex >= S32(sheets.size()))
         return failRead("a glyph record names a sheet the file does not hold.");
      const GBitmap* sheet = glyph.sheetIndex >= 0 ? getSheetBitmap(U32(glyph.sheetIndex)) : nullptr;
      if (sheet && glyph.width && glyph.height &&
          (U64(glyph.xOffset) + glyph.width > sheet->getWidth() ||
           U64(glyph.yOffset) + glyph.height > sheet->getHeight()))
         return failRead("a glyph's image lies outside its sheet.");
   }

   // Compared as unsigned so that a negative maximum, which turns into a large number, enters the
   // block and is rejected there. The empty range that write stores, 0x7FFFFFFF to 0, skips the
   // block.
   if (U32(maximum) >= U32(minimum))
   {
      // Both ends lie in the table: a negative maximum is no large one.
      if (minimum < 0 || maximum < 0 || maximum >= S32(RemapSize))
         return failRead("the remap table's range is out of bounds.");
      const U32 packedSize = in.get<U32>();
      // The second limit keeps the allocation below reasonable even when bytesLeft could not tell
      // the size and returned U32_MAX.
      if (!in.ok || packedSize > bytesLeft(stream) || packedSize > compressBound(RemapBytes))
         return failRead("the remap table is longer than the file.");
      // At least one byte, so that data() points at real storage for a packed size of 0;
      // unpackRemap then fails on the empty input.
      std::vector<Bytef> packed(std::max<U32>(packedSize, 1));
      if (!stream.read(packedSize, packed.data()))
         return failRead("the remap table is cut short.");

      // A damaged stream is reported before a bad entry, whichever comes first.
      bool pastRecords = false;
      // The count cannot overflow, since both ends were just found to lie within 0 to 65535. Bad
      // entries are only noted in `pastRecords` while unpacking, and valid ones are set at once.
      const bool intact = unpackRemap(packed.data(), packedSize, U32(maximum - minimum + 1),
                                      [&](U32 i, S32 index)
                                      {
                                         if (index < -1 || index >= S32(glyphs.size()))
                                            pastRecords = true;
                                         else
                                            remap.set(UTF16(U32(minimum) + i), index);
                                      });
      if (!intact)
      {
         Con::printError("GFont::read - invalid remap table data!");
         return false;
      }
      if (pastRecords)
         return failRead("the remap table points past the glyph records.");
   }
   restoreRowHeight();
   // End of stream counts as success, because the table may be the last thing in the file.
   return stream.getStatus() == Stream::StreamOk || stream.getStatus() == Stream::StreamEOS;
}

// The file holds the cursor but not the row's height, so it is worked out again from the images
// whose top lies at packY on the packing sheet. With a font height of 20 and images 24 and 18 tall
// in that row, the result is 24; with none there, it stays 20.
void GFont::restoreRowHeight()
{
   rowHeight = height;
   for (const GlyphInfo& glyph : glyphs)
      if (glyph.sheetIndex == packSheet && packSheet != -1 && glyph.width && glyph.height &&
          glyph.yOffset == U32(packY))
         rowHeight = std::max(rowHeight, glyph.height);
}

//------------------------------------------------------------------------------
// Glyph strips

namespace
{
// Blank characters such as a space can have a record with an advance but no image. Export and
// import must both skip the same records, or the pieces would be cut at the wrong places.
bool hasImage(const GFont::GlyphInfo& glyph) { return glyph.sheetIndex != -1 && glyph.width && glyph.height; }
} // namespace

// Draws the glyph images side by side in record order, each at its height relative to the
// baseline. A font without a sheet to take the pixel format from is left without a message.
void GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   GBitmap* first = getSheetBitmap(0);
   if (!first)
      return;

   S64 minTop = 0;
   S64 maxBottom = 0;
   // Summed in 64 bits so that an oversized padding or kerning is caught by the limit check and
   // does not wrap to a small size. Records without an image add to the width too, though nothing
   // is drawn for them; the strip may thus end in empty space.
   U64 stripWidth = 0;
   for (const GlyphInfo& glyph : glyphs)
   {
      const S64 top = S64(baseline) - glyph.yOrigin;
      minTop = std::min(minTop, top);
      maxBottom = std::max(maxBottom, top + S64(glyph.height));
      stripWidth += U64(glyph.width) + 2 * U64(padding) + kerning;
   }
   const U64 stripHeight = 2 * U64(padding) + U64(maxBottom - minTop);
   if (stripWidth == 0 || stripHeight == 0 || !GBitmap::sizeWithinLimits(stripWidth, stripHeight))
   {
      Con::printError("GFont::exportStrip - a strip of %llu x %llu pixels cannot be made.",
                      (unsigned long long)stripWidth, (unsigned long long)stripHeight);
      return;
   }

   GBitmap strip;
   if (!strip.allocate(U32(stripWidth), U32(stripHeight), false, first->getFormat()))
      return;
   // The gaps between the glyphs are never drawn to, and importStrip copies them along with the
   // images.
   platformMemset(strip.getBits(), 0, strip.getSurfaceSize(0));

   // Each cell is kerning, padding, image, padding. With padding 1, kerning 2 and a first glyph 10
   // wide, its image starts at 3, its cell is 14 wide and the next image starts at 17.
   S64 x = S64(padding) + kerning;
   for (const GlyphInfo& glyph : glyphs)
   {
      if (!hasImage(glyph))
         continue;
      const S64 y = S64(baseline) - glyph.yOrigin + padding;
      GBitmap* sheet = getSheetBitmap(U32(glyph.sheetIndex));
      // A glyph that would start above the strip is left out.
      if (sheet && y >= 0)
         strip.copyRect(*sheet, RectI(S32(glyph.xOffset), S32(glyph.yOffset), S32(glyph.width), S32(glyph.height)),
                        Point2I(S32(x), S32(y)));
      x += S64(glyph.width) + 2 * S64(padding) + kerning;
   }

   FileStream stream;
   if (!ResourceManager || !ResourceManager->openFileForWrite(stream, fileName))
   {
      Con::printError("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return;
   }
   strip.encodePng(stream, false);
   stream.close();
}

// Cuts a strip made by exportStrip back into glyphs and packs them into new sheets. It must have
// been exported from the current records with the same padding and kerning. Since the records grow
// by both, an earlier strip no longer lines up after an import in which either was not 0.
void GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   // The strip is loaded before the old sheets go, so that a missing strip
   // leaves the font drawable.
   GBitmap* strip = TextureManager::isCreated() ? TextureManager::findBitmap(fileName, true) : nullptr;
   if (!strip)
   {
      Con::printError("GFont::importStrip - could not load file '%s'!", fileName);
      return;
   }
   packX = 0;
   packY = 0;
   packSheet = 0;
   releaseSheets();

   // Ties a record to its cut-out image until the sheets exist. The piece owns nothing by itself:
   // the bitmaps are deleted by hand after copying. The record pointers stay valid because no
   // glyph is added meanwhile.
   struct Piece
   {
      GlyphInfo* glyph;
      GBitmap* bitmap;
   };
   std::vector<Piece> pieces;
   U64 stripX = 0;
   for (GlyphInfo& glyph : glyphs)
   {
      // The old coverage no longer matches the record's new size.
      delete[] glyph.coverage;
      glyph.coverage = nullptr;
      if (!hasImage(glyph))
         continue;
      // The same cell width as in exportStrip, so stripX moves from cell to cell: 10 + 2 * 1 + 2 =
      // 14.
      const U64 w = U64(glyph.width) + 2 * U64(padding) + kerning;
      const U64 h = U64(glyph.height) + 2 * U64(padding);
      GBitmap* piece = new GBitmap;
      if (!GBitmap::sizeWithinLimits(w, h) || !piece->allocate(U32(w), U32(h), false, strip->getFormat()))
      {
         delete piece;
         glyph.sheetIndex = -1;
         continue;
      }
      platformMemset(piece->getBits(), 0, piece->getSurfaceSize(0));
      const S64 top = S64(baseline) - glyph.yOrigin;
      // Export drew the image at top + padding. Cutting from `top` with a height enlarged by twice
      // the padding therefore keeps the border above and below it.
      piece->copyRect(*strip, RectI(S32(stripX), S32(top), S32(w), S32(h)), Point2I(0, 0));
      // The record now describes the whole cell, not the bare image. A glyph 10 wide with an
      // advance of 11 becomes 14 wide with an advance of 13 for padding 1 and kerning 2.
      glyph.width = U32(w);
      glyph.height = U32(h);
      glyph.xIncrement += S32(kerning);
      stripX += w;
      pieces.push_back({&glyph, piece});
   }

   // Tallest first, so that pieces of similar height share a row and little space is lost under
   // them. The stable sort keeps record order among equal heights.
   std::stable_sort(pieces.begin(), pieces.end(),
                    [](const Piece& a, const Piece& b) { return a.bitmap->getHeight() > b.bitmap->getHeight(); });

   // Only positions are decided in this pass, since the number of sheets is known at its end.
   // Three pieces 100 wide go to x 0 and 100, and the third, which would reach 300, starts a new
   // row.
   U32 sheet = 0, x = 0, y = 0, rowTall = 0;
   for (Piece& piece : pieces)
   {
      const U32 w = piece.bitmap->getWidth();
      const U32 h = piece.bitmap->getHeight();
      if (U64(x) + w > SheetSize)
      {
         y += rowTall;
         x = 0;
         rowTall = 0;
      }
      // Tested after the row change, because that may have moved y down. At y 240 a piece 20 tall
      // would end at 260, so it opens the next sheet at its top-left corner.
      if (U64(y) + h > SheetSize)
      {
         sheet++;
         x = y = rowTall = 0;
      }
      rowTall = std::max(rowTall, h);
      piece.glyph->sheetIndex = S16(sheet);
      piece.glyph->xOffset = x;
      piece.glyph->yOffset = y;
      x += w;
   }

   // Without pieces one blank sheet is still made, so that the packing cursor set below has a
   // sheet to point to.
   const U32 sheetCount = pieces.empty() ? 1 : sheet + 1;
   for (U32 i = 0; i < sheetCount; i++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "newfont_%d", S32(nextFontSheetNumber()));
      GBitmap* bitmap = new GBitmap(SheetSize, SheetSize, false, strip->getFormat());
      platformMemset(bitmap->getBits(), 0, bitmap->getSurfaceSize(0));
      addSheet(name, bitmap, false);
   }
   for (Piece& piece : pieces)
   {
      if (GBitmap* target = getSheetBitmap(U32(piece.glyph->sheetIndex)))
         target->copyRect(*piece.bitmap, RectI(0, 0, S32(piece.bitmap->getWidth()), S32(piece.bitmap->getHeight())),
                          Point2I(S32(piece.glyph->xOffset), S32(piece.glyph->yOffset)));
      delete piece.bitmap;
   }
   // The sheets were registered while still blank; the glyphs were copied into their bitmaps
   // afterwards, so the textures have to be brought up to date.
   for (TextureRef& ref : sheets)
      ref.refresh();

   // New glyphs go below the imported ones on the last sheet; the packer only
   // writes one-byte coverage, so a strip of another format gets fresh sheets.
   if (strip->getFormat() == GBitmap::Alpha)
   {
      // Packing goes on in a fresh row: if the last row starts at 48 and is 20 tall, at y 68. The
      // row height starts again at the font's height, as nothing lies in that row yet.
      packSheet = S32(sheetCount - 1);
      packX = 0;
      packY = S32(pieces.empty() ? 0 : y + rowTall);
      rowHeight = height;
   }
   else
      packSheet = -1;
   // The strip's format is needed up to the test above, so it cannot be freed earlier.
   delete strip;
}

void GFont::printReport() const
{
   Con::printMessage("   '%s' %dpt", faceName ? faceName : "", S32(size));
   U32 mapped = 0;
   S32 lowest = -1, highest = -1;
   // The first unit visited is taken as the lowest and the last as the highest, so the range shown
   // depends on forEachMapped going in ascending order. -1 marks "none seen", as 0 is a valid
   // unit.
   remap.forEachMapped(
       [&](UTF16 unit, S32)
       {
          mapped++;
          if (lowest == -1)
             lowest = unit;
          highest = unit;
       });
   Con::printMessage("      - %d texture sheets, %d mapped characters.", S32(sheets.size()), S32(mapped));
   if (mapped)
      Con::printMessage("      - Codepoints range from 0x%x to 0x%x.", U32(lowest), U32(highest));
   else
      Con::printMessage("      - No mapped codepoints.");
   Con::printMessage("      - Platform font is %s.", platformFont ? "present" : "not present");
}

//------------------------------------------------------------------------------
// Script functions

namespace
{
Resource<GFont> scriptFont(const char* face, const char* size)
{
   return GFont::findOrCreate(face, U32(platformAtoi(size)), Con::getVariable("$GUI::fontCacheDirectory"), 0);
}

/// Paths of every known font cache file.
std::vector<std::string> fontCacheFiles()
{
   std::vector<std::string> paths;
   if (!ResourceManager)
      return paths;
   // The ".uft" type must be known to the resource manager before loadByPath can load any of the
   // paths as a font.
   GFont::registerResourceType();
   PatternMatchList list("*.uft", 4096);
   ResourceManager->findMatches(&list);
   for (U32 i = 0; i < list.getMatchCount(); i++)
      paths.push_back(list.getMatch(i));
   return paths;
}

// Uses ResourceManager without a test; its callers only reach it with a path from fontCacheFiles,
// which returns none when there is no manager.
Resource<GFont> loadByPath(const std::string& path)
{
   Resource<GFont> font(ResourceManager->load(path.c_str()));
   // A resource can exist without a GFont in it, for instance when its file was bad. The handle is
   // given up then, so that callers need only test isNull().
   if (font.getResourceObject() && !dynamic_cast<GFont*>(font.getResourceObject()->mInstance))
      font.unlock();
   return font;
}

const char* const DashLine = "--------------------------------------------------------------------------";

// `end` itself is left out: 32 to 127 handles 32 to 126. `warning` is used as a format string and
// must take exactly one unsigned number.
void populateRange(GFont& font, U32 first, U32 end, const char* warning)
{
   for (U32 number = first; number < end; number++)
   {
      const UTF16 unit = UTF16(number & 0xFFFF);
      if (font.hasCharacter(unit))
         font.lookupGlyph(unit);
      else
         Con::printWarning(warning, number);
   }
}
} // namespace

ConsoleFunction(populateFontCacheString, void, 4, 4, "(faceName, size, string) - cache the string's glyphs")
{
   Resource<GFont> font = scriptFont(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::printError("populateFontCacheString - could not load font '%s %d'!", argv[1], platformAtoi(argv[2]));
      return;
   }
   if (!font->getPlatformFont())
   {
      Con::printError("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                      argv[1], platformAtoi(argv[2]));
      return;
   }
   // Called for its side effect, with the width ignored: measuring looks up the glyphs, and a
   // first lookup renders and packs them.
   font->measureTextPrecise(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5, "(faceName, size, rangeStart, rangeEnd) - cache code units")
{
   Resource<GFont> font = scriptFont(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::printError("populateFontCacheRange - could not load font '%s %d'!", argv[1], platformAtoi(argv[2]));
      return;
   }
   const U32 first = U32(platformAtoi(argv[3]));
   const U32 end = U32(platformAtoi(argv[4]));
   // Both numbers are unsigned here, so a negative argument counts as a very large one. Equal ends
   // pass and give an empty range.
   if (first > end)
   {
      Con::printError("populateFontCacheRange - range start is after end!");
      return;
   }
   if (!font->getPlatformFont())
   {
      Con::printError("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                      argv[1], platformAtoi(argv[2]));
      return;
   }
   populateRange(*font, first, end, "populateFontCacheRange - skipping invalid char 0x%x");
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1, "() - report every known font cache")
{
   const std::vector<std::string> paths = fontCacheFiles();
   Con::printMessage("%s", DashLine);
   Con::printMessage("   Font Cache Usage Report (%d fonts found)", S32(paths.size()));
   for (const std::string& path : paths)
   {
      Resource<GFont> font = loadByPath(path);
      if (font.isNull())
         Con::printError(" o Couldn't load font : %s", path.c_str());
      else
         font->printReport();
   }
}

ConsoleFunction(writeFontCache, void, 1, 1, "() - write every known font cache to its file")
{
   const std::vector<std::string> paths = fontCacheFiles();
   Con::printMessage("%s", DashLine);
   Con::printMessage("   Writing font cache to disk (%d fonts found)", S32(paths.size()));
   for (const std::string& path : paths)
   {
      // Loaded before the file is opened for writing, because the load may need the contents that
      // writing replaces. A font that fails here is skipped and the others are still written.
      Resource<GFont> font = loadByPath(path);
      if (font.isNull())
      {
         Con::printError(" o Couldn't find font : %s", path.c_str());
         continue;
      }
      FileStream stream;
      if (!ResourceManager->openFileForWrite(stream, path.c_str()))
      {
         Con::printError("      o Could not open '%s' for write!", path.c_str());
         continue;
      }
      Con::printMessage("      o Writing '%s' to disk...", path.c_str());
      font->write(stream);
      stream.close();
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2, "(string) - cache the string in every known font")
{
   const std::vector<std::string> paths = fontCacheFiles();
   Con::printMessage("Populating font cache with string '%s' (%d fonts found)", argv[1], S32(paths.size()));
   for (const std::string& path : paths)
   {
      Resource<GFont> font = loadByPath(path);
      if (font.isNull())
         Con::printError(" o Couldn't load font : %s", path.c_str());
      else if (!font->getPlatformFont())
         Con::printError(
             "populateAllFontCacheString - font '%s' has no platform font! Cannot generate more characters.",
             path.c_str());
      else
         font->measureTextPrecise(argv[1]);
   }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3, "(rangeStart, rangeEnd) - cache code units in every font")
{
   const U32 first = U32(platformAtoi(argv[1]));
   const U32 end = U32(platformAtoi(argv[2]));
   if (first > end)
   {
      Con::printError("populateAllFontCacheRange - range start is after end!");
      return;
   }
   const std::vector<std::string> paths = fontCacheFiles();
   Con::printMessage("Populating font cache with range 0x%x to 0x%x (%d fonts found)", first, end, S32(paths.size()));
   for (const std::string& path : paths)
   {
      Resource<GFont> font = loadByPath(path);
      if (font.isNull())
         Con::printError(" o Couldn't load font : %s", path.c_str());
      else if (!font->getPlatformFont())
         Con::printError("populateAllFontCacheRange - font '%s' has no platform font! Cannot generate more characters.",
                         path.c_str());
      else
      {
         Con::printMessage("   o Populating font '%s'", path.c_str());
         populateRange(*font, first, end, "populateAllFontCacheRange - skipping invalid char 0x%x");
      }
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6, "(faceName, size, fileName, padding, kerning) - write a glyph strip")
{
   Resource<GFont> font = scriptFont(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::printError("exportCachedFont - could not load font '%s %d'!", argv[1], platformAtoi(argv[2]));
      return;
   }
   font->exportStrip(argv[3], U32(platformAtoi(argv[4])), U32(platformAtoi(argv[5])));
}

ConsoleFunction(importCachedFont, void, 6, 6, "(faceName, size, fileName, padding, kerning) - read a glyph strip")
{
   Resource<GFont> font = scriptFont(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::printError("importCachedFont - could not load font '%s %d'!", argv[1], platformAtoi(argv[2]));
      return;
   }
   // Changes only the font in memory; writeFontCache can store the result. Padding and kerning
   // must be those given to exportCachedFont.
   font->importStrip(argv[3], U32(platformAtoi(argv[4])), U32(platformAtoi(argv[5])));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4, "(oldFace, size, newFace) - copy a font cache under a new face")
{
   char name[256];
   getFontCachePath(argv[3], U32(platformAtoi(argv[2])), sizeof(name), name);
   // Written where the font of the new face will look for it.
   const char* path = name;
   // A file the resource manager already knows is overwritten where it is. Otherwise the path in
   // the preferences folder is used, or the plain cache path when getPrefsPath gives none.
   if (ResourceManager && !ResourceManager->find(name))
      if (StringTableEntry prefs = getPrefsPath(name))
         path = prefs;

   // The source font is loaded before the target is opened, so a missing font leaves no empty file
   // behind.
   Resource<GFont> font = scriptFont(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::printError(" o Couldn't find font : %s", path);
      return;
   }
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, path))
   {
      Con::printError("      o Could not open '%s' for write!", path);
      return;
   }
   Con::printMessage("      o Writing duplicate font '%s' to disk...", path);
   font->write(stream);
   stream.close();
}
