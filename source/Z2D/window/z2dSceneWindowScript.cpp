// The scene window's script methods: argument forms (points as one "x y"
// argument or two numbers, corners in three forms, lists of layers or groups)
// turned into calls on the camera, drawing and mouse routing.
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// Turns script calls on a scene window into calls on the C++ object behind them. The script's own
// arguments start at argv[2], so argc is 2 for a call without any, and the two numbers in a
// ConsoleMethod bound argc. The read helpers pick a form from argc and the word count of an
// argument, fill their output references and return false for a form they don't take; such a call
// is reported and returns before the window is changed. Answers of several numbers go back as text
// in the console's return buffer. No state is kept here: the window holds it.
F32 wordF(const char* text, S32 index) { return F32(platformAtof(stringWordAt(text, index))); }

/// A point as one argument of two words or as two one-word arguments.
bool readPoint(S32 argc, const char** argv, Point2F& out)
{
   // Reads argv[2] without a test, so a caller needs a minimum argc of 3. The word count settles
   // the form: "10 20" as one argument and 10, 20 as two both give (10, 20). "10 20" followed by
   // another argument fits neither form and is refused, with out left as it was.
   const U32 words = stringWordCount(argv[2]);
   if (words == 2 && argc == 3)
   {
      out.set(wordF(argv[2], 0), wordF(argv[2], 1));
      return true;
   }
   if (words == 1 && argc == 4)
   {
      out.set(F32(platformAtof(argv[2])), F32(platformAtof(argv[3])));
      return true;
   }
   return false;
}

/// Two corners as one argument of four words, two of two words, or four numbers.
bool readCorners(S32 argc, const char** argv, Point2F& a, Point2F& b)
{
   // The forms are told apart by argc first and word counts second. Three separate numbers (argc
   // 5) match none of them, and on false neither corner has been written.
   if (argc == 3 && stringWordCount(argv[2]) == 4)
   {
      a.set(wordF(argv[2], 0), wordF(argv[2], 1));
      b.set(wordF(argv[2], 2), wordF(argv[2], 3));
      return true;
   }
   if (argc == 4 && stringWordCount(argv[2]) == 2 && stringWordCount(argv[3]) == 2)
   {
      a.set(wordF(argv[2], 0), wordF(argv[2], 1));
      b.set(wordF(argv[3], 0), wordF(argv[3], 1));
      return true;
   }
   // No word count is needed here, since no other form has an argc of 6.
   if (argc == 6)
   {
      a.set(F32(platformAtof(argv[2])), F32(platformAtof(argv[3])));
      b.set(F32(platformAtof(argv[4])), F32(platformAtof(argv[5])));
      return true;
   }
   return false;
}

/// The lower corner and the span of two corners.
RectF cornerArea(const Point2F& a, const Point2F& b, F32 extra)
{
   // Sorting each axis on its own lets a script name any two opposite corners: (10, 0) and (0, 5)
   // give the low corner (0, 0) and, with extra 0, a span of 10 by 5. With extra 1 the span is 11
   // by 6 while the low corner stays put.
   const Point2F low(mathMinF(a.x, b.x), mathMinF(a.y, b.y));
   const Point2F high(mathMaxF(a.x, b.x), mathMaxF(a.y, b.y));
   return RectF(low, Point2F(high.x - low.x + extra, high.y - low.y + extra));
}

/// A mask of bits 0..31 from one word list or one argument each; false (with
/// the method's warning) when the first argument is empty.
bool readBitList(const char* method, const char* kind, S32 argc, const char** argv, U32& mask)
{
   const U32 words = stringWordCount(argv[2]);
   if (!words)
   {
      Con::printWarning("z2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   // Cleared after the empty test, so a refused call leaves the caller's mask alone. From here on
   // the result is true, even if the numbers are all skipped and the mask ends as 0.
   mask = 0;
   auto take = [&](S32 bit)
   {
      // Shifting a U32 by a negative count or by 32 and more is undefined, hence the test before
      // the shift. A bad number drops out alone and the others still count; a repeated one changes
      // nothing, because the bits are or-ed in.
      if (bit < 0 || bit > 31)
         Con::printWarning("z2dSceneWindow::%s() - Invalid %s specified (%d); skipped!", method, kind, bit);
      else
         mask |= 1u << bit;
   };
   // The list "0 3" and the separate arguments 0 and 3 both give 1 | 8 = 9. In the second form an
   // argument supplies one number, so lists can't be mixed with single values.
   if (argc == 3)
      for (U32 i = 0; i < words; i++)
         take(platformAtoi(stringWordAt(argv[2], S32(i))));
   else
      for (S32 i = 2; i < argc; i++)
         take(platformAtoi(argv[i]));
   return true;
}

/// The camera position forms: "x y w h", "x y" (size kept), "x y" "w h",
/// x y (size kept), or x y w h. False for any other form.
bool readPosition(S32 argc, const char** argv, const Point2F& keptSize, Point2F& centre, Point2F& size)
{
   // Set before the forms are tried, so those without a size just leave it. This also means that
   // size is written even when the result is false, while centre is not.
   size = keptSize;
   const U32 words = stringWordCount(argv[2]);
   if (argc == 3 && words == 4)
   {
      centre.set(wordF(argv[2], 0), wordF(argv[2], 1));
      size.set(wordF(argv[2], 2), wordF(argv[2], 3));
      return true;
   }
   if (argc == 3 && words == 2)
   {
      centre.set(wordF(argv[2], 0), wordF(argv[2], 1));
      return true;
   }
   // Two arguments can be two pairs or two plain numbers, and the first one's word count decides:
   // "5 6" "100 75" sets centre and size, whereas 5 6 sets the centre and keeps the size. A pair
   // followed by a single number is refused.
   if (argc == 4 && words == 2 && stringWordCount(argv[3]) == 2)
   {
      centre.set(wordF(argv[2], 0), wordF(argv[2], 1));
      size.set(wordF(argv[3], 0), wordF(argv[3], 1));
      return true;
   }
   if (argc == 4 && words == 1)
   {
      centre.set(F32(platformAtof(argv[2])), F32(platformAtof(argv[3])));
      return true;
   }
   if (argc == 6)
   {
      centre.set(F32(platformAtof(argv[2])), F32(platformAtof(argv[3])));
      size.set(F32(platformAtof(argv[4])), F32(platformAtof(argv[5])));
      return true;
   }
   return false;
}

/// A colour from three or four words (alpha 1 when three).
ColorF colourFromWords(const char* text)
{
   // Callers check for at least three words first, as the first three are read regardless of the
   // count. "1 0 0" comes out opaque and "1 0 0 0.5" half transparent; words after the fourth are
   // ignored.
   const U32 words = stringWordCount(text);
   return ColorF(wordF(text, 0), wordF(text, 1), wordF(text, 2), words >= 4 ? wordF(text, 3) : 1.0f);
}

// %f writes six decimals, so (2.5, -1) reaches the script as "2.500000 -1.000000".
char* formatPoint(const Point2F& point) { return Con::formatToReturnBuffer("%f %f", point.x, point.y); }
} // namespace

//------------------------------------------------------------------------------
// Scene and window

ConsoleMethod(z2dSceneWindow, setSceneGraph, void, 2, 3, "")
{
   // Calling it without an argument detaches the scene, the same as resetSceneGraph().
   if (argc < 3)
   {
      object->resetSceneGraph();
      return;
   }
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject(argv[2]));
   // The cast also gives null for an object of another type, so a wrong kind is reported like an
   // unknown name. Either way the window keeps the scene it had.
   if (!scene)
   {
      Con::printWarning("z2dSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
      return;
   }
   object->setSceneGraph(scene);
}

ConsoleMethod(z2dSceneWindow, resetSceneGraph, void, 2, 2, "") { object->resetSceneGraph(); }

ConsoleMethod(z2dSceneWindow, getSceneGraph, const char*, 2, 2, "")
{
   z2dSceneGraph* scene = object->getSceneGraph();
   // A window without a scene answers with an empty string rather than 0, so scripts have to test
   // for that.
   return scene ? Con::formatToReturnBuffer("%d", S32(scene->getId())) : "";
}

ConsoleMethod(z2dSceneWindow, getWindowExtents, const char*, 2, 2, "")
{
   // Position and size in whole numbers, not two corners as getCurrentCameraArea() returns.
   return Con::formatToReturnBuffer("%d %d %d %d", object->getPosition().x, object->getPosition().y,
                                    object->getExtent().x, object->getExtent().y);
}

ConsoleMethod(z2dSceneWindow, activateGrabber, void, 2, 2, "") { object->activateGrabber(); }

//------------------------------------------------------------------------------
// Camera area, position and zoom

ConsoleMethod(z2dSceneWindow, setCurrentCameraArea, void, 3, 6, "")
{
   Point2F a, b;
   if (!readCorners(argc, argv, a, b))
   {
      Con::printWarning("z2dSceneWindow::setCurrentCameraArea() - Invalid number of parameters!");
      return;
   }
   // Extra is 0 here, so the camera's extent is exactly the distance between the corners.
   object->setCurrentCameraArea(cornerArea(a, b, 0.0f));
}

ConsoleMethod(z2dSceneWindow, getCurrentCameraArea, const char*, 2, 2, "")
{
   const RectF& area = object->getCurrentCamera().area;
   // The stored point and extent are turned back into two corners, the form that
   // setCurrentCameraArea() accepts: a point of (-50, -40) with an extent of (100, 80) reads as
   // -50 -40 50 40.
   return Con::formatToReturnBuffer("%f %f %f %f", area.point.x, area.point.y, area.point.x + area.extent.x,
                                    area.point.y + area.extent.y);
}

ConsoleMethod(z2dSceneWindow, getCurrentCameraSize, const char*, 2, 2, "")
{
   return formatPoint(object->getCurrentCamera().area.extent);
}

ConsoleMethod(z2dSceneWindow, setCurrentCameraPosition, void, 3, 6, "")
{
   Point2F centre, size;
   // The present camera's extent is passed as the size to keep, so moving by "x y" alone doesn't
   // alter how much of the world is seen.
   if (!readPosition(argc, argv, object->getCurrentCamera().area.extent, centre, size))
   {
      Con::printWarning("z2dSceneWindow::setCurrentCameraPosition() - Invalid number of parameters!");
      return;
   }
   object->setCurrentCameraPosition(centre.x, centre.y, size.x, size.y);
}

ConsoleMethod(z2dSceneWindow, getCurrentCameraPosition, const char*, 2, 2, "")
{
   return formatPoint(object->getCurrentCameraPosition());
}

ConsoleMethod(z2dSceneWindow, setCurrentCameraZoom, void, 3, 3, "")
{
   object->setCurrentCameraZoom(F32(platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneWindow, getCurrentCameraZoom, F32, 2, 2, "") { return object->getCurrentCamera().zoom; }

ConsoleMethod(z2dSceneWindow, setTargetCameraArea, void, 3, 6, "")
{
   Point2F a, b;
   if (!readCorners(argc, argv, a, b))
   {
      Con::printWarning("z2dSceneWindow::setTargetCameraArea() - Invalid number of parameters!");
      return;
   }
   // The extra 1 widens both spans: corners (0, 0) and (100, 75) ask for an area of 101 by 76.
   object->setTargetCameraArea(cornerArea(a, b, 1.0f));
}

ConsoleMethod(z2dSceneWindow, setTargetCameraPosition, void, 3, 6, "")
{
   Point2F centre, size;
   // The size kept for "x y" is that of the current camera, not of a target set earlier. A script
   // that wants another target size has to give it along with the position.
   if (!readPosition(argc, argv, object->getCurrentCamera().area.extent, centre, size))
   {
      Con::printWarning("z2dSceneWindow::setTargetCameraPosition() - Invalid number of parameters!");
      return;
   }
   object->setTargetCameraPosition(centre.x, centre.y, size.x, size.y);
}

ConsoleMethod(z2dSceneWindow, setTargetCameraZoom, void, 3, 3, "")
{
   object->setTargetCameraZoom(F32(platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneWindow, setCameraRotation, void, 3, 3, "") { object->setRotation(F32(platformAtof(argv[2]))); }

ConsoleMethod(z2dSceneWindow, getCameraRotation, F32, 2, 2, "") { return object->getCameraRotation(); }

//------------------------------------------------------------------------------
// Camera moves, shake, mount

ConsoleMethod(z2dSceneWindow, setCameraInterpolationTime, void, 3, 3, "")
{
   object->setCameraInterpolationTime(F32(platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneWindow, setCameraInterpolationMode, void, 3, 3, "")
{
   object->setCameraInterpolationMode(z2dSceneWindow::interpolationModeFromName(argv[2]));
}

ConsoleMethod(z2dSceneWindow, startCameraMove, void, 2, 3, "")
{
   // With no time given, the window's own interpolation time is used; undoCameraMove() follows the
   // same rule.
   object->startCameraMove(argc > 2 ? F32(platformAtof(argv[2])) : object->getCameraInterpolationTime());
}

ConsoleMethod(z2dSceneWindow, stopCameraMove, void, 2, 2, "") { object->stopCameraMove(); }

ConsoleMethod(z2dSceneWindow, completeCameraMove, void, 2, 2, "") { object->completeCameraMove(); }

ConsoleMethod(z2dSceneWindow, undoCameraMove, void, 2, 3, "")
{
   object->undoCameraMove(argc > 2 ? F32(platformAtof(argv[2])) : object->getCameraInterpolationTime());
}

ConsoleMethod(z2dSceneWindow, getIsCameraMoving, bool, 2, 2, "") { return object->getIsCameraMoving(); }

ConsoleMethod(z2dSceneWindow, getIsCameraMounted, bool, 2, 2, "") { return object->getIsCameraMounted(); }

ConsoleMethod(z2dSceneWindow, startCameraShake, void, 4, 4, "")
{
   object->startCameraShake(F32(platformAtof(argv[2])), F32(platformAtof(argv[3])));
}

ConsoleMethod(z2dSceneWindow, stopCameraShake, void, 2, 2, "") { object->stopCameraShake(); }

ConsoleMethod(z2dSceneWindow, mount, void, 3, 7, "")
{
   z2dSceneObject* target = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!target)
   {
      Con::printWarning("z2dSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   Point2F offset(0.0f, 0.0f);
   // Index of the first argument after the offset. The offset takes one slot or two, so force and
   // the flag are found relative to this instead of at fixed places.
   S32 next = 3;
   if (argc > 3)
   {
      const U32 words = stringWordCount(argv[3]);
      // A pair leaves room for at most force and flag, which makes argc 6 the largest valid call;
      // the two-number form may reach 7. So "1 2" 5 reads force from argv[4], and 1 2 5 reads it
      // from argv[5]. A lone number without its partner is refused.
      if (words == 2 && argc < 7)
      {
         offset.set(wordF(argv[3], 0), wordF(argv[3], 1));
         next = 4;
      }
      else if (words == 1 && argc > 4)
      {
         offset.set(F32(platformAtof(argv[3])), F32(platformAtof(argv[4])));
         next = 5;
      }
      else
      {
         Con::printWarning("z2dSceneWindow::mount() - Invalid number of parameters!");
         return;
      }
   }
   // Both trailing arguments are optional: force falls back to 0 and the flag to true. The flag
   // can't be given without the force before it.
   const F32 force = argc > next ? F32(platformAtof(argv[next])) : 0.0f;
   const bool sendToMount = argc > next + 1 ? platformAtob(argv[next + 1]) : true;
   object->mount(target, offset, force, sendToMount);
}

ConsoleMethod(z2dSceneWindow, dismount, void, 2, 2, "") { object->dismount(); }

ConsoleMethod(z2dSceneWindow, setMountForce, void, 3, 3, "") { object->setMountForce(F32(platformAtof(argv[2]))); }

ConsoleMethod(z2dSceneWindow, setAngularVelocity, void, 3, 3, "")
{
   object->setAngularVelocity(F32(platformAtof(argv[2])));
}

//------------------------------------------------------------------------------
// View limits and drawing

ConsoleMethod(z2dSceneWindow, setViewLimitOn, void, 3, 6, "")
{
   Point2F a, b;
   if (!readCorners(argc, argv, a, b))
   {
      Con::printWarning("z2dSceneWindow::setViewLimitOn() - Invalid number of parameters!");
      return;
   }
   // The corners are passed in the order the script gave them; unlike the camera areas they don't
   // go through cornerArea() for sorting.
   object->setViewLimitOn(a, b);
}

ConsoleMethod(z2dSceneWindow, setViewLimitOff, void, 2, 2, "") { object->setViewLimitOff(); }

ConsoleMethod(z2dSceneWindow, setRenderLayers, void, 3, 34, "")
{
   U32 mask = 0;
   // The window takes both masks in one call, so the group mask is read back and handed over
   // unchanged. setRenderGroups() does the reverse. The argc limit of 34 leaves room for 32
   // separate numbers, one for each bit.
   if (readBitList("setRenderLayers", "layer", argc, argv, mask))
      object->setRenderMasks(mask, object->getRenderGroupMask());
}

ConsoleMethod(z2dSceneWindow, setRenderGroups, void, 3, 34, "")
{
   U32 mask = 0;
   if (readBitList("setRenderGroups", "group", argc, argv, mask))
      object->setRenderMasks(object->getRenderLayerMask(), mask);
}

ConsoleMethod(z2dSceneWindow, setRenderMasks, void, 3, 4, "")
{
   // Takes finished masks, not lists: 9 selects layers 0 and 3, where setRenderLayers() would be
   // given "0 3". Without a second mask the groups stay as they are.
   object->setRenderMasks(U32(platformAtoi(argv[2])),
                          argc > 3 ? U32(platformAtoi(argv[3])) : object->getRenderGroupMask());
}

// Script sees the mask as a signed number, so bit 31 makes it negative and a full mask reads -1.
// Converted to U32 again, -1 is the full mask.
ConsoleMethod(z2dSceneWindow, getRenderLayerMask, S32, 2, 2, "") { return S32(object->getRenderLayerMask()); }

ConsoleMethod(z2dSceneWindow, getRenderGroupMask, S32, 2, 2, "") { return S32(object->getRenderGroupMask()); }

ConsoleMethod(z2dSceneWindow, setDontRenderObject, bool, 3, 3, "")
{
   // A name that isn't found, or isn't a scene object, arrives as null without a warning, and the
   // result is true all the same. It therefore tells a script nothing about whether the object was
   // found.
   object->setDontRenderObject(dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2])));
   return true;
}

ConsoleMethod(z2dSceneWindow, getDontRenderObject, S32, 2, 2, "")
{
   z2dSceneObject* hidden = object->getDontRenderObject();
   // 0 stands for no object, where getSceneGraph() uses an empty string.
   return hidden ? S32(hidden->getId()) : 0;
}

ConsoleMethod(z2dSceneWindow, setDebugBanner, void, 4, 12, "")
{
   const S32 size = platformAtoi(argv[3]);
   const ColorF defaultBanner(0.5f, 0.5f, 0.5f, 0.2f);
   // Counts the arguments after font and size. None means black text on the default banner, one or
   // two mean colours as word lists, and three or more mean separate numbers.
   const S32 colourArgs = argc - 4;
   if (colourArgs == 0)
   {
      object->setDebugFont(argv[2], size, ColorF(0.0f, 0.0f, 0.0f, 1.0f), defaultBanner);
      return;
   }
   const U32 words = stringWordCount(argv[4]);
   // One argument is the text colour, two are text and banner. The banner list is checked before
   // setDebugFont() is called, so a bad one leaves the debug font wholly unchanged.
   if (words >= 3 && colourArgs <= 2)
   {
      ColorF banner = defaultBanner;
      if (colourArgs == 2)
      {
         if (stringWordCount(argv[5]) < 3)
         {
            Con::printWarning("z2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at "
                              "least three elements! (%s)",
                              argv[5]);
            return;
         }
         banner = colourFromWords(argv[5]);
      }
      object->setDebugFont(argv[2], size, colourFromWords(argv[4]), banner);
      return;
   }
   if (words == 1 && colourArgs >= 3)
   {
      auto arg = [&](S32 i) { return F32(platformAtof(argv[i])); };
      // The total alone shows whether the text colour has an alpha: 8 is r g b a without a banner
      // and 12 is two colours of four numbers. At 7, 10 and 11 the text has three numbers and is
      // opaque.
      const bool textAlpha = argc == 8 || argc == 12;
      const ColorF text(arg(4), arg(5), arg(6), textAlpha ? arg(7) : 1.0f);
      ColorF banner = defaultBanner;
      if (argc >= 10)
      {
         // The banner starts right after the text colour, so its place shifts by one with the
         // text's alpha. At argc 10 it is argv[7] to argv[9]; at argc 12 it is argv[8] to
         // argv[10].
         const S32 first = textAlpha ? 8 : 7;
         // The banner's own alpha is the last argument when there is one: argv[10] at argc 11,
         // argv[11] at argc 12. At argc 10 it stays 1.
         F32 alpha = 1.0f;
         if (argc == 11)
            alpha = arg(10);
         else if (argc == 12)
            alpha = arg(11);
         banner = ColorF(arg(first), arg(first + 1), arg(first + 2), alpha);
      }
      object->setDebugFont(argv[2], size, text, banner);
      return;
   }
   Con::printWarning(
       "z2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! (%s)",
       argv[4]);
}

//------------------------------------------------------------------------------
// Mouse

ConsoleMethod(z2dSceneWindow, setUseWindowMouseEvents, void, 3, 3, "")
{
   object->setUseWindowMouseEvents(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneWindow, getUseWindowMouseEvents, bool, 2, 2, "") { return object->getUseWindowMouseEvents(); }

ConsoleMethod(z2dSceneWindow, setUseObjectMouseEvents, void, 3, 3, "")
{
   object->setUseObjectMouseEvents(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneWindow, getUseObjectMouseEvents, bool, 2, 2, "") { return object->getUseObjectMouseEvents(); }

ConsoleMethod(z2dSceneWindow, setObjectMouseEventGroupFilter, void, 3, 34, "")
{
   U32 mask = 0;
   // The filter is replaced as a whole, not added to, so a script has to list the full set of
   // groups it wants. An empty first argument leaves the old filter in force.
   if (readBitList("setObjectMouseEventGroupFilter", "group", argc, argv, mask))
      object->setObjectMouseEventGroupFilter(mask);
}

ConsoleMethod(z2dSceneWindow, setObjectMouseEventLayerFilter, void, 3, 34, "")
{
   U32 mask = 0;
   if (readBitList("setObjectMouseEventLayerFilter", "layer", argc, argv, mask))
      object->setObjectMouseEventLayerFilter(mask);
}

ConsoleMethod(z2dSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3, "")
{
   object->setObjectMouseEventInvisibleFilter(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneWindow, setObjectMouseEventFilter, void, 4, 5, "")
{
   // Takes two finished masks, not lists of numbers as the two filters above do, and the flag is
   // false when left out.
   object->setObjectMouseEventFilter(U32(platformAtoi(argv[2])), U32(platformAtoi(argv[3])),
                                     argc > 4 ? platformAtob(argv[4]) : false);
}

ConsoleMethod(z2dSceneWindow, setLockMouse, void, 3, 3, "") { object->setLockMouse(platformAtob(argv[2])); }

ConsoleMethod(z2dSceneWindow, getLockMouse, bool, 2, 2, "") { return object->getLockMouse(); }

//------------------------------------------------------------------------------
// Points

ConsoleMethod(z2dSceneWindow, getMousePosition, const char*, 2, 2, "")
{
   return formatPoint(object->getMousePosition());
}

ConsoleMethod(z2dSceneWindow, setMousePosition, void, 3, 4, "")
{
   Point2F point;
   if (!readPoint(argc, argv, point))
   {
      Con::printWarning("z2dSceneWindow::setMousePosition() - Invalid number of parameters!");
      return;
   }
   object->setMousePosition(point);
}

ConsoleMethod(z2dSceneWindow, getWorldPoint, const char*, 3, 4, "")
{
   Point2F point;
   if (!readPoint(argc, argv, point))
   {
      Con::printWarning("z2dSceneWindow::getWorldPoint() - Invalid number of parameters!");
      // An empty string marks the failure, which can't be mistaken for the point "0.000000
      // 0.000000".
      return "";
   }
   return formatPoint(object->windowToWorldPoint(point));
}

ConsoleMethod(z2dSceneWindow, getWindowPoint, const char*, 3, 4, "")
{
   Point2F point;
   if (!readPoint(argc, argv, point))
   {
      Con::printWarning("z2dSceneWindow::getWindowPoint() - Invalid number of parameters!");
      return "";
   }
   return formatPoint(object->worldToWindowPoint(point));
}

ConsoleMethod(z2dSceneWindow, getCanvasPoint, const char*, 3, 4, "")
{
   Point2F point;
   if (!readPoint(argc, argv, point))
   {
      Con::printWarning("z2dSceneWindow::getCanvasPoint() - Invalid number of parameters!");
      return "";
   }
   // Canvas coordinates are whole numbers, and the cast cuts towards zero: 10.9 becomes 10 and
   // -0.5 becomes 0.
   const Point2I canvas = object->localToGlobalCoord(Point2I(S32(point.x), S32(point.y)));
   return Con::formatToReturnBuffer("%d %d", canvas.x, canvas.y);
}

ConsoleMethod(z2dSceneWindow, getIsWindowPoint, bool, 3, 4, "")
{
   Point2F point;
   if (!readPoint(argc, argv, point))
   {
      Con::printWarning("z2dSceneWindow::getIsWindowPoint() - Invalid number of parameters!");
      return false;
   }
   // A point in an unreadable form also answers false, so just the warning tells it apart from a
   // point outside the window.
   return object->getIsWindowPoint(point);
}
