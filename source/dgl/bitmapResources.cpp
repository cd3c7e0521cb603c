#include "dgl/bitmapResources.h"

#include "core/resManager.h"
#include "dgl/gBitmap.h"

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
