/*
 * Keeps the hub through which native code reaches the camera, player, statistics and scene graph
 * that scripts hand in, along with a table of layer settings read from console globals. The
 * constructor publishes the hub in gScriptGlobals and its removal withdraws it, so users test that
 * pointer first. The layer table takes two steps: updateLayerData builds new records, then
 * storeLayerNodes looks up their nodes, and a rebuild needs the second step again. The typed
 * getters cast at each call and give null for an empty reference or an object of another class.
 */
#include "game/scriptGlobals.h"

#include <string>

#include "Z2D/scene/z2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/statistics.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(ScriptGlobals);

// Null until a hub is constructed; with several, the one constructed last is current.
ScriptGlobals* gScriptGlobals = nullptr;

namespace
{
// The position becomes the record's index, and the text is part of the console variable names, so
// changing an entry changes which globals are read.
const char* const LayerNames[ScriptGlobals::LayerCount] = {"last",
                                                           "background_paper",
                                                           "background_3",
                                                           "background_2",
                                                           "background_1",
                                                           "main_background",
                                                           "mainBehindPlayer",
                                                           "player",
                                                           "moving",
                                                           "main",
                                                           "main_foreground",
                                                           "foreground_1",
                                                           "foreground_2",
                                                           "foreground_3",
                                                           "rippedEdge",
                                                           "collide"};

// Joins without a separator: "$LAYER_NODE" and "player" give "$LAYER_NODEplayer".
std::string globalName(const char* prefix, StringTableEntry layer) { return std::string(prefix) + layer; }
} // namespace

ScriptGlobals::ScriptGlobals() : mTimeScale(1.0f), mCameraMountForce(0.0f)
{
   for (U32 i = 0; i < LayerCount; i++)
      mLayerNames[i] = StringTable_insert(LayerNames[i]);
   // Both distances are read only here, so later changes to the globals do not reach this hub. A
   // start of 100 and a full volume distance of 20 give a fade range of 80.
   mFullVolumeDistance = Con::getFloatVariable("$FULLVOLUMEDISTANCE", 0.0f);
   mStartDistance = Con::getFloatVariable("$STARTDISTANCE", 0.0f);
   mFadeRange = mStartDistance - mFullVolumeDistance;
   gScriptGlobals = this;
}

ScriptGlobals::~ScriptGlobals()
{
   clearLayerData();
   // The test keeps an older hub's end from withdrawing a newer one.
   if (gScriptGlobals == this)
      gScriptGlobals = nullptr;
}

void ScriptGlobals::onRemove()
{
   // A deleted hub is gone at once, also while its memory waits for the
   // native code that ran the deleting script.
   if (gScriptGlobals == this)
      gScriptGlobals = nullptr;
   Parent::onRemove();
}

void ScriptGlobals::declareFields()
{
   Parent::declareFields();
   addField("currentLevelObject", TypeRealSimObjectPtr, Offset(mCurrentLevelObject, ScriptGlobals));
   addField("scenegraph", TypeRealSimObjectPtr, Offset(mSceneGraph, ScriptGlobals));
   addField("cameraMountForce", TypeF32, Offset(mCameraMountForce, ScriptGlobals));
}

void ScriptGlobals::clearLayerData() { mLayers.clear(); }

void ScriptGlobals::updateLayerData()
{
   // Destroys the old records, so a pointer from getLayerData must not be kept across a rebuild.
   clearLayerData();
   for (U32 i = 0; i < LayerCount; i++)
   {
      auto record = std::make_unique<LayerData>();
      record->layer = Con::getIntVariable(globalName("$LAYER", mLayerNames[i]).c_str(), 0);
      record->blending = Con::getFloatVariable(globalName("$LAYER_BLENDING", mLayerNames[i]).c_str(), 0.0f);
      record->speedFactor = Con::getFloatVariable(globalName("$LAYER_SPEEDFACTOR", mLayerNames[i]).c_str(), 0.0f);
      record->name = mLayerNames[i];
      record->index = S32(i);
      mLayers.push_back(std::move(record));
   }
}

void ScriptGlobals::storeLayerNodes()
{
   for (auto& record : mLayers)
   {
      const char* nodeName = Con::getVariable(globalName("$LAYER_NODE", record->name).c_str());
      // An unset or empty variable leaves the layer without a node, replacing one stored earlier.
      record->layerNode = nodeName && nodeName[0] ? Sim::lookupObject(nodeName) : nullptr;
   }
}

LayerData* ScriptGlobals::getLayerData(StringTableEntry name)
{
   // Compares pointers, not letters, so the name has to come from the string table. Before
   // updateLayerData has run there is nothing to find and the answer is null.
   for (auto& record : mLayers)
      if (record->name == name)
         return record.get();
   return nullptr;
}

MirnCamera* ScriptGlobals::getCamera() const { return dynamic_cast<MirnCamera*>(mCamera.get()); }
MirnPlayer* ScriptGlobals::getPlayer() const { return dynamic_cast<MirnPlayer*>(mPlayer.get()); }
Statistics* ScriptGlobals::getStatistics() const { return dynamic_cast<Statistics*>(mStatistics.get()); }
z2dSceneGraph* ScriptGlobals::getSceneGraph() const { return dynamic_cast<z2dSceneGraph*>(mSceneGraph.get()); }

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(ScriptGlobals, updateLayerData, void, 2, 2, "() Rebuilds the layer table from the $LAYER* globals.")
{
   object->updateLayerData();
}

ConsoleMethod(ScriptGlobals, storeLayerNodes, void, 2, 2, "() Looks up each layer's $LAYER_NODE object.")
{
   object->storeLayerNodes();
}

// The class is not checked here; an object that is no MirnCamera shows up later as null from
// getCamera.
ConsoleMethod(ScriptGlobals, setCamera, void, 3, 3, "(camera)") { object->setCamera(Sim::lookupObject(argv[2])); }

ConsoleMethod(ScriptGlobals, setPlayer, void, 3, 3, "(player)") { object->setPlayer(Sim::lookupObject(argv[2])); }

ConsoleMethod(ScriptGlobals, setStatistics, void, 3, 3, "(statistics)")
{
   object->setStatistics(Sim::lookupObject(argv[2]));
}

ConsoleMethod(ScriptGlobals, setAchievements, void, 3, 3, "(achievements)")
{
   object->setAchievements(Sim::lookupObject(argv[2]));
}
