/*
 * Passes reads, positioning, size and capability queries on to the stream from getStream(), and
 * takes over its status after a read. Without a stream beneath, a read sets StreamClosed and the
 * queries answer false or 0. Writes are refused.
 */
#include "core/filterStream.h"

bool FilterStream::read(U32 size, void* destination)
{
   Stream* inner = getStream();
   if (!inner)
   {
      setStatus(StreamClosed);
      return false;
   }
   bool ok = inner->read(size, destination);
   setStatus(inner->getStatus());
   return ok;
}

bool FilterStream::write(U32, const void*) { return false; }

bool FilterStream::hasCapability(U32 bits) const
{
   Stream* inner = getStream();
   return inner && inner->hasCapability(bits);
}

U32 FilterStream::getPosition() const
{
   Stream* inner = getStream();
   return inner ? inner->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
   Stream* inner = getStream();
   return inner && inner->setPosition(position);
}

U32 FilterStream::getStreamSize()
{
   Stream* inner = getStream();
   return inner ? inner->getStreamSize() : 0;
}
