// The particle effect: its emitter list, graphs, play state and life mode,
// and how it drives its emitters from the scene's phases.
#include "Z2D/particles/z2dParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(z2dParticleEffect);

namespace
{
// A mode's number is its index here, so the order has to match the life mode constants. Both
// functions below repeat the length 4.
const char* const gLifeModeNames[] = {"INFINITE", "CYCLE", "KILL", "STOP"};
} // namespace

S32 z2dParticleEffect::lifeModeFromName(const char* name)
{
   for (S32 i = 0; name && i < 4; i++)
      if (platformStricmp(gLifeModeNames[i], name) == 0)
         return i;
   return INFINITE;
}

const char* z2dParticleEffect::lifeModeName(S32 mode) { return mode >= 0 && mode < 4 ? gLifeModeNames[mode] : ""; }

z2dParticleEffect::z2dParticleEffect()
    : mEffectFile(StringTable_insert("")), mPlaying(false), mEffectAge(0.0f), mEffectTime(0.0f), mGraphsReady(false),
      mWaiting(false), mKillWhenDone(false), mUseEffectCollisions(true), mEmitterCounter(1), mSelectedGraph(nullptr),
      mSelectedGraphName(StringTable_insert("")), mLifeMode(INFINITE), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // The numbers are minimum, maximum and default. copyStateTo() pairs the graphs of two effects
   // by list index, so the list has to be built in the same order for every effect.
   addGraph("particlelife_scale", mParticleLifeScale, 0, 100, 1);
   addGraph("quantity_scale", mQuantityScale, 0, 100, 1);
   addGraph("sizex_scale", mSizeXScale, 0, 100, 1);
   addGraph("sizey_scale", mSizeYScale, 0, 100, 1);
   addGraph("speed_scale", mSpeedScale, 0, 100, 1);
   addGraph("spin_scale", mSpinScale, -100, 100, 1);
   addGraph("fixedforce_scale", mFixedForceScale, -100, 100, 1);
   addGraph("randommotion_scale", mRandomMotionScale, 0, 100, 1);
   addGraph("visibility_scale", mVisibilityScale, 0, 100, 1);
   addGraph("emissionforce_base", mEmissionForceBase, -1000, 1000, 5);
   addGraph("emissionforce_var", mEmissionForceVar, 0, 2000, 0);
   addGraph("emissionangle_base", mEmissionAngleBase, -3600, 3600, 0);
   addGraph("emissionangle_var", mEmissionAngleVar, 0, 720, 0);
   addGraph("emissionarc_base", mEmissionArcBase, 0, 360, 360);
   addGraph("emissionarc_var", mEmissionArcVar, 0, 720, 0);
   stopEffect(false, false);
   mGraphsReady = true;
   // Particles leave the effect's own bounds: the render pass must not cull it.
   setAlwaysInScope(true);
}

// After onRemove() the list is already empty; this call matters for an effect destroyed without
// having been registered.
z2dParticleEffect::~z2dParticleEffect() { clearEmitters(); }

// The list points at graphs that are members of the effect: it does not own them, and an entry is
// valid as long as the effect lives.
void z2dParticleEffect::addGraph(const char* name, z2dGraphField& graph, F32 minValue, F32 maxValue, F32 defaultValue)
{
   graph.setBounds(1000.0f, minValue, maxValue, defaultValue);
   mGraphList.push_back(z2dGraphEntry{StringTable_insert(name), &graph});
}

bool z2dParticleEffect::setEffectFileField(void* object, const char* data)
{
   z2dParticleEffect* effect = static_cast<z2dParticleEffect*>(object);
   if (effect->isProperlyAdded() && effect->getSceneGraph())
      effect->loadEffect(data);
   else
      // Loaded once the effect is registered and in a scene (onAdd).
      effect->mEffectFile = StringTable_insert(data ? data : "");
   return false;
}

// A negative time is stored as 0, with which a mode other than INFINITE acts on the first playing
// step.
bool z2dParticleEffect::setEffectTimeField(void* object, const char* data)
{
   const F32 time = platformAtof(data);
   static_cast<z2dParticleEffect*>(object)->mEffectTime = time < 0.0f ? 0.0f : time;
   return false;
}

namespace
{
// Passes the stored time along, so CYCLE keeps an effectTime set earlier. INFINITE resets it to 0,
// and a later switch to CYCLE needs the time set again.
bool setEffectModeField(void* object, const char* data)
{
   z2dParticleEffect* effect = static_cast<z2dParticleEffect*>(object);
   effect->setEffectLifeMode(z2dParticleEffect::lifeModeFromName(data), effect->getEffectTime());
   return false;
}
const char* getEffectModeField(void* object, const char*)
{
   return z2dParticleEffect::lifeModeName(static_cast<z2dParticleEffect*>(object)->getEffectLifeMode());
}
} // namespace

void z2dParticleEffect::declareFields()
{
   addSingleAccessorField("effectFile", TypeString, Offset(mEffectFile, z2dParticleEffect), &setEffectFileField,
                          nullptr);
   addField("useEffectCollisions", TypeBool, Offset(mUseEffectCollisions, z2dParticleEffect));
   // No string member stands behind this field: the accessors translate between the name and
   // mLifeMode.
   addSingleAccessorField("effectMode", TypeString, 0, &setEffectModeField, &getEffectModeField);
   addSingleAccessorField("effectTime", TypeF32, Offset(mEffectTime, z2dParticleEffect), &setEffectTimeField, nullptr);
   Parent::declareFields();
}

bool z2dParticleEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Z2DGameHooks::eventSets().subscribeObjectToEvent(this, "onLevelShutdown");
   if (*mEffectFile && getSceneGraph())
      loadEffect(mEffectFile);
   return true;
}

//------------------------------------------------------------------------------
// Emitters

z2dParticleEmitter* z2dParticleEffect::getEmitter(U32 index) const
{
   // The pointer in an entry may itself be null, so walks over the list test the result even for
   // an index in range.
   return index < mEmitters.size() ? static_cast<z2dParticleEmitter*>(mEmitters[index].emitter) : nullptr;
}

// Appends the given emitter as it is, or with null creates, registers and names a new one. A
// playing effect is stopped and not started again. When a given emitter gets null back, it was not
// taken and stays with the caller.
z2dParticleEmitter* z2dParticleEffect::addEmitter(z2dParticleEmitter* emitter)
{
   if (mPlaying)
      stopEffect(false, false);
   // The stop's callback may have deleted the effect: it takes no emitter then.
   if (isRemoved())
      return nullptr;
   if (!emitter)
   {
      emitter = new z2dParticleEmitter();
      // An emitter that fails to register is freed directly; a registered one has to go through
      // deleteFromSim().
      if (!emitter->addToSim())
      {
         delete emitter;
         return nullptr;
      }
      char name[32];
      // Removal does not lower the counter: after Emitter_1 and Emitter_2, removing the second and
      // creating another gives Emitter_3.
      platformSprintf(name, sizeof(name), "Emitter_%u", mEmitterCounter++);
      emitter->setupEmitter(this, name);
   }
   mEmitters.push_back(EmitterEntry{emitter->getId(), emitter});
   return emitter;
}

// The id is checked before the stop, so an unknown id leaves a playing effect alone. With
// deleteEmitter false the emitter lives on outside the list and the caller has to look after it.
void z2dParticleEffect::removeEmitter(SimObjectId id, bool deleteEmitter)
{
   const auto find = [this, id]
   { return std::find_if(mEmitters.begin(), mEmitters.end(), [id](const EmitterEntry& e) { return e.id == id; }); };
   if (find() == mEmitters.end())
   {
      Con::printWarning("z2dParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", S32(id));
      return;
   }
   if (mPlaying)
      stopEffect(false, false);
   // The stop's callback may have changed the list: the emitter is looked up again.
   const auto found = find();
   if (found == mEmitters.end())
      return;
   z2dParticleEmitter* emitter = found->emitter;
   mEmitters.erase(found);
   if (deleteEmitter && emitter)
      emitter->deleteFromSim();
}

void z2dParticleEffect::onRemove()
{
   Parent::onRemove();
   // The emitters go with the effect at once, not when its memory is freed;
   // it is no longer added, so stopping calls no script.
   clearEmitters();
}

void z2dParticleEffect::clearEmitters()
{
   stopEffect(false, false);
   // The list is emptied first, so an emitter's deletion finds nothing of it here.
   std::vector<EmitterEntry> entries;
   entries.swap(mEmitters);
   for (EmitterEntry& entry : entries)
      if (z2dParticleEmitter* emitter = entry.emitter)
         emitter->deleteFromSim();
}

// The first match in list order wins, ignoring case. The result is an object id, not a list index,
// and is -1 for a null or unknown name.
S32 z2dParticleEffect::findEmitterObject(const char* name) const
{
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         if (name && platformStricmp(emitter->getEmitterName(), name) == 0)
            return S32(emitter->getId());
   return -1;
}

// Reads the id kept in the entry, so it does not need the emitter pointer. A bad index gives 0,
// unlike the -1 of findEmitterObject().
SimObjectId z2dParticleEffect::getEmitterId(S32 index) const
{
   if (index < 0 || U32(index) >= mEmitters.size())
   {
      Con::printWarning("z2dParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   return mEmitters[size_t(index)].id;
}

// toIndex is the position after the move, since the entry is taken out first: moving 0 to 2 in A,
// B, C, D gives B, C, A, D. The order matters to renderObject(), which draws from the end of the
// list. A playing effect plays on.
void z2dParticleEffect::moveEmitter(S32 fromIndex, S32 toIndex)
{
   const S32 count = S32(mEmitters.size());
   if (fromIndex < 0 || fromIndex >= count)
   {
      Con::printWarning("z2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", fromIndex);
      return;
   }
   if (toIndex < 0 || toIndex >= count)
   {
      Con::printWarning("z2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", toIndex);
      return;
   }
   EmitterEntry entry = mEmitters[size_t(fromIndex)];
   mEmitters.erase(mEmitters.begin() + fromIndex);
   mEmitters.insert(mEmitters.begin() + toIndex, entry);
}

// Counts the particles of hidden emitters too, unlike the live count in integrateObject().
U32 z2dParticleEffect::getParticleCount() const
{
   U32 count = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         count += emitter->getActiveParticleCount();
   return count;
}

bool z2dParticleEffect::selectGraph(const char* name)
{
   mSelectedGraph = Z2DGraphList::select(mGraphList, name, "z2dParticleEffect", mSelectedGraphName);
   return mSelectedGraph != nullptr;
}

//------------------------------------------------------------------------------
// Play state

void z2dParticleEffect::restartEmitters()
{
   // Does the work of playEffect(true) without its checks; runAhead() relies on its callers having
   // made them.
   mEffectAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         emitter->playEmitter(true);
   mWaiting = false;
   mKillWhenDone = false;
   mPlaying = true;
   setDeleteReady(false);
}

bool z2dParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty())
   {
      Con::printWarning("z2dParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("z2dParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   mEffectAge = 0.0f;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         emitter->playEmitter(resetParticles);
   // Clearing both flags cancels a waiting stop, and the kill that came with it, when the effect
   // is played again before its last particle is gone.
   mWaiting = false;
   mKillWhenDone = false;
   mPlaying = true;
   setDeleteReady(false);
   return true;
}

// Ends the play in one of two ways. With waitForParticles the emitters stop but mPlaying stays
// true, so integrateObject() keeps moving the particles and calls this again without waiting once
// none is left. Otherwise the particles are freed, the state is reset, the script is told and,
// with killEffect, the effect is deleted.
void z2dParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   if (!mPlaying && !killEffect)
      return;
   if (waitForParticles)
   {
      for (U32 i = 0; i < mEmitters.size(); i++)
         if (z2dParticleEmitter* emitter = getEmitter(i))
            emitter->stopEmitter();
      mWaiting = true;
      if (killEffect)
         mKillWhenDone = true;
      return;
   }
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         emitter->freeAllParticles();
   // The state is reset before the callback, so the script meets a stopped effect and can play it
   // again. mKillWhenDone also has to be false before safeDelete(), which returns at once while it
   // is set.
   mEffectAge = 0.0f;
   mWaiting = false;
   mKillWhenDone = false;
   mPlaying = false;
   setDeleteReady(true);
   // Not during construction: the object has no script side yet.
   if (mGraphsReady && isProperlyAdded() && isMethod("onStopEffect"))
   {
      // The script may delete the effect itself.
      const z2dObjectWatch self(this);
      Con::executeMethodArgs(this, 1, "onStopEffect");
      if (!self.alive())
         return;
   }
   // If the callback has started the effect again, safeDelete() finds it playing and asks for a
   // waiting stop instead of deleting it now.
   if (killEffect)
      safeDelete();
}

void z2dParticleEffect::setEffectLifeMode(S32 mode, F32 time)
{
   // The test takes the modes as consecutive numbers. CYCLE with 2.5 keeps the 2.5; a mode out of
   // range becomes INFINITE with a time of 0.
   mLifeMode = mode >= INFINITE && mode <= STOP ? mode : INFINITE;
   mEffectTime = mLifeMode == INFINITE ? 0.0f : time;
}

// A playing effect gets a waiting stop and comes back here through stopEffect() when its particles
// are gone. Until then mKillWhenDone makes repeated requests do nothing.
void z2dParticleEffect::safeDelete()
{
   if (mKillWhenDone)
      return;
   if (mPlaying)
   {
      stopEffect(true, true);
      return;
   }
   Parent::safeDelete();
}

//------------------------------------------------------------------------------
// Scene phases

void z2dParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   PROFILE_SCOPE(Z2D_z2dParticleEffect_integrateObject);
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!self.alive())
      return;
   if (!mPlaying)
      return;
   mEffectAge += elapsed;
   U32 live = 0;
   // Hidden emitters are neither moved nor counted, so their particles do not hold up the end of a
   // waiting stop.
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      z2dParticleEmitter* emitter = getEmitter(i);
      if (!emitter || !emitter->getVisible())
         continue;
      emitter->integrateParticles(sceneTime, elapsed, stats);
      live += emitter->getActiveParticleCount();
   }
   // With an effectTime of 2 and steps of 0.5 this acts on the fourth step. The mWaiting test
   // keeps KILL and STOP from being requested again while the last particles live out their time.
   if (!mWaiting && mEffectAge >= mEffectTime)
   {
      switch (mLifeMode)
      {
      case CYCLE:
         // The age restarts at 0 and the excess is dropped: reaching 2.2 with an effectTime of 2
         // does not start the next cycle at 0.2.
         playEffect(true);
         break;
      case KILL:
         stopEffect(true, true);
         break;
      case STOP:
         stopEffect(true, false);
         break;
      default:
         break;
      }
   }
   // A stop requested just above can finish in the same step if no particle is live. mKillWhenDone
   // is passed by value, so stopEffect() can clear the member and still act on it. This comes last
   // because it may delete the effect.
   if (mWaiting && live == 0)
      stopEffect(false, mKillWhenDone);
}

void z2dParticleEffect::interpolateObject(F32 delta)
{
   Parent::interpolateObject(delta);
   if (!mPlaying || Con::getBoolVariable("$pref::Z2D::disableParticleInterpolation", false))
      return;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         if (emitter->getVisible())
            emitter->interpolateParticles(delta);
}

void z2dParticleEffect::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // The walk runs backwards, so the emitter at index 0 is drawn last. Testing before counting
   // down keeps the unsigned index from wrapping and makes an empty list do nothing.
   if (mPlaying)
      for (size_t i = mEmitters.size(); i-- > 0;)
         if (z2dParticleEmitter* emitter = getEmitter(U32(i)))
            if (emitter->getVisible())
               emitter->renderParticles();
   Parent::renderObject(viewPort, viewIntersection);
}

bool z2dParticleEffect::checkCollisionSend(F32 elapsed, z2dCollisionStatus& status, z2dSceneDebugStats* stats)
{
   // Either the effect collides as one object through the parent, or its visible emitters test
   // their own particles; the two are not mixed.
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsed, status, stats);
   PROFILE_SCOPE(Z2D_z2dParticleEffect_checkCollisionSend);
   bool hit = false;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      z2dParticleEmitter* emitter = getEmitter(i);
      if (emitter && emitter->getVisible() && emitter->mUseEmitterCollisions &&
          emitter->checkParticleCollisions(this, elapsed))
         hit = true;
   }
   // The walk does not end at the first hit, so the remaining emitters are still checked, and the
   // script gets one call however many of them hit.
   if (hit && isMethod("onParticleCollision"))
      Con::executeMethodArgs(this, 1, "onParticleCollision");
   // False even after a particle hit, because status was not filled in and describes no contact of
   // the effect itself.
   return false;
}

void z2dParticleEffect::resolveMountAfterLoad()
{
   // The result is not used: an effect that cannot play prints its warning and the mount is still
   // resolved.
   playEffect(true);
   Parent::resolveMountAfterLoad();
}

void z2dParticleEffect::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   z2dParticleEffect* effect = dynamic_cast<z2dParticleEffect*>(target);
   // The copy's onAdd may have deleted it: it takes no emitters then.
   if (!effect || effect->isDeleted())
      return;
   // Taken before the stop below, whose callback may delete this effect.
   effect->mUseEffectCollisions = mUseEffectCollisions;
   effect->mLifeMode = mLifeMode;
   effect->mEffectTime = mEffectTime;
   // Adding an emitter stops a playing copy, whose callback may change
   // either effect's emitters: it is stopped before the walk instead.
   if (effect->mPlaying && std::any_of(mEmitters.begin(), mEmitters.end(),
                                       [](const EmitterEntry& entry) { return entry.emitter.get() != nullptr; }))
   {
      effect->stopEffect(false, false);
      if (effect->isRemoved() || isRemoved())
         return;
   }
   // The target's own emitters stay and the copies are appended. Going through addEmitter() sets
   // up each copy for the target before copyTo() fills it.
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         if (z2dParticleEmitter* copy = effect->addEmitter(nullptr))
            emitter->copyTo(*copy);
   // The lists match index by index because the constructor builds both in the same order.
   for (U32 i = 0; i < mGraphList.size(); i++)
      mGraphList[i].graph->copyTo(*effect->mGraphList[i].graph);
   // The copy starts from the beginning, not at this effect's age, and does not take over a
   // waiting stop.
   if (mPlaying && effect->getSceneGraph())
      effect->playEffect(true);
}

//------------------------------------------------------------------------------
// Running ahead

bool z2dParticleEffect::runAhead(F32 totalTime, F32 timeStep, bool limited, U32 peakLimit, U32& peakCount,
                                 F32& peakTime)
{
   // Plays the effect from its start in fixed steps plus one for the remainder: 1.0 in steps of
   // 0.3 gives three full steps and one of 0.1. Hidden emitters are moved too. mEffectAge does not
   // advance, so the life mode cannot cut the run short.
   restartEmitters();
   const F32 stepCount = mathFloor(totalTime / timeStep);
   // 4294967040 is the largest float below 2^32. Converting a larger value to U32 is undefined,
   // and with steps at the very top of U32 the loop condition would stay true for ever.
   const U32 steps = stepCount < 4294967040.0f ? U32(stepCount) : 4294967040u;
   const F32 remainder = totalTime - F32(steps) * timeStep;
   z2dSceneDebugStats stats;
   peakCount = 0;
   peakTime = 0.0f;
   F32 t = 0.0f;
   for (U32 step = 0; step <= steps; step++)
   {
      const F32 dt = step < steps ? timeStep : remainder;
      t += dt;
      // Reset for each step, so that the figure covers the emitters together at one moment instead
      // of adding up over time.
      stats.particlesUsed = 0;
      for (U32 i = 0; i < mEmitters.size(); i++)
         if (z2dParticleEmitter* emitter = getEmitter(i))
            emitter->integrateParticles(t, dt, &stats);
      if (stats.particlesUsed > peakCount)
      {
         // With a limit of 100 and steps of 60, 90 and 120 particles, the run ends at the third
         // and reports 90. No member is touched after the stop, whose callback may delete the
         // effect.
         if (limited && stats.particlesUsed > peakLimit)
         {
            stopEffect(false, false);
            return true;
         }
         peakCount = stats.particlesUsed;
         peakTime = t;
      }
   }
   // A limited run leaves the effect stopped, even if it was playing before; an unlimited one
   // leaves it playing at the point it reached.
   if (limited)
      stopEffect(false, false);
   return true;
}

// When this returns false, peakCount and peakTime are left as they came and the effect's play
// state is unchanged.
bool z2dParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime)
{
   if (mEmitters.empty())
   {
      Con::printWarning("z2dParticleEffect::MoveEffectTo() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("z2dParticleEffect::MoveEffectTo() - Cannot Play; not in a scene!");
      return false;
   }
   if (moveTime < 0.0f)
   {
      Con::printWarning("z2dParticleEffect::MoveEffectTo() - Move-Time is invalid!");
      return false;
   }
   if (std::fabs(timeStep) <= 0.0001f || moveTime < timeStep)
   {
      Con::printWarning("z2dParticleEffect::MoveEffectTo() - Time-Step is invalid!");
      return false;
   }
   return runAhead(moveTime, timeStep, false, 0, peakCount, peakTime);
}

// Makes the same checks as moveEffectTo(), but a play in progress is replaced by the search and
// not resumed afterwards.
bool z2dParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime)
{
   if (mEmitters.empty())
   {
      Con::printWarning("z2dParticleEffect::findParticlePeak() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("z2dParticleEffect::findParticlePeak() - Cannot Play; not in a scene!");
      return false;
   }
   if (searchTime < 0.0f)
   {
      Con::printWarning("z2dParticleEffect::findParticlePeak() - Search-Time is invalid!");
      return false;
   }
   if (std::fabs(timeStep) <= 0.0001f || searchTime < timeStep)
   {
      Con::printWarning("z2dParticleEffect::findParticlePeak() - Time-Step is invalid!");
      return false;
   }
   return runAhead(searchTime, timeStep, true, peakLimit, peakCount, peakTime);
}
