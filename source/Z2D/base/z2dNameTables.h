#pragma once
// Name tables of the 2D layer's enumerations: world-limit modes, blend
// factors, collision detection and response modes. Each also serves as the
// enumeration table of the persistent fields of the same name. Names compare
// without regard to case.
#include "console/consoleTypes.h"

namespace Z2DNames
{
enum WorldLimitMode : S32
{
   WorldLimitOff = 0,
   WorldLimitNull,
   WorldLimitRigid,
   WorldLimitBounce,
   WorldLimitClamp,
   WorldLimitSticky,
   WorldLimitKill,
   WorldLimitInvalid
};

enum CollisionDetectionMode : S32
{
   DetectionFull = 0,
   DetectionCircle,
   DetectionPolygon,
   DetectionCustom,
   DetectionInvalid
};

enum CollisionResponseMode : S32
{
   ResponseRigid = 1,
   ResponseBounce,
   ResponseClamp,
   ResponseSticky,
   ResponseKill,
   ResponseCustom,
   ResponseInvalid
};

extern const EnumTable worldLimitModeTable;
extern const EnumTable srcBlendFactorTable;
extern const EnumTable dstBlendFactorTable;
extern const EnumTable collisionDetectionTable;
extern const EnumTable collisionResponseTable;

/// The value of the first entry named so; `notFound` when none is.
S32 valueFromName(const EnumTable& table, const char* name, S32 notFound);
/// The name of the entry with that value; "" when none has it.
const char* nameFromValue(const EnumTable& table, S32 value);

// World limit: 7 for a name outside the table.
inline S32 worldLimitModeFromName(const char* name)
{
   return valueFromName(worldLimitModeTable, name, WorldLimitInvalid);
}
inline const char* worldLimitModeToName(S32 mode) { return nameFromValue(worldLimitModeTable, mode); }
// Blend factors (the OpenGL values): -1 for a name outside the table.
inline S32 srcBlendFactorFromName(const char* name) { return valueFromName(srcBlendFactorTable, name, -1); }
inline const char* srcBlendFactorToName(S32 value) { return nameFromValue(srcBlendFactorTable, value); }
inline S32 dstBlendFactorFromName(const char* name) { return valueFromName(dstBlendFactorTable, name, -1); }
inline const char* dstBlendFactorToName(S32 value) { return nameFromValue(dstBlendFactorTable, value); }
// Collision modes: 4 and 7 for names outside the tables, values the setters refuse.
inline S32 collisionDetectionFromName(const char* name)
{
   return valueFromName(collisionDetectionTable, name, DetectionInvalid);
}
inline const char* collisionDetectionToName(S32 mode) { return nameFromValue(collisionDetectionTable, mode); }
inline S32 collisionResponseFromName(const char* name)
{
   return valueFromName(collisionResponseTable, name, ResponseInvalid);
}
inline const char* collisionResponseToName(S32 mode) { return nameFromValue(collisionResponseTable, mode); }
} // namespace Z2DNames
