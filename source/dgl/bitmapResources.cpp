/*
 * Ties the bitmap readers to file extensions and finds images by name. registerBitmapResources
 * hands the resource manager one creation function per extension; GBitmap::load later asks the
 * manager for that function and runs it on the opened stream. The bitmap that load returns belongs
 * to the caller.
 */
#include "dgl/bitmapResources.h"

#include <cstdio>

#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// Each reader frees its partly built bitmap and answers null on failure.
template <GBitmap* (*Construct)(Stream&)> ResourceInstance* createBitmapResource(Stream& stream)
{
   return Construct(stream);
}
} // namespace

void registerBitmapResources(ResManager* manager)
{
   if (!manager)
      return;
   manager->registerExtension(".jpg", &createBitmapResource<&constructBitmapJPEG>);
   manager->registerExtension(".bmp", &createBitmapResource<&constructBitmapBMP>);
   manager->registerExtension(".bm8", &createBitmapResource<&constructBitmapBM8>);
   manager->registerExtension(".gif", &createBitmapResource<&constructBitmapGIF>);
   manager->registerExtension(".dbm", &createBitmapResource<&constructBitmapDBM>);
   manager->registerExtension(".png", &createBitmapResource<&constructBitmapPNG>);
}

GBitmap* GBitmap::load(const char* path)
{
   char base[512];
   if (!ResourceManager || !path || std::snprintf(base, sizeof(base), "%s", path) >= S32(sizeof(base)))
      return nullptr;
   static const char* const extensions[] = {"", ".jpg", ".png", ".gif", ".bmp"};
   for (;;)
   {
      // The name as given is tried first, then with each extension added; the first file found
      // decides, and null is returned if it cannot be opened or read.
      for (const char* extension : extensions)
      {
         char name[512];
         if (std::snprintf(name, sizeof(name), "%s%s", base, extension) >= S32(sizeof(name)) ||
             !ResourceManager->find(name))
            continue;
         RESOURCE_CREATE_FN create = ResourceManager->getCreateFunction(name);
         Stream* stream = create ? ResourceManager->openStream(name) : nullptr;
         if (!stream)
            return nullptr;
         ResourceInstance* instance = create(*stream);
         ResourceManager->closeStream(stream);
         GBitmap* bitmap = dynamic_cast<GBitmap*>(instance);
         if (!bitmap)
            delete instance;
         return bitmap;
      }
      // folder1/folder2/file becomes folder1/file.
      char* last = platformStrrchr(base, '/');
      if (!last)
         return nullptr;
      *last = 0;
      char* previous = platformStrrchr(base, '/');
      *last = '/';
      // Without a second slash there is no folder left to drop; the bare file name is not tried.
      if (!previous)
         return nullptr;
      // The ranges overlap, hence memmove, and the + 1 carries the terminator along.
      platformMemmove(previous, last, platformStrlen(last) + 1);
   }
}
