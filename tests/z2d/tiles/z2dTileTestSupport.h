#pragma once
// Shared by the tile tests: the image-map fixture copied where scripts find
// it, an image map of its six coloured cells and an animation over them, and
// a scene with its global tile map.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "z2d/z2dTestEnvironment.h"

namespace z2dtest
{
/// Copies cells.png (six 32x32 cells: red, green, blue / yellow, cyan, white)
/// into z2dtiles/ and makes "TileCells" and the two-frame "TileSpin".
inline void makeTileResources()
{
   TextureManager::create();
   std::filesystem::create_directories("z2dtiles");
   const std::string unique = std::to_string(::getpid());
   const std::string target = "z2dtiles/cells.png";
   std::filesystem::copy_file(std::string(PLX_TEST_DATA_DIR) + "/z2d/cells.png", target + "." + unique,
                              std::filesystem::copy_options::overwrite_existing);
   std::filesystem::rename(target + "." + unique, target);
   ResManager::create();
   ResourceManager->addPath("z2dtiles");
   eval("new z2dImageMapDatablock(TileCells) { imageName = \"z2dtiles/cells.png\"; imageMode = CELL; "
        "cellWidth = 32; cellHeight = 32; filterMode = NONE; filterPad = false; };"
        "new z2dAnimationDatablock(TileSpin) { imageMap = TileCells; animationFrames = \"0 1\"; "
        "animationTime = 1; animationCycle = true; };");
}

inline void dropTileResources()
{
   TextureManager::destroy();
   ResManager::destroy();
}

inline z2dTileMap* globalTileMap(z2dSceneGraph* scene) { return dynamic_cast<z2dTileMap*>(scene->getGlobalTileMap()); }

inline z2dTileLayer* layerOf(z2dTileMap* map, S32 id)
{
   (void)map;
   return dynamic_cast<z2dTileLayer*>(Sim::lookupObjectById(SimObjectId(id)));
}
} // namespace z2dtest
