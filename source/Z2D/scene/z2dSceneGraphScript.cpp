// The scene graph's persistent fields and script methods.
#include <string>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// Script reads and writes a layer's sort mode by these names, so renaming one changes what scripts
// must say. The table's length is taken from the array, so a mode added here is counted by itself.
const EnumTable::Enums layerSortModes[] = {{z2dSceneGraph::SortNormal, "Normal"},
                                           {z2dSceneGraph::SortYAxis, "Y Axis"},
                                           {z2dSceneGraph::SortXAxis, "X Axis"},
                                           {z2dSceneGraph::SortNegativeYAxis, "-Y Axis"},
                                           {z2dSceneGraph::SortNegativeXAxis, "-X Axis"}};
const EnumTable layerSortModeTable(S32(dArrayCount(layerSortModes)), layerSortModes);

/// Debug modes from one word list or from one argument each; the valid ones
/// go to the callback. False when a word list holds no word.
template <class Apply> bool forEachDebugMode(const char* method, S32 argc, const char** argv, Apply apply)
{
   // An out-of-range mode is skipped with a warning and the rest still apply: "2 9 3" applies 2
   // and 3. The callers shift a bit by the mode, so this check also keeps their shifts within
   // range.
   auto take = [&](S32 mode)
   {
      if (mode < 0 || mode >= z2dSceneGraph::DebugModeCount)
         Con::printWarning("z2dSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", method, mode);
      else
         apply(mode);
   };
   // The first two arguments are the method name and the object, so a count of 3 means one script
   // argument, read as a word list such as "0 3 5". With more, each argument is one mode.
   if (argc == 3)
   {
      const U32 words = stringWordCount(argv[2]);
      if (!words)
      {
         Con::printWarning("z2dSceneGraph::%s() - Invalid number of parameters!", method);
         return false;
      }
      for (U32 i = 0; i < words; i++)
         take(platformAtoi(stringWordAt(argv[2], S32(i))));
      return true;
   }
   for (S32 i = 2; i < argc; i++)
      take(platformAtoi(argv[i]));
   return true;
}
} // namespace

void z2dSceneGraph::declareFields()
{
   Parent::declareFields();
   addField("config", Typez2dBaseDatablockPtr, Offset(mConfigDataBlock, z2dSceneGraph));
   addField("UseLayerSorting", TypeBool, Offset(mUseLayerSorting, z2dSceneGraph));
   // Gives each layer a field of its own, layerSortMode0 upwards, pointing at its element of the
   // one array: layer 3 lies 3 * 4 = 12 bytes past the array's start.
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "layerSortMode%d", S32(layer));
      addField(name, TypeEnum, Offset(mLayerSortModes, z2dSceneGraph) + layer * U32(sizeof(S32)), 1,
               &layerSortModeTable);
   }
   addField("DebugRendering", TypeS32, Offset(mDebugMask, z2dSceneGraph));
}

ConsoleMethod(z2dSceneGraph, delete, void, 2, 2,
              "() Deletes the scene, once its tick or draw is done when asked from inside one.")
{
   // Script may call this from a callback inside the graph's own tick or draw, where an immediate
   // delete would leave that walk on freed memory. The graph may be gone on return, so nothing
   // here may touch it afterwards.
   object->deleteWhenIdle();
}

ConsoleMethod(z2dSceneGraph, addToScene, void, 3, 3, "(object) Adds an object or object group to the scene.")
{
   SimObject* found = Sim::lookupObject(argv[2]);
   // A failed lookup gives null, which both casts pass on as null, so an unknown name and an
   // object of the wrong class end in the same warning.
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(found))
      object->addToScene(sceneObject, true);
   else if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(found))
      object->addToScene(group);
   else
      Con::printWarning("z2dSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(z2dSceneGraph, removeFromScene, void, 3, 3, "(object) Removes an object or object group.")
{
   SimObject* found = Sim::lookupObject(argv[2]);
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(found))
      object->removeFromScene(sceneObject);
   else if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(found))
      object->removeFromScene(group);
   else if (Con::getBoolVariable("$pref::Z2D::warnSceneOccupancy", false))
      Con::printWarning("z2dSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(z2dSceneGraph, clearScene, void, 2, 3, "([deleteObjects = true]) Removes every object.")
{
   // The count is tested first, so the argument is read only when given; without it the objects
   // are deleted too.
   object->clearScene(argc < 3 || platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneGraph, getSceneObjectCount, S32, 2, 2, "() The number of objects in the scene.")
{
   return S32(object->getSceneObjectCount());
}

ConsoleMethod(z2dSceneGraph, getSceneObject, S32, 3, 3, "(index) The id of the object at that place of the list.")
{
   const S32 index = platformAtoi(argv[2]);
   // The sign is checked before the cast, since -1 would turn into 4294967295. An index at or past
   // the end gives null from the list and takes the same warning, with 0 returned as no object.
   z2dSceneObject* found = index >= 0 ? object->getSceneObject(U32(index)) : nullptr;
   if (!found)
   {
      Con::printWarning("z2dSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
      return 0;
   }
   return S32(found->getId());
}

ConsoleMethod(z2dSceneGraph, getSceneObjectList, const char*, 2, 2, "() The ids of every object, in list order.")
{
   // Each id is followed by a space, the last one included, as in "12 15 "; an empty scene gives
   // an empty string. The text is local, so it is copied to the console's return buffer before it
   // goes.
   std::string text;
   for (z2dSceneObject* member = object->getFirstSceneObject(); member; member = object->getNextSceneObject(member))
   {
      text += member->getIdText();
      text += ' ';
   }
   return Con::copyToReturnBuffer(text.c_str());
}

ConsoleMethod(z2dSceneGraph, getSceneTime, F32, 2, 2, "() Seconds of scene time.") { return object->getSceneTime(); }

ConsoleMethod(z2dSceneGraph, setScenePause, void, 3, 3, "(pause) Pauses or resumes the scene.")
{
   object->setScenePause(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneGraph, getScenePause, bool, 2, 2, "() Whether the scene is paused.")
{
   return object->getScenePause();
}

ConsoleMethod(z2dSceneGraph, setConstantForce, void, 3, 4, "(\"x y\" [, gravitic]) or (x, y) The scene-wide force.")
{
   // The word count of the first argument picks the form. ("3 4", true) is a gravitic force of 3,
   // 4, while (3, 4) has one word and reads the second argument as y, so that form is never
   // gravitic.
   const U32 words = stringWordCount(argv[2]);
   if (words == 2)
   {
      object->setConstantForce(vector2FromWords(argv[2]), argc == 4 && platformAtob(argv[3]));
      return;
   }
   if (words == 1 && argc == 4)
   {
      object->setConstantForce(z2dVector(platformAtof(argv[2]), platformAtof(argv[3])), false);
      return;
   }
   Con::printWarning("z2dSceneGraph::setConstantForce() - Invalid number of parameters!");
}

ConsoleMethod(z2dSceneGraph, setConstantForcePolar, void, 4, 5, "(angle, magnitude [, gravitic]) The scene-wide force.")
{
   // The angle is in degrees and is wrapped before the conversion, so script may pass one beyond a
   // full turn.
   const Point2F force = Z2D::polarToVector(Z2D::wrapDegrees(platformAtof(argv[2])), platformAtof(argv[3]));
   object->setConstantForce(z2dVector(force), argc == 5 && platformAtob(argv[4]));
}

ConsoleMethod(z2dSceneGraph, getConstantForce, const char*, 2, 2, "() The scene-wide force as \"x y\".")
{
   const z2dVector& force = object->getConstantForce();
   // Six decimals are written for each part, so a force of 0, 2.5 reads "0.000000 2.500000".
   return Con::formatToReturnBuffer("%f %f", double(force.x), double(force.y));
}

ConsoleMethod(z2dSceneGraph, stopConstantForce, void, 2, 2, "() Removes the scene-wide force.")
{
   object->setConstantForce(z2dVector::zero, false);
}

ConsoleMethod(z2dSceneGraph, getGlobalTileMap, S32, 2, 2, "() The id of the scene's tile map, 0 when none.")
{
   SimObject* tileMap = object->getGlobalTileMap();
   return tileMap ? S32(tileMap->getId()) : 0;
}

ConsoleMethod(z2dSceneGraph, setMainSceneWindow, void, 3, 3, "(window) The scene window the game camera uses.")
{
   SimObject* window = Sim::lookupObject(argv[2]);
   // Anything that is not a scene window, an unknown name included, clears the main window instead
   // of keeping the old one. The class is tested by name, so this code needs no window header.
   object->setMainSceneWindow(window && window->isMemberOfClass("z2dSceneWindow") ? window : nullptr);
}

ConsoleMethod(z2dSceneGraph, initialise, void, 6, 6,
              "(binSize, binCount, useLayerSorting, lastInFrontSorting) Lays the scene out anew.")
{
   const S32 binCount = platformAtoi(argv[3]);
   // A negative count becomes 0, as a plain cast would make it a huge unsigned number. The result
   // is not handed to script, which sees a refusal only as the container's warning.
   object->initialise(platformAtof(argv[2]), binCount < 0 ? 0u : U32(binCount), platformAtob(argv[4]),
                      platformAtob(argv[5]));
}

ConsoleMethod(z2dSceneGraph, setDebugOn, void, 3, 10, "(modes) Switches debug modes 0 to 7 on.")
{
   // Mode 3 is bit 8, so a mask of 1 becomes 9. The limit of 10 arguments leaves room for eight
   // modes, as many as there are.
   forEachDebugMode("setDebugOn", argc, argv,
                    [object](S32 mode) { object->setDebugMask(object->getDebugMask() | S32(1u << mode)); });
}

ConsoleMethod(z2dSceneGraph, setDebugOff, void, 3, 10, "(modes) Switches debug modes 0 to 7 off.")
{
   // Clears only the named bits: switching mode 3 off in a mask of 9 leaves 1.
   forEachDebugMode("setDebugOff", argc, argv,
                    [object](S32 mode) { object->setDebugMask(object->getDebugMask() & ~S32(1u << mode)); });
}

ConsoleMethod(z2dSceneGraph, getDebugOn, bool, 3, 3, "(mode) Whether a debug mode is on.")
{
   // No warning is given here for a mode above 7; the graph uses the low five bits, so 35 asks
   // about bit 3.
   return object->getDebugOn(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dSceneGraph, saveScene, bool, 3, 3, "(fileName) Writes the scene to a scene file.")
{
   return object->saveScene(argv[2]);
}

ConsoleMethod(z2dSceneGraph, loadScene, bool, 3, 3, "(fileName) Replaces the scene with a scene file's contents.")
{
   return object->loadScene(argv[2]);
}

ConsoleMethod(z2dSceneGraph, performPostInit, void, 2, 2,
              "() Mounts a level script's objects as written and calls their \"onLevelLoaded\".")
{
   // Belongs after the level script has made its objects, since mounts can only be resolved
   // between objects that exist.
   object->performPostInit();
}
