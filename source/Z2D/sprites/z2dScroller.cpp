// The scroller: its fields and setters, the per-tick scroll with wrapping
// that never jumps between interpolated frames, the one-quad drawing, its
// stream block and its script methods.
#include "Z2D/sprites/z2dScroller.h"

#include <cmath>

#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/base/z2dStreamChain.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Draws one quad whose texture coordinates shift with every tick, and lets fields, scripts and the
// stream drive it through a shared set of setters. integrateObject converts the world speed into
// repetitions, advances the scroll position and leaves a previous and a current offset;
// interpolateObject blends those two into the render offset, which renderObject reads. Setting a
// speed or a position makes all three offsets restart from the stored position. An image map must
// first be accepted by setImageMap, because without one the scroller neither advances nor draws.
IMPLEMENT_CONOBJECT(z2dScroller);

namespace
{
// Lower bound that setRepeat applies to both axes, so the repeat factor in the offset and texture
// formulas stays above zero.
const F32 MinimumRepeat = 0.0001f;

// Reads in the order saveVersion4 writes: two repeats, two scroll speeds, a flag byte, then a name
// if the flag is set. The setters run only after the last read has succeeded, so a stream that
// ends early leaves the scroller as it was. The scroll position is not part of the block.
bool loadVersion4(z2dScroller* scroller, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   F32 values[4] = {};
   for (F32& value : values)
      if (!stream.read(&value))
         return false;
   U8 hasImageMap = 0;
   if (!stream.read(&hasImageMap))
      return false;
   if (hasImageMap)
   {
      char name[256] = {};
      stream.readString(name);
      if (stream.getStatus() != Stream::StreamOk)
         return false;
      scroller->setImageMap(name);
   }
   scroller->setRepeat(values[0], values[1]);
   scroller->setScroll(values[2], values[3]);
   return true;
}

// The flag byte tells the loader whether a name follows. Nothing in the data labels the values, so
// a change to the order or width of these writes has to be matched in loadVersion4.
bool saveVersion4(z2dScroller* scroller, Stream& stream, U32, U32)
{
   const bool has = scroller->getImageMap() != nullptr;
   if (!stream.write(scroller->getRepeatX()) || !stream.write(scroller->getRepeatY()) ||
       !stream.write(scroller->getScrollX()) || !stream.write(scroller->getScrollY()) || !stream.write(U8(has ? 1 : 0)))
      return false;
   if (has)
      stream.writeString(scroller->getImageMapName());
   return true;
}

z2dStreamHandlerRegistration<z2dScroller> gScrollerVersion4(4, &loadVersion4, &saveVersion4);

// An absolute tolerance is needed because computed speeds rarely hit zero exactly:
// setScrollPolar(90, 10) leaves a y speed of roughly 0.0000004, which still has to count as
// standing still.
bool nearly(F32 a, F32 b) { return mathFabs(a - b) <= 0.0001f; }

/// One axis of the tick's wrap: a step that did not cross a whole number
/// stores the wrapped values; one that did keeps them for this tick.
void wrapAxis(F32 step, F32& position, F32& previous, F32& current)
{
   // fmod keeps the sign of its operand, so an offset that scrolls backwards wraps between -1 and
   // 0, and the second half of the test below mirrors the first.
   const F32 p = std::fmod(previous, 1.0f);
   const F32 c = std::fmod(current, 1.0f);
   // A step of 0.1 from 0.95 to 1.05 gives the remainders 0.95 and 0.05, so nothing is stored and
   // interpolation can run straight through 1.0. The next tick goes from 1.05 to 1.15, with
   // remainders 0.05 and 0.15, and all three values drop to their wrapped form. A zero step
   // matches neither case and changes nothing.
   if ((step > 0.0f && c > p) || (step <= 0.0f && c < p))
   {
      // Position and current have to receive the same value: the next tick adds its step to the
      // position but takes its starting point from current.
      position = c;
      current = c;
      previous = p;
   }
}

/// Two values as one argument of two words or as two arguments.
bool readPair(S32 argc, const char** argv, F32& x, F32& y)
{
   // The script's own arguments start at argv[2], so argc is 3 for one argument and 4 for two.
   // Anything else, such as a single argument of one word, returns false and leaves x and y
   // untouched.
   if (argc == 3 && stringWordCount(argv[2]) == 2)
   {
      x = platformAtof(stringWordAt(argv[2], 0));
      y = platformAtof(stringWordAt(argv[2], 1));
      return true;
   }
   if (argc == 4)
   {
      x = platformAtof(argv[2]);
      y = platformAtof(argv[3]);
      return true;
   }
   return false;
}
} // namespace

z2dStreamBlockTable<z2dScroller>& z2dScroller::getStreamTable()
{
   // A function-local static is built on the first call, so other static objects can use the table
   // whatever the order in which source files are initialised.
   static z2dStreamBlockTable<z2dScroller> table("z2dScroller", "2DSC", 4, {{4, 0, nullptr, nullptr}});
   return table;
}

z2dScroller::z2dScroller()
    : mRepeatX(1.0f), mRepeatY(1.0f), mScrollX(0.0f), mScrollY(0.0f), mImageMapName(StringTable_insert("")),
      mScrollPositionX(0.0f), mScrollPositionY(0.0f), mOffsetPrevious(0.0f, 0.0f), mOffsetCurrent(0.0f, 0.0f),
      mOffsetRender(0.0f, 0.0f), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // Runs for each scroller built while a default datablock exists, and writes the same values
   // there as the initialisers above give the members.
   if (z2dSceneObjectDatablock* block = z2dSceneObjectDatablock::getDefault())
   {
      const char* defaults[][2] = {{"repeatX", "1"}, {"repeatY", "1"},         {"scrollX", "0"},
                                   {"scrollY", "0"}, {"scrollPositionY", "0"}, {"scrollPositionX", "0"}};
      for (const auto& field : defaults)
         block->setFieldText(StringTable_insert(field[0]), nullptr, field[1]);
   }
}

void z2dScroller::declareFields()
{
   typedef z2dScroller T;
   auto self = [](void* object) { return static_cast<T*>(object); };
   (void)self;
   addSingleAccessorField(
       "imageMap", TypeString, Offset(mImageMapName, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setImageMap(data);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "repeatX", TypeF32, Offset(mRepeatX, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          // The other axis is passed back as stored, so writing one repeat field gets the lower
          // limit of setRepeat without changing its partner.
          o->setRepeat(platformAtof(data), o->mRepeatY);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "repeatY", TypeF32, Offset(mRepeatY, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          o->setRepeat(o->mRepeatX, platformAtof(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "scrollX", TypeF32, Offset(mScrollX, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          // Going through setScroll also restarts the interpolation offsets, which a plain write
          // to the member would not do.
          o->setScroll(platformAtof(data), o->mScrollY);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "scrollY", TypeF32, Offset(mScrollY, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          o->setScroll(o->mScrollX, platformAtof(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "scrollPositionX", TypeF32, Offset(mScrollPositionX, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          o->setScrollPosition(platformAtof(data), o->mScrollPositionY);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "scrollPositionY", TypeF32, Offset(mScrollPositionY, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          o->setScrollPosition(o->mScrollPositionX, platformAtof(data));
          return false;
       },
       nullptr);
   Parent::declareFields();
}

bool z2dScroller::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Lines the offsets up with the stored position, so a frame drawn before the first tick has no
   // difference to blend.
   resetOffsets();
   return true;
}

// Both checks come before either member is written, so a rejected name only prints a warning and
// the scroller keeps its former map and name. A null name is treated as an empty one.
void z2dScroller::setImageMap(const char* name)
{
   StringTableEntry interned = StringTable_insert(name ? name : "");
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(interned));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dScroller::setImageMap() - Invalid z2dImageMapDatablock datablock (%s)", interned);
      return;
   }
   // Repeating relies on the texture itself wrapping around, which works only if the frame fills
   // it; a map cut into cells would show its neighbouring cells.
   if (map->getImageMode() != z2dImageMapDatablock::ModeFull)
   {
      Con::printWarning("z2dScroller::setImageMap() - z2dImageMapDatablock datablock *must* be in FULL mode! (%s)",
                        interned);
      return;
   }
   mImageMapRef.set(map);
   mImageMapName = interned;
}

// Values at or below zero are warned about but still stored, raised to the minimum: (0, 2) becomes
// 0.0001 and 2. A positive value below the minimum is raised without a warning.
void z2dScroller::setRepeat(F32 x, F32 y)
{
   if (x <= 0.0f || y <= 0.0f)
      Con::printWarning("z2dScroller::setRepeat() - Repeats must be greater than zero!");
   mRepeatX = getMax(x, MinimumRepeat);
   mRepeatY = getMax(y, MinimumRepeat);
}

void z2dScroller::setScroll(F32 x, F32 y)
{
   mScrollX = x;
   mScrollY = y;
   // Previous and current become equal here, so until the next tick the picture stands at the
   // stored position instead of blending towards it.
   resetOffsets();
}

void z2dScroller::setScrollPolar(F32 degrees, F32 speed)
{
   // Whole turns are dropped before the conversion to radians, so 450 degrees acts as 90. Angle 0
   // with speed 10 gives (0, -10), and 90 degrees gives (10, 0) up to rounding.
   const F32 a = F32(F64(std::fmod(degrees, 360.0f)) * M_PI_D / 180.0);
   setScroll(mathSin(a) * speed, -mathCos(a) * speed);
}

void z2dScroller::setScrollPosition(F32 x, F32 y)
{
   const z2dVector& size = getSize();
   // World units become repetitions, of which only the fraction is kept. With 4 repeats over a
   // width of 20, x = 7 gives 0.2 * 7 = 1.4 and stores 0.4. A size of zero stores 0 instead of
   // dividing by it.
   mScrollPositionX = size.x > 0.0f ? std::fmod((mRepeatX / size.x) * x, 1.0f) : 0.0f;
   mScrollPositionY = size.y > 0.0f ? std::fmod((mRepeatY / size.y) * y, 1.0f) : 0.0f;
   resetOffsets();
}

void z2dScroller::resetOffsets()
{
   mOffsetRender = mOffsetCurrent = mOffsetPrevious = Point2F(mScrollPositionX, mScrollPositionY);
}

void z2dScroller::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   Parent::integrateObject(sceneTime, elapsed, stats);
   // The watch is a local, so it can be asked after the parent's step even if this object is gone;
   // no member may be touched before this test.
   if (!self.alive())
      return;
   if (!getImageMap())
      return;
   const z2dVector& size = getSize();
   // The speed is in world units, the offset in repetitions. With 2 repeats over a width of 10, a
   // speed of 5 and 0.1 seconds, the step is 0.2 * 5 * 0.1 = 0.1.
   const F32 dx = size.x > 0.0f ? (mRepeatX / size.x) * mScrollX * elapsed : 0.0f;
   const F32 dy = size.y > 0.0f ? (mRepeatY / size.y) * mScrollY * elapsed : 0.0f;
   mScrollPositionX += dx;
   mScrollPositionY += dy;
   // Must come before current is overwritten, since this tick's starting point is the last tick's
   // end.
   mOffsetPrevious = mOffsetCurrent;
   mOffsetCurrent = Point2F(mScrollPositionX, mScrollPositionY);
   // Taken before the wrap, so it may differ from the wrapped previous offset by a whole number,
   // which renderObject removes with fmod.
   mOffsetRender = mOffsetPrevious;
   wrapAxis(dx, mScrollPositionX, mOffsetPrevious.x, mOffsetCurrent.x);
   wrapAxis(dy, mScrollPositionY, mOffsetPrevious.y, mOffsetCurrent.y);
}

void z2dScroller::interpolateObject(F32 delta)
{
   Parent::interpolateObject(delta);
   // A delta of 1 shows the previous offset and 0 the current one. From 0.95 to 1.05 a delta of
   // 0.25 gives 1.025, drawn as 0.025; had current already been wrapped to 0.05, the result would
   // be 0.275, a visible jump.
   mOffsetRender.x = delta * mOffsetPrevious.x + (1.0f - delta) * mOffsetCurrent.x;
   mOffsetRender.y = delta * mOffsetPrevious.y + (1.0f - delta) * mOffsetCurrent.y;
}

void z2dScroller::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   z2dImageMapDatablock* map = getImageMap();
   // Leaves before any render state is changed; the parent's drawing is skipped as well.
   if (!map || map->getFrameCount() == 0 || !map->getFrameTexture(0))
      return;
   MaskShader* cache = MaskShader::getInstance();
   const U32 texture = map->getFrameTexture(0);
   const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
   cache->applyRenderMode(0, texture, 0, true, 0, true, 0, true, 0, true, white, white, white, white);
   cache->enableTexture2D(0);
   const F32 du = std::fmod(mOffsetRender.x, 1.0f);
   const F32 dv = std::fmod(mOffsetRender.y, 1.0f);
   F32 coords[6];
   map->getFrameTexCoords(0, coords);
   const F32 left = coords[0] + du;
   const F32 top = coords[1] + dv;
   // The repeat scales the far edge while the offset moves both edges. For a frame from 0 to 1
   // with 3 repeats and an offset of 0.25, u runs from 0.25 to 3.25, which is three copies.
   const F32 right = du + coords[2] * mRepeatX;
   const F32 bottom = dv + coords[3] * mRepeatY;
   setBlendOptions();
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // An axis may be clamped only if it shows exactly one copy at rest with no offset. Otherwise
   // its coordinates leave the 0 to 1 range, and clamping would smear the edge texels instead of
   // repeating the picture.
   const bool clampX = nearly(mRepeatX, 1.0f) && nearly(mScrollX, 0.0f) && nearly(du, 0.0f);
   const bool clampY = nearly(mRepeatY, 1.0f) && nearly(mScrollY, 0.0f) && nearly(dv, 0.0f);
   map->setTextureClamp(clampX, clampY);
   // The clamp walks the map's pages; draw with the frame's page bound.
   glBindTexture(GL_TEXTURE_2D, texture);
   // Ordered left top, right top, right bottom, left bottom; entry k is paired with world corner
   // k, so the two orders must stay in step.
   const F32 u[4] = {left, right, right, left};
   const F32 v[4] = {top, top, bottom, bottom};
   glBegin(GL_QUADS);
   for (U32 k = 0; k < 4; k++)
   {
      glTexCoord2f(u[k], v[k]);
      const z2dVector& p = getWorldClipCorner(k);
      glVertex2f(p.x, p.y);
   }
   glEnd();
   // The modelview matrix still carries the scene window's camera for the
   // objects drawn after this one: it is left as it is.
   cache->disableTexture2D(0);
   // The clamp setting belongs to the map, not to this object, so it is put back to clamped on
   // both axes after a draw that may have needed wrapping.
   map->setTextureClamp(true, true);
   glBindTexture(GL_TEXTURE_2D, texture);
   Parent::renderObject(viewPort, viewIntersection);
}

void z2dScroller::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   // A target of another type receives just the parent's state.
   z2dScroller* scroller = dynamic_cast<z2dScroller*>(target);
   if (!scroller)
      return;
   // The map is passed by name, so the target runs its own checks and takes its own hold. If this
   // scroller has no map, the target keeps whatever it had.
   if (getImageMap())
      scroller->setImageMap(mImageMapName);
   scroller->setRepeat(mRepeatX, mRepeatY);
   scroller->setScroll(mScrollX, mScrollY);
   scroller->setScrollPosition(mScrollPositionX, mScrollPositionY);
}

bool z2dScroller::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dScroller, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dScroller::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dScroller, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dScroller, setImageMap, void, 3, 3, "(imageMap) Scrolls frame 0 of a FULL-mode image map.")
{
   object->setImageMap(argv[2]);
}

ConsoleMethod(z2dScroller, getImageMap, const char*, 2, 2, "() The image map's name, empty when none.")
{
   // The held map decides, not the name, because the name member is never cleared when a map goes
   // away.
   return object->getImageMap() ? object->getImageMapName() : "";
}

ConsoleMethod(z2dScroller, setRepeatX, void, 3, 3, "(x) Copies across the width.")
{
   object->setRepeat(platformAtof(argv[2]), object->getRepeatY());
}

ConsoleMethod(z2dScroller, setRepeatY, void, 3, 3, "(y) Copies across the height.")
{
   object->setRepeat(object->getRepeatX(), platformAtof(argv[2]));
}

ConsoleMethod(z2dScroller, setRepeat, void, 3, 4, "(x y) or (x, y) Copies across the width and height.")
{
   F32 x = 0, y = 0;
   // The console admits one or two arguments here, so this fails only for a single argument that
   // does not hold exactly two words; the repeats then stay as they were.
   if (!readPair(argc, argv, x, y))
   {
      Con::printWarning("z2dScroller::setRepeat() - Invalid number of parameters!");
      return;
   }
   object->setRepeat(x, y);
}

ConsoleMethod(z2dScroller, getRepeatX, F32, 2, 2, "() Copies across the width.") { return object->getRepeatX(); }
ConsoleMethod(z2dScroller, getRepeatY, F32, 2, 2, "() Copies across the height.") { return object->getRepeatY(); }

ConsoleMethod(z2dScroller, setScrollX, void, 3, 3, "(x) Scroll speed along x, world units per second.")
{
   // Changing one speed restarts the offsets of both axes, because setScroll resets them together.
   object->setScroll(platformAtof(argv[2]), object->getScrollY());
}

ConsoleMethod(z2dScroller, setScrollY, void, 3, 3, "(y) Scroll speed along y, world units per second.")
{
   object->setScroll(object->getScrollX(), platformAtof(argv[2]));
}

ConsoleMethod(z2dScroller, setScroll, void, 3, 4, "(x y) or (x, y) Scroll speeds, world units per second.")
{
   F32 x = 0, y = 0;
   if (!readPair(argc, argv, x, y))
   {
      Con::printWarning("z2dScroller::setScroll() - Invalid number of parameters!");
      return;
   }
   object->setScroll(x, y);
}

ConsoleMethod(z2dScroller, setScrollPolar, void, 4, 4, "(angle, speed) Scrolls towards an angle in degrees.")
{
   object->setScrollPolar(platformAtof(argv[2]), platformAtof(argv[3]));
}

ConsoleMethod(z2dScroller, getScrollX, F32, 2, 2, "() Scroll speed along x.") { return object->getScrollX(); }
ConsoleMethod(z2dScroller, getScrollY, F32, 2, 2, "() Scroll speed along y.") { return object->getScrollY(); }

ConsoleMethod(z2dScroller, setScrollPositionX, void, 3, 3, "(x) Texture offset along x, world units.")
{
   object->setScrollPosition(platformAtof(argv[2]), object->getScrollPositionY());
}

ConsoleMethod(z2dScroller, setScrollPositionY, void, 3, 3, "(y) Texture offset along y, world units.")
{
   object->setScrollPosition(object->getScrollPositionX(), platformAtof(argv[2]));
}

ConsoleMethod(z2dScroller, setScrollPosition, void, 3, 4, "(x y) or (x, y) Texture offset, world units.")
{
   F32 x = 0, y = 0;
   if (!readPair(argc, argv, x, y))
   {
      Con::printWarning("z2dScroller::setScrollPosition() - Invalid number of parameters!");
      return;
   }
   object->setScrollPosition(x, y);
}

ConsoleMethod(z2dScroller, getScrollPositionX, F32, 2, 2, "() Texture offset along x, in repetitions.")
{
   // This is the converted value, not the one passed to the setter: with 2 repeats over a width of
   // 10, setting 3 reads back as 0.6.
   return object->getScrollPositionX();
}

ConsoleMethod(z2dScroller, getScrollPositionY, F32, 2, 2, "() Texture offset along y, in repetitions.")
{
   return object->getScrollPositionY();
}
