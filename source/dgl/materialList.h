#pragma once
// An ordered list of material names, each with a texture loaded on demand
// through the texture manager; written and read in a binary form and in an
// older line-based text form. The 3D shapes' material list derives from it.
#include <vector>

#include "core/resManager.h"
#include "dgl/gTexManager.h"

class GBitmap;
class Stream;

class MaterialList : public ResourceInstance
{
 public:
   enum : U8
   {
      BinaryVersion = 1
   };
   /// Longest line the text form reads.
   static constexpr U32 MaxLineLength = 1024;

   MaterialList();
   MaterialList(const MaterialList& other);
   /// The names (null entries stay null), each with an empty texture.
   MaterialList(U32 count, const char* const* names);
   ~MaterialList() override;
   MaterialList& operator=(const MaterialList&) = delete;

   /// Loads the texture of one material from the folder (or by its name alone
   /// without one); true when the material holds a texture afterwards.
   virtual bool loadMaterial(U32 index, const char* folder);
   /// Deletes every name, releases every texture and empties the list.
   virtual void free();

   /// Every material's texture; false when a named material got none.
   bool loadAllTextures(const char* folder);
   void unloadTextures();

   U32 addMaterial(const char* name);
   U32 addMaterial(const TextureRef& texture, const char* name);
   U32 addMaterial(const char* name, GBitmap* bitmap, U32 type, bool clamp);

   /// The binary form: version 1, a U32 count, the names as length-prefixed strings.
   bool write(Stream& stream) const;
   /// The text form: one name per line, then an empty line.
   bool writeText(Stream& stream) const;
   /// Either form, told apart by the first byte; names keep only the part
   /// after their last '/' or '\\'. A count the stream cannot hold is refused
   /// with a console error.
   bool read(Stream& stream);
   /// A new list from the text form.
   static MaterialList* readText(Stream& stream);

   U32 getMaterialCount() const { return U32(materialNames.size()); }
   const char* getMaterialName(U32 index) const
   {
      return index < materialNames.size() ? materialNames[index] : nullptr;
   }
   TextureRef& getMaterial(U32 index) { return materials[index]; }
   const TextureRef& getMaterial(U32 index) const { return materials[index]; }
   U32 getTextureType() const { return textureType; }
   void setTextureType(U32 type) { textureType = type; }
   bool getClampToEdge() const { return clampToEdge != 0; }
   void setClampToEdge(bool clamp) { clampToEdge = clamp ? 1 : 0; }

 protected:
   /// Appends a copy of the name (null stays null) with an empty texture.
   U32 append(const char* name, const TextureRef& texture = TextureRef());
   bool readTextLines(Stream& stream, U8 firstByte);

   std::vector<char*> materialNames;
   std::vector<TextureRef> materials;
   U32 clampToEdge = 0;
   U32 textureType = 0;
};
