#pragma once
// The script object that maps material names to extra properties (a detail
// texture, an environment map with its reflectance, a sound type and two
// colours), filled by "addMaterialMapping".
#include <vector>

#include "math/mColor.h"
#include "sim/simObject.h"

class MaterialPropertyMap : public SimObject
{
 public:
   typedef SimObject Parent;

   struct MapEntry
   {
      StringTableEntry name = nullptr;
      StringTableEntry detailMap = nullptr;
      StringTableEntry environMap = nullptr;
      U32 reserved1 = 0;
      U32 reserved2 = 0;
      F32 environReflectance = 0.0f;
      S32 sound = -1;
      ColorF color1 = ColorF(0, 0, 0, 1);
      ColorF color2 = ColorF(0, 0, 0, 1);
   };

   MaterialPropertyMap();

   /// The entry of the name (compared without regard to case), or null.
   const MapEntry* getMapEntry(const char* name) const;
   const MapEntry* getMapEntryFromIndex(S32 index) const;
   S32 getIndexFromName(const char* name) const;
   /// argv[0] is the material name, the rest are "detail:", "environment:",
   /// "color:" and "sound:" parameters.
   bool addMapping(S32 argc, const char** argv);

   DECLARE_CONOBJECT(MaterialPropertyMap);

 private:
   std::vector<MapEntry> mEntries;
};
