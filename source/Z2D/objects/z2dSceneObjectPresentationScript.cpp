// Script methods of the scene object for blending, lifetime, debug drawing,
// the attached GUI control, configuration and copies.
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "console/consoleRegistration.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/guiControl.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

using Z2DScript::flagArgument;

//------------------------------------------------------------------------------
// Blending

ConsoleMethod(z2dSceneObject, setBlendingStatus, void, 3, 3, "")
{
   // The factors are read back and passed in again, so switching blending off and on keeps them.
   // setBlendOptions hands the factors and the blend colour to the state cache only while blending
   // is on.
   object->setBlending(platformAtob(argv[2]), object->getSrcBlendFactor(), object->getDstBlendFactor());
}

ConsoleMethod(z2dSceneObject, getBlendingStatus, bool, 2, 2, "") { return object->getBlendingEnabled(); }

// Replaces one factor; the enabled flag and the other factor go back in as they stand.
ConsoleMethod(z2dSceneObject, setSrcBlendFactor, void, 3, 3, "")
{
   object->setBlending(object->getBlendingEnabled(), Z2DNames::srcBlendFactorFromName(argv[2]),
                       object->getDstBlendFactor());
}

ConsoleMethod(z2dSceneObject, setDstBlendFactor, void, 3, 3, "")
{
   object->setBlending(object->getBlendingEnabled(), object->getSrcBlendFactor(),
                       Z2DNames::dstBlendFactorFromName(argv[2]));
}

ConsoleMethod(z2dSceneObject, getSrcBlendFactor, const char*, 2, 2, "")
{
   return Z2DNames::srcBlendFactorToName(object->getSrcBlendFactor());
}

ConsoleMethod(z2dSceneObject, getDstBlendFactor, const char*, 2, 2, "")
{
   return Z2DNames::dstBlendFactorToName(object->getDstBlendFactor());
}

// Only the flag is required. A factor left out becomes the default below, whereas
// setBlendingStatus keeps the object's present one, so setBlending(true) discards factors set
// earlier.
ConsoleMethod(z2dSceneObject, setBlending, void, 3, 5, "")
{
   const S32 srcDefault = Z2DNames::srcBlendFactorFromName("SRC_ALPHA");
   const S32 dstDefault = Z2DNames::dstBlendFactorFromName("ONE_MINUS_SRC_ALPHA");
   S32 src = srcDefault;
   S32 dst = dstDefault;
   // The first factor is argv[3], which exists once argc reaches 4; the && keeps the lookup, and
   // the overwrite of src, from happening before that. A negative result marks an unknown name and
   // is replaced by the default, so it does not reach the object.
   if (argc > 3 && (src = Z2DNames::srcBlendFactorFromName(argv[3])) < 0)
   {
      Con::printWarning("z2dSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                        argv[3]);
      src = srcDefault;
   }
   if (argc > 4 && (dst = Z2DNames::dstBlendFactorFromName(argv[4])) < 0)
   {
      Con::printWarning(
          "z2dSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!", argv[4]);
      dst = dstDefault;
   }
   object->setBlending(platformAtob(argv[2]), src, dst);
}

ConsoleMethod(z2dSceneObject, getBlending, const char*, 2, 2, "")
{
   // The words follow the order of setBlending's arguments, for example "1 SRC_ALPHA
   // ONE_MINUS_SRC_ALPHA".
   return Con::formatToReturnBuffer("%d %s %s", S32(object->getBlendingEnabled()),
                                    Z2DNames::srcBlendFactorToName(object->getSrcBlendFactor()),
                                    Z2DNames::dstBlendFactorToName(object->getDstBlendFactor()));
}

/// The colour arguments of setBlendColour: one argument of three or four
/// words, or three or four arguments. False when they have another shape.
static bool blendColourArguments(S32 argc, const char** argv, ColorF& colour)
{
   // Alpha is set first because both forms may omit it: "1 0.5 0" gives red 1, green 0.5, blue 0
   // and alpha 1.
   colour.alpha = 1.0f;
   if (argc == 3)
   {
      const U32 words = stringWordCount(argv[2]);
      if (words != 3 && words != 4)
         return false;
      colour.red = platformAtof(stringWordAt(argv[2], 0));
      colour.green = platformAtof(stringWordAt(argv[2], 1));
      colour.blue = platformAtof(stringWordAt(argv[2], 2));
      if (words == 4)
         colour.alpha = platformAtof(stringWordAt(argv[2], 3));
      return true;
   }
   // Three separate values make argc 5 and four make it 6. An argc of 4 means two values, which
   // fits neither form.
   if (argc < 5)
      return false;
   colour.red = platformAtof(argv[2]);
   colour.green = platformAtof(argv[3]);
   colour.blue = platformAtof(argv[4]);
   if (argc > 5)
      colour.alpha = platformAtof(argv[5]);
   return true;
}

// Both spellings of the script method end here and so accept the same forms. Parsing fills a local
// colour, so a rejected call leaves the object's colour as it was.
static void setBlendColourScript(z2dSceneObject* object, S32 argc, const char** argv)
{
   ColorF colour;
   if (!blendColourArguments(argc, argv, colour))
   {
      Con::printWarning("z2dSceneObject::setBlendColour() - Invalid Number of parameters!");
      return;
   }
   object->setBlendColour(colour);
}

ConsoleMethod(z2dSceneObject, setBlendColour, void, 3, 6, "") { setBlendColourScript(object, argc, argv); }

ConsoleMethod(z2dSceneObject, setBlendColor, void, 3, 6, "") { setBlendColourScript(object, argc, argv); }

static const char* formatBlendColour(const z2dSceneObject* object)
{
   const ColorF& c = object->getBlendColour();
   return Z2DScript::formatFour(c.red, c.green, c.blue, c.alpha);
}

ConsoleMethod(z2dSceneObject, getBlendColour, const char*, 2, 2, "") { return formatBlendColour(object); }

ConsoleMethod(z2dSceneObject, getBlendColor, const char*, 2, 2, "") { return formatBlendColour(object); }

ConsoleMethod(z2dSceneObject, setBlendAlpha, void, 3, 3, "")
{
   // setBlendColour takes a whole colour, so the current one is copied and its red, green and blue
   // go back unchanged.
   ColorF colour = object->getBlendColour();
   colour.alpha = platformAtof(argv[2]);
   object->setBlendColour(colour);
}

ConsoleMethod(z2dSceneObject, getBlendAlpha, F32, 2, 2, "") { return object->getBlendColour().alpha; }

ConsoleMethod(z2dSceneObject, setUseMaskRotation, void, 3, 4, "")
{
   // A name that finds no scene object makes this object its own rotation source, without a
   // warning.
   object->setUseMaskRotation(platformAtob(argv[2]), argc > 3 ? argv[3] : "");
}

ConsoleMethod(z2dSceneObject, setMaskRotationOffset, void, 3, 3, "")
{
   object->setMaskRotationOffset(platformAtof(argv[2]));
}

//------------------------------------------------------------------------------
// Lifetime

ConsoleMethod(z2dSceneObject, setLifetime, void, 3, 3, "") { object->setLifetime(platformAtof(argv[2])); }

ConsoleMethod(z2dSceneObject, getLifetime, F32, 2, 2, "") { return object->getLifetime(); }

//------------------------------------------------------------------------------
// Debug drawing

/// The debug modes named by the arguments into the object's mask, set or
/// cleared; a mode outside 0 to 7 is skipped with its message.
static void changeDebugModes(z2dSceneObject* object, S32 argc, const char** argv, bool on)
{
   // Words are counted in the first argument alone: setDebugOn("1 5") counts 2, setDebugOn(1, 5)
   // counts 1. The limit of eight, one word per mode, applies to switching on and not to switching
   // off.
   const U32 words = stringWordCount(argv[2]);
   if (words == 0 || (on && words > 8))
   {
      Con::printWarning(on ? "z2dSceneObject::setDebugOn() - Invalid number of parameters!"
                           : "z2dSceneObject::setDebugOff() - Invalid number of parameters!");
      return;
   }
   // Starts from the object's own mask, not the one getCombinedDebugMask merges with the scene's,
   // so modes not named keep their state. With mask 2 (mode 1), switching on mode 5 gives 2 | 32 =
   // 34; switching off mode 1 then leaves 32.
   U32 mask = object->getDebugMask();
   for (S32 mode : Z2DScript::numberListArgument(argc, argv, 2))
   {
      // The range is checked before the cast to U32, which would turn a negative mode into a huge
      // bit number. Skipping a bad mode lets the rest of the list take effect.
      if (mode < 0 || mode > 7)
      {
         Con::printWarning(on ? "z2dSceneObject::setDebugOn() - Invalid debug mode specified (%d); skipped!"
                              : "z2dSceneObject::setDebugOff() - Invalid debug mode specified (%d); skipped!",
                           mode);
         continue;
      }
      if (on)
         mask |= Z2D::maskBit(U32(mode));
      else
         mask &= ~Z2D::maskBit(U32(mode));
   }
   object->setDebugMask(mask);
}

ConsoleMethod(z2dSceneObject, setDebugOn, void, 3, 10, "") { changeDebugModes(object, argc, argv, true); }

ConsoleMethod(z2dSceneObject, setDebugOff, void, 3, 10, "") { changeDebugModes(object, argc, argv, false); }

//------------------------------------------------------------------------------
// Attached GUI control

void z2dSceneObject::attachGui(GuiControl* control, SimObject* sceneWindow, bool sizeControl)
{
   // The fields are stored before the checks below, so a call that returns early still replaces
   // the previous attachment and its sizing flag. placeAttachedGui reads them later.
   mAttachedGuiControl = control;
   mAttachedGuiWindow = sceneWindow;
   mAttachedGuiSizeControl = sizeControl;
   GuiControl* window = dynamic_cast<GuiControl*>(sceneWindow);
   if (!control || !window || control->getParentControl() == window)
      return;
   // The control leaves its old group before the window takes it, so it is not held by both.
   if (SimGroup* parent = control->getGroup())
      parent->removeObject(control);
   window->addObject(control);
}

// Drops the references only: the control stays a child of the window at its last bounds, and
// placeAttachedGui returns early from then on.
void z2dSceneObject::detachGui()
{
   mAttachedGuiControl = nullptr;
   mAttachedGuiWindow = nullptr;
}

void z2dSceneObject::placeAttachedGui()
{
   // The static cast relies on attachGui, which accepts nothing but a GuiControl. The window is
   // accepted as a plain SimObject, so its type is checked here on each call.
   GuiControl* control = static_cast<GuiControl*>(mAttachedGuiControl.get());
   z2dSceneWindow* window = dynamic_cast<z2dSceneWindow*>(mAttachedGuiWindow.get());
   if (!control || !window)
      return;
   // Detaching makes this warning appear once per attachment instead of on every update.
   if (window->getSceneGraph() != getSceneGraph())
   {
      Con::printWarning("z2dSceneObject::updateAttachedGui() - z2dSceneWindow is not attached to my z2dSceneGraph!");
      detachGui();
      return;
   }
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateAttachedGui);
   const RectF& area = getWorldClipRect();
   Point2I position;
   Point2I extent = control->getExtent();
   if (mAttachedGuiSizeControl)
   {
      // Both corners of the clip rectangle are mapped, and the extent is their difference before
      // truncation: x from 100.6 to 180.9 gives position 100 and width 80 (from 80.3).
      const Point2F low = window->worldToWindowPoint(area.point);
      const Point2F high = window->worldToWindowPoint(area.point + area.extent);
      position.set(S32(low.x), S32(low.y));
      extent.set(S32(high.x - low.x), S32(high.y - low.y));
   }
   else
   {
      // The control keeps its own size and is centred on the clip rectangle. The halving is
      // integer division: width 65 and centre 200.5 give 200.5 - 32 = 168.5, stored as 168.
      const Point2F centre = window->worldToWindowPoint(area.point + area.extent * 0.5f);
      position.set(S32(centre.x - F32(extent.x / 2)), S32(centre.y - F32(extent.y / 2)));
   }
   control->setBounds(position, extent);
}

ConsoleMethod(z2dSceneObject, attachGui, void, 4, 5, "")
{
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::lookupObject(argv[2]));
   if (!control)
   {
      Con::printWarning("z2dSceneObject::attachGui() - Couldn't find GuiControl %s!", argv[2]);
      return;
   }
   // The method itself takes any SimObject, but placeAttachedGui does nothing unless it is a
   // z2dSceneWindow, so other kinds are refused here.
   z2dSceneWindow* window = dynamic_cast<z2dSceneWindow*>(Sim::lookupObject(argv[3]));
   if (!window)
   {
      Con::printWarning("z2dSceneObject::attachGui() - Couldn't find z2dSceneWindow %s!", argv[3]);
      return;
   }
   object->attachGui(control, window, flagArgument(argc, argv, 4, false));
}

ConsoleMethod(z2dSceneObject, detachGui, void, 2, 2, "") { object->detachGui(); }

//------------------------------------------------------------------------------
// Configuration

ConsoleMethod(z2dSceneObject, setConfigDatablock, void, 2, 3, "")
{
   const char* name = argc > 2 ? argv[2] : "";
   // platformStricmp gives zero on a match, so the word NONE, in any letter case, counts as no
   // name.
   object->setConfigDatablock(platformStricmp(name, "NONE") ? name : "");
}

ConsoleMethod(z2dSceneObject, getConfigDatablock, const char*, 2, 2, "")
{
   z2dSceneObjectDatablock* block = object->getConfigDatablock();
   // A datablock without a name reads the same as having no datablock.
   return block && block->getName() ? block->getName() : "";
}

//------------------------------------------------------------------------------
// Copies

ConsoleMethod(z2dSceneObject, copy, bool, 3, 4, "")
{
   // The argument is the source and this object is overwritten. z2dSceneObject::copy also wants
   // both to be of the same class and the source to be in a scene, which this object joins if it
   // is elsewhere.
   z2dSceneObject* from = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!from)
   {
      Con::printWarning("z2dSceneObject::copy() - Couldn't find/Invalid object '%s'.", argv[2]);
      return false;
   }
   return object->copy(from, flagArgument(argc, argv, 3, false));
}

ConsoleMethod(z2dSceneObject, clone, S32, 2, 3, "")
{
   // The flag adds copyFieldsFrom to the stream copy. The result is 0 when this object has no
   // scene, or the copy cannot be created, filled or registered.
   z2dSceneObject* clone = object->clone(flagArgument(argc, argv, 2, false));
   return clone ? S32(clone->getId()) : 0;
}

ConsoleMethod(z2dSceneObject, cloneWithBehaviors, S32, 2, 3, "")
{
   // Unlike clone, this goes property by property through copyStateTo and does not require a
   // scene. Null can also mean that a callback deleted the new copy.
   z2dSceneObject* clone = object->cloneWithBehaviors();
   if (!clone)
      return 0;
   // Runs after the copy's onAdd callbacks. Passing true skips it and leaves the enabled state as
   // the copying left it.
   if (!flagArgument(argc, argv, 2, false))
      clone->setEnabled(true);
   return S32(clone->getId());
}

// Writes the same kind of stream block that copy and clone pass through memory, which loadCopy
// reads back. False when the object has no scene or the file cannot be opened or written.
ConsoleMethod(z2dSceneObject, saveCopy, bool, 3, 3, "") { return object->saveCopy(argv[2]); }

// Loads the file's state into this object and creates no new one; the object must already be in a
// scene.
ConsoleMethod(z2dSceneObject, loadCopy, bool, 3, 3, "") { return object->loadCopy(argv[2]); }
