#pragma once
// The state shared by everything that draws a shape: what the instance being
// drawn publishes for its meshes (node transforms, detail, fade, how detail
// maps are laid on the texture units) and what the meshes keep while they
// switch GL material state primitive by primitive. One shape draws at a time.
#include <vector>

#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/types.h"

class TSMesh;
class TSMaterialList;

/// How detail maps are applied. The numbers share one range with the
/// environment-map methods (0..3) and the fog methods (8 on).
enum DetailMapMethod : S32
{
   NoDetailMap = 4,
   DetailMapSinglePass = 5,
   DetailMapFaded = 6,
   DetailMapTwoPass = 7,
};

enum : S32
{
   NoEnvironmentMap = 0,
   NoFog = 8,
};

struct ShapeRenderState
{
   enum : U32
   {
      NoMaterialWord = 0x10000000
   };

   // --- Written by the instance being drawn ---------------------------------------
   const MatrixF* nodeTransforms = nullptr;
   U32 nodeTransformCount = 0;
   S32 detailLevel = -1;
   F32 intraDetail = 1.0f;
   bool fading = false;
   F32 fadeValue = 1.0f;
   /// The node transform now pushed on the GL modelview stack.
   const MatrixF* pushedTransform = nullptr;
   S32 baseTextureUnit = 0;
   S32 detailMapMethod = NoDetailMap;
   S32 detailMapUnit = 0;
   F32 detailMapFade = 1.0f;
   S32 environmentMapMethod = NoEnvironmentMap;
   S32 fogMethod = NoFog;
   /// Told of every detail level an instance starts to draw, with the fade it
   /// draws at (tools and tests watching cross-fades); none by default.
   void (*detailDrawn)(S32 detail, F32 intraDetail, F32 fade) = nullptr;
   /// A scale applied to billboard meshes after they face the viewer.
   bool hasBillboardScale = false;
   Point3F billboardScale = Point3F(1, 1, 1);

   // --- Kept by the meshes while they draw -----------------------------------------
   U32 materialWord = NoMaterialWord;
   U32 materialFlags = 3;
   bool lightingWasOn = false;
   bool objectFading = false;
   F32 textureScale = 1.0f;
   F32 objectFade = 1.0f;
   F32 reflectionFactor = 1.0f;
   F32 spareFactor = 1.0f;
   F32 instanceFade = 1.0f;
   F32 alpha = 1.0f;
   /// Whether meshes lock their arrays (decided once per detail level).
   bool lockArrays = false;
   /// Material changes since the last material set-up (diagnostics and tests).
   U32 materialChanges = 0;

   // --- Scratch shared by every mesh ----------------------------------------------
   std::vector<Point3F> mergeVerts;
   std::vector<Point2F> mergeTVerts;
   std::vector<Point3F> mergeNorms;
};

extern ShapeRenderState gShapeRenderState;

/// The GL material state machine the meshes draw through.
namespace TSMeshRender
{
/// Brackets one detail level.
void setupMaterials();
void resetMaterials();
/// Switches GL to the material of a primitive's material word.
void setMaterial(U32 materialWord, TSMaterialList* materials);
/// Every material draws translucent with the visibility as an extra alpha.
void setObjectFade(F32 visibility);
void clearObjectFade();
/// Recomputes the alpha from its factors and gives GL the colour when it moved.
void updateAlpha(bool force = false);

/// The mesh's merge vertices and texture coordinates blended toward their
/// merge targets by t, the originals kept in the shared buffers; restore
/// puts them back.
void saveMergeAndBlend(TSMesh& mesh, F32 t);
void restoreMerge(TSMesh& mesh);

/// The second pass that lays detail maps over the meshes that use them.
void setupDetailMapPass();
void resetDetailMapPass();
void renderDetailMap(TSMesh& mesh, S32 frame, S32 matFrame, TSMaterialList* materials);

/// Fills the texturing fields of the render state: how a detail map of the
/// given strength is laid on the texture units a driver offers.
void chooseDetailMapMethod(bool useDetailMap, F32 fade, bool multitexture, bool combine, S32 textureUnits);

/// Whether the driver's multitexturing and texture-environment combining
/// may be used (present and not switched off by $pref::OpenGL::disableARBMultitexture
/// or $pref::OpenGL::disableEXTTexEnvCombine).
bool useMultitexture();
bool useTextureEnvCombine();
} // namespace TSMeshRender
