#pragma once
// Text files for script: a whole file read into memory and handed out line by
// line, or a file below the preferences folder written line by line.
#include "core/fileStream.h"
#include "sim/simObject.h"

class FileObject : public SimObject
{
 public:
   typedef SimObject Parent;

   FileObject();
   ~FileObject() override;

   bool openForRead(const char* fileName);
   bool openForWrite(const char* fileName, bool append = false);
   bool isEOF() const { return mCurPos == mBufferSize; }
   /// The next line, inside the read buffer; "" at the end or without one.
   const U8* readLine();
   /// The next line without consuming it, at most size - 1 characters.
   void peekLine(U8* line, U32 size) const;
   void writeLine(const U8* line);
   /// SimObject's writeObject(Stream*) stays visible beside the one below.
   using Parent::writeObject;
   /// Writes another object's script text to the file.
   void writeObject(SimObject* object, const U8* prepend);
   void close();

   DECLARE_CONOBJECT(FileObject);

 private:
   U8* mFileBuffer = nullptr;
   U32 mBufferSize = 0;
   U32 mCurPos = 0;
   FileStream mStream;
};
