#pragma once
// Reading the settings that level designers and scripts put on objects as
// fields, by name.
#include "core/stringTable.h"
#include "sim/simObject.h"

namespace GameFields
{
/// The text of an object's field; "" for none (or no object).
inline const char* text(SimObject* object, const char* name)
{
   const char* value = object ? object->getFieldText(StringTable_insert(name), nullptr) : nullptr;
   return value ? value : "";
}
} // namespace GameFields
