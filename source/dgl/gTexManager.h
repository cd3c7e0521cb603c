#pragma once
// The texture manager: every GL texture of the program, shared by name and
// reference-counted through TextureRef handles; padded to powers of two, mip
// chains built per type, and dropped and rebuilt when the display device changes.
#include "platform/types.h"

class GBitmap;

enum TextureType : U32
{
   TexBitmap = 0,
   TexBitmapKeep = 1,
   TexBitmapNoUpload = 2,
   TexRegistered = 3,
   TexHeld = 4,
   TexBitmapBorrowed = 5,
   TexSky = 6,
   TexInterior = 7,
   TexHalved = 8,
   TexInvertedHalved = 9,
   TexUnreduced = 10,
   TexClearedBorders = 11,
   TexNoRebuild = 12,
};

struct TextureEntry
{
   TextureEntry* next;
   TextureEntry* prev;
   TextureEntry* hashNext;
   U32 glName;
   U32 reducedGLName;
   StringTableEntry name;
   GBitmap* bitmap;
   U32 texWidth, texHeight;
   U32 bitmapWidth, bitmapHeight;
   U32 uploadedWidth, uploadedHeight;
   U32 type;
   bool filterNearest;
   bool clamp;
   bool holding;
   S32 refCount;
};

typedef void (*TextureEventCallback)(U32 event, void* userData);

namespace TextureManager
{
enum Event : U32
{
   EventDrop = 0,
   EventRebuildStart = 1,
   EventRebuildDone = 2,
};

void create();
void preDestroy();
void destroy();
bool isCreated();

/// Textures reach GL only while the display is active (or during a rebuild).
void setDisplayActive(bool active);
bool isDisplayActive();

TextureEntry* loadTexture(const char* name, U32 type, bool clamp, bool recursing = false, bool reportMissing = true);
TextureEntry* createTexture(const char* name, GBitmap* bitmap, U32 type, bool clamp);
TextureEntry* registerBitmap(const char* name, GBitmap* bitmap, bool clamp);
TextureEntry* findEntry(StringTableEntry name, U32 type, bool clamp);
GBitmap* findBitmap(const char* name, bool climbFolders);
bool textureExists(const char* name, U32 type, bool clamp);
GBitmap* createReducedCopy(const GBitmap& bitmap);

/// Uploads a bitmap from level `firstLevel` into a fresh GL texture of the entry.
bool uploadBitmap(TextureEntry* entry, GBitmap* bitmap, U32 firstLevel);
void freeEntry(TextureEntry* entry);

void dropGLTextures();
void resurrect();
void flush();
U32 clearHolds();

U32 addEventCallback(TextureEventCallback callback, void* userData);
void removeEventCallback(U32 key);

U32 getMipReduction();
U32 getSkyMipReduction();
U32 getInteriorMipReduction();
U32 getCompressionHint();
} // namespace TextureManager

class TextureRef
{
 public:
   TextureRef() = default;
   TextureRef(const char* name, GBitmap* bitmap, U32 type, bool clamp);
   TextureRef(const TextureRef& other);
   TextureRef& operator=(const TextureRef& other);
   /// Takes a reference to an entry the manager made (registerBitmap).
   TextureRef& operator=(TextureEntry* entry);
   ~TextureRef();

   void addRef();
   void release();
   bool load(const char* name, U32 type, bool clamp);
   void refresh();
   void refresh(GBitmap* bitmap);
   void setFilterNearest();
   void setClamp(bool clamp);

   U32 glTextureName() const;
   TextureEntry* getEntry() const { return mEntry; }
   bool isNull() const { return mEntry == nullptr; }

 private:
   TextureEntry* mEntry = nullptr;
};
