#pragma once
// The save and load of a class whose block follows its parent's in the
// object stream (see z2dStream.h): an object already written under a key is
// skipped; otherwise the parent's blocks, then the class's own.
#include "Z2D/base/z2dStream.h"

namespace Z2DStream
{
template <class T, class Parent>
bool saveChained(T* object, U32& lastKey, Stream& stream, U32 writeKey, U32 serialiseId)
{
   if (writeKey == lastKey)
      return true;
   lastKey = writeKey;
   if (!object->Parent::saveStream(stream, writeKey, serialiseId))
      return false;
   return T::getStreamTable().saveBlock(object, stream, writeKey, serialiseId);
}

template <class T, class Parent>
bool loadChained(T* object, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   if (!object->Parent::loadStream(stream, scene, loaded, keepDrawOrder))
      return false;
   return T::getStreamTable().loadBlock(object, stream, scene, loaded, keepDrawOrder);
}
} // namespace Z2DStream
