// The image list and its script methods.
#include "gui/editor/guiImageList.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"

// Keeps loaded images under numeric ids that script uses to refer to them. Ids come from a
// counter, not from the position in the list, so removing one image leaves the ids of the others
// valid. Lookups walk the list from the front, by id or by path.
IMPLEMENT_CONOBJECT(GuiImageList);

S32 GuiImageList::insert(const char* path)
{
   if (!path || !path[0])
      return -1;
   Entry entry{StringTable_insert(path), TextureRef(), 0};
   if (!entry.texture.load(entry.path, TexBitmap, true) || entry.texture.isNull())
      return -1;
   // Counted up only after a successful load, so failures use no id. After inserting 1 and 2 and
   // removing 1, the next id is 3.
   entry.id = ++mLastId;
   mTextures.push_back(entry);
   return entry.id;
}

bool GuiImageList::remove(S32 id)
{
   for (auto it = mTextures.begin(); it != mTextures.end(); ++it)
      if (it->id == id)
      {
         mTextures.erase(it);
         return true;
      }
   return false;
}

void GuiImageList::clear()
{
   mTextures.clear();
   // Restarting the counter means an id kept from before the clear may later name a different
   // image.
   mLastId = 0;
}

S32 GuiImageList::getIndex(const char* path) const
{
   // Letter case is ignored. insert does not look for duplicates, so a path loaded twice yields
   // the earlier id.
   for (const Entry& entry : mTextures)
      if (platformStricmp(entry.path, path) == 0)
         return entry.id;
   return -1;
}

const char* GuiImageList::getImage(S32 id) const
{
   for (const Entry& entry : mTextures)
      if (entry.id == id)
         return entry.path;
   return "";
}

// The pointer leads into the list's own entry, so it must not be used after that entry is removed
// or the list cleared.
const TextureRef* GuiImageList::getTexture(S32 id) const
{
   for (const Entry& entry : mTextures)
      if (entry.id == id)
         return &entry.texture;
   return nullptr;
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3, "(path) Loads an image; its id, -1 when it cannot be loaded.")
{
   return object->insert(argv[2]);
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(id) Removes an image; false when there is no such id.")
{
   return object->remove(platformAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "() Removes every image; ids start at 1 again.")
{
   object->clear();
   return true;
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "() The number of images.") { return object->count(); }

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3, "(path) The id of an image by its path, -1 when none.")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(id) The path of an image, \"\" when none.")
{
   return object->getImage(platformAtoi(argv[2]));
}
