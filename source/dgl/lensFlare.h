#pragma once
// A lens flare: textured squares drawn along the line from the view towards a
// light, each where its axis position puts it.
#include <vector>

#include "dgl/gTexManager.h"
#include "math/mColor.h"
#include "math/mPoint.h"

class MatrixF;

struct LensFlareElement
{
   ColorF color = ColorF(1, 1, 1, 1);
   TextureRef texture;
   /// Side of the square, in pixels.
   F32 size = 0.0f;
   /// 0: one unit in front of the view, 0.5: the view axis point, 1: towards the light.
   F32 axisPosition = 0.0f;
};

class LensFlare
{
 public:
   LensFlare() = default;
   ~LensFlare();
   LensFlare(const LensFlare&) = delete;
   LensFlare& operator=(const LensFlare&) = delete;

   void addElement(const LensFlareElement& element);
   /// Draws every element whose point projects in front of the view and within
   /// the depth range; the texturing and blending state are the caller's.
   void render(const MatrixF& cameraTransform, const Point3F& lightPosition);
   U32 getElementCount() const { return U32(mElements.size()); }

 private:
   std::vector<LensFlareElement*> mElements;
};
