/*
 * Switches objects on and off that are chosen by name or by the area they lie in. At level load
 * initSwitch resolves the names and covers each area with probes: a main one and one for each
 * parallax layer available. collectAreaTargets later searches through the probes, puts what passes
 * the filters into the target sets and deletes the probes. From then on, switching just walks
 * three target sets: on, off and toggle. Script called on the way can delete the switch or its
 * objects, so references are held and tested again afterwards.
 */
#include "game/behaviors/beSwitch.h"

#include <algorithm>
#include <string>

#include "game/behaviors/beHeldMembers.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/mirnCamera.h"
#include "game/scriptGlobals.h"
#include "platform/platform.h"
#include "sim/behaviorComponent.h"
#include "sim/simBase.h"

IMPLEMENT_GAME_BEHAVIOR(BeSwitch);

namespace
{
/// The parallax layers that get a probe of their own, by layer-table index:
/// backgrounds 3, 2, 1 and foregrounds 1, 2, 3.
constexpr U8 ProbeLayers[] = {2, 3, 4, 11, 12, 13};
constexpr S32 CircleDetection = 1;

// Null entries are skipped. An empty name list matches nothing, so a caller for whom an empty list
// means no restriction has to test for that first.
bool carriesOneOf(BehaviorComponent* object, const Vector<StringTableEntry>& names)
{
   for (S32 i = 0; i < object->getBehaviorCount(); i++)
   {
      BehaviorInstance* behavior = object->getBehaviorByIndex(i);
      if (behavior && names.contains(behavior->getTemplateName()))
         return true;
   }
   return false;
}
} // namespace

BeSwitchInstance::BeSwitchInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mOns(StringTable_insert("")), mOnContainer(StringTable_insert("")),
      mOffs(StringTable_insert("")), mOffContainer(StringTable_insert("")), mToggles(StringTable_insert("")),
      mToggleInnerObjects(false), mNearestZoomFactor(1.0f), mExcludeObjects(StringTable_insert("")),
      mSwitchOffAtStart(true), mCallPlay(false), mNoText(StringTable_insert(""))
{
}

BeSwitchInstance::~BeSwitchInstance()
{
   mOnsSet.removeAllObjects();
   mOffsSet.removeAllObjects();
   mTogglesSet.removeAllObjects();
   mExcludeObjectsSet.removeAllObjects();
}

void BeSwitchInstance::declareFields()
{
   Parent::declareFields();
   addField("ons", TypeString, Offset(mOns, BeSwitchInstance));
   addField("onContainer", TypeString, Offset(mOnContainer, BeSwitchInstance));
   addField("offs", TypeString, Offset(mOffs, BeSwitchInstance));
   addField("offContainer", TypeString, Offset(mOffContainer, BeSwitchInstance));
   addField("toggles", TypeString, Offset(mToggles, BeSwitchInstance));
   // The setter splits the text into a list of names, and reading gives empty text. The lists have
   // no field of their own to point at, so the accessor fields share the offset of mNoText.
   addAccessorField("switchBehaviors", TypeString, Offset(mNoText, BeSwitchInstance), &setSwitchBehaviors, &getNoText);
   addField("toggleInnerObjects", TypeBool, Offset(mToggleInnerObjects, BeSwitchInstance));
   addField("nearestZoomFactor", TypeF32, Offset(mNearestZoomFactor, BeSwitchInstance));
   addField("excludeObjects", TypeString, Offset(mExcludeObjects, BeSwitchInstance));
   addAccessorField("excludeClasses", TypeString, Offset(mNoText, BeSwitchInstance), &setExcludeClasses, &getNoText);
   addAccessorField("excludeBehaviors", TypeString, Offset(mNoText, BeSwitchInstance), &setExcludeBehaviors,
                    &getNoText);
   addAccessorField("excludeObjectsWitchBehaviors", TypeString, Offset(mNoText, BeSwitchInstance),
                    &setExcludeObjectsWitchBehaviors, &getNoText);
   addField("switchOffAtStart", TypeBool, Offset(mSwitchOffAtStart, BeSwitchInstance));
   addField("callPlay", TypeBool, Offset(mCallPlay, BeSwitchInstance));
}

// Null counts as empty text and adds nothing. A name given twice is stored twice.
void BeSwitchInstance::appendNames(Vector<StringTableEntry>& list, const char* text)
{
   // The word buffer is shared: copy the text first.
   const std::string copy = text ? text : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
      list.push_back(StringTable_insert(stringWordAt(copy.c_str(), S32(i))));
}

// The lists only grow: a second assignment adds its names to the first.
bool BeSwitchInstance::setSwitchBehaviors(void* object, const char* data)
{
   appendNames(static_cast<BeSwitchInstance*>(object)->mSwitchBehaviors, data);
   return false;
}

bool BeSwitchInstance::setExcludeClasses(void* object, const char* data)
{
   appendNames(static_cast<BeSwitchInstance*>(object)->mExcludeClasses, data);
   return false;
}

bool BeSwitchInstance::setExcludeBehaviors(void* object, const char* data)
{
   appendNames(static_cast<BeSwitchInstance*>(object)->mExcludeBehaviors, data);
   return false;
}

bool BeSwitchInstance::setExcludeObjectsWitchBehaviors(void* object, const char* data)
{
   appendNames(static_cast<BeSwitchInstance*>(object)->mExcludeObjectsWitchBehaviors, data);
   return false;
}

const char* BeSwitchInstance::getNoText(void*, const char*) { return ""; }

// Each area index gets two registered sets: one for probes, which is deleted after the area
// search, and one for targets, which lasts as long as the switch.
bool BeSwitchInstance::onAdd()
{
   if (!Parent::onAdd())
      return false;
   for (U32 i = 0; i < AreaCount; i++)
   {
      SimSet* probes = new SimSet;
      probes->addToSim();
      mProbeSets[i] = probes;
      SimSet* targets = new SimSet;
      targets->addToSim();
      mTargetSets[i] = targets;
   }
   mProbeLayers.assign(std::begin(ProbeLayers), std::end(ProbeLayers));
   return true;
}

void BeSwitchInstance::onRemove()
{
   Parent::onRemove();
   // Needed for a switch that is removed before its area search or has no area; after a search the
   // probe sets are already null.
   deleteProbes();
   for (S32 i = AreaCount - 1; i >= 0; i--)
   {
      if (SimSet* targets = mTargetSets[i])
      {
         // Emptying the set only drops the references; the targets themselves live on.
         targets->removeAllObjects();
         targets->deleteFromSim();
      }
      mTargetSets[i] = nullptr;
   }
   mOnsSet.removeAllObjects();
   mOffsSet.removeAllObjects();
   mTogglesSet.removeAllObjects();
   mExcludeObjectsSet.removeAllObjects();
}

namespace
{
// Names that find no object are dropped silently, so the objects have to exist by the time
// initSwitch runs.
void fillFromNames(SimSet& set, const char* names)
{
   const std::string copy = names ? names : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
      if (SimObject* object = Sim::lookupObject(stringWordAt(copy.c_str(), S32(i))))
         set.addObject(object);
}

// Null and empty names are not looked up and give null.
SimObject* lookupName(StringTableEntry name) { return name && *name ? Sim::lookupObject(name) : nullptr; }
} // namespace

// Names are resolved first, then the probes are built, then the named objects become targets.
// Objects lying in the areas join them later, in collectAreaTargets.
void BeSwitchInstance::initSwitch()
{
   fillFromNames(mOnsSet, mOns);
   fillFromNames(mOffsSet, mOffs);
   fillFromNames(mTogglesSet, mToggles);
   fillFromNames(mExcludeObjectsSet, mExcludeObjects);
   mOnContainerRef = lookupName(mOnContainer);
   mOffContainerRef = lookupName(mOffContainer);

   BehaviorComponent* owner = getBehaviorOwner();
   // Marks the owner so that isTakenFromArea refuses it: a switch lying inside a searched area is
   // not taken by its own search or by another switch's.
   if (owner)
      owner->setFieldText(StringTable_insert("escapeSwitch"), nullptr, "1");

   // Building probes runs script, which may delete the switch or its owner.
   if (!mOnContainerRef.isNull())
      buildProbes(mOnContainerRef, OnIndex);
   if (!mOffContainerRef.isNull() && !isRemoved())
      buildProbes(mOffContainerRef, OffIndex);
   // Read again, as building the probes above may have removed the owner.
   owner = getBehaviorOwner();
   if (mToggleInnerObjects && owner && !isRemoved())
      buildProbes(owner, ToggleIndex);
   if (isRemoved())
      return;

   // The position in this array is the index passed to addTarget, so the order has to agree with
   // OnIndex, OffIndex and ToggleIndex.
   SimSet* named[AreaCount] = {&mOnsSet, &mOffsSet, &mTogglesSet};
   for (U32 index = 0; index < AreaCount; index++)
   {
      for (SimObjectRef& member : GameBehavior::heldMembers(named[index]))
         addTarget(member, index);
   }

   // Only a switch with an area needs the search. Without one the probe sets stay empty and go in
   // onRemove.
   if (mToggleInnerObjects || !mOnContainerRef.isNull() || !mOffContainerRef.isNull())
      GameEvents::subscribeObjectToEvent(this, "onUpdateFirstTick10");
   GameEvents::subscribeObjectToEvent(this, "onUpdateFirstTick30");
}

// A set is unfolded into its members, and sets inside it likewise: a set holding b and a set with
// d adds b and d. What joins such a set later is not picked up.
void BeSwitchInstance::addTarget(SimObject* object, U32 index)
{
   SimSet* targets = getTargetSet(index);
   if (!object || !targets)
      return;
   if (SimSet* set = dynamic_cast<SimSet*>(object))
   {
      for (SimObjectRef& member : GameBehavior::heldMembers(set))
         addTarget(member, index);
      return;
   }
   targets->addObject(object);
}

// The main probe copies the area's place and size and has to come first in the set, because
// collectArea takes member 0 as the main one. The layer probes follow in the order of their
// entries in mProbeLayerOf, so member 1 belongs to entry 0.
void BeSwitchInstance::buildProbes(SimObject* areaObject, U32 index)
{
   z2dSceneObject* area = dynamic_cast<z2dSceneObject*>(areaObject);
   SimSet* probes = getProbeSet(index);
   if (!area || !probes)
      return;
   // Joining the scene and the calls below run script, which may delete a
   // probe, the switch (its probe sets go with it) or the scene. A probe
   // whose switch or set is gone is deleted as the set would have.
   const auto orphaned = [&](z2dSceneObject* probe)
   {
      if (probe->isRemoved())
         return true;
      if (!isRemoved() && !probes->isRemoved())
         return false;
      probe->deleteFromSim();
      return true;
   };
   z2dSceneObject* main = new z2dSceneObject;
   // An object that did not register is unknown to the simulation and has to be freed directly.
   if (!main->addToSim())
   {
      delete main;
      return;
   }
   if (z2dSceneGraph* scene = area->getSceneGraph())
      scene->addToScene(main, true);
   if (orphaned(main))
      return;
   main->setPosition(area->getPosition());
   main->setRotation(area->getRotation());
   main->setSize(area->getSize());
   main->updateSpatialConfig(true);
   // Keeps the probe from colliding with game objects while it waits for the search.
   main->setCollisionActive(false, false);
   probes->addObject(main);
   mProbeLayerOf[index].clear();

   for (U8 layerIndex : mProbeLayers)
   {
      // Tested for each layer, because the script run for the one before may have removed the
      // switch or its set.
      if (!gScriptGlobals || isRemoved() || probes->isRemoved())
         return;
      LayerData* layer = gScriptGlobals->getLayerDataAt(layerIndex);
      if (!layer)
         continue;
      // Copied before the script calls below, which may rebuild the table.
      const S32 layerNumber = layer->layer;
      const std::string layerName = layer->name ? layer->name : "";
      SimObjectRef layerNode = layer->layerNode;

      z2dSceneObject* probe = new z2dSceneObject;
      if (!probe->addToSim())
      {
         delete probe;
         continue;
      }
      if (z2dSceneGraph* scene = main->getSceneGraph())
         scene->addToScene(probe, true);
      if (orphaned(probe))
         continue;
      probe->setPosition(main->getPosition());
      probe->setRotation(main->getRotation());
      probe->setSize(main->getSize());
      probe->updateSpatialConfig(true);
      Con::executeMethodArgs(probe, 2, "initLayerPosition", layerName.c_str());
      if (orphaned(probe))
         continue;
      // The search builds 32-bit layer masks, so a number outside 0 to 31 is not applied and the
      // probe keeps the layer it has.
      if (layerNumber >= 0 && layerNumber < 32)
         probe->setLayer(U32(layerNumber));
      // The returned text identifies the added behavior, which is then looked up and given the
      // layer's node as its mother.
      const std::string result = Con::executeMethodArgs(probe, 2, "addDependentBehavior", "BeMountWithOffset");
      if (orphaned(probe))
         continue;
      if (SimObject* mount = Sim::lookupObject(result.c_str()))
         if (!layerNode.isNull())
            mount->setFieldText(StringTable_insert("mother"), nullptr, layerNode->getIdText());
      // The set and the list grow together, and only for a probe that got through all the steps.
      // An entry in just one of them would shift the pairing that collectArea reads.
      probes->addObject(probe);
      mProbeLayerOf[index].push_back(layerIndex);
   }
}

// The trigger has to be found before the areas are searched, because the toggle search takes its
// collision mode from it and may enlarge it. The probes serve this one search and are deleted at
// the end.
void BeSwitchInstance::collectAreaTargets()
{
   mTrigger = nullptr;
   BehaviorComponent* owner = getBehaviorOwner();
   // Without a BeActivate behavior on the owner mTrigger stays null, and the steps that concern
   // the trigger are skipped.
   if (owner)
      if (BehaviorInstance* activate = owner->getBehavior(StringTable_insert("BeActivate")))
         mTrigger = lookupName(StringTable_insert(GameFields::text(activate, "trigger")));

   if (mToggleInnerObjects)
   {
      if (!mTrigger.isNull())
         mTrigger->setFieldText(StringTable_insert("delaySwitchOff"), nullptr, "1");
      collectArea(ToggleIndex);
   }
   if (!mOnContainerRef.isNull())
      collectArea(OnIndex);
   if (!mOffContainerRef.isNull())
      collectArea(OffIndex);
   deleteProbes();
}

// Searches with the layer probes first and leaves the main probe the layers that none of them
// covered. With probes on layers 5 and 20 the main probe searches the other 30, so an object on a
// parallax layer is looked for through that layer's probe and not a second time through the main
// one.
void BeSwitchInstance::collectArea(U32 index)
{
   SimSet* probes = getProbeSet(index);
   z2dSceneObject* main = probes ? dynamic_cast<z2dSceneObject*>(probes->at(0)) : nullptr;
   if (!main)
      return;
   // A switch without a trigger searches its own area the way its main probe would.
   z2dSceneObject* trigger = dynamic_cast<z2dSceneObject*>(mTrigger.get());
   const S32 mode = (index == ToggleIndex && trigger ? trigger : main)->getPhysics().getCollisionDetection();

   F32 best = 0.0f;
   U32 covered = 0;
   // Starting at 1 leaves out the main probe, so members[i] goes with mProbeLayerOf[index][i].
   const std::vector<SimObjectRef> members = GameBehavior::heldMembers(probes, 1);
   for (U32 i = 0; i < members.size() && i < mProbeLayerOf[index].size(); i++)
   {
      z2dSceneObject* probe = dynamic_cast<z2dSceneObject*>(members[i].get());
      if (!probe || !probes->isMember(probe))
         continue;
      const U32 mask = 1u << (U32(probe->getLayer()) % 32);
      const U32 found = findTargets(probe, index, mask, mode);
      LayerData* layer = gScriptGlobals ? gScriptGlobals->getLayerDataAt(mProbeLayerOf[index][i]) : nullptr;
      // Only a layer that yielded at least one target counts, so an empty layer with a high factor
      // does not widen the trigger.
      if (found != 0 && layer && layer->speedFactor > best)
         best = layer->speedFactor;
      covered |= mask;
   }
   if (probes->isMember(main))
      findTargets(main, index, ~covered, mode);
   // The on and off areas leave the trigger's size alone.
   if (index == ToggleIndex && best > 0.0f)
      enlargeTrigger(best);
}

// The result counts only objects that pass isTakenFromArea, so a layer holding nothing but
// excluded ones reports 0.
U32 BeSwitchInstance::findTargets(z2dSceneObject* probe, U32 index, U32 layerMask, S32 mode)
{
   z2dSceneGraph* scene = probe->getSceneGraph();
   if (!scene)
      return 0;
   // A circle is searched with the probe's own collision radius around its position, other modes
   // with its bounding rectangle: the point (10, 20) with the extent (30, 40) covers (10, 20) to
   // (40, 60).
   if (mode == CircleDetection)
      scene->pickRadius(probe->getPosition(), probe->getPhysics().getCollisionCircleRadius(), 0xFFFFFFFFu, layerMask,
                        true, probe);
   else
   {
      const RectF& bounds = probe->getContainerRect();
      scene->findObjectsInRect(z2dVector(bounds.point.x, bounds.point.y),
                               z2dVector(bounds.point.x + bounds.extent.x, bounds.point.y + bounds.extent.y),
                               0xFFFFFFFFu, layerMask, true, probe, false, false);
   }
   // Copied into references before any is used, so that neither a new pick in the scene nor a
   // deleted candidate upsets the loop below.
   std::vector<SimObjectRef> candidates;
   for (z2dSceneObject* object : scene->getPickResults())
      candidates.emplace_back(object);

   U32 taken = 0;
   for (SimObjectRef& candidate : candidates)
   {
      if (candidate.isNull() || !isTakenFromArea(candidate))
         continue;
      taken++;
      addTarget(candidate, index);
   }
   return taken;
}

// Applies only to objects found in an area; targets given by name skip these filters. A candidate
// has to pass every test, and one without behaviors is refused at once.
bool BeSwitchInstance::isTakenFromArea(SimObject* candidate)
{
   if (platformAtob(GameFields::text(candidate, "escapeSwitch")))
      return false;
   BehaviorComponent* object = dynamic_cast<BehaviorComponent*>(candidate);
   const S32 count = object ? object->getBehaviorCount() : 0;
   if (count == 0)
      return false;
   // An object whose behaviors are all excluded is refused, while a single one outside the list is
   // enough to go on. Three different behaviors cannot all be covered by two names, so the loop is
   // skipped when there are more behaviors than names.
   if (count <= S32(mExcludeBehaviors.size()))
   {
      bool onlyExcluded = true;
      for (S32 i = 0; i < count && onlyExcluded; i++)
      {
         BehaviorInstance* behavior = object->getBehaviorByIndex(i);
         onlyExcluded = behavior && mExcludeBehaviors.contains(behavior->getTemplateName());
      }
      if (onlyExcluded)
         return false;
   }
   if (mExcludeObjectsSet.isMember(candidate))
      return false;
   if (candidate->classField && mExcludeClasses.contains(candidate->classField))
      return false;
   if (carriesOneOf(object, mExcludeObjectsWitchBehaviors))
      return false;
   // An empty list means no restriction; otherwise one listed behavior is enough.
   if (!mSwitchBehaviors.empty() && !carriesOneOf(object, mSwitchBehaviors))
      return false;
   return true;
}

// Lengthens the trigger's longer side by b * f / (1 - f), with f the speed factor and b the view
// width divided by the zoom factor, and scales the other side alike. A trigger of 100 by 50 with f
// 0.5, width 800 and zoom 1 gets 800 * 0.5 / 50 + 1 = 9 and becomes 900 by 450.
void BeSwitchInstance::enlargeTrigger(F32 speedFactor)
{
   z2dSceneObject* trigger = dynamic_cast<z2dSceneObject*>(mTrigger.get());
   MirnCamera* camera = gScriptGlobals ? gScriptGlobals->getCamera() : nullptr;
   if (!trigger || !camera)
      return;
   const z2dVector size = trigger->getSize();
   const F32 a = std::max(size.x, size.y);
   // Also 0 for a trigger without size, which the test below turns away before the division.
   const F32 denominator = a - a * speedFactor;
   // A layer moving with the camera (factor 1 or more) has no finite enlargement: leave the trigger.
   if (!(denominator > 0.0f) || !(mNearestZoomFactor != 0.0f))
      return;
   const F32 b = vector2FromWords(GameFields::text(camera, "viewWindowSize")).x / mNearestZoomFactor;
   const F32 factor = b * speedFactor / denominator + 1.0f;
   trigger->setSize(z2dVector(size.x * factor, size.y * factor));
   trigger->updateSpatialConfig(true);
}

// A second call finds the set references null and deletes nothing more.
void BeSwitchInstance::deleteProbes()
{
   for (U32 index = 0; index < AreaCount; index++)
   {
      SimSet* probes = mProbeSets[index];
      mProbeLayerOf[index].clear();
      if (!probes)
         continue;
      // Held before the set is emptied, since the probes could not be reached through it
      // afterwards.
      std::vector<SimObjectRef> members = GameBehavior::heldMembers(probes);
      probes->removeAllObjects();
      for (SimObjectRef& member : members)
      {
         z2dSceneObject* probe = dynamic_cast<z2dSceneObject*>(member.get());
         // A probe that is already being deleted is not deleted again.
         if (probe && !probe->getSafeDeletePending() && !probe->isDeleted())
            probe->safeDelete();
      }
      // Read again, as deleting the probes may have taken the set along.
      if (SimSet* stillThere = mProbeSets[index])
         stillThere->deleteFromSim();
      mProbeSets[index] = nullptr;
   }
}

// Walks a held copy of the members, because the scripts of switched objects may change the set or
// delete other members. The loop ends as soon as the switch itself is gone.
void BeSwitchInstance::switchTargets(U32 index, bool on)
{
   SimSet* targets = getTargetSet(index);
   if (!targets)
      return;
   std::vector<SimObjectRef> members = GameBehavior::heldMembers(targets);
   SimObjectRef alive = this;
   for (SimObjectRef& member : members)
   {
      if (alive.isNull())
         return;
      if (!member.isNull())
         switchObject(member, on);
   }
}

// An object that can carry behaviors gets the owner call first and then the call on its behaviors,
// with the switch and exclude lists handed along. A behavior that is itself a target gets a plain
// switchOn or switchOff, without the lists and regardless of callPlay. Other objects are ignored.
void BeSwitchInstance::switchObject(SimObject* object, bool on)
{
   if (BehaviorComponent* component = dynamic_cast<BehaviorComponent*>(object))
   {
      SimObjectRef alive = component;
      Con::executeMethodArgs(component, 1, on ? "ownerSwitchOn" : "ownerSwitchOff");
      // The script may have deleted the target or this switch.
      if (alive.isNull() || isRemoved())
         return;
      // callPlay replaces only the switching on; switching off calls switchOff either way.
      const char* method = !on ? "switchOff" : (mCallPlay ? "play" : "switchOn");
      component->callOnBehaviors(method, &mSwitchBehaviors, &mExcludeBehaviors);
      return;
   }
   if (dynamic_cast<BehaviorInstance*>(object))
      Con::executeMethodArgs(object, 1, on ? "switchOn" : "switchOff");
}

// The order decides for an object in more than one set: one that is both an off and a toggle
// target is switched off first and ends up on.
void BeSwitchInstance::switchOn()
{
   switchTargets(OnIndex, true);
   switchTargets(OffIndex, false);
   switchTargets(ToggleIndex, true);
}

// Only the toggle targets go back; what switchOn did to the on and off targets stays.
void BeSwitchInstance::switchOff() { switchTargets(ToggleIndex, false); }

// Puts the targets that switchOn will turn on into the off state. The off targets are left out, so
// they keep their state until switchOn turns them off.
void BeSwitchInstance::switchOffAtStartTick()
{
   if (!mSwitchOffAtStart)
      return;
   switchTargets(OnIndex, false);
   switchTargets(ToggleIndex, false);
}

//------------------------------------------------------------------------------
// Script methods (instance methods in the template class's namespace)

GameBehaviorMethod(BeSwitch, onLevelLoadFinished1, void, 2, 2) {}

GameBehaviorMethod(BeSwitch, onLevelLoadFinished, void, 2, 2) { object->initSwitch(); }

GameBehaviorMethod(BeSwitch, onUpdateFirstTick10, void, 2, 2) { object->collectAreaTargets(); }

GameBehaviorMethod(BeSwitch, onUpdateFirstTick30, void, 2, 2) { object->switchOffAtStartTick(); }

// An optional extra argument is accepted and not used.
GameBehaviorMethod(BeSwitch, switchOn, void, 2, 3) { object->switchOn(); }

GameBehaviorMethod(BeSwitch, switchOff, void, 2, 3) { object->switchOff(); }
