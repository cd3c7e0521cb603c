/*
 * Sets up and keeps the state that each drawn copy of a shape has for itself: node transforms,
 * mesh objects, dirty flags, detail choice, fade and trigger bits. Both constructors go through
 * prepareInstance, which sizes this state from the shape's tables, assigns materials before the
 * steps that read them, and poses each sub-shape. Mesh objects point into the shape's arrays, so
 * the shape must outlive the instance and those arrays must not be reallocated meanwhile. The
 * material list is borrowed until makeOwnMaterialList copies it, and mOwnMaterialList decides
 * whether the instance deletes it.
 */
#include "shapes/tsShapeInstance.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "platform/platform.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsMesh.h"

namespace
{
// Held textures of the texture manager: shapes keep theirs while loaded.
constexpr U32 HeldTextureType = 4;
// The names tried run from "Collision-1" to "Collision-16".
constexpr S32 CollisionDetailCount = 16;

/// The object range of a detail level's sub-shape; false for a billboard level.
bool detailObjects(const TSShape& shape, const ShapeDetail& detail, S32& first, S32& end)
{
   const S32 ss = detail.subShapeNum;
   if (ss < 0 || U32(ss) >= shape.subShapeFirstObject.size())
      return false;
   // The clamps keep the range inside the object table: with 10 objects, a first of 8 and a count
   // of 5 give an end of 10, and a negative count gives an empty range.
   first = std::clamp(shape.subShapeFirstObject[ss], 0, S32(shape.objects.size()));
   end = std::clamp(first + shape.subShapeNumObjects[ss], first, S32(shape.objects.size()));
   return true;
}
} // namespace

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials) : hShape(shape)
{
   mShape = hShape.getObject();
   prepareInstance(loadMaterials);
}

// hShape stays empty here, so the caller must keep the shape alive.
TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials) : mShape(shape) { prepareInstance(loadMaterials); }

TSShapeInstance::~TSShapeInstance()
{
   // removeThread has to take the entry out of the list, or this loop would not end. The hold on
   // the shape is dropped last, so it is still there while threads are removed.
   while (!mThreadList.empty())
      removeThread(mThreadList.back());
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = nullptr;
   mOwnMaterialList = false;
   hShape.unlock();
}

const char* TSShapeInstance::getShapeFolder() const
{
   const char* path = hShape.getFilePath();
   return path ? path : "";
}

// objectDetail counts from the object's own first mesh. Null also comes back for an empty mesh
// slot, so callers must test the result.
TSMesh* TSShapeInstance::MeshObjectInstance::getMesh(S32 objectDetail) const
{
   if (!meshList || !object || objectDetail < 0 || objectDetail >= object->numMeshes)
      return nullptr;
   return meshList[objectDetail];
}

// Meant for a new instance: the material pointer is reset without freeing what it held.
void TSShapeInstance::prepareInstance(bool loadMaterials)
{
   mCurrentDetailLevel = 0;
   mCurrentIntraDetailLevel = 1.0f;
   mAlphaAlways = false;
   mAlphaAlwaysValue = 1.0f;
   mTriggerStates = 0;
   mMaterialList = nullptr;
   mOwnMaterialList = false;
   mScaleCurrentlyAnimated = false;
   mTransitionRotationNodes.clearAll();
   mTransitionTranslationNodes.clearAll();
   mTransitionScaleNodes.clearAll();
   mThreadList.clear();
   mTransitionThreads.clear();
   mMaxDetailMapDL = -1;
   if (!mShape)
      return;

   if (loadMaterials)
      assignMaterialList(mShape->materialList);

   mNodeTransforms.assign(mShape->nodes.size(), MatrixF(true));

   mMeshObjects.clear();
   mMeshObjects.resize(mShape->objects.size());
   for (U32 i = 0; i < mShape->objects.size(); i++)
   {
      const ShapeObject& object = mShape->objects[i];
      MeshObjectInstance& instance = mMeshObjects[i];
      instance.nodeIndex = object.nodeIndex;
      // An object with startMeshIndex 12 and numMeshes 3 sees mesh slots 12 to 14 as its details 0
      // to 2.
      instance.meshList = object.numMeshes > 0 ? &mShape->meshes[object.startMeshIndex] : nullptr;
      instance.object = &object;
   }

   mIflMaterialInstances.clear();
   if (loadMaterials)
      for (const ShapeIflMaterial& ifl : mShape->iflMaterials)
         mIflMaterialInstances.push_back({&ifl, -1});

   if (loadMaterials)
      markDetailMappedMeshes();

   // There is one word of flags per sub-shape, not per detail level.
   mDirtyFlags.assign(mShape->subShapeFirstNode.size(), 0);

   // Pose every detail once, so that a level drawn before any animation shows
   // the default pose.
   markDirty(AllDirtyMask);
   for (U32 i = 0; i < mShape->details.size(); i++)
   {
      const S32 ss = mShape->details[i].subShapeNum;
      // Details can share a sub-shape: the first one poses it and clears its flags, and the others
      // are passed over here. Levels with a negative subShapeNum have no flags to look up.
      if (ss < 0 || U32(ss) >= mDirtyFlags.size() || !(mDirtyFlags[ss] & TransformDirty))
         continue;
      animateDetail(S32(i));
      mDirtyFlags[ss] = 0;
   }

   // The shape is handed this instance, so the call waits until materials and default pose are in
   // place.
   if (loadMaterials)
      mShape->createBillboardDetails(this);

   checkCollisionDetails();
}

void TSShapeInstance::markDetailMappedMeshes()
{
   if (!mMaterialList)
      return;
   for (U32 dl = 0; dl < mShape->details.size(); dl++)
   {
      const ShapeDetail& detail = mShape->details[dl];
      S32 first, end;
      if (!detailObjects(*mShape, detail, first, end))
         continue;
      for (S32 i = first; i < end; i++)
      {
         TSMesh* mesh = mMeshObjects[i].getMesh(detail.objectDetailNum);
         if (!mesh)
            continue;
         for (const MeshPrimitive& primitive : mesh->primitives)
         {
            // Tested before the index is masked, because a primitive without a material has no
            // list entry to look up.
            if (primitive.matIndex & MeshPrimitive::NoMaterial)
               continue;
            if (mMaterialList->getDetailMap(primitive.matIndex & MeshPrimitive::MaterialMask) < 0)
               continue;
            // The mark goes into the shape's mesh and is therefore seen by its other instances,
            // while mMaxDetailMapDL belongs to this instance and ends as the highest such level.
            mesh->meshType |= MeshHasDetailMap;
            mMaxDetailMapDL = std::max(mMaxDetailMapDL, S32(dl));
         }
      }
   }
}

// Only reports badly named collision meshes; neither shape nor instance is changed.
void TSShapeInstance::checkCollisionDetails()
{
   for (S32 n = 1; n <= CollisionDetailCount; n++)
   {
      const std::string name = "Collision-" + std::to_string(n);
      const S32 nameIndex = mShape->findName(name.c_str());
      const S32 dl = nameIndex < 0 ? -1 : mShape->findDetail(nameIndex);
      if (dl < 0)
         continue;
      const ShapeDetail& detail = mShape->details[dl];
      S32 first, end;
      if (!detailObjects(*mShape, detail, first, end))
         continue;
      for (S32 i = first; i < end; i++)
      {
         const ShapeObject& object = mShape->objects[i];
         // The object has no mesh at this level: with numMeshes 2 its details are 0 and 1, so an
         // objectDetailNum of 2 is passed over.
         if (object.numMeshes <= detail.objectDetailNum)
            continue;
         const char* objectName = mShape->getName(object.nameIndex);
         // Only the first three letters are compared, so "LOS" stands for "LOSCol".
         if (platformStrnicmp(objectName, "Col", 3) != 0 && platformStrnicmp(objectName, "LOSCol", 3) != 0)
            Con::printError("%s.dts - Collision mesh names should start with Col or LOSCol, encountered '%s' in "
                            "detail level %d",
                            getShapeFolder(), objectName, dl);
      }
   }
}

void TSShapeInstance::assignMaterialList(TSMaterialList* list)
{
   // The old copy is deleted first, so the list passed in must not be that same copy.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   mOwnMaterialList = false;
   if (!list)
      return;
   // IFL materials belong to the shape, so their files are read only when its own list is
   // assigned, and before the textures are loaded.
   if (mShape && list == mShape->materialList)
      mShape->loadIflFiles(getShapeFolder());
   list->setTextureType(HeldTextureType);
   list->setClampToEdge(true);
   list->loadAllTextures(getShapeFolder());
}

void TSShapeInstance::makeOwnMaterialList()
{
   if (mOwnMaterialList || !mMaterialList)
      return;
   // From here on the instance works with its copy instead of the shared list; a second call keeps
   // the first copy.
   mMaterialList = new TSMaterialList(*mMaterialList);
   mOwnMaterialList = true;
}

void TSShapeInstance::selectDetailLevel(S32 detailLevel, F32 intraDetail)
{
   mCurrentDetailLevel = detailLevel;
   // Only the intra-detail value is limited, so 1.5 becomes 1 and -0.25 becomes 0; the level is
   // stored as given.
   mCurrentIntraDetailLevel = intraDetail > 1.0f ? 1.0f : (intraDetail < 0.0f ? 0.0f : intraDetail);
}

S32 TSShapeInstance::countDetailLevels() const { return mShape ? S32(mShape->details.size()) : 0; }

void TSShapeInstance::setFadeAlpha(F32 alpha)
{
   mAlphaAlwaysValue = alpha;
   // The float is widened and compared with the double 0.99, so an alpha of
   // 0.99f (just above it) leaves the fade off.
   mAlphaAlways = F64(alpha) < 0.99;
}

bool TSShapeInstance::triggerState(U32 stateNum, bool clearState)
{
   // States count from 1: state 1 is bit 0 and state 32 is bit 31. The mask keeps the shift within
   // the word, so 0 lands on bit 31 and 33 on bit 0.
   const U32 bit = 1u << ((stateNum - 1) & 31);
   const bool set = (mTriggerStates & bit) != 0;
   // The bit is read before it is cleared, so a caller that clears sees each setting once.
   if (clearState)
      mTriggerStates &= ~bit;
   return set;
}

// Takes bits, not state numbers: state 3 is mask 0x4.
void TSShapeInstance::setTriggerBits(U32 mask, bool on)
{
   if (on)
      mTriggerStates |= mask;
   else
      mTriggerStates &= ~mask;
}

// Adds to the flags of every sub-shape and keeps those already set: 0x04 marked with 0x03 becomes
// 0x07.
void TSShapeInstance::markDirty(U32 mask)
{
   for (U32& flags : mDirtyFlags)
      flags |= mask;
}

void TSShapeInstance::clearDirty(U32 mask)
{
   for (U32& flags : mDirtyFlags)
      flags &= ~mask;
}
