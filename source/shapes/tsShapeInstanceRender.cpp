// Drawing a shape instance: cross-fading two detail levels, publishing the
// instance in the shared render state, choosing how detail maps reach the
// texture units, placing each object at its node, billboard levels, and
// snapshots of the shape into bitmaps.
#include <algorithm>
#include <cmath>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "platformWin32/winWindow.h"
#include "shapes/tsBillboard.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsRenderState.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"

namespace
{
ShapeRenderState& rs() { return gShapeRenderState; }

/// Makes the object's node transform the one pushed on the modelview stack.
void placeAt(S32 node)
{
   // Consecutive objects on the same node share one push, because the pointer last pushed is
   // remembered and compared. At most one matrix is ever on the stack, so each loop over objects
   // must start with pushedTransform null and end with popPlacement.
   ShapeRenderState& s = rs();
   // A node of -1, an index past the published count or a missing array all give null, which draws
   // in the caller's modelview matrix.
   const MatrixF* transform =
       node >= 0 && s.nodeTransforms && U32(node) < s.nodeTransformCount ? &s.nodeTransforms[node] : nullptr;
   if (transform == s.pushedTransform)
      return;
   if (s.pushedTransform)
      glPopMatrix();
   if (transform)
   {
      glPushMatrix();
      dgl::multTransform(*transform);
   }
   s.pushedTransform = transform;
}

/// Calls f on the mesh of every object of a detail level's sub-shape.
template <class F> void forEachDetailMesh(const TSShape* shape, S32 detail, F f)
{
   if (!shape || detail < 0 || U32(detail) >= shape->details.size())
      return;
   const ShapeDetail& level = shape->details[detail];
   if (level.subShapeNum < 0 || U32(level.subShapeNum) >= shape->subShapeFirstObject.size())
      return;
   const S32 first = shape->subShapeFirstObject[level.subShapeNum];
   const S32 count = shape->subShapeNumObjects[level.subShapeNum];
   // The second limit keeps a range that runs past the object list from reading beyond it.
   for (S32 k = first; k < first + count && k < S32(shape->objects.size()); k++)
   {
      const ShapeObject& object = shape->objects[k];
      // An object's meshes lie in a row, one per object detail: with startMeshIndex 10, object
      // detail 2 is slot 12. An object with fewer details than that has no mesh here and is passed
      // over.
      const S32 slot = object.startMeshIndex + level.objectDetailNum;
      if (level.objectDetailNum < object.numMeshes && slot >= 0 && U32(slot) < shape->meshes.size() &&
          shape->meshes[slot])
         f(*shape->meshes[slot]);
   }
}

// Takes off the matrix the last placed object left on the stack. Without it the modelview stack
// would grow by one with each pass.
void popPlacement()
{
   if (rs().pushedTransform)
      glPopMatrix();
   rs().pushedTransform = nullptr;
}
} // namespace

//------------------------------------------------------------------------------
// Object records

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   // An object at 0.01 or less is not drawn at all, and one above 0.99 is drawn without the fade
   // setup. Only values between go through setObjectFade, which is undone at once so that the next
   // object starts unfaded.
   if (visible <= 0.01f || !mesh)
      return;
   placeAt(nodeIndex);
   if (visible > 0.99f)
      mesh->render(frame, matFrame, materials);
   else
   {
      TSMeshRender::setObjectFade(visible);
      mesh->render(frame, matFrame, materials);
      TSMeshRender::clearObjectFade();
   }
}

// Draws only meshes that carry the detail map bit, under the same lower visibility limit as
// render. No object fade is set here.
void TSShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(objectDetail);
   if (visible <= 0.01f || !mesh || !(mesh->meshType & TSShapeInstance::MeshHasDetailMap))
      return;
   placeAt(nodeIndex);
   TSMeshRender::renderDetailMap(*mesh, frame, matFrame, materials);
}

//------------------------------------------------------------------------------
// Drawing

void TSShapeInstance::renderCurrent()
{
   const S32 d = mCurrentDetailLevel;
   if (d < 0 || !mShape || U32(d) >= mShape->details.size())
      return;
   PROFILE_SCOPE(TSShapeInstanceRender);
   GLMetrics::bucket = 3;

   const F32 i = mCurrentIntraDetailLevel;
   // A level without stored fade values gets 0 and -1, so any intra detail from 0 up lies above
   // their sum and the level is drawn alone.
   const F32 aIn = d < S32(mShape->alphaIn.size()) ? mShape->alphaIn[d] : 0.0f;
   const F32 aOut = d < S32(mShape->alphaOut.size()) ? mShape->alphaOut[d] : -1.0f;
   const F32 saved = mAlphaAlways ? mAlphaAlwaysValue : 1.0f;
   // The next level takes part in a fade only when its size is positive. Without such a level the
   // current one still fades out, over nothing.
   const bool nextDrawable = U32(d + 1) < mShape->details.size() && mShape->details[d + 1].size > 0.0f;

   // With aIn 0.2 and aOut 0.3, an intra detail of 0.6 draws this level alone. At 0.4 the next
   // level comes first at (0.5 - 0.4) / 0.2 = 0.5 and this one then at full strength. At 0.15 the
   // next level is full and this one is at 0.15 / 0.3 = 0.5. The middle case needs aIn above 0, so
   // its division is never by zero.
   if (i > aIn + aOut)
      renderDetail(d, i);
   else if (i > aOut)
   {
      // Fading the next level in over the current one.
      if (nextDrawable)
      {
         setFadeAlpha(saved * (aIn + aOut - i) / aIn);
         renderDetail(d + 1, 0.0f);
      }
      setFadeAlpha(saved);
      renderDetail(d, i);
   }
   else
   {
      // Fading the current level out over the next one. At the very end of a
      // range of length 0 the current level is gone.
      if (nextDrawable)
         renderDetail(d + 1, 0.0f);
      setFadeAlpha(aOut > 0.0f ? saved * i / aOut : 0.0f);
      renderDetail(d, i);
      // The instance's own fade scaled the cross-fade and is put back here, so that the next draw
      // does not start from the blended value.
      setFadeAlpha(saved);
   }
   GLMetrics::bucket = 0;
}

void TSShapeInstance::renderDetail(S32 detail, F32 intraDetail)
{
   if (detail < 0 || !mShape || U32(detail) >= mShape->details.size())
      return;
   const ShapeDetail& level = mShape->details[detail];
   const S32 subShape = level.subShapeNum, objectDetail = level.objectDetailNum;

   setRenderStatics(detail, intraDetail);
   {
      PROFILE_SCOPE(TSShapeInstanceRenderBillboards);
      // A negative sub-shape marks a billboard level: it has no objects or nodes, just one
      // BillboardDetail under the same index, which may be null.
      if (subShape < 0)
      {
         BillboardDetail* billboard =
             U32(detail) < mShape->billboardDetails.size() ? mShape->billboardDetails[detail] : nullptr;
         if (billboard)
            billboard->render(mAlphaAlways ? mAlphaAlwaysValue : 1.0f);
         return;
      }
   }
   if (U32(subShape) >= mShape->subShapeFirstObject.size())
   {
      clearRenderStatics();
      return;
   }
   {
      PROFILE_SCOPE(TSShapeInstanceMaterials);
      // Each animated material slot shows its current frame.
      for (const IflMaterialInstance& ifl : mIflMaterialInstances)
         if (mMaterialList && ifl.frame >= 0)
            mMaterialList->remap(U32(ifl.iflMaterial->materialSlot), U32(ifl.iflMaterial->firstFrame + ifl.frame));
      // This has to come before the objects are drawn, since the detail map method also decides
      // whether the second pass below runs.
      chooseTexturing(detail, intraDetail);
      TSMeshRender::setupMaterials();
   }

   // Nothing of this draw is on the stack yet. A pointer left from earlier could match a node's
   // transform and make placeAt skip the push.
   rs().pushedTransform = nullptr;
   const S32 first = mShape->subShapeFirstObject[subShape];
   const S32 count = mShape->subShapeNumObjects[subShape];
   for (S32 k = first; k < first + count && k < S32(mMeshObjects.size()); k++)
      mMeshObjects[k].render(objectDetail, mMaterialList);
   popPlacement();

   TSMeshRender::resetMaterials();
   // The second pass reads the detail level and the node transforms from the render state, so it
   // must run before clearRenderStatics.
   if (rs().detailMapMethod == DetailMapTwoPass)
      renderDetailMapPass();
   TSMeshRender::resetMaterials();
   clearRenderStatics();
}

void TSShapeInstance::renderDetailMapPass()
{
   // The level comes from the render state and not from the instance's current level, because a
   // cross-fade also draws the level after the current one.
   const S32 detail = rs().detailLevel;
   if (detail < 0 || U32(detail) >= mShape->details.size())
      return;
   const ShapeDetail& level = mShape->details[detail];
   if (level.subShapeNum < 0 || U32(level.subShapeNum) >= mShape->subShapeFirstObject.size())
      return;
   TSMeshRender::setupDetailMapPass();
   rs().pushedTransform = nullptr;
   const S32 first = mShape->subShapeFirstObject[level.subShapeNum];
   const S32 count = mShape->subShapeNumObjects[level.subShapeNum];
   for (S32 k = first; k < first + count && k < S32(mMeshObjects.size()); k++)
      mMeshObjects[k].renderDetailMap(level.objectDetailNum, mMaterialList);
   popPlacement();
   TSMeshRender::resetDetailMapPass();
}

//------------------------------------------------------------------------------
// The render state

void TSShapeInstance::setRenderStatics(S32 detail, F32 intraDetail)
{
   ShapeRenderState& s = rs();
   // The state points into the instance's own array, so that array must not be resized between
   // here and clearRenderStatics.
   s.nodeTransforms = mNodeTransforms.empty() ? nullptr : mNodeTransforms.data();
   s.nodeTransformCount = U32(mNodeTransforms.size());
   s.detailLevel = detail;
   s.intraDetail = intraDetail;
   s.fading = mAlphaAlways;
   s.fadeValue = mAlphaAlways ? mAlphaAlwaysValue : 1.0f;
   if (s.detailDrawn)
      s.detailDrawn(detail, intraDetail, s.fadeValue);

   // A negative size counts as 0; cast directly, -1 would become a huge size_t. The shared buffers
   // only grow, so drawing a smaller shape next allocates nothing.
   const size_t merge = size_t(std::max(mShape->mMergeBufferSize, 0));
   if (s.mergeVerts.size() < merge)
      s.mergeVerts.resize(merge);
   if (s.mergeTVerts.size() < merge)
      s.mergeTVerts.resize(merge);
   forEachDetailMesh(mShape, detail, [&](TSMesh& mesh) { TSMeshRender::saveMergeAndBlend(mesh, intraDetail); });
}

void TSShapeInstance::clearRenderStatics()
{
   // Undoes saveMergeAndBlend on the same meshes, found through the level stored by
   // setRenderStatics. The two calls must therefore pair up before another level is published.
   forEachDetailMesh(mShape, rs().detailLevel, [](TSMesh& mesh) { TSMeshRender::restoreMerge(mesh); });
   rs().nodeTransforms = nullptr;
   rs().nodeTransformCount = 0;
}

void TSShapeInstance::chooseTexturing(S32 detail, F32 intraDetail)
{
   // The limit is -1 for a shape without detail maps, which makes this false for every level.
   const bool useDetailMap = mMaxDetailMapDL >= detail;
   // Levels before the last detail-mapped one show the map in full. On the last one it fades over
   // the lower half of the range: intra detail 0.25 gives 0.5, and 0 gives none.
   const F32 fade = detail < mMaxDetailMapDL || intraDetail > 0.5f ? 1.0f : 2.0f * intraDetail;
   const bool multitexture = TSMeshRender::useMultitexture();
   GLint units = 1;
   if (multitexture)
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
   TSMeshRender::chooseDetailMapMethod(useDetailMap, fade, multitexture,
                                       multitexture && TSMeshRender::useTextureEnvCombine(), units);
}

//------------------------------------------------------------------------------
// Snapshots

GBitmap* TSShapeInstance::renderToBitmap(U32 width, U32 height, bool mip, MatrixF& camera, S32 detail, F32 intraDetail,
                                         bool highQuality)
{
   // The chosen level stays selected after the call.
   selectDetailLevel(detail, intraDetail);
   animateCurrentDetail();
   return snapshot(width, height, mip, camera, highQuality);
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mip, MatrixF& camera, bool highQuality)
{
   const WindowExtent window = Platform::windowExtent();
   if (window.width <= 0 || window.height <= 0 || !width || !height || !mShape || mShape->radius <= 0.0f)
      return nullptr;
   const S32 w = S32(width), h = S32(height);
   // With high quality each pixel is averaged from 2 by 2 samples, but only if the doubled image
   // fits the window it is read from: 128 by 128 in an 800 by 600 window is drawn at 256 by 256.
   const S32 s = highQuality && 2 * w <= window.width && 2 * h <= window.height ? 2 : 1;
   const S32 sw = w * s, sh = h * s;

   GLfloat clearColour[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
   const S32 left = window.width / 2 - sw / 2, bottom = window.height / 2 - sh / 2;
   dgl::applyViewport(RectI(left, window.height - bottom - sh, sw, sh));
   const F32 r = mShape->radius;
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   dgl::setFrustumPlanes(-r, r, -r, r, 1.0, 20.0 * r, true);
   glMatrixMode(GL_MODELVIEW);
   Point3F forward;
   camera.getColumn(1, &forward);
   // The eye sits ten radii in front of the centre, so the shape spans about 9r to 11r, well
   // before the far plane at 20r. The inverse then turns the placement into a view matrix, in the
   // caller's own variable.
   camera.setPosition(mShape->center - forward * (10.0f * r));
   camera.inverse();
   dgl::loadTransform(camera);

   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);

   // The shape over black and over white: what differs is what lets the
   // background through.
   const auto take = [&](F32 background)
   {
      glClearColor(background, background, background, background);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      renderDetail(mCurrentDetailLevel, mCurrentIntraDetailLevel);
      GBitmap* bmp = new GBitmap(U32(sw), U32(sh), false, GBitmap::RGB);
      // Rows of three-byte pixels are packed without padding. At the default alignment of 4, a row
      // of 5 pixels would take 16 bytes instead of 15.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(left, bottom, sw, sh, GL_RGB, GL_UNSIGNED_BYTE, bmp->getBits());
      return bmp;
   };
   GBitmap* overBlack = take(0.0f);
   GBitmap* overWhite = take(1.0f);
   glDisable(GL_DEPTH_TEST);
   glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

   GBitmap* result = new GBitmap(width, height, mip, GBitmap::RGBA);
   const U8* b = overBlack->getBits();
   const U8* a = overWhite->getBits();
   // An opaque pixel is equal in both images and gives 765; an untouched one gives 0 - 765 + 765 =
   // 0. Channels of 20 over black and 148 over white give 60 - 444 + 765 = 381, about half
   // covered.
   const auto coverage = [&](S32 index)
   { return S32(b[index]) + b[index + 1] + b[index + 2] - (S32(a[index]) + a[index + 1] + a[index + 2]) + 765; };
   const auto toByte = [](F32 v) { return U8(std::clamp(v, 0.0f, 255.0f)); };
   U8* out = result->getBits();
   for (S32 y = 0; y < h; y++)
      for (S32 x = 0; x < w; x++, out += 4)
      {
         if (s == 1)
         {
            const S32 at = (y * sw + x) * 3;
            const S32 c = coverage(at);
            if (c <= 0)
            {
               out[0] = out[1] = out[2] = out[3] = 0;
               continue;
            }
            // The colour over black is already darkened by the coverage, so dividing by it
            // restores the full colour: 60 at half coverage becomes 120.
            const F32 u = F32(c) / 765.0f;
            out[0] = toByte(b[at] / u);
            out[1] = toByte(b[at + 1] / u);
            out[2] = toByte(b[at + 2] / u);
            out[3] = U8(std::min(c / 3, 255));
            continue;
         }
         F32 summedCoverage = 0.0f;
         S32 sumC = 0, covered = 0;
         F32 sum[3] = {0, 0, 0};
         for (S32 j = 0; j < s; j++)
            for (S32 i = 0; i < s; i++)
            {
               const S32 at = ((y * s + j) * sw + x * s + i) * 3;
               const S32 c = std::max(coverage(at), 0);
               summedCoverage += F32(c) / 765.0f;
               sumC += c;
               if (!c)
                  continue;
               covered++;
               for (S32 k = 0; k < 3; k++)
                  sum[k] += b[at + k];
            }
         // Dividing by the summed coverage keeps empty samples from darkening edges: two opaque
         // samples of 200 and two empty ones give 400 / 2 = 200. Alpha is averaged over the
         // covered samples only, here 1530 / 6 = 255.
         for (S32 k = 0; k < 3; k++)
            out[k] = summedCoverage > 0.01f ? toByte(sum[k] / summedCoverage) : 0;
         out[3] = covered ? U8(std::min(sumC / (3 * covered), 255)) : 0;
      }
   delete overBlack;
   delete overWhite;
   if (mip)
      result->extrudeMipLevels();
   // The caller owns the bitmap.
   return result;
}
