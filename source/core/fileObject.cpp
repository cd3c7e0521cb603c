/*
 * Gives script line-based access to text files in two separate ways. Reading loads the whole file
 * into one heap buffer and cuts it into lines in place; writing goes through the file stream. Both
 * opens close what was open before, so an object does one or the other at a time, and close also
 * frees the buffer that returned lines point into.
 */
#include "core/fileObject.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(FileObject);

FileObject::FileObject() = default;

FileObject::~FileObject() { close(); }

void FileObject::close()
{
   mStream.close();
   platformFree(mFileBuffer);
   mFileBuffer = nullptr;
   // With both at 0, isEOF is true for an object that holds no file text.
   mBufferSize = 0;
   mCurPos = 0;
}

bool FileObject::openForRead(const char* fileName)
{
   // A copy written into the preferences folder wins over the shipped file.
   StringTableEntry name = ResourceManager ? ScriptFilePaths::readPath(fileName) : nullptr;
   if (!name)
      return false;

   close();
   Stream* stream = ResourceManager->openStream(name);
   if (!stream)
      return false;
   U32 size = ResourceManager->getSize(name);
   // The extra zero byte ends a last line that has no line end, and makes an empty file a valid
   // empty string.
   U8* buffer = static_cast<U8*>(platformMalloc(size + 1));
   buffer[size] = 0;
   // A read can succeed with fewer bytes than asked, as FileStream's does at the end of a file, so
   // the position is compared too.
   bool complete = size == 0 || (stream->read(size, buffer) && stream->getPosition() == size);
   ResourceManager->closeStream(stream);
   if (!complete)
   {
      Con::printError("FileObject::openForRead - could not read all of '%s'.", name);
      platformFree(buffer);
      return false;
   }
   mFileBuffer = buffer;
   mBufferSize = size;
   mCurPos = 0;
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   if (!ResourceManager)
      return false;
   StringTableEntry prefs = ScriptFilePaths::writePath(fileName);
   close();
   if (!prefs || !prefs[0])
      return false;
   if (!ResourceManager->openFileForWrite(mStream, prefs, append ? FileStream::WriteAppend : FileStream::Write))
      return false;
   // FileStream starts at position 0 even in append mode, so the position has to be moved to the
   // end first.
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   return true;
}

const U8* FileObject::readLine()
{
   if (!mFileBuffer)
      return reinterpret_cast<const U8*>("");
   // Line ends are overwritten with zeros, so the result points into the buffer and lasts until
   // close frees it. For "a\r\nb" the first call returns "a" and moves to 3, the second returns
   // "b" and stops at 4, the end.
   U32 start = mCurPos;
   while (mCurPos < mBufferSize)
   {
      U8 c = mFileBuffer[mCurPos];
      if (c == '\r')
      {
         mFileBuffer[mCurPos++] = 0;
         if (mCurPos < mBufferSize && mFileBuffer[mCurPos] == '\n')
            mFileBuffer[mCurPos++] = 0;
         break;
      }
      if (c == '\n')
      {
         mFileBuffer[mCurPos++] = 0;
         break;
      }
      mCurPos++;
   }
   return mFileBuffer + start;
}

void FileObject::peekLine(U8* line, U32 size) const
{
   if (!size)
      return;
   U32 count = 0;
   if (mFileBuffer)
   {
      // The count + 1 leaves room for the closing zero: a size of 512 gives at most 511
      // characters. The buffer isn't changed, so readLine still finds the whole line.
      for (U32 at = mCurPos; at < mBufferSize && count + 1 < size; at++)
      {
         U8 c = mFileBuffer[at];
         if (c == '\r' || c == '\n')
            break;
         line[count++] = c;
      }
   }
   line[count] = 0;
}

void FileObject::writeLine(const U8* line)
{
   mStream.write(platformStrlen(reinterpret_cast<const char*>(line)), line);
   mStream.write(U32(2), "\r\n");
}

void FileObject::writeObject(SimObject* object, const U8* prepend)
{
   // Without a prefix a line break goes first; with one, the caller's text is written as it is,
   // with no line end added.
   if (prepend)
      mStream.write(platformStrlen(reinterpret_cast<const char*>(prepend)), prepend);
   else
      mStream.write(U32(2), "\r\n");
   object->write(mStream, 0, 0);
}

//------------------------------------------------------------------------------

ConsoleMethod(FileObject, openForRead, bool, 3, 3, "(filename) Reads the whole file; false when it cannot be read.")
{
   return object->openForRead(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "(filename) Opens the file below the preferences folder, emptied.")
{
   return object->openForWrite(argv[2]);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3,
              "(filename) Opens the file below the preferences folder at its end.")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "() Whether every line has been read.") { return object->isEOF(); }

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "() The next line.")
{
   return reinterpret_cast<const char*>(object->readLine());
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2, "() The next line, left unread.")
{
   char* line = Con::allocReturnBuffer(512);
   object->peekLine(reinterpret_cast<U8*>(line), 512);
   return line;
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "(text) Writes the text and a line end.")
{
   object->writeLine(reinterpret_cast<const U8*>(argv[2]));
}

ConsoleMethod(FileObject, close, void, 2, 2, "() Closes the file and forgets what was read.") { object->close(); }

ConsoleMethod(FileObject, writeObject, void, 3, 4, "(object, [prepend]) Writes the object's script text.")
{
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      Con::printMessage("FileObject::writeObject - Invalid Object!");
      return;
   }
   // argv[3] exists only when the optional argument was given.
   object->writeObject(target, argc > 3 ? reinterpret_cast<const U8*>(argv[3]) : nullptr);
}
