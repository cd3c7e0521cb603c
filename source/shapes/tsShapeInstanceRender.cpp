// Drawing of shape instances: detail selection and cross-fading, the shared
// render state, texturing choices, per-object drawing and snapshots.
#include "shapes/tsShapeInstance.h"

void TSShapeInstance::renderCurrent() {}

void TSShapeInstance::renderDetail(S32 detailLevel, F32 intraDetail)
{
   (void)detailLevel;
   (void)intraDetail;
}

void TSShapeInstance::setRenderStatics(S32 detailLevel, F32 intraDetail)
{
   (void)detailLevel;
   (void)intraDetail;
}

void TSShapeInstance::clearRenderStatics() {}

void TSShapeInstance::chooseTexturing(S32 detailLevel, F32 intraDetail)
{
   (void)detailLevel;
   (void)intraDetail;
}

void TSShapeInstance::renderDetailMapPass() {}

GBitmap* TSShapeInstance::renderToBitmap(U32 width, U32 height, bool mip, MatrixF& camera, S32 detailLevel,
                                         F32 intraDetail, bool highQuality)
{
   (void)width;
   (void)height;
   (void)mip;
   (void)camera;
   (void)detailLevel;
   (void)intraDetail;
   (void)highQuality;
   return nullptr;
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mip, MatrixF& camera, bool highQuality)
{
   (void)width;
   (void)height;
   (void)mip;
   (void)camera;
   (void)highQuality;
   return nullptr;
}

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, TSMaterialList* materials)
{
   (void)objectDetail;
   (void)materials;
}

void TSShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, TSMaterialList* materials)
{
   (void)objectDetail;
   (void)materials;
}
