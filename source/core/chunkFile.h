#pragma once
// Chunk files (".chunk"): a tree of script objects, each chunk a group whose
// children are further chunks and whose class writes its own body. Classes
// are known on disk by a four-character code.
#include <vector>

#include "core/resManager.h"
#include "sim/simSet.h"

class BitStream;

class SimChunk : public SimGroup
{
 public:
   typedef SimGroup Parent;

   virtual U32 getChunkFourCC() const;
   virtual U32 getChunkVersion() const { return 1; }
   /// Reads the body through a stream over its bytes.
   virtual void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC);
   virtual void writeChunk(BitStream& stream);
   /// The code as an interned four-character text.
   virtual StringTableEntry getChunkCodeText() const;

   /// A new chunk of the class mapped to the code; an UnknownChunk (with a warning) for an unmapped one.
   static SimChunk* createChunkFromFourCC(U32 fourCC);
   /// The code whose four characters, lowest byte first, are the text's.
   static U32 fourCCFromText(const char* text);

   DECLARE_CONOBJECT(SimChunk);
};

class TextChunk : public SimChunk
{
 public:
   typedef SimChunk Parent;

   TextChunk();
   static void declareFields();

   U32 getChunkFourCC() const override;
   U32 getChunkVersion() const override { return 2; }
   void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   StringTableEntry mText;

   DECLARE_CONOBJECT(TextChunk);
};

/// Stands in for a chunk whose code or version this program does not know and
/// keeps its body bytes, so that saving the tree again keeps them.
class UnknownChunk : public SimChunk
{
 public:
   typedef SimChunk Parent;

   /// The code and version it was read with, so that a saved tree keeps them.
   U32 getChunkFourCC() const override { return mFourCC; }
   U32 getChunkVersion() const override { return mVersion; }
   void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   const std::vector<U8>& getData() const { return mData; }

   DECLARE_CONOBJECT(UnknownChunk);

 private:
   std::vector<U8> mData;
   U32 mFourCC = SimChunk::getChunkFourCC();
   U32 mVersion = 1;
};

class ChunkFile : public ResourceInstance
{
 public:
   enum
   {
      FileVersion = 2,
      /// Nesting deeper than this is refused when loading.
      MaxDepth = 256
   };

   ChunkFile() = default;
   explicit ChunkFile(SimChunk* root) : mRoot(root) {}

   bool save(const char* path);
   bool load(Stream& stream);

   SimChunk* getRoot() const { return mRoot; }
   void setRoot(SimChunk* root) { mRoot = root; }

   /// The create function registered for ".chunk".
   static ResourceInstance* create(Stream& stream);

 private:
   SimObjectPtr<SimChunk> mRoot;
};

/// At start-up: maps the codes of every chunk class and registers ".chunk".
void initChunkMappings();
