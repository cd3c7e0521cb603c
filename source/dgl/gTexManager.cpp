/*
 * Loads bitmaps, uploads them to OpenGL and shares the results as counted entries. An entry sits
 * in one linked list and, if named, in a hash bucket; name, type and clamp together identify it.
 * loadTexture looks for an entry, then for a file; createTexture and registerBitmap fill the
 * entry, and uploadBitmap makes the GL texture. TextureRef counts the users and frees the entry
 * with the last one unless it is held. dropGLTextures and resurrect carry the entries across a
 * lost display. create has to run before textures are made, and destroy comes last.
 */
#include "dgl/gTexManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"

namespace
{
constexpr U32 HashSize = 1023;

struct CallbackRecord
{
   TextureEventCallback callback;
   void* userData;
   U32 key;
};

TextureEntry* gListHead = nullptr;
TextureEntry** gBuckets = nullptr;
bool gCreated = false;
// gDropped is true from dropGLTextures until resurrect begins; gRebuilding is true while resurrect
// runs.
bool gDropped = false;
bool gRebuilding = false;
bool gDisplayActive = false;
U32 gMipReduction = 0;
U32 gSkyMipReduction = 0;
U32 gInteriorMipReduction = 0;
U32 gCompressionHint = GL_FASTEST;
std::vector<CallbackRecord> gCallbacks;
U32 gCallbackKey = 0;
// When set, glTextureName hands out the reduced texture of those entries that have one.
bool gUseReducedTexture = false;

// A rebuild counts as active, so resurrect can upload even while the display flag is still off.
bool canUpload() { return gDisplayActive || gRebuilding; }

// Gives 1 for 0 and 1, and 8 for 5. The value must not exceed 0x80000000, the largest power of two
// a U32 holds.
U32 nextPow2(U32 v)
{
   U32 p = 1;
   while (p < v)
      p <<= 1;
   return p;
}

// Hashes the address, not the letters. This works only for names from the string table, where
// equal names share one address.
U32 bucketOf(StringTableEntry name) { return U32((uintptr_t(name) >> 2) % HashSize); }

// Types that use a single mip level: no chain is built for them and the minifying filter is plain
// linear.
bool singleLevelType(U32 type) { return type == TexBitmap || type == TexBitmapKeep || type == TexBitmapNoUpload || type == TexNoRebuild; }

// Walks the live vector, so a callback must not add or remove callbacks.
void fireEvent(U32 event)
{
   for (const CallbackRecord& r : gCallbacks)
      r.callback(event, r.userData);
}

// Takes the entry out of the list and its bucket without freeing it. The hash chain has no back
// links, so it is walked from the bucket to find the pointer to change.
void unlink(TextureEntry* e)
{
   if (e->prev)
      e->prev->next = e->next;
   else
      gListHead = e->next;
   if (e->next)
      e->next->prev = e->prev;
   if (e->name && gBuckets)
   {
      TextureEntry** walk = &gBuckets[bucketOf(e->name)];
      while (*walk && *walk != e)
         walk = &(*walk)->hashNext;
      if (*walk)
         *walk = e->hashNext;
   }
}

// The names are zeroed even when GL cannot be called, so no later code binds a name that is gone.
void deleteGLNames(TextureEntry* e)
{
   if (canUpload())
   {
      if (e->glName)
         glDeleteTextures(1, &e->glName);
      if (e->reducedGLName)
         glDeleteTextures(1, &e->reducedGLName);
   }
   e->glName = 0;
   e->reducedGLName = 0;
}

struct GLFormats
{
   GLenum format, internal, type;
};

// Picks the upload format, the internal format and the component type from the bitmap's format.
// The 16-bit formats return early and so skip both the compression and the bit-depth preference.
GLFormats chooseFormats(const GBitmap* bmp)
{
   GLFormats f{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
   switch (bmp->getFormat())
   {
   case GBitmap::Palettized: f.format = GL_COLOR_INDEX; f.internal = GL_COLOR_INDEX8_EXT; break;
   case GBitmap::Intensity: f.format = f.internal = GL_INTENSITY; break;
   case GBitmap::RGB: f.format = f.internal = GL_RGB; break;
   case GBitmap::RGBA: f.format = f.internal = GL_RGBA; break;
   case GBitmap::Alpha: f.format = f.internal = GL_ALPHA; break;
   case GBitmap::Luminance: f.format = f.internal = GL_LUMINANCE; break;
   case GBitmap::RGB16:
   case GBitmap::RGB5551:
      return {GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_SHORT_5_5_5_1};
   default: break;
   }
   // Only images with a mip chain are compressed; palette indexes never are.
   if (bmp->getNumMipLevels() > 1 && bmp->getFormat() != GBitmap::Palettized &&
       Con::getBoolVariable("$pref::OpenGL::allowCompression") && gGLState.hasARBTextureCompression)
   {
      if (f.internal == GL_RGB)
         f.internal = GL_COMPRESSED_RGB_ARB;
      else if (f.internal == GL_RGBA)
         f.internal = GL_COMPRESSED_RGBA_ARB;
   }
   // A compressed internal format no longer equals GL_RGB or GL_RGBA, so the depth choice below
   // leaves it alone.
   const bool force16 = Con::getBoolVariable("$pref::OpenGL::force16BitTexture");
   if (f.internal == GL_RGB)
      f.internal = force16 ? GL_RGB5 : GL_RGB8;
   else if (f.internal == GL_RGBA)
      f.internal = force16 ? GL_RGBA4 : GL_RGBA8;
   return f;
}

// The bitmap GL is given: padded to powers of two level by level (every level
// repeats its last column and row into the padding, so no level is read past
// its end), and palette images expanded to RGBA when the driver lacks palettes.
// Null when the bitmap can be uploaded as it is.
GBitmap* makeUploadCopy(const GBitmap* src)
{
   const bool expand = src->getFormat() == GBitmap::Palettized && !gGLState.hasPalettedTexture;
   // A 100 x 60 image is padded to 128 x 64.
   const U32 pw = nextPow2(src->getWidth()), ph = nextPow2(src->getHeight());
   if (!expand && pw == src->getWidth() && ph == src->getHeight())
      return nullptr;
   const GBitmap::BitmapFormat fmt = expand ? GBitmap::RGBA : src->getFormat();
   GBitmap* dst = new GBitmap(pw, ph, src->getNumMipLevels() > 1, fmt);
   dst->upload16Bit = src->upload16Bit;
   if (src->pPalette && !expand)
   {
      GPalette* pal = new GPalette(*src->pPalette);
      dst->setPalette(pal);
   }
   // The padded image can have more levels than the source: 100 wide halves to 1 in 7 levels, 128
   // in 8. Only the shared levels are filled, and numMipLevels is cut to match at the end.
   const U32 levels = std::min(src->getNumMipLevels(), dst->getNumMipLevels());
   const U32 sbpp = src->getBytesPerPixel(), dbpp = dst->getBytesPerPixel();
   for (U32 l = 0; l < levels; l++)
   {
      const U32 sw = src->getWidth(l), sh = src->getHeight(l);
      const U32 dw = dst->getWidth(l), dh = dst->getHeight(l);
      for (U32 y = 0; y < dh; y++)
      {
         // Past the last source row that row is repeated: with 60 rows, rows 60 to 63 are copies
         // of row 59. Columns are treated the same way below.
         const U8* srow = src->getBits(l) + std::min(y, sh - 1) * sw * sbpp;
         U8* drow = dst->getBits(l) + y * dw * dbpp;
         for (U32 x = 0; x < dw; x++)
         {
            const U8* sp = srow + std::min(x, sw - 1) * sbpp;
            U8* dp = drow + x * dbpp;
            if (expand)
            {
               // Without a palette the index itself is shown as an opaque grey.
               ColorI c(sp[0], sp[0], sp[0], 255);
               if (src->pPalette)
                  c = src->pPalette->getColor(sp[0]);
               dp[0] = c.red;
               dp[1] = c.green;
               dp[2] = c.blue;
               dp[3] = c.alpha;
            }
            else
               std::memcpy(dp, sp, sbpp);
         }
      }
   }
   dst->numMipLevels = levels;
   return dst;
}

// Sends bitmap levels first to last to the bound texture, with level first becoming GL level 0;
// this is how a mip reduction skips the large levels. With subImage the texture must already have
// storage of the same sizes.
void uploadLevels(const GBitmap* bmp, const GLFormats& f, U32 first, U32 last, bool subImage)
{
   const U32 w = bmp->getWidth(), h = bmp->getHeight();
   for (U32 l = first; l <= last && l < bmp->getNumMipLevels(); l++)
   {
      const GLint glLevel = GLint(l - first);
      // A side never drops below 1: level 7 of a 256 x 64 image is 2 x 1, as 64 >> 7 is 0.
      const GLsizei lw = GLsizei(std::max(w >> l, 1u)), lh = GLsizei(std::max(h >> l, 1u));
      const void* pixels = bmp->getBits(l);
      U16* packed = nullptr;
      GLenum format = f.format, type = f.type, internal = f.internal;
      if (bmp->upload16Bit)
      {
         U32 pf = 0, pt = 0;
         // Null means there is no 16-bit form, and the level goes up as it is. Otherwise the block
         // is owned here and freed once GL has copied it.
         packed = bmp->make16BitLevel(l, bmp->getFormat(), pf, pt);
         if (packed)
         {
            pixels = packed;
            format = internal = pf;
            type = pt;
         }
      }
      if (subImage)
         glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, lw, lh, format, type, pixels);
      else
         glTexImage2D(GL_TEXTURE_2D, glLevel, GLint(internal), lw, lh, 0, format, type, pixels);
      delete[] packed;
   }
}

// Sets the colour table of the bound texture, so it has to follow glBindTexture. A palette type of
// 0 makes GL store the colours without alpha.
void setPalette(const GBitmap* bmp)
{
   if (bmp->getFormat() != GBitmap::Palettized || !bmp->pPalette)
      return;
   U8 table[256 * 4];
   for (U32 i = 0; i < 256; i++)
   {
      const ColorI& c = bmp->pPalette->getColor(i);
      table[i * 4 + 0] = c.red;
      table[i * 4 + 1] = c.green;
      table[i * 4 + 2] = c.blue;
      table[i * 4 + 3] = c.alpha;
   }
   glColorTableEXT(GL_TEXTURE_2D, bmp->pPalette->paletteType == 0 ? GL_RGB : GL_RGBA, 256, GL_RGBA,
                   GL_UNSIGNED_BYTE, table);
}

void setWrap(bool clamp)
{
   const GLint mode = clamp ? (gGLState.hasEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP) : GL_REPEAT;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// The preference scales the driver's maximum: at most 16, a value of 0.5 gives 16 * 0.5 + 1 = 9,
// and 0 gives 1, which is no anisotropy.
void setAnisotropy()
{
   if (gGLState.hasAnisotropicFilter)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      gGLState.maxAnisotropy * Con::getFloatVariable("$pref::OpenGL::textureAnisotropy") + 1.0f);
}

bool hasTwoSlashes(const char* name)
{
   const char* first = std::strchr(name, '/');
   return first && std::strchr(first + 1, '/');
}

// folder1/folder2/file -> folder1/file
std::string dropLastFolder(const std::string& name)
{
   // Both searches must find a slash, so callers test hasTwoSlashes first.
   const size_t last = name.rfind('/');
   const size_t prev = name.rfind('/', last - 1);
   return name.substr(0, prev) + name.substr(last);
}

// Chooses the decoder by the extension, ignoring case. Null comes back for a missing file, an
// unknown or absent extension, or a missing resource manager.
GBitmap* readBitmapFile(const std::string& path)
{
   if (!ResourceManager)
      return nullptr;
   const size_t dot = path.rfind('.');
   // A dot before the last slash belongs to a folder: "art.v2/stone" has no extension.
   const size_t slash = path.rfind('/');
   if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      return nullptr;
   std::string ext = path.substr(dot);
   for (char& c : ext)
      c = char(std::tolower(U8(c)));
   GBitmap* (*construct)(Stream&) = nullptr;
   if (ext == ".jpg")
      construct = &constructBitmapJPEG;
   else if (ext == ".png")
      construct = &constructBitmapPNG;
   else if (ext == ".gif")
      construct = &constructBitmapGIF;
   else if (ext == ".bmp")
      construct = &constructBitmapBMP;
   else if (ext == ".bm8")
      construct = &constructBitmapBM8;
   else if (ext == ".dbm")
      construct = &constructBitmapDBM;
   if (!construct)
      return nullptr;
   Stream* stream = ResourceManager->openStream(path.c_str());
   if (!stream)
      return nullptr;
   GBitmap* bmp = construct(*stream);
   ResourceManager->closeStream(stream);
   return bmp;
}

// The value is held to 0 to 5, and text that is no number counts as 0. It affects later uploads;
// existing textures keep their levels until they are made again.
void cSetMip(SimObject*, S32, const char** argv, U32& target)
{
   target = U32(std::clamp(std::atoi(argv[1]), 0, 5));
}
void cSetOpenGLMipReduction(SimObject* o, S32 argc, const char** argv) { cSetMip(o, argc, argv, gMipReduction); }
void cSetOpenGLSkyMipReduction(SimObject* o, S32 argc, const char** argv) { cSetMip(o, argc, argv, gSkyMipReduction); }
void cSetOpenGLInteriorMipReduction(SimObject* o, S32 argc, const char** argv)
{
   cSetMip(o, argc, argv, gInteriorMipReduction);
}
void cSetCompressionHint(SimObject*, S32, const char** argv)
{
   if (platformStricmp(argv[1], "GL_FASTEST") == 0)
      gCompressionHint = GL_FASTEST;
   else if (platformStricmp(argv[1], "GL_NICEST") == 0)
      gCompressionHint = GL_NICEST;
   else
      gCompressionHint = GL_DONT_CARE;
   if (gGLState.hasARBTextureCompression)
      glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, gCompressionHint);
}
void cSetAnisotropy(SimObject*, S32, const char** argv)
{
   F32 value = F32(std::atof(argv[1]));
   if (value < 0.0f)
      value = 0.0f;
   if (value > gGLState.maxAnisotropy)
      value = gGLState.maxAnisotropy;
   Con::setFloatVariable("$pref::OpenGL::textureAnisotropy", value);
   if (gGLState.hasAnisotropicFilter)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, gGLState.maxAnisotropy * value);
}
S32 cClearTextureHolds(SimObject*, S32, const char**) { return S32(TextureManager::clearHolds()); }
void cFlushTextureCache(SimObject*, S32, const char**) { TextureManager::flush(); }
} // namespace

namespace TextureManager
{
void create()
{
   AssertFatal(!gCreated, "TextureManager::create - already created!");
   gListHead = nullptr;
   // The trailing parentheses zero the buckets, which findEntry and unlink rely on to end their
   // walks.
   gBuckets = new TextureEntry*[HashSize]();
   gDropped = gRebuilding = false;
   const char* prefs[] = {"$pref::OpenGL::force16BitTexture", "$pref::OpenGL::forcePalettedTexture",
                          "$pref::OpenGL::allowCompression",  "$pref::OpenGL::disableSubImage",
                          "$pref::OpenGL::textureTrilinear",  "$pref::OpenGL::textureAnisotropy"};
   // Only unset or empty preferences get the default, so values already chosen survive.
   for (const char* p : prefs)
      if (!Con::getVariable(p) || !*Con::getVariable(p))
         Con::setVariable(p, "0");
   Con::addCommand(nullptr, "setOpenGLMipReduction", cSetOpenGLMipReduction, "(n)", 2, 2);
   Con::addCommand(nullptr, "setOpenGLSkyMipReduction", cSetOpenGLSkyMipReduction, "(n)", 2, 2);
   Con::addCommand(nullptr, "setOpenGLInteriorMipReduction", cSetOpenGLInteriorMipReduction, "(n)", 2, 2);
   Con::addCommand(nullptr, "setOpenGLTextureCompressionHint", cSetCompressionHint, "(hint)", 2, 2);
   Con::addCommand(nullptr, "setOpenGLAnisotropy", cSetAnisotropy, "(n)", 2, 2);
   Con::addCommand(nullptr, "clearTextureHolds", cClearTextureHolds, "()", 1, 1);
   Con::addCommand(nullptr, "flushTextureCache", cFlushTextureCache, "()", 1, 1);
   gCreated = true;
}

// Releases the GL names but keeps entries and bitmaps, so references stay valid until destroy. The
// names are zeroed, so destroy does not delete them twice.
void preDestroy()
{
   AssertFatal(gCreated, "TextureManager::preDestroy - nothing to destroy!");
   for (TextureEntry* e = gListHead; e; e = e->next)
      deleteGLNames(e);
}

// Frees entries regardless of their counts. References that outlive this see isCreated return
// false and only drop their pointer.
void destroy()
{
   AssertFatal(gCreated, "TextureManager::destroy - nothing to destroy!");
   while (gListHead)
   {
      TextureEntry* e = gListHead;
      gListHead = e->next;
      deleteGLNames(e);
      delete e->bitmap;
      delete e;
   }
   delete[] gBuckets;
   gBuckets = nullptr;
   gCreated = false;
}

bool isCreated() { return gCreated; }
void setDisplayActive(bool active) { gDisplayActive = active; }
bool isDisplayActive() { return gDisplayActive; }
U32 getMipReduction() { return gMipReduction; }
U32 getSkyMipReduction() { return gSkyMipReduction; }
U32 getInteriorMipReduction() { return gInteriorMipReduction; }
U32 getCompressionHint() { return gCompressionHint; }

// Compares name pointers, so the name must come from the string table. The same image with another
// type or clamp has an entry of its own.
TextureEntry* findEntry(StringTableEntry name, U32 type, bool clamp)
{
   if (!name || !gBuckets)
      return nullptr;
   for (TextureEntry* e = gBuckets[bucketOf(name)]; e; e = e->hashNext)
      if (e->name == name && e->type == type && e->clamp == clamp)
         return e;
   return nullptr;
}

GBitmap* findBitmap(const char* name, bool climbFolders)
{
   if (!name || !*name)
      return nullptr;
   // Palette images are preferred only if the preference asks for them and the driver can use
   // them.
   const bool paletted = Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture") && gGLState.hasPalettedTexture;
   // Tried in order. The leading empty extension lets a name that already carries one match as it
   // stands. The loop below counts on six items in each table.
   static const char* const palettedExts[] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};
   static const char* const defaultExts[] = {"", ".jpg", ".png", ".gif", ".bmp", ""};
   const char* const* exts = paletted ? palettedExts : defaultExts;
   const std::string base(name);
   for (U32 i = 0; i < 6; i++)
   {
      GBitmap* bmp = readBitmapFile(base + exts[i]);
      if (!bmp)
         continue;
      // JPEG has no alpha channel, so "wall.jpg" takes it from "wall.alpha.jpg" if that has the
      // same size and one byte per pixel. This applies when the extension was added here, not when
      // the name brought its own.
      if (!paletted && std::strcmp(exts[i], ".jpg") == 0 && bmp->getFormat() == GBitmap::RGB)
      {
         GBitmap* alpha = readBitmapFile(base + ".alpha.jpg");
         if (alpha && alpha->getWidth() == bmp->getWidth() && alpha->getHeight() == bmp->getHeight() &&
             alpha->getBytesPerPixel() == 1)
         {
            GBitmap* merged = new GBitmap(bmp->getWidth(), bmp->getHeight(), false, GBitmap::RGBA);
            const U32 count = bmp->getWidth() * bmp->getHeight();
            const U8* rgb = bmp->getBits();
            const U8* a = alpha->getBits();
            U8* out = merged->getBits();
            for (U32 p = 0; p < count; p++)
            {
               out[p * 4 + 0] = rgb[p * 3 + 0];
               out[p * 4 + 1] = rgb[p * 3 + 1];
               out[p * 4 + 2] = rgb[p * 3 + 2];
               out[p * 4 + 3] = a[p];
            }
            delete bmp;
            bmp = merged;
         }
         delete alpha;
      }
      return bmp;
   }
   // Each step drops the folder nearest the file: a/b/c/x, then a/b/x, then a/x, where a single
   // slash is left and the search ends.
   if (climbFolders && hasTwoSlashes(name))
      return findBitmap(dropLastFolder(base).c_str(), true);
   return nullptr;
}

// Searches from the nearest place outwards: an existing entry, a file at the exact path, then the
// same one folder up by recursion. A hit higher up is stored under the shorter name, so sibling
// folders share it. The result is not counted; the caller has to take a reference.
TextureEntry* loadTexture(const char* name, U32 type, bool clamp, bool recursing, bool reportMissing)
{
   if (!name || !*name)
      return nullptr;
   StringTableEntry interned = StringTable_insert(name);
   if (TextureEntry* e = findEntry(interned, type, clamp))
      return e;
   if (GBitmap* bmp = findBitmap(interned, false))
      return createTexture(interned, bmp, type, clamp);
   if (hasTwoSlashes(interned))
   {
      const std::string shorter = dropLastFolder(interned);
      if (TextureEntry* e = loadTexture(shorter.c_str(), type, clamp, true, true))
         return e;
   }
   // Only the outermost call goes on to the warning, so a missing texture is reported once, not
   // per folder.
   if (recursing)
      return nullptr;
   if (GBitmap* bmp = findBitmap(interned, true))
      return createTexture(interned, bmp, type, clamp);
   if (reportMissing)
      Con::printWarning("Could not locate texture: %s", interned);
   return nullptr;
}

// Finds or makes the entry and gives it the bitmap, which must not be null. A reused entry keeps
// its count and its place in the list, so existing references see the new image.
static TextureEntry* prepareEntry(const char* name, GBitmap* bitmap, U32 type, bool clamp)
{
   StringTableEntry interned = name ? StringTable_insert(name) : nullptr;
   TextureEntry* e = interned ? findEntry(interned, type, clamp) : nullptr;
   if (e)
   {
      // resurrect passes an entry's own bitmap back in, which must not be deleted here.
      if (e->bitmap && e->bitmap != bitmap)
         delete e->bitmap;
      deleteGLNames(e);
   }
   else
   {
      e = new TextureEntry{};
      // A nameless entry goes into the list but not into a bucket, so findEntry cannot return it.
      e->name = interned;
      e->type = type;
      e->next = gListHead;
      if (gListHead)
         gListHead->prev = e;
      gListHead = e;
      if (interned)
      {
         U32 b = bucketOf(interned);
         e->hashNext = gBuckets[b];
         gBuckets[b] = e;
      }
   }
   e->bitmap = bitmap;
   e->bitmapWidth = std::max(bitmap->getWidth(), 1u);
   e->bitmapHeight = std::max(bitmap->getHeight(), 1u);
   e->texWidth = nextPow2(e->bitmapWidth);
   e->texHeight = nextPow2(e->bitmapHeight);
   e->clamp = clamp;
   return e;
}

// Takes over the bitmap for every type but TexBitmapBorrowed: two types keep it in the entry, the
// others delete it after the upload. Callers must not use the bitmap afterwards unless its type
// keeps or borrows it.
TextureEntry* createTexture(const char* name, GBitmap* bitmap, U32 type, bool clamp)
{
   AssertFatal(gCreated, "TextureManager::createTexture - not created");
   if (!bitmap)
      return nullptr;
   if (type == TexInvertedHalved || type == TexHalved)
   {
      U8* bits = bitmap->getBits();
      const U32 size = bitmap->getSurfaceSize(0);
      // Changes the pixels in place: a byte of 200 becomes 100, or inverted first 55 and then 27.
      for (U32 i = 0; i < size; i++)
         bits[i] = U8((type == TexInvertedHalved ? U8(~bits[i]) : bits[i]) >> 1);
   }
   TextureEntry* e = prepareEntry(name, bitmap, type, clamp);
   e->holding = type == TexHeld;
   const bool fullChain = !singleLevelType(type) && type != TexRegistered && type != TexBitmapBorrowed;
   // Palette indexes cannot be averaged into smaller levels, so such images keep the levels they
   // came with.
   if (fullChain && bitmap->getFormat() != GBitmap::Palettized)
      bitmap->extrudeMipLevels(type == TexClearedBorders);
   if (e->glName == 0)
   {
      U32 r = 0;
      const U32 levels = bitmap->getNumMipLevels();
      const bool noReduce = levels < 2 || singleLevelType(type) || type == TexBitmapBorrowed || type == TexHalved ||
                            type == TexInvertedHalved || type == TexUnreduced;
      if (!noReduce)
      {
         // Skips r large levels but leaves at least one: a reduction of 3 uploads a 256-wide image
         // at 32, and with only 3 levels a reduction of 5 is cut to 2.
         r = type == TexSky ? gSkyMipReduction : type == TexInterior ? gInteriorMipReduction : gMipReduction;
         r = std::min(r, levels - 1);
      }
      e->uploadedWidth = std::max(e->bitmapWidth >> r, 1u);
      e->uploadedHeight = std::max(e->bitmapHeight >> r, 1u);
      if (type != TexBitmapNoUpload)
         uploadBitmap(e, bitmap, r);
   }
   // A borrowed bitmap still belongs to the caller, so only the pointer is dropped.
   if (type == TexBitmapBorrowed)
      e->bitmap = nullptr;
   else if (type != TexBitmapKeep && type != TexBitmapNoUpload)
   {
      delete e->bitmap;
      e->bitmap = nullptr;
   }
   return e;
}

// Keeps the bitmap in the entry, so resurrect can upload it without any file. No mip levels are
// built and none are skipped, and the uploaded size is the padded power of two.
TextureEntry* registerBitmap(const char* name, GBitmap* bitmap, bool clamp)
{
   AssertFatal(gCreated, "TextureManager::registerBitmap - not created");
   if (!bitmap)
      return nullptr;
   TextureEntry* e = prepareEntry(name, bitmap, TexRegistered, clamp);
   e->holding = false;
   e->filterNearest = false;
   e->uploadedWidth = e->texWidth;
   e->uploadedHeight = e->texHeight;
   uploadBitmap(e, bitmap, 0);
   return e;
}

// Makes new GL names and uploads from level r on. Without a usable display it returns false and
// the name stays 0 until a rebuild. Whichever texture was made last is left bound.
bool uploadBitmap(TextureEntry* e, GBitmap* bitmap, U32 r)
{
   if (!canUpload())
      return false;
   glGenTextures(1, &e->glName);
   glBindTexture(GL_TEXTURE_2D, e->glName);
   GBitmap* copy = makeUploadCopy(bitmap);
   const GBitmap* src = copy ? copy : bitmap;
   const GLFormats f = chooseFormats(src);
   setPalette(src);
   // Single-level types send level r alone; the others run to the end of the chain.
   const U32 last = singleLevelType(e->type) ? r : src->getNumMipLevels() - 1;
   uploadLevels(src, f, r, last, false);

   if (e->filterNearest)
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
   else
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // A chain cut short by the padded copy still uploads every level GL needs.
      if (bitmap->getNumMipLevels() == 1 || singleLevelType(e->type) || last == r)
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      else
      {
         const bool tri = Con::getBoolVariable("$pref::OpenGL::textureTrilinear") || e->type == TexHalved ||
                          e->type == TexInvertedHalved;
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                         tri ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
         setAnisotropy();
      }
   }
   setWrap(e->clamp);

   // These types get a second texture that starts four levels lower, a sixteenth of the size: 16
   // wide for a 256-wide upload. It is made only if that level exists.
   if ((e->type == TexHeld || e->type == TexInterior) && src->getNumMipLevels() > r + 4)
   {
      glGenTextures(1, &e->reducedGLName);
      glBindTexture(GL_TEXTURE_2D, e->reducedGLName);
      setPalette(src);
      uploadLevels(src, f, r + 4, src->getNumMipLevels() - 1, false);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      Con::getBoolVariable("$pref::OpenGL::textureTrilinear") ? GL_LINEAR_MIPMAP_LINEAR
                                                                              : GL_LINEAR_MIPMAP_NEAREST);
      setAnisotropy();
      setWrap(e->clamp);
   }
   delete copy;
   return e->glName != 0;
}

// Does not look at the count, so the caller must know that no reference is left. The entry is
// unlinked before it is deleted, as unlink reads its links and name.
void freeEntry(TextureEntry* e)
{
   deleteGLNames(e);
   delete e->bitmap;
   unlink(e);
   delete e;
}

// Finds out by loading, so a texture that exists stays loaded afterwards. Passing recursing as
// true keeps the warning away.
bool textureExists(const char* name, U32 type, bool clamp) { return loadTexture(name, type, clamp, true, true) != nullptr; }

// Makes a half-size image by moving each level of the source up by one; the caller owns it. Taking
// the smaller of the two level sizes keeps the copy inside both.
GBitmap* createReducedCopy(const GBitmap& src)
{
   GBitmap* dst = new GBitmap(src.getWidth(1), src.getHeight(1), true, src.getFormat());
   const U32 levels = std::min(dst->getNumMipLevels(), src.getNumMipLevels() > 0 ? src.getNumMipLevels() - 1 : 0);
   for (U32 l = 0; l < levels; l++)
      std::memcpy(dst->getBits(l), src.getBits(l + 1), std::min(dst->getSurfaceSize(l), src.getSurfaceSize(l + 1)));
   return dst;
}

void dropGLTextures()
{
   if (gDropped)
      return;
   // Set before the event, so listeners that try to make a texture can see that textures are
   // dropped.
   gDropped = true;
   // Listeners may free entries here, which is why the list is walked only afterwards.
   fireEvent(EventDrop);
   std::vector<GLuint> names;
   names.reserve(4096);
   for (TextureEntry* e = gListHead; e; e = e->next)
   {
      if (e->type == TexBitmapNoUpload)
         continue;
      if (e->glName)
         names.push_back(e->glName);
      if (e->reducedGLName)
         names.push_back(e->reducedGLName);
      e->glName = e->reducedGLName = 0;
   }
   if (!names.empty())
      glDeleteTextures(GLsizei(names.size()), names.data());
}

// Uploads again from the entry's bitmap where it may be used, else from the file found by name.
// The flags change first, since uploads depend on gRebuilding.
void resurrect()
{
   if (!gDropped)
      return;
   gDropped = false;
   gRebuilding = true;
   fireEvent(EventRebuildStart);
   for (TextureEntry* e = gListHead; e; e = e->next)
   {
      if (e->type == TexBitmapNoUpload || e->type == TexNoRebuild)
         continue;
      // Registered bitmaps may have no name to look up, so they are uploaded straight into their
      // entry, which also keeps their filter setting.
      if (e->bitmap && e->type == TexRegistered)
      {
         uploadBitmap(e, e->bitmap, 0);
         continue;
      }
      if (e->bitmap && e->type != TexBitmapKeep)
      {
         createTexture(e->name, e->bitmap, e->type, e->clamp);
         continue;
      }
      // For TexBitmapKeep the kept bitmap is thrown away and the image is read from its file
      // again.
      if (e->bitmap)
      {
         delete e->bitmap;
         e->bitmap = nullptr;
      }
      GBitmap* bmp = findBitmap(e->name, true);
      AssertISV(bmp, "Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the "
                     "course of gameplay.");
      // Without the file the entry stays without a texture.
      if (bmp)
         createTexture(e->name, bmp, e->type, e->clamp);
   }
   // Sent while gRebuilding is still true, so listeners can upload their own textures.
   fireEvent(EventRebuildDone);
   gRebuilding = false;
}

void flush()
{
   dropGLTextures();
   resurrect();
}

// Ends the hold on entries. Unused ones are freed now and counted in the result; those in use lose
// only the flag and go with their last reference.
U32 clearHolds()
{
   U32 freed = 0;
   TextureEntry* e = gListHead;
   while (e)
   {
      // Read before freeEntry deletes the entry.
      TextureEntry* next = e->next;
      if (e->holding)
      {
         if (e->refCount > 0)
            e->holding = false;
         else
         {
            freeEntry(e);
            freed++;
         }
      }
      e = next;
   }
   return freed;
}

U32 addEventCallback(TextureEventCallback callback, void* userData)
{
   gCallbacks.push_back({callback, userData, gCallbackKey});
   // Keys come from a counter, not from positions, so removing one callback does not change the
   // keys of the others.
   return gCallbackKey++;
}

void removeEventCallback(U32 key)
{
   gCallbacks.erase(std::remove_if(gCallbacks.begin(), gCallbacks.end(),
                                   [key](const CallbackRecord& r) { return r.key == key; }),
                    gCallbacks.end());
}
} // namespace TextureManager

//------------------------------------------------------------------------------

TextureRef::TextureRef(const char* name, GBitmap* bitmap, U32 type, bool clamp)
{
   mEntry = TextureManager::createTexture(name, bitmap, type, clamp);
   addRef();
}

TextureRef::TextureRef(const TextureRef& other) : mEntry(other.mEntry) { addRef(); }

TextureRef& TextureRef::operator=(const TextureRef& other) { return *this = other.mEntry; }

TextureRef& TextureRef::operator=(TextureEntry* entry)
{
   // Assigning the same entry must do nothing, as releasing its only count would free it.
   if (entry != mEntry)
   {
      if (entry)
         entry->refCount++;
      release();
      mEntry = entry;
   }
   return *this;
}

TextureRef::~TextureRef() { release(); }

void TextureRef::addRef()
{
   if (mEntry)
      mEntry->refCount++;
}

void TextureRef::release()
{
   // After destroy the entry's memory is gone, so it must not be touched.
   if (!mEntry || !TextureManager::isCreated())
   {
      mEntry = nullptr;
      return;
   }
   TextureEntry* e = mEntry;
   mEntry = nullptr;
   e->refCount--;
   // A held entry outlives its last reference and stays until clearHolds. A count below zero means
   // more releases than references.
   if (e->holding)
   {
      if (e->refCount < 0)
      {
         char message[128];
         platformSprintf(message, sizeof(message), "Texture holding out of balance: %d (0x%x)", e->refCount,
                         U32(e->refCount));
         AssertFatal(false, message);
      }
      return;
   }
   if (e->refCount <= 0)
      TextureManager::freeEntry(e);
}

// The old texture is let go even when the load fails, which leaves the reference empty and returns
// false.
bool TextureRef::load(const char* name, U32 type, bool clamp)
{
   TextureEntry* e = TextureManager::loadTexture(name, type, clamp, false, true);
   if (e != mEntry)
   {
      if (e)
         e->refCount++;
      release();
      mEntry = e;
   }
   return mEntry != nullptr;
}

// Sends changed pixels again; it works only for entries that still have their bitmap.
void TextureRef::refresh()
{
   if (mEntry && mEntry->bitmap)
      refresh(mEntry->bitmap);
}

// Uploads the given bitmap into the same GL name, so other references show the change too. The
// bitmap stays the caller's. Level 0 is always sent, without any mip reduction.
void TextureRef::refresh(GBitmap* bitmap)
{
   if (!mEntry || !bitmap || !canUpload())
      return;
   TextureEntry* e = mEntry;
   GBitmap* copy = makeUploadCopy(bitmap);
   const GBitmap* src = copy ? copy : bitmap;
   const GLFormats f = chooseFormats(src);
   const bool sub = !Con::getBoolVariable("$pref::OpenGL::disableSubImage");
   // A name made just now has no storage, so it needs a full upload rather than a sub-image.
   const bool fresh = e->glName == 0;
   if (fresh)
      glGenTextures(1, &e->glName);
   glBindTexture(GL_TEXTURE_2D, e->glName);
   setPalette(src);
   const U32 last = singleLevelType(e->type) ? 0 : src->getNumMipLevels() - 1;
   uploadLevels(src, f, 0, last, sub && !fresh);
   // Level 4 is the first level of the reduced texture, so at least five levels are needed.
   if ((e->type == TexHeld || e->type == TexInterior) && src->getNumMipLevels() >= 5)
   {
      const bool freshReduced = e->reducedGLName == 0;
      if (freshReduced)
         glGenTextures(1, &e->reducedGLName);
      glBindTexture(GL_TEXTURE_2D, e->reducedGLName);
      setPalette(src);
      uploadLevels(src, f, 4, src->getNumMipLevels() - 1, sub && !freshReduced);
   }
   else if (e->reducedGLName)
   {
      // Otherwise glTextureName could still hand out the old image in reduced form.
      glDeleteTextures(1, &e->reducedGLName);
      e->reducedGLName = 0;
   }
   delete copy;
}

void TextureRef::setFilterNearest()
{
   if (!mEntry)
      return;
   // Stored in the entry so that uploadBitmap applies it again after a rebuild.
   mEntry->filterNearest = true;
   if (mEntry->glName)
   {
      glBindTexture(GL_TEXTURE_2D, mEntry->glName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
}

void TextureRef::setClamp(bool clamp)
{
   if (!mEntry)
      return;
   // The flag is part of what findEntry compares, so later lookups find this entry under the new
   // value only. The change reaches all references to the entry.
   mEntry->clamp = clamp;
   for (U32 name : {mEntry->glName, mEntry->reducedGLName})
      if (name)
      {
         glBindTexture(GL_TEXTURE_2D, name);
         setWrap(clamp);
      }
}

// Gives 0 for an empty reference and for an entry with no GL texture at the moment, so callers can
// test for it.
U32 TextureRef::glTextureName() const
{
   if (!mEntry)
      return 0;
   if (gUseReducedTexture && mEntry->reducedGLName)
      return mEntry->reducedGLName;
   return mEntry->glName;
}
