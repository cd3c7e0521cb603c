#pragma once
// A list of textures addressed by id, for tool GUIs that show images by number.
#include <vector>

#include "dgl/gTexManager.h"
#include "sim/simObject.h"

class GuiImageList : public SimObject
{
 public:
   typedef SimObject Parent;

   struct Entry
   {
      StringTableEntry path;
      TextureRef texture;
      S32 id;
   };

   std::vector<Entry> mTextures;
   S32 mLastId = 0;

   /// Loads a texture and appends it; its id, -1 when the path is empty or does not load.
   S32 insert(const char* path);
   bool remove(S32 id);
   void clear();
   S32 count() const { return S32(mTextures.size()); }
   /// The id of the first entry whose path matches without regard to case, or -1.
   S32 getIndex(const char* path) const;
   /// The path of the entry, or "".
   const char* getImage(S32 id) const;
   /// The texture of the entry, or null.
   const TextureRef* getTexture(S32 id) const;

   DECLARE_CONOBJECT(GuiImageList);
};
