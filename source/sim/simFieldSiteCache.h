#pragma once
// The check of a field site's cache, inline so that the interpreter's field
// accesses make it without a call into the object manager.
#include "console/interpreterObjects.h"
#include "sim/simObject.h"

/// The dynamic field entry a field site remembers, while it still holds for
/// this object (the same dictionary at the same version, fields open the same
/// way); null otherwise. Dictionary versions are never reused, so a match means
/// the same object still holds the same entries: an object made where a
/// deleted one was has a new dictionary, with a new version.
inline DynamicFieldEntry* cachedDynamicFieldEntry(const SimObject* object, const FieldSiteCache& cache)
{
   if (cache.object != object)
      return nullptr;
   const DynamicFieldDictionary* dictionary = object->getFieldDictionary();
   U32 open = object->flags & (SimObject::ObjStaticFieldsOpen | SimObject::ObjDynamicFieldsOpen);
   if (dictionary && cache.dictionary == dictionary && cache.version == dictionary->getVersion() && cache.flags == open)
      return static_cast<DynamicFieldEntry*>(cache.entry);
   return nullptr;
}

/// A whole number written through a site's entry: kept as the number, its
/// "%d" text written when read (as DynamicFieldDictionary::setFieldInt keeps it).
inline void storeCachedFieldInt(DynamicFieldEntry* entry, S32 value)
{
   entry->intValue = value;
   entry->textPending = true;
}
