#pragma once
// A shape's materials: the graphics layer's names and textures, with the
// flags, auxiliary map indices, detail scales and reflection amounts a shape
// needs for each.
#include "core/tVector.h"
#include "dgl/materialList.h"

class TSMaterialList : public MaterialList
{
 public:
   enum
   {
      S_Wrap = 0x1,
      T_Wrap = 0x2,
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMap_ZeroBorder = 0x100,
      IflMaterial = 0x8000000,
      IflFrame = 0x10000000,
      DetailMapOnly = 0x20000000,
      BumpMapOnly = 0x40000000,
      ReflectanceMapOnly = 0x80000000,
      AuxiliaryMap = DetailMapOnly | BumpMapOnly | ReflectanceMapOnly
   };

   TSMaterialList() = default;
   TSMaterialList(const TSMaterialList& other);
   ~TSMaterialList() override;

   bool loadMaterial(U32 index, const char* folder) override;
   void free() override;

   /// Reads the list as stored at the end of a shape file of the current read version.
   bool read(Stream& stream);

   U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
   void setFlags(U32 index, U32 flags)
   {
      if (index < mFlags.size())
         mFlags[index] = flags;
   }
   S32 getReflectionMap(U32 index) const { return index < mReflectanceMaps.size() ? mReflectanceMaps[index] : -1; }
   S32 getBumpMap(U32 index) const { return index < mBumpMaps.size() ? mBumpMaps[index] : -1; }
   S32 getDetailMap(U32 index) const { return index < mDetailMaps.size() ? mDetailMaps[index] : -1; }
   F32 getDetailScale(U32 index) const { return index < mDetailScales.size() ? mDetailScales[index] : 1.0f; }
   F32 getReflectionAmount(U32 index) const
   {
      return index < mReflectionAmounts.size() ? mReflectionAmounts[index] : 1.0f;
   }

   /// Appends a material; a reflectance map of -1 becomes the new material's own index.
   U32 push_back(const char* name, U32 flags, S32 reflectanceMap = -1, S32 bumpMap = -1, S32 detailMap = -1,
                 F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);
   /// The target slot shows the source's texture and name (an IFL frame in its placeholder).
   void remap(U32 toIndex, U32 fromIndex);

 private:
   Vector<U32> mFlags;
   Vector<S32> mReflectanceMaps;
   Vector<S32> mBumpMaps;
   Vector<S32> mDetailMaps;
   Vector<F32> mDetailScales;
   Vector<F32> mReflectionAmounts;
};
