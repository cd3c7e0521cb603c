#pragma once
// A scene object that fills its rectangle with frame 0 of a FULL-mode image
// map repeated a number of times in x and y, scrolling the picture inside the
// rectangle at a constant speed and wrapping around endlessly. Repetition and
// scrolling are texture coordinates on one quad.
#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"

class z2dScroller : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dScroller();

   bool onAdd() override;
   void copyStateTo(SimObject* target) override;
   void interpolateObject(F32 delta) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   void setImageMap(const char* name);
   /// The map held, or null.
   z2dImageMapDatablock* getImageMap() const { return mImageMapRef; }
   StringTableEntry getImageMapName() const { return mImageMapName; }
   void setRepeat(F32 x, F32 y);
   void setScroll(F32 x, F32 y);
   void setScrollPolar(F32 degrees, F32 speed);
   /// Offsets in world units along the object's size.
   void setScrollPosition(F32 x, F32 y);
   void resetOffsets();

   F32 getRepeatX() const { return mRepeatX; }
   F32 getRepeatY() const { return mRepeatY; }
   F32 getScrollX() const { return mScrollX; }
   F32 getScrollY() const { return mScrollY; }
   F32 getScrollPositionX() const { return mScrollPositionX; }
   F32 getScrollPositionY() const { return mScrollPositionY; }
   const Point2F& getOffsetPrevious() const { return mOffsetPrevious; }
   const Point2F& getOffsetCurrent() const { return mOffsetCurrent; }
   const Point2F& getOffsetRender() const { return mOffsetRender; }

   static z2dStreamBlockTable<z2dScroller>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dScroller);

 private:
   F32 mRepeatX;
   F32 mRepeatY;
   F32 mScrollX;
   F32 mScrollY;
   z2dImageMapLock mImageMapRef;
   StringTableEntry mImageMapName;
   F32 mScrollPositionX;
   F32 mScrollPositionY;
   Point2F mOffsetPrevious;
   Point2F mOffsetCurrent;
   Point2F mOffsetRender;
   U32 mLastSerialiseKey;
};
