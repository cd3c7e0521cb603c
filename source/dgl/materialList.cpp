/*
 * Keeps material names and their textures in two vectors that share one index, and moves the names
 * to and from streams. Names are added through append, which copies the string and grows both
 * vectors together; free deletes the copies and empties both. Reading fills in names alone, and
 * textures arrive later through loadMaterial. read takes the first byte as the version and hands
 * it on to the line reader when it is not the binary one.
 */
#include "dgl/materialList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "core/stream.h"
#include "platform/platform.h"

namespace
{
// The copy is made with new[] and belongs to the list; free releases it with delete[].
char* copyName(const char* name)
{
   if (!name)
      return nullptr;
   const std::size_t length = std::strlen(name);
   char* copy = new char[length + 1];
   std::memcpy(copy, name, length + 1);
   return copy;
}

/// The part of a name after its last '/' or '\\'.
const char* leafOf(const char* name)
{
   // "a/b\c" gives "c", and a name ending in a separator gives an empty string. The result points
   // into the argument.
   const char* leaf = name;
   for (const char* p = name; *p; ++p)
      if (*p == '/' || *p == '\\')
         leaf = p + 1;
   return leaf;
}

// Running into the end of the stream counts as success, since a text list may end without its
// empty line.
bool statusGood(const Stream& stream)
{
   return stream.getStatus() == Stream::StreamOk || stream.getStatus() == Stream::StreamEOS;
}
} // namespace

MaterialList::MaterialList() = default;

MaterialList::MaterialList(const MaterialList& other)
    : ResourceInstance(), clampToEdge(other.clampToEdge), textureType(other.textureType)
{
   materialNames.reserve(other.materialNames.size());
   // append copies each string, so the two lists never delete the same name.
   for (std::size_t i = 0; i < other.materialNames.size(); i++)
      append(other.materialNames[i], other.materials[i]);
}

MaterialList::MaterialList(U32 count, const char* const* names)
{
   MaterialList::free();
   for (U32 i = 0; i < count; i++)
      append(names ? names[i] : nullptr);
}

// The qualified call names this class's version; a derived class's override is out of reach once
// its part is destroyed.
MaterialList::~MaterialList() { MaterialList::free(); }

U32 MaterialList::append(const char* name, const TextureRef& texture)
{
   materialNames.push_back(copyName(name));
   materials.push_back(texture);
   return U32(materialNames.size() - 1);
}

void MaterialList::free()
{
   for (char* name : materialNames)
      delete[] name;
   materialNames.clear();
   materials.clear();
}

// A texture that already has its bitmap is kept without a new load. A material without a name
// cannot be loaded, so it succeeds only if it was given a texture. Folder "shapes" and name "rock"
// give "shapes/rock".
bool MaterialList::loadMaterial(U32 index, const char* folder)
{
   if (index >= materialNames.size())
      return false;
   TextureRef& texture = materials[index];
   const TextureEntry* entry = texture.getEntry();
   if (entry && entry->bitmap)
      return true;
   const char* name = materialNames[index];
   if (!name || !name[0])
      return !texture.isNull();
   char path[512];
   if (folder && folder[0])
      platformSprintf(path, sizeof(path), "%s/%s", folder, name);
   else
      platformSprintf(path, sizeof(path), "%s", name);
   return texture.load(path, textureType, clampToEdge != 0);
}

bool MaterialList::loadAllTextures(const char* folder)
{
   // Results are ignored here so that one failure does not stop the rest; the second loop then
   // looks for named materials left without a texture.
   for (U32 i = 0; i < materialNames.size(); i++)
      loadMaterial(i, folder);
   for (std::size_t i = 0; i < materialNames.size(); i++)
      if (materialNames[i] && materialNames[i][0] && materials[i].isNull())
         return false;
   return true;
}

void MaterialList::unloadTextures()
{
   // Names stay, so the textures can be loaded again.
   for (TextureRef& texture : materials)
      texture.release();
}

U32 MaterialList::addMaterial(const char* name) { return append(name); }

U32 MaterialList::addMaterial(const TextureRef& texture, const char* name) { return append(name, texture); }

U32 MaterialList::addMaterial(const char* name, GBitmap* bitmap, U32 type, bool clamp)
{
   TextureRef texture;
   if (bitmap)
      texture = TextureRef(name, bitmap, type, clamp);
   return append(name, texture);
}

bool MaterialList::write(Stream& stream) const
{
   stream.write(U8(BinaryVersion));
   stream.write(U32(materialNames.size()));
   for (const char* name : materialNames)
      stream.writeString(name ? name : "");
   return stream.getStatus() == Stream::StreamOk;
}

bool MaterialList::writeText(Stream& stream) const
{
   for (const char* name : materialNames)
      stream.writeLine(reinterpret_cast<const U8*>(name ? name : ""));
   stream.writeLine(reinterpret_cast<const U8*>(""));
   return stream.getStatus() == Stream::StreamOk;
}

bool MaterialList::readTextLines(Stream& stream, U8 firstByte)
{
   U8 line[MaxLineLength + 1];
   std::string text;
   // The byte that told the forms apart begins the first name.
   if (firstByte != '\n')
   {
      stream.readLine(line, sizeof(line));
      // A first byte 'r' followed by the line "ock" gives "rock". A '\n' means the first line was
      // empty, which ends the list at once.
      if (firstByte != '\r')
         text.push_back(char(firstByte));
      text += reinterpret_cast<const char*>(line);
   }
   while (!text.empty())
   {
      // The first line can be one byte longer than the limit because firstByte was put in front.
      text.resize(std::min<std::size_t>(text.size(), MaxLineLength));
      append(leafOf(text.c_str()));
      // Checked after the append, so a last line that ends with the stream is still kept.
      if (stream.getStatus() != Stream::StreamOk)
         break;
      stream.readLine(line, sizeof(line));
      text = reinterpret_cast<const char*>(line);
   }
   return statusGood(stream);
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 version = 0;
   if (stream.read(&version) && version != BinaryVersion)
      return readTextLines(stream, version);
   if (stream.getStatus() != Stream::StreamOk)
      return false;

   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // Each name takes at least its length byte and one character.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      const U32 size = stream.getStreamSize(), at = stream.getPosition();
      // Checked before the reserve, so a bad count cannot ask for huge memory: 1000 names need at
      // least 2000 bytes. The 64-bit product cannot wrap.
      if (U64(count) * 2 > U64(size > at ? size - at : 0))
      {
         Con::printError("MaterialList::read - %u materials do not fit in the %u bytes that are left.", count,
                         size > at ? size - at : 0);
         return false;
      }
   }
   materialNames.reserve(count);
   materials.reserve(count);
   for (U32 i = 0; i < count; i++)
   {
      // Holds the 255 characters a length byte can describe plus the null.
      char name[256];
      stream.readString(name);
      // An empty name fails the read; names appended before it remain in the list.
      if (!name[0])
         return false;
      append(leafOf(name));
   }
   return stream.getStatus() == Stream::StreamOk;
}

// The caller owns the list. It is returned even when reading fails, with the names read so far.
MaterialList* MaterialList::readText(Stream& stream)
{
   MaterialList* list = new MaterialList;
   U8 first = 0;
   if (stream.read(&first))
      list->readTextLines(stream, first);
   return list;
}
