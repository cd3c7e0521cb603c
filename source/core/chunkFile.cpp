/*
 * Saves a tree of chunks as nested records and reads it back, with script functions on top. A save
 * writes the magic and version, then a record per chunk, parent before children: a length byte, a
 * packed header, the body. Loading walks the same order and creates each chunk from the code in
 * its header, through a table that initChunkMappings fills; a chunk with an unmapped code or too
 * new a version becomes an UnknownChunk that keeps the raw bytes. The table must be filled before
 * the first load, or every code counts as unknown. The scratch streams are static, so saves must
 * not overlap.
 */
#include "core/chunkFile.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(TextChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);

namespace
{
struct ChunkMapping
{
   U32 fourCC;
   AbstractClassRep* classRep;
};

std::vector<ChunkMapping>& chunkMappings()
{
   static std::vector<ChunkMapping> mappings;
   return mappings;
}

// The record writer's two streams, shared by every save.
InfiniteBitStream& bodyStream()
{
   static InfiniteBitStream stream;
   return stream;
}

InfiniteBitStream& headerStream()
{
   static InfiniteBitStream stream;
   return stream;
}

constexpr U32 makeFourCC(char a, char b, char c, char d)
{
   // Going through U8 keeps a negative char from setting the higher bytes. 'TEXT' gives
   // 0x54584554: T (0x54) lowest, then E, X and T.
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

StringTableEntry codeText(U32 fourCC)
{
   char text[5] = {char(fourCC & 0xFF), char((fourCC >> 8) & 0xFF), char((fourCC >> 16) & 0xFF),
                   char((fourCC >> 24) & 0xFF), 0};
   return _StringTable->insert(text, true);
}

bool isChunkClass(const AbstractClassRep* rep)
{
   // The walk starts at rep itself, so SimChunk counts as a chunk class; a null rep gives false.
   for (const AbstractClassRep* walk = rep; walk; walk = walk->getParentClass())
      if (walk == SimChunk::getStaticClassRep())
         return true;
   return false;
}

U32 bytesLeftIn(Stream& stream)
{
   U32 size = stream.getStreamSize();
   U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

void writeHeader(Stream& out, U32 version, U32 bodySize, const char* code, U32 childCount, U32 crc)
{
   // The header is packed in its own stream first because its byte length goes in front of it, in
   // one byte. The field order must match the reads in readRecord.
   InfiniteBitStream& header = headerStream();
   header.rewind();
   header.writeCompressedU32(version);
   header.writeCompressedU32(bodySize);
   header.writeString(code, 4);
   header.writeCompressedU32(childCount);
   header.writeInt(S32(crc), 32);
   out.write(U8(header.getPosition()));
   header.copyToStream(out);
   header.rewind();
}

void writeRecord(Stream& out, SimChunk* chunk)
{
   // The body stream is shared with the recursive calls below, so this record has to be copied out
   // before any child is written. The body is built before the header because the header needs its
   // size and CRC.
   InfiniteBitStream& body = bodyStream();
   body.rewind();
   chunk->writeChunk(body);
   U32 bodySize = body.getPosition();
   writeHeader(out, chunk->getChunkVersion(), bodySize, chunk->getChunkCodeText(), chunk->size(),
               calculateCRC(body.getBuffer(), bodySize, 0xFFFFFFFF));
   body.copyToStream(out);
   body.rewind();

   for (SimObject* child : *chunk)
   {
      if (auto* childChunk = dynamic_cast<SimChunk*>(child))
         writeRecord(out, childChunk);
      else
      {
         // A placeholder keeps the parent's child count true to the records that follow.
         Con::printError("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!",
                         child->getClassName(), S32(chunk->getId()));
         writeHeader(out, 0, 0, "", 0, 0);
      }
   }
}

void deleteChunk(SimChunk* chunk)
{
   // A chunk the sim has registered must leave through it; one that was never added is simply
   // freed.
   if (chunk->isProperlyAdded())
      chunk->deleteFromSim();
   else
      delete chunk;
}

// Reads one record and its children; null, with an error printed, when the
// record is damaged or cut short.
SimChunk* readRecord(Stream& in, U32 depth)
{
   // The root is depth 0, so depth 256 still passes and 257 is refused, which bounds the recursion
   // a file can cause.
   if (depth > ChunkFile::MaxDepth)
   {
      Con::printError("ChunkFile::load - chunks are nested deeper than %d levels.", S32(ChunkFile::MaxDepth));
      return nullptr;
   }
   U8 headerLength = 0;
   U8 headerBytes[256];
   // The bytes left are checked before the read. The buffer's 256 bytes hold the longest header
   // that one length byte can announce, 255.
   if (!in.read(&headerLength) || in.getStatus() != Stream::StreamOk || bytesLeftIn(in) < headerLength ||
       !in.read(headerLength, headerBytes))
   {
      Con::printError("ChunkFile::load - a chunk header is cut short.");
      return nullptr;
   }
   BitStream header(headerBytes, headerLength);
   U32 version = header.readCompressedU32();
   U32 bodySize = header.readCompressedU32();
   char code[256];
   header.readString(code);
   U32 childCount = header.readCompressedU32();
   U32 crc = U32(header.readInt(32));
   if (!header.getError() && bodySize > bytesLeftIn(in))
   {
      Con::printError("ChunkFile::load - a chunk body is cut short.");
      return nullptr;
   }
   // Every child record takes at least its header length byte.
   if (header.getError() || childCount > bytesLeftIn(in) - bodySize)
   {
      Con::printError("ChunkFile::load - a chunk header is damaged.");
      return nullptr;
   }
   // Shorter codes are padded with zero bytes, as in fourCCFromText, and characters past the
   // fourth are dropped.
   char codeBytes[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < 4 && code[i]; i++)
      codeBytes[i] = code[i];
   U32 fourCC = makeFourCC(codeBytes[0], codeBytes[1], codeBytes[2], codeBytes[3]);

   SimChunk* chunk = SimChunk::createChunkFromFourCC(fourCC);
   // The class can't know a newer layout, so the body is kept raw instead. An unmapped code with
   // version 3 also comes through here, since a fresh UnknownChunk reports version 1; it is
   // swapped for an equal one.
   if (version > chunk->getChunkVersion())
   {
      Con::printWarning("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                        "Treating as unknown chunk...",
                        codeText(fourCC), S32(version), S32(chunk->getChunkVersion()));
      delete chunk;
      chunk = new UnknownChunk;
   }

   std::vector<U8> body(bodySize);
   if (bodySize && !in.read(bodySize, body.data()))
   {
      Con::printError("ChunkFile::load - a chunk body is cut short.");
      delete chunk;
      return nullptr;
   }
   BitStream bodyReader(body.data(), S32(bodySize));
   chunk->readChunk(bodyReader, bodySize, version, crc, fourCC);
   // The chunk is registered before its children are read, so a failure further down goes through
   // deleteChunk, not a plain delete.
   if (!chunk->addToSim())
   {
      delete chunk;
      return nullptr;
   }
   for (U32 i = 0; i < childCount; i++)
   {
      SimChunk* child = readRecord(in, depth + 1);
      if (!child)
      {
         deleteChunk(chunk);
         return nullptr;
      }
      chunk->addObject(child);
   }
   return chunk;
}
} // namespace

//------------------------------------------------------------------------------
// Chunk classes

U32 SimChunk::getChunkFourCC() const { return makeFourCC('S', 'C', 'H', 'K'); }

StringTableEntry SimChunk::getChunkCodeText() const { return codeText(getChunkFourCC()); }

// A plain SimChunk has no body. Ignoring one on load does not shift the records behind it, because
// readRecord has already taken the bytes from the file.
void SimChunk::readChunk(BitStream&, U32, U32, U32, U32) {}

void SimChunk::writeChunk(BitStream&) {}

U32 SimChunk::fourCCFromText(const char* text)
{
   // Null or empty text gives 0; "AB" gives 0x4241.
   char bytes[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < 4 && text && text[i]; i++)
      bytes[i] = text[i];
   return makeFourCC(bytes[0], bytes[1], bytes[2], bytes[3]);
}

SimChunk* SimChunk::createChunkFromFourCC(U32 fourCC)
{
   // The first matching entry that yields a chunk wins, so among classes with the same code the
   // order of the table decides. The new chunk is unregistered and belongs to the caller.
   for (const ChunkMapping& mapping : chunkMappings())
      if (mapping.fourCC == fourCC)
         if (auto* chunk = dynamic_cast<SimChunk*>(mapping.classRep->create()))
            return chunk;
   Con::printWarning("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'",
                     char((fourCC >> 24) & 0xFF), char((fourCC >> 16) & 0xFF), char((fourCC >> 8) & 0xFF),
                     char(fourCC & 0xFF));
   return new UnknownChunk;
}

TextChunk::TextChunk() : mText(StringTable_insert("")) {}

void TextChunk::declareFields() { addField("textData", TypeString, Offset(mText, TextChunk)); }

U32 TextChunk::getChunkFourCC() const { return makeFourCC('T', 'E', 'X', 'T'); }

void TextChunk::readChunk(BitStream& stream, U32, U32 version, U32, U32)
{
   // A version 1 body is a single stream string, while version 2 starts with a 32-bit length.
   if (version == 1)
   {
      mText = stream.readSTString(false);
      return;
   }
   if (version != 2)
      return;
   U32 length = 0;
   stream.read(&length);
   // The length behind the count must fit the body: a damaged count never allocates.
   S32 left = stream.bytesLeftToRead();
   // Testing left < 4 first keeps left - 4 from turning negative and passing as a huge unsigned
   // limit. With 12 bytes left, a length of 8 passes and 9 fails.
   if (stream.getError() || left < 4 || length > U32(left - 4))
   {
      Con::printError("TextChunk::readChunk - the text length %u does not fit the chunk.", length);
      return;
   }
   std::vector<char> text(length + 1, 0);
   stream.readLongString(length, text.data());
   if (stream.getStatus() == Stream::StreamIOError || stream.getError())
   {
      Con::printError("TextChunk::readChunk - the text is damaged.");
      return;
   }
   mText = _StringTable->insert(text.data());
}

void TextChunk::writeChunk(BitStream& stream)
{
   // This is the version 2 layout, so a change here needs a new getChunkVersion and a matching
   // branch in readChunk.
   U32 length = platformStrlen(mText);
   stream.write(length);
   stream.writeLongString(length, mText);
}

void UnknownChunk::readChunk(BitStream& stream, U32 length, U32 version, U32, U32 fourCC)
{
   // The copy starts at the stream's first byte, not at its position, and needs length bytes
   // there; readRecord passes a reader over exactly the body.
   mData.assign(stream.getBuffer(), stream.getBuffer() + length);
   mFourCC = fourCC;
   mVersion = version;
}

void UnknownChunk::writeChunk(BitStream& stream)
{
   if (!mData.empty())
      stream.write(U32(mData.size()), mData.data());
}

//------------------------------------------------------------------------------
// Files

bool ChunkFile::save(const char* path)
{
   InfiniteBitStream& body = bodyStream();
   body.rewind();
   FileStream out;
   if (!mRoot || !ResourceManager || !ResourceManager->openFileForWrite(out, path, FileStream::Write))
   {
      Con::printError("ChunkFile::save - cannot open '%s' for write.", path);
      return false;
   }
   out.write(4, "VCHK");
   out.write(U32(FileVersion));
   writeRecord(out, mRoot);
   body.rewind();
   // The streams are static, so memory a large tree needed would otherwise stay with them after
   // the save.
   body.shrinkToFit();
   headerStream().shrinkToFit();
   // Taken before close, which sets the status to StreamClosed.
   bool written = out.getStatus() == Stream::StreamOk || out.getStatus() == Stream::StreamEOS;
   out.close();
   if (!written)
      Con::printError("ChunkFile::save - writing '%s' failed.", path);
   return written;
}

bool ChunkFile::load(Stream& stream)
{
   char magic[4] = {0, 0, 0, 0};
   stream.read(4, magic);
   if (std::memcmp(magic, "VCHK", 4) != 0)
   {
      Con::printError("ChunkFile::load - unexpected header value!");
      return false;
   }
   U32 version = 0;
   stream.read(&version);
   if (version < FileVersion)
   {
      Con::printError("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > FileVersion)
   {
      Con::printError("ChunkFile::load - encountered file header version from the future!");
      return false;
   }
   SimChunk* root = readRecord(stream, 0);
   if (!root)
      return false;
   mRoot = root;
   SimGroup* group = nullptr;
   if (Sim::findObjectAsGroup("ChunkFileGroup", group))
      group->addObject(root);
   return true;
}

ResourceInstance* ChunkFile::create(Stream& stream)
{
   auto* file = new ChunkFile;
   if (file->load(stream))
      return file;
   delete file;
   return nullptr;
}

void initChunkMappings()
{
   Con::printMessage("Initializing chunk mappings...");
   std::vector<ChunkMapping>& mappings = chunkMappings();
   // Starting from empty lets a second call rebuild the table instead of doubling it.
   mappings.clear();
   // Only chunk classes are created: a chunk class is known by its record's
   // ancestry, so no other class's constructor runs here.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      // UnknownChunk shares SimChunk's code but only ever stands in for others.
      if (!isChunkClass(rep) || rep == UnknownChunk::getStaticClassRep())
         continue;
      // The code comes from a virtual method, so a sample object is needed to ask for it. It is
      // not registered here and is deleted below.
      auto* chunk = dynamic_cast<SimChunk*>(rep->create());
      if (!chunk)
         continue;
      Con::printMessage("   o '%s' maps to %s", chunk->getChunkCodeText(), rep->getClassName());
      mappings.push_back({chunk->getChunkFourCC(), rep});
      delete chunk;
   }
   if (ResourceManager)
      ResourceManager->registerExtension(".chunk", &ChunkFile::create);
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(saveChunkFile, bool, 3, 3, "(chunk, filename) Saves a chunk and its children to a chunk file.")
{
   auto* root = dynamic_cast<SimChunk*>(Sim::lookupObject(argv[1]));
   if (!root)
   {
      Con::printError("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   StringTableEntry path = ScriptFilePaths::writePath(argv[2]);
   ChunkFile file(root);
   if (!path || !file.save(path))
   {
      Con::printError("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
      return false;
   }
   return true;
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(filename) Loads a chunk file; the id of its root chunk, or 0.")
{
   StringTableEntry path = ScriptFilePaths::readPath(argv[1]);
   ResourceObject* resource = path && ResourceManager ? ResourceManager->load(path) : nullptr;
   auto* file = resource ? dynamic_cast<ChunkFile*>(resource->mInstance) : nullptr;
   if (file && !file->getRoot())
   {
      // Script deleted the cached tree: load the file afresh.
      ResourceManager->unlockAndDestroy(resource);
      resource = ResourceManager->load(path);
      file = resource ? dynamic_cast<ChunkFile*>(resource->mInstance) : nullptr;
   }
   if (!file || !file->getRoot())
   {
      if (resource)
         ResourceManager->unlock(resource);
      Con::printError("loadChunkFile - failed to open '%s'", argv[1]);
      return 0;
   }
   // The id is read while the resource is still locked, since file belongs to it.
   S32 id = S32(file->getRoot()->getId());
   ResourceManager->unlock(resource);
   return id;
}
