#pragma once
// A window onto part of another stream: positions and size are those of the
// window, and every read leaves the inner stream's position as it was.
#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
 public:
   ResizeFilterStream() = default;
   ~ResizeFilterStream() override { detachStream(); }

   using Stream::read;
   using Stream::write;

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// Selects the window; false when it does not lie inside the inner stream.
   bool setStreamOffset(U32 start, U32 length);

   bool read(U32 size, void* destination) override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mStreamLength; }

 private:
   Stream* mStream = nullptr;
   U32 mStartOffset = 0;
   U32 mStreamLength = 0;
   U32 mCurrOffset = 0;
};
