/*
 * Cuts large bitmaps into grids of textures and keeps one record per image in a linked list.
 * Loading searches the list by name, then registers the image found, which sizes the grid and
 * fills it through buildChunks. A new record starts with a count of zero; handles raise and lower
 * the count, and the release that brings it to zero unlinks and frees the record. The chunks can
 * be dropped and rebuilt while the records stay, so handles remain valid across that gap.
 */
#include "dgl/gChunkedTexManager.h"

#include <algorithm>

#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"

namespace
{
ChunkedTexture* gChunkedList = nullptr;

// Clearing the pointer makes getChunk return an empty handle and lets a second call do no harm.
void destroyChunks(ChunkedTexture* t)
{
   delete[] t->chunks;
   t->chunks = nullptr;
}

void unlinkChunked(ChunkedTexture* t)
{
   // The walk holds the address of the link rather than the record, so removing the head needs no
   // special case.
   for (ChunkedTexture** walk = &gChunkedList; *walk; walk = &(*walk)->next)
      if (*walk == t)
      {
         *walk = t->next;
         return;
      }
}

void freeChunked(ChunkedTexture* t)
{
   unlinkChunked(t);
   destroyChunks(t);
   delete t->bitmap;
   delete t;
}

// Cuts the kept (or given) bitmap into chunk textures of at most 256x256.
void buildChunks(ChunkedTexture* t, const GBitmap* source)
{
   // Returning before destroyChunks means that a record whose image cannot be found keeps whatever
   // chunks it has.
   if (!source)
      return;
   destroyChunks(t);
   t->chunks = new TextureRef[std::size_t(t->chunksAcross) * t->chunksDown];
   for (U32 row = 0; row < t->chunksDown; row++)
      for (U32 column = 0; column < t->chunksAcross; column++)
      {
         const U32 x = column * ChunkedTexture::ChunkSize, y = row * ChunkedTexture::ChunkSize;
         // The last column and row take what is left: a width of 600 gives chunks 256, 256 and 88
         // pixels wide.
         const U32 w = std::min<U32>(ChunkedTexture::ChunkSize, t->width - x);
         const U32 h = std::min<U32>(ChunkedTexture::ChunkSize, t->height - y);
         GBitmap* chunk = new GBitmap(w, h, false, source->getFormat());
         // A palette image's chunks need the palette to be drawn in its colours.
         if (source->pPalette)
            chunk->setPalette(new GPalette(*source->pPalette));
         // copyRect needs both bitmaps in the same format, hence the chunk was made with the
         // format of the source.
         chunk->copyRect(*source, RectI(S32(x), S32(y), S32(w), S32(h)), Point2I(0, 0));
         t->chunks[column + row * t->chunksAcross] = TextureRef(nullptr, chunk, TexBitmap, true);
      }
}
} // namespace

//------------------------------------------------------------------------------

ChunkedTextureRef::ChunkedTextureRef(ChunkedTexture* texture) : mTexture(texture) { addRef(); }

ChunkedTextureRef::ChunkedTextureRef(const ChunkedTextureRef& other) : mTexture(other.mTexture) { addRef(); }

ChunkedTextureRef& ChunkedTextureRef::operator=(const ChunkedTextureRef& other)
{
   // For the same record nothing is done; releasing first could free the very record that is to be
   // held.
   if (other.mTexture != mTexture)
   {
      ChunkedTexture* t = other.mTexture;
      release();
      mTexture = t;
      addRef();
   }
   return *this;
}

ChunkedTextureRef::~ChunkedTextureRef() { release(); }

void ChunkedTextureRef::addRef()
{
   // A release drops one count and empties the handle, so an extra addRef by a caller is not
   // undone by the destructor.
   if (mTexture)
      mTexture->refCount++;
}

void ChunkedTextureRef::release()
{
   ChunkedTexture* t = mTexture;
   // The handle is emptied first, so the destructor finds nothing to drop after an explicit
   // release.
   mTexture = nullptr;
   if (t && --t->refCount <= 0)
      freeChunked(t);
}

TextureRef ChunkedTextureRef::getChunk(U32 column, U32 row) const
{
   if (!mTexture || !mTexture->chunks || column >= mTexture->chunksAcross || row >= mTexture->chunksDown)
      return TextureRef();
   return mTexture->chunks[column + row * mTexture->chunksAcross];
}

//------------------------------------------------------------------------------

namespace TextureManager
{
ChunkedTexture* loadChunkedTexture(const char* name)
{
   if (!name)
      return nullptr;
   StringTableEntry interned = StringTable_insert(name);
   // Names are interned, so comparing pointers is enough.
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
      if (t->name == interned)
         return t;
   GBitmap* bitmap = findBitmap(interned, true);
   return bitmap ? registerChunkedTexture(interned, bitmap, false) : nullptr;
}

// A record found by name is updated in place, so existing handles see the new image. One that kept
// no bitmap is not reused: a new record goes in at the head of the list, where loadChunkedTexture
// meets it first.
ChunkedTexture* registerChunkedTexture(const char* name, GBitmap* bitmap, bool keepBitmap)
{
   if (!bitmap)
      return nullptr;
   StringTableEntry interned = name ? StringTable_insert(name) : nullptr;
   ChunkedTexture* t = nullptr;
   if (interned)
      for (ChunkedTexture* walk = gChunkedList; walk; walk = walk->next)
         if (walk->name == interned && walk->bitmap)
         {
            t = walk;
            // Registering the same bitmap again must not delete it, as it is about to be cut.
            if (t->bitmap != bitmap)
               delete t->bitmap;
            break;
         }
   if (!t)
   {
      t = new ChunkedTexture{};
      t->next = gChunkedList;
      gChunkedList = t;
      t->name = interned;
   }
   t->width = std::max(bitmap->getWidth(), 1u);
   t->height = std::max(bitmap->getHeight(), 1u);
   // Rounds up: 600 pixels give (600 + 255) / 256 = 3 chunks, and 256 give exactly 1.
   t->chunksAcross = std::max((t->width + ChunkedTexture::ChunkSize - 1) / ChunkedTexture::ChunkSize, 1u);
   t->chunksDown = std::max((t->height + ChunkedTexture::ChunkSize - 1) / ChunkedTexture::ChunkSize, 1u);
   t->bitmap = bitmap;
   buildChunks(t, bitmap);
   if (!keepBitmap)
   {
      delete t->bitmap;
      // From here on a rebuild depends on finding the image again by name.
      t->bitmap = nullptr;
   }
   return t;
}

void releaseAllChunks()
{
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
      destroyChunks(t);
}

void rebuildAllChunks()
{
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
   {
      if (t->bitmap)
      {
         buildChunks(t, t->bitmap);
         continue;
      }
      // A nameless record without its bitmap has nothing to rebuild from.
      GBitmap* bitmap = t->name ? findBitmap(t->name, true) : nullptr;
      // A bitmap found for the rebuild is temporary and is deleted once cut.
      buildChunks(t, bitmap);
      delete bitmap;
   }
}

void freeUnheldChunkedTextures()
{
   ChunkedTexture* t = gChunkedList;
   while (t)
   {
      // The next link is read first because freeChunked may delete the record. Records still held
      // lose their chunks but stay for their handles to free.
      ChunkedTexture* next = t->next;
      destroyChunks(t);
      if (t->refCount <= 0)
         freeChunked(t);
      t = next;
   }
}
} // namespace TextureManager
