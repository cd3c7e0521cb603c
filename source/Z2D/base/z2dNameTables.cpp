/*
 * Translates between the names that scripts and fields use and the numbers the engine stores. Each
 * array of value and label pairs is wrapped in an EnumTable, and the two lookup functions search
 * whichever table they are given. The inline wrappers in the header choose the table and the
 * result for an unknown name.
 */
#include "Z2D/base/z2dNameTables.h"

#include "platform/platform.h"

namespace
{
// The numbers must match WorldLimitMode in the header, whose WorldLimitInvalid is one past the
// last row.
const EnumTable::Enums worldLimitModes[] = {{0, "OFF"},   {1, "NULL"},   {2, "RIGID"}, {3, "BOUNCE"},
                                            {4, "CLAMP"}, {5, "STICKY"}, {6, "KILL"}};

const EnumTable::Enums srcBlendFactors[] = {{0, "ZERO"},
                                            {1, "ONE"},
                                            {774, "DST_COLOR"},
                                            {775, "ONE_MINUS_DST_COLOR"},
                                            {770, "SRC_ALPHA"},
                                            {771, "ONE_MINUS_SRC_ALPHA"},
                                            {772, "DST_ALPHA"},
                                            {773, "ONE_MINUS_DST_ALPHA"},
                                            {776, "SRC_ALPHA_SATURATE"}};

// The two blend lists differ: SRC_COLOR is known only here and DST_COLOR only as a source factor,
// so each needs its own table.
const EnumTable::Enums dstBlendFactors[] = {{0, "ZERO"},        {1, "ONE"},
                                            {768, "SRC_COLOR"}, {769, "ONE_MINUS_SRC_COLOR"},
                                            {770, "SRC_ALPHA"}, {771, "ONE_MINUS_SRC_ALPHA"},
                                            {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"}};

const EnumTable::Enums detectionModes[] = {{0, "FULL"}, {1, "CIRCLE"}, {2, "POLYGON"}, {3, "CUSTOM"}};

// Values start at 1, so 0 has no name and a value is not its row's position.
const EnumTable::Enums responseModes[] = {{1, "RIGID"},  {2, "BOUNCE"}, {3, "CLAMP"},
                                          {4, "STICKY"}, {5, "KILL"},   {6, "CUSTOM"}};
} // namespace

namespace Z2DNames
{
const EnumTable worldLimitModeTable(S32(dArrayCount(worldLimitModes)), worldLimitModes);
const EnumTable srcBlendFactorTable(S32(dArrayCount(srcBlendFactors)), srcBlendFactors);
const EnumTable dstBlendFactorTable(S32(dArrayCount(dstBlendFactors)), dstBlendFactors);
const EnumTable collisionDetectionTable(S32(dArrayCount(detectionModes)), detectionModes);
const EnumTable collisionResponseTable(S32(dArrayCount(responseModes)), responseModes);

// A linear search; "clamp" gives 4 from the world limit table but 3 from the response table.
S32 valueFromName(const EnumTable& table, const char* name, S32 notFound)
{
   if (!name)
      return notFound;
   for (S32 i = 0; i < table.size; i++)
      if (!platformStricmp(table.table[i].label, name))
         return table.table[i].index;
   return notFound;
}

// Compares stored values instead of indexing, since blend factors are sparse: 770 gives
// "SRC_ALPHA". An unknown value gives an empty string, never null.
const char* nameFromValue(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}
} // namespace Z2DNames
