#pragma once
// A scene object that draws a polygon given in its own unit space: an
// outline in a line colour, optionally filled, or a filled polygon textured
// through render-texture stages whose first stage supplies the picture.
#include <string>

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/sprites/z2dSpriteStages.h"
#include "Z2D/base/z2dStream.h"

class z2dShapeVector : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dShapeVector();

   void copyStateTo(SimObject* target) override;
   void setFlip(bool flipX, bool flipY) override;
   void setSize(const z2dVector& size) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool setPolyScale(const char* text);
   bool setPolyPrimitive(U32 count);
   bool setPolyCustom(U32 count, const char* text);
   /// The unit-space points as "x y " pairs with five decimals.
   std::string getPoly() const;
   bool setLineColourString(const char* text);
   bool setFillColourString(const char* text);
   void setLineAlpha(F32 alpha) { mLineColour.alpha = alpha; }
   void setFillAlpha(F32 alpha) { mFillColour.alpha = alpha; }
   void setFillMode(bool fill) { mFillMode = fill; }
   bool getFillMode() const { return mFillMode; }
   const ColorF& getLineColour() const { return mLineColour; }
   const ColorF& getFillColour() const { return mFillColour; }
   const Vector<Point2F>& getPolygon() const { return mPolygon; }
   const Vector<Point2F>& getRenderPolygon() const { return mRenderPolygon; }
   F32 getPolyScaleX() const { return mPolyScaleX; }
   F32 getPolyScaleY() const { return mPolyScaleY; }
   z2dSpriteStages& getStages() { return mStages; }

   // The stream body (z2dShapeVector.cpp).
   bool readBody(Stream& stream);
   bool writeBody(Stream& stream);

   static z2dStreamBlockTable<z2dShapeVector>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dShapeVector);

 private:
   void rebuild();
   static bool setPolyListField(void* object, const char* data);
   static bool setLineColourField(void* object, const char* data);
   static bool setFillColourField(void* object, const char* data);

   ColorF mLineColour;
   ColorF mFillColour;
   bool mFillMode;
   F32 mPolyScaleX;
   F32 mPolyScaleY;
   Vector<Point2F> mPolygon;
   Vector<Point2F> mRenderPolygon;
   z2dSpriteStages mStages;
   U32 mLastSerialiseKey;
};
