#pragma once
// Images larger than a texture should be, drawn as a grid of textures of at
// most 256x256 pixels cut from one bitmap; shared by name, counted by
// handles, and rebuilt by the texture manager after a display-device change.
#include "dgl/gTexManager.h"
#include "platform/types.h"

class GBitmap;

struct ChunkedTexture
{
   enum : U32
   {
      ChunkSize = 256
   };
   ChunkedTexture* next;
   StringTableEntry name;
   U32 chunksAcross;
   U32 chunksDown;
   U32 width, height;
   /// chunksAcross x chunksDown handles, chunk (column c, row r) at c + r x chunksAcross; null between a
   /// drop of the GL textures and the rebuild.
   TextureRef* chunks;
   S32 refCount;
   /// The source image while it is kept.
   GBitmap* bitmap;
};

class ChunkedTextureRef
{
 public:
   ChunkedTextureRef() = default;
   /// Holds a reference to the record (none for null).
   explicit ChunkedTextureRef(ChunkedTexture* texture);
   ChunkedTextureRef(const ChunkedTextureRef& other);
   ChunkedTextureRef& operator=(const ChunkedTextureRef& other);
   ~ChunkedTextureRef();

   void addRef();
   /// Drops the reference; the last one frees the record with its chunks and bitmap.
   void release();

   /// The chunk's texture; null without a record or while it has no chunks.
   TextureRef getChunk(U32 column, U32 row) const;
   U32 getChunksAcross() const { return mTexture ? mTexture->chunksAcross : 0; }
   U32 getChunksDown() const { return mTexture ? mTexture->chunksDown : 0; }
   U32 getWidth() const { return mTexture ? mTexture->width : 0; }
   U32 getHeight() const { return mTexture ? mTexture->height : 0; }
   ChunkedTexture* getTexture() const { return mTexture; }
   bool isNull() const { return mTexture == nullptr; }

 private:
   ChunkedTexture* mTexture = nullptr;
};

namespace TextureManager
{
/// The record of that name, or a new one cut from the image found by the
/// texture search; null for a null name or no image. No reference is added.
ChunkedTexture* loadChunkedTexture(const char* name);
/// Records the bitmap under the name (replacing a kept bitmap of that name)
/// and cuts its chunks; without keepBitmap the bitmap is deleted afterwards.
ChunkedTexture* registerChunkedTexture(const char* name, GBitmap* bitmap, bool keepBitmap);
/// The manager's hooks: every record's chunks released, and built again.
void releaseAllChunks();
void rebuildAllChunks();
/// Frees the records nobody holds (at the manager's destruction).
void freeUnheldChunkedTextures();
} // namespace TextureManager
