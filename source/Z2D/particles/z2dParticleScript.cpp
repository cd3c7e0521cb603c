// The script methods of particle effects and emitters.
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

//------------------------------------------------------------------------------
// Selected-graph methods, the same on both classes

namespace
{
/// The selected graph, or null after the "No Graph Selected!" warning.
z2dGraphField* selected(z2dGraphField* graph, const char* className, const char* method)
{
   // The graph comes back unchanged, so a caller can use the result as a condition and touch the
   // graph only behind && or ?:. A missing selection prints, for example,
   // "z2dParticleEffect::addDataKey() - No Graph Selected!".
   if (!graph)
      Con::printWarning("%s::%s() - No Graph Selected!", className, method);
   return graph;
}

// One shared body per graph method for both classes. An instance carries nothing but names for
// warnings; the graph itself is passed in on each call and may be null, which the methods turn
// into a warning plus a fallback result. In argv the first script argument sits at index 2, behind
// the method name and the object.
struct GraphMethods
{
   // Used as warning text only; it does not select a class or a method.
   const char* className;
   // The method name that clearDataKeys puts in its warning.
   const char* clearName;
   // The method name that setDataKeyValue puts in its warning, which may differ from the name the
   // script called.
   const char* setValueName;

   S32 addDataKey(z2dGraphField* g, const char** argv) const
   {
      // Without a selected graph the arguments are not even parsed and script gets -1.
      return selected(g, className, "addDataKey") ? g->addDataKey(platformAtof(argv[2]), platformAtof(argv[3])) : -1;
   }
   bool removeDataKey(z2dGraphField* g, const char** argv) const
   {
      // The && keeps a null graph from being called. The cast to unsigned means that a script
      // index of -1 reaches the graph as 4294967295, not as a negative number.
      return selected(g, className, "removeDataKey") && g->removeDataKey(U32(platformAtoi(argv[2])));
   }
   bool clearDataKeys(z2dGraphField* g) const
   {
      // The result tells script whether there was a graph to clear, not whether it held keys: an
      // empty selected graph also gives true.
      if (!selected(g, className, clearName))
         return false;
      g->clearDataKeys();
      return true;
   }
   bool setDataKeyValue(z2dGraphField* g, const char** argv) const
   {
      // False has two sources: no selection, which also prints a warning, or a refusal by the
      // graph itself, for which nothing is printed here.
      return selected(g, className, setValueName) &&
             g->setDataKeyValue(U32(platformAtoi(argv[2])), platformAtof(argv[3]));
   }
   const char* getDataKey(z2dGraphField* g, const char** argv) const
   {
      // Script expects two numbers in one string, so a missing selection still answers with a
      // pair, "0.000000 0.000000", and not with an empty string.
      if (!g)
      {
         // One call prints two warnings here, under the names of the value and time lookups that
         // would have run. The results are ignored because the graph is already known to be null.
         selected(g, className, "getDataKeyValue");
         selected(g, className, "getDataKeyTime");
         return Con::formatToReturnBuffer("%f %f", 0.0, 0.0);
      }
      const U32 index = U32(platformAtoi(argv[2]));
      // Time comes first and value second, so a key with value 2 at time 0.5 reads "0.500000
      // 2.000000". Scripts pick the words by position, so the order must stay.
      return Con::formatToReturnBuffer("%f %f", double(g->getDataKeyTime(index)), double(g->getDataKeyValue(index)));
   }
   S32 getDataKeyCount(z2dGraphField* g) const
   {
      // With 0 as the fallback, a script loop over the keys simply does not run.
      return selected(g, className, "getDataKeyCount") ? S32(g->getDataKeyCount()) : 0;
   }
   // The fallback 0 looks the same as a real minimum of 0; only the printed warning tells them
   // apart.
   F32 getMinValue(z2dGraphField* g) const { return selected(g, className, "getMinValue") ? g->getMinValue() : 0.0f; }
   F32 getMaxValue(z2dGraphField* g) const { return selected(g, className, "getMaxValue") ? g->getMaxValue() : 0.0f; }
   F32 getMinTime(z2dGraphField* g) const
   {
      // The lower time bound is the constant 0 with or without a graph, so the call is made just
      // for its warning.
      selected(g, className, "getMinTime");
      return 0.0f;
   }
   F32 getMaxTime(z2dGraphField* g) const { return selected(g, className, "getMaxTime") ? g->getMaxTime() : 0.0f; }
   F32 getGraphValue(z2dGraphField* g, const char** argv) const
   {
      // The graph computes the value for the number given; the fallback 0 is again told from a
      // real 0 only by the warning.
      return selected(g, className, "getGraphValue") ? g->getGraphValue(platformAtof(argv[2])) : 0.0f;
   }
   bool setTimeRepeat(z2dGraphField* g, const char** argv) const
   {
      return selected(g, className, "setTimeRepeat") && g->setTimeRepeat(platformAtof(argv[2]));
   }
   F32 getTimeRepeat(z2dGraphField* g) const
   {
      return selected(g, className, "getTimeRepeat") ? g->getTimeRepeat() : 0.0f;
   }
   bool setValueScale(z2dGraphField* g, const char** argv) const
   {
      return selected(g, className, "setValueScale") && g->setValueScale(platformAtof(argv[2]));
   }
   F32 getValueScale(z2dGraphField* g) const
   {
      return selected(g, className, "getValueScale") ? g->getValueScale() : 0.0f;
   }
};

// The initialisers follow the field order: class, clear name, set name. With this table a
// setDataKeyValue call on an effect that has no selection warns as
// "z2dParticleEffect::setDataKey()".
const GraphMethods gEffectGraphs = {"z2dParticleEffect", "clearDataKeys", "setDataKey"};
// The emitter's clear reports its missing selection under its own name.
const GraphMethods gEmitterGraphs = {"z2dParticleEmitter", "clearDataKeys", "setDataKeyValue"};
} // namespace

// Registers the graph methods on one class, forwarding to the table given as methods. The two
// numbers in each ConsoleMethod are the smallest and largest argc, which includes the method name
// and the object: 2, 2 takes no script argument and 4, 4 takes two. The selected graph is fetched
// anew on each call, so a selectGraph call affects the calls after it. The macro supplies object
// and argv to the bodies.
#define PLX_GRAPH_METHODS(cls, methods)                                                                                \
   ConsoleMethod(cls, selectGraph, void, 3, 3, "") { object->selectGraph(argv[2]); }                                   \
   ConsoleMethod(cls, addDataKey, S32, 4, 4, "") { return methods.addDataKey(object->getSelectedGraph(), argv); }      \
   ConsoleMethod(cls, removeDataKey, bool, 3, 3, "")                                                                   \
   {                                                                                                                   \
      return methods.removeDataKey(object->getSelectedGraph(), argv);                                                  \
   }                                                                                                                   \
   ConsoleMethod(cls, clearDataKeys, bool, 2, 2, "") { return methods.clearDataKeys(object->getSelectedGraph()); }     \
   ConsoleMethod(cls, setDataKeyValue, bool, 4, 4, "")                                                                 \
   {                                                                                                                   \
      return methods.setDataKeyValue(object->getSelectedGraph(), argv);                                                \
   }                                                                                                                   \
   ConsoleMethod(cls, getDataKey, const char*, 3, 3, "")                                                               \
   {                                                                                                                   \
      return methods.getDataKey(object->getSelectedGraph(), argv);                                                     \
   }                                                                                                                   \
   ConsoleMethod(cls, getDataKeyCount, S32, 2, 2, "") { return methods.getDataKeyCount(object->getSelectedGraph()); }  \
   ConsoleMethod(cls, getMinValue, F32, 2, 2, "") { return methods.getMinValue(object->getSelectedGraph()); }          \
   ConsoleMethod(cls, getMaxValue, F32, 2, 2, "") { return methods.getMaxValue(object->getSelectedGraph()); }          \
   ConsoleMethod(cls, getMinTime, F32, 2, 2, "") { return methods.getMinTime(object->getSelectedGraph()); }            \
   ConsoleMethod(cls, getMaxTime, F32, 2, 2, "") { return methods.getMaxTime(object->getSelectedGraph()); }            \
   ConsoleMethod(cls, getGraphValue, F32, 3, 3, "")                                                                    \
   {                                                                                                                   \
      return methods.getGraphValue(object->getSelectedGraph(), argv);                                                  \
   }                                                                                                                   \
   ConsoleMethod(cls, setTimeRepeat, bool, 3, 3, "")                                                                   \
   {                                                                                                                   \
      return methods.setTimeRepeat(object->getSelectedGraph(), argv);                                                  \
   }                                                                                                                   \
   ConsoleMethod(cls, getTimeRepeat, F32, 2, 2, "") { return methods.getTimeRepeat(object->getSelectedGraph()); }      \
   ConsoleMethod(cls, setValueScale, bool, 3, 3, "")                                                                   \
   {                                                                                                                   \
      return methods.setValueScale(object->getSelectedGraph(), argv);                                                  \
   }                                                                                                                   \
   ConsoleMethod(cls, getValueScale, F32, 2, 2, "") { return methods.getValueScale(object->getSelectedGraph()); }

// Class and table have to be paired correctly by hand: the warnings take the class name from the
// table, not from the object.
PLX_GRAPH_METHODS(z2dParticleEffect, gEffectGraphs)
PLX_GRAPH_METHODS(z2dParticleEmitter, gEmitterGraphs)

//------------------------------------------------------------------------------
// Effect methods

namespace
{
// Packs the outcome of a peak search into one string for script. A success with count 120 at time
// 1.5 gives "true 120 1.500000"; a failure gives the single word "false" with no numbers behind
// it, so scripts must test the first word before reading the others.
const char* peakResult(bool ok, U32 count, F32 time)
{
   if (!ok)
      return "false";
   return Con::formatToReturnBuffer("%s %d %f", "true", S32(count), double(time));
}
} // namespace

// The qualified name binds the call to the z2dSceneObject version of safeDelete, so an override
// further down the class hierarchy would not run here.
ConsoleMethod(z2dParticleEffect, onLevelShutdown, void, 2, 2, "") { object->z2dSceneObject::safeDelete(); }

// Takes an optional emitter, by name or id, and answers with the id of the emitter that was added.
ConsoleMethod(z2dParticleEffect, addEmitter, S32, 2, 3, "")
{
   // The cast yields null when the lookup finds nothing or finds an object of another class. Both
   // cases then act like a call without an argument: addEmitter(nullptr), the same call readBody
   // makes to obtain a new emitter for each stored block.
   z2dParticleEmitter* given = argc > 2 ? dynamic_cast<z2dParticleEmitter*>(Sim::lookupObject(argv[2])) : nullptr;
   z2dParticleEmitter* emitter = object->addEmitter(given);
   // Script receives an object id; 0 stands for failure.
   return emitter ? S32(emitter->getId()) : 0;
}

ConsoleMethod(z2dParticleEffect, removeEmitter, void, 3, 4, "")
{
   // The second script argument is optional and counts as true when left out. The 3 is its place
   // in argv, so it must agree with the argument limits of the registration.
   object->removeEmitter(SimObjectId(platformAtoi(argv[2])), Z2DScript::flagArgument(argc, argv, 3, true));
}

ConsoleMethod(z2dParticleEffect, clearEmitters, void, 2, 2, "") { object->clearEmitters(); }
ConsoleMethod(z2dParticleEffect, getEmitterCount, S32, 2, 2, "") { return S32(object->getEmitterCount()); }
ConsoleMethod(z2dParticleEffect, findEmitterObject, S32, 3, 3, "") { return object->findEmitterObject(argv[2]); }
ConsoleMethod(z2dParticleEffect, getEmitterObject, S32, 3, 3, "")
{
   return S32(object->getEmitterId(platformAtoi(argv[2])));
}
ConsoleMethod(z2dParticleEffect, moveEmitter, void, 4, 4, "")
{
   object->moveEmitter(platformAtoi(argv[2]), platformAtoi(argv[3]));
}
ConsoleMethod(z2dParticleEffect, playEffect, bool, 2, 3, "")
{
   // Calling playEffect() with no argument is the same as playEffect(true).
   return object->playEffect(Z2DScript::flagArgument(argc, argv, 2, true));
}
ConsoleMethod(z2dParticleEffect, stopEffect, void, 2, 4, "")
{
   // The two optional flags have opposite defaults: stopEffect() from script means
   // stopEffect(true, false). The save methods in the stream code pass false for both, so they do
   // not stop an effect the way a plain script call does.
   object->stopEffect(Z2DScript::flagArgument(argc, argv, 2, true), Z2DScript::flagArgument(argc, argv, 3, false));
}
ConsoleMethod(z2dParticleEffect, getIsEffectPlaying, bool, 2, 2, "") { return object->getIsEffectPlaying(); }

// Sets how the effect's life ends, with a time that is required for CYCLE and KILL and optional
// for the other modes. A refused call returns before anything is changed, so both the old mode and
// the old time stay in force.
ConsoleMethod(z2dParticleEffect, setEffectLifeMode, void, 3, 4, "")
{
   const S32 mode = z2dParticleEffect::lifeModeFromName(argv[2]);
   // Only these two modes need a time, so the checks below are skipped for the others.
   if (mode == z2dParticleEffect::CYCLE || mode == z2dParticleEffect::KILL)
   {
      // The time is only read when it was given.
      if (argc < 4)
      {
         Con::printWarning("z2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
         return;
      }
      // The comparison is written as a negation so that a NaN is refused along with 0 and negative
      // numbers: NaN > 0 is false, which makes the whole condition true.
      if (!(platformAtof(argv[3]) > 0.0f))
      {
         Con::printWarning("z2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
         return;
      }
   }
   // STOP without a time keeps the stored time rather than stopping at once.
   object->setEffectLifeMode(mode, argc > 3 ? platformAtof(argv[3]) : object->getEffectTime());
}

ConsoleMethod(z2dParticleEffect, getEffectLifeMode, const char*, 2, 2, "")
{
   const char* name = z2dParticleEffect::lifeModeName(object->getEffectLifeMode());
   // A mode without a name gives a plain empty string; without this test the result would be a
   // space followed by the time.
   if (!*name)
      return "";
   // The result is the mode name followed by the time, for example a name and then "2.500000".
   return Con::formatToReturnBuffer("%s %f", name, double(object->getEffectTime()));
}

ConsoleMethod(z2dParticleEffect, setEffectCollisionStatus, void, 3, 3, "")
{
   object->setEffectCollisionStatus(platformAtob(argv[2]));
}
ConsoleMethod(z2dParticleEffect, getEffectCollisionStatus, bool, 2, 2, "")
{
   return object->getEffectCollisionStatus();
}

ConsoleMethod(z2dParticleEffect, moveEffectTo, const char*, 4, 4, "")
{
   // Both are filled through references by moveEffectTo. They start at zero so that they hold
   // defined values when the call fails, although peakResult then reads neither.
   U32 count = 0;
   F32 time = 0.0f;
   const bool ok = object->moveEffectTo(platformAtof(argv[2]), platformAtof(argv[3]), count, time);
   return peakResult(ok, count, time);
}

ConsoleMethod(z2dParticleEffect, findParticlePeak, const char*, 5, 5, "")
{
   // Output values as in moveEffectTo. The third script argument is converted to unsigned for the
   // search, so a negative number would arrive as a very large one.
   U32 count = 0;
   F32 time = 0.0f;
   const bool ok =
       object->findParticlePeak(platformAtof(argv[2]), platformAtof(argv[3]), U32(platformAtoi(argv[4])), count, time);
   return peakResult(ok, count, time);
}

ConsoleMethod(z2dParticleEffect, loadEffect, bool, 3, 3, "") { return object->loadEffect(argv[2]); }
ConsoleMethod(z2dParticleEffect, saveEffect, bool, 3, 3, "") { return object->saveEffect(argv[2]); }

//------------------------------------------------------------------------------
// Emitter methods

namespace
{
// Pairs the name a script uses for a blend factor with its number, which is the matching OpenGL
// constant. Emitters hold and save the number; the name exists only on the script side.
struct BlendFactorName
{
   const char* name;
   U32 value;
};
// Factors accepted for the source side. DST_COLOR, its inverse and SRC_ALPHA_SATURATE appear only
// in this table. The numbers must stay unique within a table, since factorName returns the first
// entry that matches.
const BlendFactorName gSourceFactors[] = {{"ZERO", 0},
                                          {"ONE", 1},
                                          {"DST_COLOR", 0x0306},
                                          {"ONE_MINUS_DST_COLOR", 0x0307},
                                          {"SRC_ALPHA", 0x0302},
                                          {"ONE_MINUS_SRC_ALPHA", 0x0303},
                                          {"DST_ALPHA", 0x0304},
                                          {"ONE_MINUS_DST_ALPHA", 0x0305},
                                          {"SRC_ALPHA_SATURATE", 0x0308}};
// Factors accepted for the destination side. SRC_COLOR and its inverse appear only here, so a name
// can be valid for one side and be refused for the other.
const BlendFactorName gDestinationFactors[] = {{"ZERO", 0},           {"ONE", 1},
                                               {"SRC_COLOR", 0x0300}, {"ONE_MINUS_SRC_COLOR", 0x0301},
                                               {"SRC_ALPHA", 0x0302}, {"ONE_MINUS_SRC_ALPHA", 0x0303},
                                               {"DST_ALPHA", 0x0304}, {"ONE_MINUS_DST_ALPHA", 0x0305}};

// Looks a name up without regard to case, so "one" finds ONE. The array size is deduced from the
// table, which lets tables of different length share the code. The value is written only on a
// match; on false it keeps what the caller had in it.
template <size_t N> bool factorFromName(const BlendFactorName (&table)[N], const char* name, U32& value)
{
   for (const BlendFactorName& entry : table)
      if (platformStricmp(entry.name, name) == 0)
      {
         value = entry.value;
         return true;
      }
   return false;
}
// The reverse lookup, from number to name. A number that the table does not list gives an empty
// string, not null, so the result can go straight into a format.
template <size_t N> const char* factorName(const BlendFactorName (&table)[N], U32 value)
{
   for (const BlendFactorName& entry : table)
      if (entry.value == value)
         return entry.name;
   return "";
}
} // namespace

ConsoleMethod(z2dParticleEmitter, getParentEffect, S32, 2, 2, "")
{
   z2dParticleEffect* effect = object->getParentEffect();
   // An emitter that belongs to no effect answers 0 in place of an id.
   return effect ? S32(effect->getId()) : 0;
}

// Registers a setter and a getter that work directly on a public field of the emitter. Nothing
// else runs on a change, so this suits only flags for which storing the value is enough; flags
// with a setter method, such as the single-particle one, are registered separately further down.
#define PLX_EMITTER_FLAG(setName, getName, field)                                                                      \
   ConsoleMethod(z2dParticleEmitter, setName, void, 3, 3, "") { object->field = platformAtob(argv[2]); }               \
   ConsoleMethod(z2dParticleEmitter, getName, bool, 2, 2, "") { return object->field; }
// The same for numbers. The angle is stored exactly as given, without being wrapped: 450 is kept
// and read back as 450, not 90.
#define PLX_EMITTER_ANGLE(setName, getName, field)                                                                     \
   ConsoleMethod(z2dParticleEmitter, setName, void, 3, 3, "") { object->field = platformAtof(argv[2]); }               \
   ConsoleMethod(z2dParticleEmitter, getName, F32, 2, 2, "") { return object->field; }

PLX_EMITTER_FLAG(setFixedAspect, getFixedAspect, mFixedAspect)
PLX_EMITTER_FLAG(setUseEffectEmission, getUseEffectEmission, mUseEffectEmission)
PLX_EMITTER_FLAG(setLinkEmissionRotation, getLinkEmissionRotation, mLinkEmissionRotation)
PLX_EMITTER_FLAG(setIntenseParticles, getIntenseParticles, mIntenseParticles)
PLX_EMITTER_FLAG(setAttachRotationToEmitter, getAttachRotationToEmitter, mAttachRotationToEmitter)
PLX_EMITTER_FLAG(setFirstInFrontOrder, getFirstInFrontOrder, mFirstInFrontOrder)
PLX_EMITTER_FLAG(setEmitterCollisionStatus, getEffectCollisionStatus, mUseEmitterCollisions)
PLX_EMITTER_ANGLE(setAlignAngleOffset, getAlignAngleOffset, mAlignAngleOffset)
PLX_EMITTER_ANGLE(setRandomAngleOffset, getRandomAngleOffset, mRandomAngleOffset)
PLX_EMITTER_ANGLE(setRandomArc, getRandomArc, mRandomArc)
PLX_EMITTER_ANGLE(setFixedAngleOffset, getFixedAngleOffset, mFixedAngleOffset)

ConsoleMethod(z2dParticleEmitter, setAlignKeepAligned, void, 3, 3, "")
{
   object->mAlignKeepAligned = platformAtob(argv[2]);
}
// Answers with the number 1 or 0 through an S32 return type, unlike the flag getters made by the
// macro.
ConsoleMethod(z2dParticleEmitter, getAlignKeepAligned, S32, 2, 2, "") { return object->mAlignKeepAligned ? 1 : 0; }
ConsoleMethod(z2dParticleEmitter, setFlipX, void, 3, 3, "") { object->mFlipX = platformAtob(argv[2]); }
ConsoleMethod(z2dParticleEmitter, setFlipY, void, 3, 3, "") { object->mFlipY = platformAtob(argv[2]); }
ConsoleMethod(z2dParticleEmitter, setInverseRotation, void, 3, 3, "")
{
   object->mInverseRotation = platformAtob(argv[2]);
}

ConsoleMethod(z2dParticleEmitter, setVisible, void, 3, 3, "") { object->setVisible(platformAtob(argv[2])); }
ConsoleMethod(z2dParticleEmitter, getVisible, bool, 2, 2, "") { return object->getVisible(); }
ConsoleMethod(z2dParticleEmitter, setEmitterName, void, 3, 3, "") { object->setEmitterName(argv[2]); }
ConsoleMethod(z2dParticleEmitter, getEmitterName, const char*, 2, 2, "") { return object->getEmitterName(); }
ConsoleMethod(z2dParticleEmitter, setFixedForceAngle, void, 3, 3, "")
{
   object->setFixedForceAngle(platformAtof(argv[2]));
}
ConsoleMethod(z2dParticleEmitter, getFixedForceAngle, F32, 2, 2, "") { return object->getFixedForceAngle(); }

ConsoleMethod(z2dParticleEmitter, setParticleOrientationMode, void, 3, 3, "")
{
   // The name is turned into a mode number once, here; the emitter keeps the number and writeBody
   // stores that number in the file.
   object->mParticleOrientationMode = z2dParticleEmitter::orientationModeFromName(argv[2]);
}
ConsoleMethod(z2dParticleEmitter, getParticleOrientation, const char*, 2, 2, "")
{
   // Gives the same answer as getParticleOrientationMode below: two script names for one value, to
   // be kept in step.
   return z2dParticleEmitter::orientationModeName(object->mParticleOrientationMode);
}
ConsoleMethod(z2dParticleEmitter, getParticleOrientationMode, const char*, 2, 2, "")
{
   return z2dParticleEmitter::orientationModeName(object->mParticleOrientationMode);
}
ConsoleMethod(z2dParticleEmitter, setEmitterType, void, 3, 3, "")
{
   object->mEmitterType = z2dParticleEmitter::emitterTypeFromName(argv[2]);
}
ConsoleMethod(z2dParticleEmitter, getEmitterType, const char*, 2, 2, "")
{
   return z2dParticleEmitter::emitterTypeName(object->mEmitterType);
}

ConsoleMethod(z2dParticleEmitter, setImageMap, bool, 3, 4, "")
{
   // The frame is optional and defaults to 0, so naming an image map without a frame also resets
   // the frame.
   return object->setImageMap(argv[2], argc > 3 ? U32(platformAtoi(argv[3])) : 0);
}
ConsoleMethod(z2dParticleEmitter, getImageMapNameFrame, const char*, 2, 2, "")
{
   // An emitter draws either an image map or an animation. While an animation is in use there is
   // no image to report, so the answer is empty.
   if (object->getUsingAnimation())
      return "";
   // Name and frame in one string, for example "sparks 3" for frame 3 of an image map called
   // sparks.
   return Con::formatToReturnBuffer("%s %d", object->getImageMapName(), S32(object->getImageMapFrame()));
}
ConsoleMethod(z2dParticleEmitter, setAnimationName, bool, 3, 3, "") { return object->setAnimationName(argv[2]); }
ConsoleMethod(z2dParticleEmitter, getAnimationName, const char*, 2, 2, "")
{
   // The counterpart of getImageMapNameFrame: one of the two answers is empty at a time.
   return object->getUsingAnimation() ? object->getAnimationName() : "";
}
ConsoleMethod(z2dParticleEmitter, getUsingAnimation, bool, 2, 2, "") { return object->getUsingAnimation(); }

ConsoleMethod(z2dParticleEmitter, setPivotPoint, void, 3, 4, "")
{
   // Two call forms are accepted. One argument must hold both numbers, as in setPivotPoint("0.5
   // 0.25"); two arguments must hold one number each. Counting the words catches mixtures such as
   // ("0.5 0.25", 1), which end in the warning and leave the pivot as it was.
   if (argc == 3 && stringWordCount(argv[2]) == 2)
   {
      const z2dVector pivot = vector2FromWords(argv[2]);
      object->setPivotPoint(pivot.x, pivot.y);
   }
   else if (argc == 4 && stringWordCount(argv[2]) == 1 && stringWordCount(argv[3]) == 1)
      object->setPivotPoint(platformAtof(argv[2]), platformAtof(argv[3]));
   else
      Con::printWarning("z2dParticleEmitter::setPivotPoint() - Invalid number of parameters! (give 'x y' or x, y)");
}
ConsoleMethod(z2dParticleEmitter, getPivotPoint, const char*, 2, 2, "")
{
   return Z2DScript::formatVector(object->getPivotPoint());
}

ConsoleMethod(z2dParticleEmitter, setSingleParticle, void, 3, 3, "")
{
   object->setSingleParticle(platformAtob(argv[2]));
}
ConsoleMethod(z2dParticleEmitter, getSingleParticle, bool, 2, 2, "") { return object->getSingleParticle(); }
ConsoleMethod(z2dParticleEmitter, setAttachPositionToEmitter, void, 3, 3, "")
{
   object->setAttachPositionToEmitter(platformAtob(argv[2]));
}
ConsoleMethod(z2dParticleEmitter, getAttachPositionToEmitter, bool, 2, 2, "")
{
   return object->getAttachPositionToEmitter();
}

ConsoleMethod(z2dParticleEmitter, setBlending, void, 3, 5, "")
{
   // The defaults are SRC_ALPHA and ONE_MINUS_SRC_ALPHA, ordinary alpha blending. They apply
   // whenever a factor is left out, so setBlending(true) resets earlier factors instead of keeping
   // them.
   U32 source = 0x0302, destination = 0x0303;
   if (argc > 3 && !factorFromName(gSourceFactors, argv[3], source))
   {
      Con::printWarning("z2dParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                        argv[3]);
      // Sets the default again explicitly, so the outcome does not depend on what a failed lookup
      // leaves in source. An unknown name does not cancel the call; blending is still set.
      source = 0x0302;
   }
   // A destination can only be given after a source, because the arguments are told apart by
   // position alone.
   if (argc > 4 && !factorFromName(gDestinationFactors, argv[4], destination))
   {
      Con::printWarning(
          "z2dParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
          argv[4]);
      destination = 0x0303;
   }
   object->setBlending(platformAtob(argv[2]), source, destination);
}
ConsoleMethod(z2dParticleEmitter, getBlending, const char*, 2, 2, "")
{
   // Uses the same order as the arguments of setBlending, for example "1 SRC_ALPHA
   // ONE_MINUS_SRC_ALPHA". A factor missing from its table leaves its word empty.
   return Con::formatToReturnBuffer("%d %s %s", object->getBlending() ? 1 : 0,
                                    factorName(gSourceFactors, object->getSrcBlendFactor()),
                                    factorName(gDestinationFactors, object->getDstBlendFactor()));
}

ConsoleMethod(z2dParticleEmitter, loadEmitter, bool, 3, 3, "") { return object->loadEmitter(argv[2]); }
ConsoleMethod(z2dParticleEmitter, saveEmitter, bool, 3, 3, "") { return object->saveEmitter(argv[2]); }
