#pragma once
// Base of the streams that read through another stream. The stream beneath
// belongs to whoever handed it out; a filter never deletes it.
#include "core/stream.h"

class FilterStream : public Stream
{
 public:
   using Stream::read;
   using Stream::write;

   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;
   bool hasCapability(U32 bits) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

   virtual bool attachStream(Stream* stream) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() const = 0;
};
