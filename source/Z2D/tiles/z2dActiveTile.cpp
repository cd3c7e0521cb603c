// Active tiles: the base class, the turret and the test tile, their stream
// blocks and the turret's script methods.
#include "Z2D/tiles/z2dActiveTile.h"

#include <cmath>

#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/glStateCache.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Implements the active-tile base and its two kinds: a turret that draws an image-map frame turned
// towards a tracked scene object, and a test tile that draws a pulsing colour. Ticks reach a tile
// through integrate, drawing through render with the cell's four corners. Saving and loading run
// down the class chain, base block first and then the kind's own, so both directions must keep
// that order. Each level remembers the last write key separately, which keeps a block from being
// written twice under one key. The turret's script methods turn their text arguments into calls to
// the checked setters.
IMPLEMENT_CO_DATABLOCK_V1(z2dActiveTileDatablock);
IMPLEMENT_CO_DATABLOCK_V1(z2dTestTileDatablock);
IMPLEMENT_CONOBJECT(z2dActiveTile);
IMPLEMENT_CONOBJECT(z2dGunTurret);
IMPLEMENT_CONOBJECT(z2dTestTile);

namespace
{
// Every level's version 1: the base and the turret have no body, the test
// tile its pulse. The handlers take the tile's stream context through the
// scene argument of the shared block table.
template <class T> bool loadEmpty(T*, Stream&, z2dSceneGraph*, z2dLoadedObjects*, bool) { return true; }
// Takes the two U32 arguments just to fit the handler signature; returning true with nothing
// written matches loadEmpty, which reads nothing.
template <class T> bool saveEmpty(T*, Stream&, U32, U32) { return true; }

// Reads the single F32 that saveTestTile writes; the two must change together or whatever follows
// in the stream is read from the wrong place. A failed read returns before setPulse, so the tile
// keeps the pulse it had.
bool loadTestTile(z2dTestTile* tile, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   F32 pulse = 0.0f;
   if (!stream.read(&pulse))
      return false;
   tile->setPulse(pulse);
   return true;
}

// The pulse alone goes into the block. Phase and colours are left out, so a loaded tile keeps
// those it already has, for example from initialise.
bool saveTestTile(z2dTestTile* tile, Stream& stream, U32, U32) { return stream.write(tile->getPulse()); }

z2dStreamHandlerRegistration<z2dActiveTile> gActiveTileVersion1(1, &loadEmpty<z2dActiveTile>,
                                                                &saveEmpty<z2dActiveTile>);
z2dStreamHandlerRegistration<z2dGunTurret> gGunTurretVersion1(1, &loadEmpty<z2dGunTurret>, &saveEmpty<z2dGunTurret>);
z2dStreamHandlerRegistration<z2dTestTile> gTestTileVersion1(1, &loadTestTile, &saveTestTile);

/// One level of a tile's chain: skipped when already written under the key.
template <class T> bool saveLevel(T* tile, U32& lastKey, Stream& stream, U32 writeKey)
{
   if (writeKey == lastKey)
      return true;
   lastKey = writeKey;
   // The table is picked by the static type T, not by the object's real class. That lets the base
   // method write the base block even when the tile is a turret.
   return T::getStreamTable().saveBlock(tile, stream, writeKey, 0);
}
} // namespace

z2dStreamBlockTable<z2dActiveTile>& z2dActiveTile::getStreamTable()
{
   // A function-local static is built on the first call, so code running during static
   // initialisation gets a finished table whatever the order of the source files.
   static z2dStreamBlockTable<z2dActiveTile> table("z2dActiveTile", "2DAT", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

z2dStreamBlockTable<z2dGunTurret>& z2dGunTurret::getStreamTable()
{
   static z2dStreamBlockTable<z2dGunTurret> table("z2dGunTurret", "2DAT", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

z2dStreamBlockTable<z2dTestTile>& z2dTestTile::getStreamTable()
{
   static z2dStreamBlockTable<z2dTestTile> table("z2dTestTile", "2DAT", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

//------------------------------------------------------------------------------
// Base

z2dActiveTile::z2dActiveTile() : mDatablock(nullptr), mLastSerialiseKey(0) {}

// A tile without a datablock is accepted; one whose datablock is set but not usable is refused,
// and the false return reports that registration failed.
bool z2dActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mDatablock && !z2dBaseDatablock::isUsable(mDatablock))
   {
      Con::printWarning("z2dActiveTile::onAdd() - z2dActiveTile Datablock is invalid! (%s)", mDatablock->getName());
      return false;
   }
   return true;
}

// Here this is a z2dActiveTile, so saveLevel writes the base block whatever the derived kind.
// Derived kinds call this first and then add their own block.
bool z2dActiveTile::saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext*)
{
   return saveLevel(this, mLastSerialiseKey, stream, writeKey);
}

bool z2dActiveTile::loadStream(Stream& stream, z2dActiveTileStreamContext* context)
{
   // A null context is allowed and passes a null scene on to the handlers.
   return getStreamTable().loadBlock(this, stream, context ? context->scene : nullptr, nullptr, false);
}

//------------------------------------------------------------------------------
// Turret

z2dGunTurret::z2dGunTurret() : mFrame(0), mOwnSerialiseKey(0) {}

// The reference holds a plain SimObject, so the cast checks the type on each call. The result is
// null when there is no object or it is not a scene object, and render then draws nothing.
z2dSceneObject* z2dGunTurret::getTrackObject() const
{
   return dynamic_cast<z2dSceneObject*>(static_cast<SimObject*>(mTrackObject));
}

bool z2dGunTurret::setImageMap(const char* name, U32 frame)
{
   // A name that finds nothing and an object of another class both end as null here, so the one
   // isUsable test covers them along with an unusable map.
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dGunTurret::setImageMap() - z2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("z2dGunTurret::setImageMap() - Invalid Frame #%d for z2dImageMapDatablock Datablock! (%s)",
                        S32(frame), name);
      return false;
   }
   // Both values are stored after all checks have passed, so a refused call leaves the earlier map
   // and frame together as a matching pair.
   mImageMap = map;
   mFrame = frame;
   return true;
}

// The frame is checked against the current map, so a map must be set first. A refused frame leaves
// the old one in place.
bool z2dGunTurret::setFrame(U32 frame)
{
   z2dImageMapDatablock* map = mImageMap;
   if (!map)
   {
      Con::printWarning("z2dGunTurret::setFrame() - Cannot set Frame without existing z2dImageMapDatablock Datablock!");
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("z2dGunTurret::setFrame() - Invalid Frame #%d for z2dImageMapDatablock Datablock! (%s)",
                        S32(frame), getIdText());
      return false;
   }
   mFrame = frame;
   return true;
}

bool z2dGunTurret::setTrackObject(const char* name)
{
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(name));
   if (!object)
   {
      Con::printWarning("z2dGunTurret::setTrackObject() - Track Object is invalid! (%s)", name);
      return false;
   }
   // Reached with a valid scene object only; a bad name leaves the turret facing its earlier
   // target.
   mTrackObject = object;
   return true;
}

// Draws the cell's quad turned about its centre so that the picture's top points at the target.
// The turret keeps no angle: it is worked out afresh from the target's render position on each
// draw.
void z2dGunTurret::render(const RectF&, const RectF&, const F32 quad[8])
{
   z2dImageMapDatablock* map = mImageMap;
   z2dSceneObject* track = getTrackObject();
   if (!map || !track || !map->getFrameCount())
      return;
   // The map may hold fewer frames now than when the frame was set, so the index is clamped: frame
   // 7 of a 4-frame map draws frame 3. The zero-count test above keeps the subtraction from
   // wrapping.
   const U32 frame = mFrame < map->getFrameCount() ? mFrame : map->getFrameCount() - 1;
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   cache->enableTexture2D(0);
   cache->bindTexture(0, map->getFrameTexture(frame), false);
   cache->setTexEnvMode(0, GL_MODULATE);

   // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the cell.
   const F32 cx = (quad[0] + quad[4]) * 0.5f;
   const F32 cy = (quad[1] + quad[5]) * 0.5f;
   const z2dVector& target = track->getPhysics().getRenderPosition();
   const F64 pi = 3.141592653589793;
   // The arguments are arranged so that 0 degrees is straight up and angles grow clockwise. A
   // target directly to the right gives atan2(positive, 0), which is 90; a target exactly at the
   // centre gives 0.
   const F64 degrees = std::atan2(F64(target.x - cx), F64(cy - target.y)) * 180.0 / pi;
   const F32 c = F32(std::cos(degrees * pi / 180.0));
   const F32 s = F32(std::sin(degrees * pi / 180.0));
   F32 coords[6];
   map->getFrameTexCoords(frame, coords);
   // The frame's left, top, right and bottom are dealt out to match the corner order: corner 0
   // gets left and top, corner 2 right and bottom.
   const F32 u[4] = {coords[0], coords[2], coords[2], coords[0]};
   const F32 v[4] = {coords[1], coords[1], coords[3], coords[3]};
   glBegin(GL_QUADS);
   for (U32 k = 0; k < 4; k++)
   {
      // Turned clockwise on screen (y grows downward) by the angle.
      const F32 dx = quad[k * 2] - cx;
      // At 90 degrees c is 0 and s is 1, so a corner offset of (0, -1), straight up, becomes (1,
      // 0), straight right.
      const F32 dy = quad[k * 2 + 1] - cy;
      glTexCoord2f(u[k], v[k]);
      glVertex2f(cx + dx * c - dy * s, cy + dx * s + dy * c);
   }
   glEnd();
   cache->disableTexture2D(0);
}

bool z2dGunTurret::saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext* context)
{
   if (!Parent::saveStream(stream, writeKey, context))
      return false;
   // The turret has its own key because the parent call has just set the base key to writeKey;
   // with a shared key saveLevel would take this block as already written.
   return saveLevel(this, mOwnSerialiseKey, stream, writeKey);
}

bool z2dGunTurret::loadStream(Stream& stream, z2dActiveTileStreamContext* context)
{
   // The base block comes first in the stream, as saveStream wrote it.
   if (!Parent::loadStream(stream, context))
      return false;
   return getStreamTable().loadBlock(this, stream, context ? context->scene : nullptr, nullptr, false);
}

//------------------------------------------------------------------------------
// Test tile

z2dTestTile::z2dTestTile()
    : mPulse(0.0f), mPhase(0.0f), mRed(1.0f), mGreen(1.0f), mBlue(1.0f), mAlpha(1.0f), mTestDatablock(nullptr),
      mOwnSerialiseKey(0)
{
}

// The test tile's own datablock is checked separately from the base one and may also be null. Its
// name can be null too, hence the substitute text in the warning.
bool z2dTestTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTestDatablock && !z2dBaseDatablock::isUsable(mTestDatablock))
   {
      const char* name = mTestDatablock->getName();
      Con::printWarning("z2dTestTile::onAdd() - z2dTestTile Datablock is invalid! (%s)", name ? name : "UNKNOWN!");
      return false;
   }
   return true;
}

// Starts the cycle afresh with a random phase and colour, so neighbouring tiles do not pulse in
// step. The draws come from the shared scene generator, so changing their order or number changes
// what a given seed produces from here on.
void z2dTestTile::initialise()
{
   mPulse = 0.0f;
   mPhase = gSceneRandom.randomFloat();
   mBlue = gSceneRandom.randomFloat();
   mGreen = gSceneRandom.randomFloat();
   mRed = gSceneRandom.randomFloat();
   mAlpha = 1.0f;
}

// One cycle lasts one unit of elapsed time: a pulse of 0.9 with 0.2 elapsed wraps to 0.1.
void z2dTestTile::integrate(F32, F32 elapsed, z2dSceneDebugStats*) { mPulse = std::fmod(mPulse + elapsed, 1.0f); }

// A sawtooth: it climbs towards 1 and drops back to 0. Phase 0.7 with pulse 0.5 gives 1.2, which
// wraps to 0.2.
F32 z2dTestTile::getBrightness() const { return std::fmod(mPhase + mPulse, 1.0f); }

void z2dTestTile::render(const RectF&, const RectF&, const F32 quad[8])
{
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   cache->disableTexture2D(0);
   const F32 k = getBrightness();
   // Brightness scales the three colour channels, so the tile fades to black while staying opaque.
   cache->setColor(ColorF(k * mRed, k * mGreen, k * mBlue, 1.0f));
   glBegin(GL_QUADS);
   for (U32 i = 0; i < 4; i++)
      glVertex2f(quad[i * 2], quad[i * 2 + 1]);
   glEnd();
   // The colour is put back to white so that later textured drawing is not tinted by this tile.
   cache->setColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   cache->enableTexture2D(0);
}

bool z2dTestTile::saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext* context)
{
   if (!Parent::saveStream(stream, writeKey, context))
      return false;
   return saveLevel(this, mOwnSerialiseKey, stream, writeKey);
}

bool z2dTestTile::loadStream(Stream& stream, z2dActiveTileStreamContext* context)
{
   if (!Parent::loadStream(stream, context))
      return false;
   return getStreamTable().loadBlock(this, stream, context ? context->scene : nullptr, nullptr, false);
}

//------------------------------------------------------------------------------
// Turret script methods

ConsoleMethod(z2dGunTurret, setImageMap, bool, 3, 4, "(imageMap [, frame]) The picture the turret turns.")
{
   // A missing frame argument means frame 0. A negative number turns into a huge unsigned one, so
   // the setter's range check refuses it: -1 becomes 4294967295.
   return object->setImageMap(argv[2], argc > 3 ? U32(platformAtoi(argv[3])) : 0);
}

ConsoleMethod(z2dGunTurret, setFrame, bool, 3, 3, "(frame) Another frame of the image map.")
{
   return object->setFrame(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dGunTurret, setTrackObject, bool, 3, 3, "(object) The scene object the turret faces.")
{
   return object->setTrackObject(argv[2]);
}
