#pragma once
// Scene tests that draw the picture fixtures of tests/data/z2d/makePictures.sh
// and the cell picture of makeImages.sh (copied where script file names may
// point), with the texture and resource managers running and a scene named World.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "z2dRenderFixture.h"

namespace z2dtest
{
class Z2DPictureFixture : public Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      // Tests run in parallel over one folder: each copy lands whole by an
      // atomic rename.
      std::filesystem::create_directories("z2dpictures");
      for (const char* name : {"scroll.png", "chunked.png", "cells.png", "texels.png"})
      {
         const std::string target = std::string("z2dpictures/") + name;
         const std::string unique = target + "." + std::to_string(::getpid());
         std::filesystem::copy_file(std::string(PLX_TEST_DATA_DIR) + "/z2d/" + name, unique,
                                    std::filesystem::copy_options::overwrite_existing);
         std::filesystem::rename(unique, target);
      }
      ResManager::create();
      ResourceManager->addPath("z2dpictures");
      scene = makeScene("World");
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         Sim::shutDown();
         Sim::startUp();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
         ResManager::destroy();
      }
      Z2DRenderFixture::TearDown();
   }

   void render()
   {
      clear();
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
   }
};
} // namespace z2dtest
