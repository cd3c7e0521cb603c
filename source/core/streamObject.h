#pragma once
// Script access to an engine stream. A StreamObject wraps a stream that engine
// code hands out and never owns it; a FileStreamObject owns a file of its own.
#include "core/fileStream.h"
#include "sim/simObject.h"

class StreamObject : public SimObject
{
 public:
   typedef SimObject Parent;

   StreamObject() = default;
   explicit StreamObject(Stream* stream) : mStream(stream) {}

   bool onAdd() override;

   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

   /// The status name; "" without a stream.
   const char* getStatus() const;
   bool isEOS() const { return !mStream || mStream->getStatus() == Stream::StreamEOS; }

   DECLARE_CONOBJECT(StreamObject);

 protected:
   Stream* mStream = nullptr;
};

class FileStreamObject : public StreamObject
{
 public:
   typedef StreamObject Parent;

   FileStreamObject() = default;
   ~FileStreamObject() override;

   bool onAdd() override;

   /// Opens the file in the mode ("read", "write", "readwrite" or "writeappend").
   bool open(const char* fileName, const char* mode);
   void close();

   DECLARE_CONOBJECT(FileStreamObject);

 private:
   FileStream mFileStream;
};
