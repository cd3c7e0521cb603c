// The static sprite: one image-map frame on the object's quad, its stream
// block and its script methods.
#include "Z2D/sprites/z2dStaticSprite.h"

#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// Keeps an image map's name, a lock on the map and a frame number in step, and draws that frame on
// the object's quad. Script fields, script methods, copying and stream loading change them through
// setImageMap() or setFrame(), which check the whole request before storing anything. Drawing,
// saving and script queries for the map go through getImageMap(), which gives null once the
// datablock is unusable, so a sprite whose map is gone draws nothing. Drawing either joins a run
// of like quads or flushes the run and draws alone.
IMPLEMENT_CONOBJECT(z2dStaticSprite);

// The table is a function-local static, so it is built at the first call and a caller that runs
// during static initialisation gets a finished table.
z2dStreamBlockTable<z2dStaticSprite>& z2dStaticSprite::getStreamTable()
{
   static z2dStreamBlockTable<z2dStaticSprite> table("z2dStaticSprite", "2DSS", 3, {{3, 0, nullptr, nullptr}});
   return table;
}

namespace
{
// The block is a flag byte, followed by name and frame only when the flag is set, in the order
// saveVersion3() writes them. The result of setImageMap() is not passed on: an unknown map leaves
// a warning and the load continues.
bool loadVersion3(z2dStaticSprite* sprite, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   U8 hasImageMap = 0;
   if (!stream.read(&hasImageMap))
      return false;
   if (!hasImageMap)
      return true;
   char name[256] = {};
   stream.readString(name);
   U32 frame = 0;
   if (!stream.read(&frame))
      return false;
   sprite->setImageMap(name, frame);
   return true;
}

bool saveVersion3(z2dStaticSprite* sprite, Stream& stream, U32, U32)
{
   // Asks for a usable map, not a stored name, so a sprite whose map has become unusable is
   // written as having none.
   const bool has = sprite->getImageMap() != nullptr;
   if (!stream.write(U8(has ? 1 : 0)))
      return false;
   if (has)
   {
      stream.writeString(sprite->getImageMapName());
      if (!stream.write(sprite->getFrame()))
         return false;
   }
   // writeString() is not checked where it is called; the stream status catches its failure here.
   return stream.getStatus() == Stream::StreamOk;
}

z2dStreamHandlerRegistration<z2dStaticSprite> gStaticSpriteVersion3(3, &loadVersion3, &saveVersion3);
} // namespace

z2dStaticSprite::z2dStaticSprite()
    : mImageMapName(StringTable_insert("")), mFrame(0),
      mStages("z2dStaticSprite", z2dSpriteStages::StaticSpriteStages, 4), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
}

// The current frame is kept and must exist in the new map: with mFrame at 5, a map of 4 frames is
// refused and the old one stays. Returning false keeps the console from storing the raw text
// itself.
bool z2dStaticSprite::setImageMapField(void* object, const char* data)
{
   z2dStaticSprite* sprite = static_cast<z2dStaticSprite*>(object);
   sprite->setImageMap(data, sprite->mFrame);
   return false;
}

// Needs a map to be set first. A negative number turns into a huge U32, so "-1" fails the range
// check in setFrame().
bool z2dStaticSprite::setFrameField(void* object, const char* data)
{
   static_cast<z2dStaticSprite*>(object)->setFrame(U32(platformAtoi(data)));
   return false;
}

void z2dStaticSprite::declareFields()
{
   addSingleAccessorField("imageMap", TypeString, Offset(mImageMapName, z2dStaticSprite), &setImageMapField, nullptr);
   addSingleAccessorField("frame", TypeS32, Offset(mFrame, z2dStaticSprite), &setFrameField, nullptr);
   Parent::declareFields();
}

z2dImageMapDatablock* z2dStaticSprite::getImageMap() const
{
   z2dImageMapDatablock* map = mImageMap;
   return z2dBaseDatablock::isUsable(map) ? map : nullptr;
}

// A refusal leaves the previous map, name and frame untouched. A null or empty name is refused
// without a warning, which copyStateTo() relies on.
bool z2dStaticSprite::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dStaticSprite::setImageMap() - z2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from zero, so a map of 4 accepts 0 to 3 and an empty map accepts none.
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("z2dStaticSprite::setImageMap() - Invalid Frame #%d for z2dImageMapDatablock Datablock! (%s)",
                        S32(frame), name);
      return false;
   }
   mImageMapName = StringTable_insert(name);
   mImageMap.set(map);
   mFrame = frame;
   return true;
}

bool z2dStaticSprite::setFrame(U32 frame)
{
   z2dImageMapDatablock* map = getImageMap();
   if (!map)
   {
      Con::printWarning("z2dStaticSprite::setFrame() - Cannot set Frame without existing z2dImageMapDatablock "
                        "Datablock!");
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("z2dStaticSprite::setFrame() - Invalid Frame #%d for z2dImageMapDatablock Datablock! (%s)",
                        S32(frame), getIdText());
      return false;
   }
   mFrame = frame;
   return true;
}

// Without a usable map the name passed is null, and the target keeps the map it already had.
void z2dStaticSprite::copyStateTo(SimObject* target)
{
   if (z2dStaticSprite* sprite = dynamic_cast<z2dStaticSprite*>(target))
      sprite->setImageMap(getImageMap() ? mImageMapName : nullptr, mFrame);
   Parent::copyStateTo(target);
}

void z2dStaticSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   z2dImageMapDatablock* map = getImageMap();
   // An unloaded or emptied map has nothing to show.
   if (!map || mFrame >= map->getFrameCount() || !map->getFrameTexture(mFrame))
      return;
   z2dSpriteFrame main;
   main.texture = map->getFrameTexture(mFrame);
   F32 coords[6];
   map->getFrameTexCoords(mFrame, coords);
   for (U32 i = 0; i < 4; i++)
      main.rect[i] = coords[i];
   MaskShader* cache = MaskShader::getInstance();
   if (cache->quadRunsOpen() && mStages.drawsPlain())
   {
      // Plain sprites of one look in a row become one draw; the first of a
      // run sets the state exactly as a single draw would.
      const MaskShader::QuadLook look{main.texture, mBlendingEnabled, U32(mSrcBlendFactor), U32(mDstBlendFactor),
                                      mBlendColor};
      if (!cache->joinsQuadRun(look))
      {
         // Sprites drawn alone in other colours would share one draw: so
         // do the runs on either side of a change of colour alone.
         if (cache->changesOnlyRunColour(look))
            cache->flushQuadsForOwnDraw();
         setBlendOptions();
         mStages.applyPlain(main);
         cache->startQuadRun(look);
      }
      mStages.addPlainQuad(this, main);
   }
   else
   {
      // Waiting quads go out before the blend options change, so they are drawn with the state
      // they were queued under.
      cache->flushQuadsForOwnDraw();
      setBlendOptions();
      mStages.draw(this, main);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

bool z2dStaticSprite::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dStaticSprite, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dStaticSprite::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dStaticSprite, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dStaticSprite, setImageMap, bool, 3, 4, "(imageMap [, frame]) Shows a frame of an image map.")
{
   return object->setImageMap(argv[2], argc > 3 ? U32(platformAtoi(argv[3])) : 0);
}

ConsoleMethod(z2dStaticSprite, setFrame, bool, 3, 3, "(frame) Shows another frame of the image map.")
{
   return object->setFrame(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dStaticSprite, getImageMap, const char*, 2, 2, "() The image map's name, empty when none.")
{
   // The stored name outlives the map, hence the check before it is returned.
   return object->getImageMap() ? object->getImageMapName() : "";
}

ConsoleMethod(z2dStaticSprite, getFrame, S32, 2, 2, "() The frame shown.") { return S32(object->getFrame()); }

Z2D_SPRITE_STAGE_METHODS(z2dStaticSprite, 4)

ConsoleMethod(z2dStaticSprite, setInvertMainTex, void, 3, 3, "(invert) Draws the main texture inverted.")
{
   object->getStages().setInvertMainTex(platformAtob(argv[2]));
}
