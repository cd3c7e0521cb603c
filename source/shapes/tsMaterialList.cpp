/*
 * Keeps flags, map indices, detail scales and reflection amounts in arrays parallel to the base
 * list's names and textures, so one index means the same material in each. read() fills the arrays
 * from a stream and push_back() adds one entry to each. remap() makes a slot point at another
 * slot's texture and name. Because such a name still belongs to its source slot, the IflMaterial
 * flag decides in free() and remap() whether a name may be deleted.
 */
#include "shapes/tsMaterialList.h"

#include <cstring>

#include "core/stream.h"
#include "platform/platform.h"
#include "shapes/tsShape.h"

TSMaterialList::TSMaterialList(const TSMaterialList& other)
    : MaterialList(other), mFlags(other.mFlags), mReflectanceMaps(other.mReflectanceMaps), mBumpMaps(other.mBumpMaps),
      mDetailMaps(other.mDetailMaps), mDetailScales(other.mDetailScales), mReflectionAmounts(other.mReflectionAmounts)
{
}

// Borrowed names have to be dropped while mFlags still exists, which is no longer so once the base
// destructor runs.
TSMaterialList::~TSMaterialList() { TSMaterialList::free(); }

bool TSMaterialList::loadMaterial(U32 index, const char* folder)
{
   // NoMipMap wins when both mipmap flags are set. The type is set first so that it is in place
   // when the base class loads the texture.
   const U32 flags = getFlags(index);
   if (flags & NoMipMap)
      setTextureType(TexBitmap);
   else if (flags & MipMap_ZeroBorder)
      setTextureType(TexClearedBorders);
   else
      setTextureType(TexHeld);
   return MaterialList::loadMaterial(index, folder);
}

void TSMaterialList::free()
{
   // Placeholder slots may show an IFL frame's name, which belongs to the
   // frame's own slot: drop the pointer without freeing it.
   for (U32 i = 0; i < mFlags.size() && i < materialNames.size(); i++)
      if (mFlags[i] & IflMaterial)
         materialNames[i] = nullptr;
   mFlags.clear();
   mReflectanceMaps.clear();
   mBumpMaps.clear();
   mDetailMaps.clear();
   mDetailScales.clear();
   mReflectionAmounts.clear();
   MaterialList::free();
}

U32 TSMaterialList::push_back(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                              F32 detailScale, F32 reflectionAmount)
{
   const U32 index = addMaterial(name);
   mFlags.push_back(flags);
   mReflectanceMaps.push_back(reflectanceMap == -1 ? S32(index) : reflectanceMap);
   mBumpMaps.push_back(bumpMap);
   mDetailMaps.push_back(detailMap);
   mDetailScales.push_back(detailScale);
   mReflectionAmounts.push_back(reflectionAmount);
   return index;
}

void TSMaterialList::remap(U32 toIndex, U32 fromIndex)
{
   if (toIndex >= getMaterialCount() || fromIndex >= getMaterialCount())
      return;
   // The placeholder's own name was dropped when the list was read; the slot
   // borrows the frame's name (free() leaves borrowed names alone).
   if (!(getFlags(toIndex) & IflMaterial))
   {
      delete[] materialNames[toIndex];
      materialNames[toIndex] = nullptr;
   }
   materials[toIndex] = materials[fromIndex];
   materialNames[toIndex] = materialNames[fromIndex];
}

// TSShape::smReadVersion must already hold the file's version, since it decides which arrays are
// stored and which get defaults.
bool TSMaterialList::read(Stream& stream)
{
   if (!MaterialList::read(stream))
      return false;
   const S32 version = TSShape::smReadVersion;
   const U32 n = getMaterialCount();
   mFlags.setSize(n);
   mReflectanceMaps.setSize(n);
   mBumpMaps.setSize(n);
   mDetailMaps.setSize(n);
   mDetailScales.setSize(n);
   mReflectionAmounts.setSize(n);

   for (U32 i = 0; i < n; i++)
      if (version >= 2)
         stream.read(&mFlags[i]);
      else
         mFlags[i] = S_Wrap | T_Wrap;

   // The three maps are stored as whole arrays one after another, not interleaved by material, so
   // these loops cannot be merged.
   if (version >= 5)
   {
      for (U32 i = 0; i < n; i++)
         stream.read(&mReflectanceMaps[i]);
      for (U32 i = 0; i < n; i++)
         stream.read(&mBumpMaps[i]);
      for (U32 i = 0; i < n; i++)
         stream.read(&mDetailMaps[i]);
   }
   else
      for (U32 i = 0; i < n; i++)
      {
         mReflectanceMaps[i] = S32(i);
         mBumpMaps[i] = -1;
         mDetailMaps[i] = -1;
      }

   for (U32 i = 0; i < n; i++)
      if (version >= 12)
         stream.read(&mDetailScales[i]);
      else
         mDetailScales[i] = 1.0f;

   for (U32 i = 0; i < n; i++)
      if (version >= 21)
         stream.read(&mReflectionAmounts[i]);
      else
         mReflectionAmounts[i] = 1.0f;

   // Translucent materials of these versions are barred from environment mapping here: flags of
   // 0x5 become 0x45.
   if (version < 16)
      for (U32 i = 0; i < n; i++)
         if (mFlags[i] & Translucent)
            mFlags[i] |= NeverEnvMap;

   for (U32 i = 0; i < n; i++)
   {
      bool dropName = (mFlags[i] & IflMaterial) != 0;
      if (!dropName && version < 6 && materialNames[i])
      {
         const char* dot = std::strrchr(materialNames[i], '.');
         dropName = dot && platformStricmp(dot, ".ifl") == 0;
      }
      if (dropName)
      {
         delete[] materialNames[i];
         materialNames[i] = nullptr;
      }
   }
   // Single reads are not checked above; a failure in any of them is expected to show in the
   // stream's status here.
   return stream.getStatus() == Stream::StreamOk;
}
