#pragma once
// Active tiles: small simulation objects that live in one cell of a tile
// layer. The tile map creates them by class name, initialises them, ticks
// them and lets them draw their cell's quad; each writes its own block into
// tile-layer files. Two kinds ship: a turret that turns an image-map frame
// towards a tracked scene object, and a test tile that pulses a colour.
#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/scene/z2dSceneDebugStats.h"
#include "Z2D/base/z2dStream.h"
#include "math/mColor.h"
#include "math/mRect.h"
#include "sim/simObject.h"

class z2dImageMapDatablock;
class z2dSceneObject;

class z2dActiveTileDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;
   void packToBitStream(BitStream*) override {}
   void unpackFromBitStream(BitStream*) override {}
   DECLARE_CONOBJECT(z2dActiveTileDatablock);
};

class z2dTestTileDatablock : public z2dActiveTileDatablock
{
 public:
   typedef z2dActiveTileDatablock Parent;
   DECLARE_CONOBJECT(z2dTestTileDatablock);
};

/// The context a tile's stream handlers receive (unused by the shipped kinds).
struct z2dActiveTileStreamContext
{
   z2dSceneGraph* scene = nullptr;
};

class z2dActiveTile : public SimObject
{
 public:
   typedef SimObject Parent;

   z2dActiveTile();

   bool onAdd() override;

   virtual void initialise() {}
   virtual void integrate(F32 /*sceneTime*/, F32 /*elapsed*/, z2dSceneDebugStats* /*stats*/) {}
   /// quad: the cell's four world corners (x, y each) in drawing order.
   virtual void render(const RectF& /*viewPort*/, const RectF& /*viewIntersection*/, const F32 /*quad*/[8]) {}
   virtual bool loadStream(Stream& stream, z2dActiveTileStreamContext* context);
   virtual bool saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext* context);

   z2dActiveTileDatablock* getDatablock() const { return mDatablock; }

   static z2dStreamBlockTable<z2dActiveTile>& getStreamTable();
   DECLARE_CONOBJECT(z2dActiveTile);

 protected:
   z2dActiveTileDatablock* mDatablock;
   U32 mLastSerialiseKey;
};

class z2dGunTurret : public z2dActiveTile
{
 public:
   typedef z2dActiveTile Parent;

   z2dGunTurret();

   void render(const RectF& viewPort, const RectF& viewIntersection, const F32 quad[8]) override;
   bool loadStream(Stream& stream, z2dActiveTileStreamContext* context) override;
   bool saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext* context) override;

   bool setImageMap(const char* name, U32 frame);
   bool setFrame(U32 frame);
   bool setTrackObject(const char* name);
   z2dImageMapDatablock* getImageMap() const { return mImageMap; }
   U32 getFrame() const { return mFrame; }
   z2dSceneObject* getTrackObject() const;

   static z2dStreamBlockTable<z2dGunTurret>& getStreamTable();
   DECLARE_CONOBJECT(z2dGunTurret);

 private:
   SimObjectPtr<z2dImageMapDatablock> mImageMap;
   U32 mFrame;
   SimObjectRef mTrackObject;
   U32 mOwnSerialiseKey;
};

class z2dTestTile : public z2dActiveTile
{
 public:
   typedef z2dActiveTile Parent;

   z2dTestTile();

   bool onAdd() override;
   void initialise() override;
   void integrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void render(const RectF& viewPort, const RectF& viewIntersection, const F32 quad[8]) override;
   bool loadStream(Stream& stream, z2dActiveTileStreamContext* context) override;
   bool saveStream(Stream& stream, U32 writeKey, z2dActiveTileStreamContext* context) override;

   F32 getPulse() const { return mPulse; }
   void setPulse(F32 pulse) { mPulse = pulse; }
   F32 getPhase() const { return mPhase; }
   /// The brightness the next draw uses.
   F32 getBrightness() const;
   ColorF getColour() const { return ColorF(mRed, mGreen, mBlue, mAlpha); }

   static z2dStreamBlockTable<z2dTestTile>& getStreamTable();
   DECLARE_CONOBJECT(z2dTestTile);

 private:
   F32 mPulse;
   F32 mPhase;
   F32 mRed, mGreen, mBlue, mAlpha;
   z2dTestTileDatablock* mTestDatablock;
   U32 mOwnSerialiseKey;
};
