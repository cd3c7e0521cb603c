/*
 * Lets script drive a Stream through console methods. StreamObject works on a stream it is given,
 * while FileStreamObject has its own file stream and points mStream at it only after a successful
 * open. The console methods that fetch the stream test it for null and fall back to an empty
 * string, 0, false or no action. Opening for reading takes the name readPath resolves; the writing
 * modes must pass the preferences folder checks and open through the resource manager.
 */
#include "core/streamObject.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(StreamObject);
IMPLEMENT_CONOBJECT(FileStreamObject);

// The stream has to be set before the object is added; one created plainly from script has none
// and is turned away here.
bool StreamObject::onAdd()
{
   if (!mStream)
   {
      Con::printError("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

const char* StreamObject::getStatus() const
{
   if (!mStream)
      return "";
   switch (mStream->getStatus())
   {
   case Stream::StreamOk:
      return "Ok";
   case Stream::StreamIOError:
      return "IOError";
   case Stream::StreamEOS:
      return "EOS";
   case Stream::StreamIllegalCall:
      return "IllegalCall";
   case Stream::StreamClosed:
      return "Closed";
   case Stream::StreamUnknownError:
      return "UnknownError";
   }
   return "Invalid";
}

//------------------------------------------------------------------------------

FileStreamObject::~FileStreamObject() { close(); }

// Skips StreamObject::onAdd, which would refuse the object because mStream stays null until open
// succeeds.
bool FileStreamObject::onAdd()
{
   // Script may create these: they open their own file.
   return SimObject::onAdd();
}

void FileStreamObject::close()
{
   mFileStream.close();
   // Cleared together with the file, or the console methods would go on using a closed stream
   // instead of giving their fallback results.
   mStream = nullptr;
}

bool FileStreamObject::open(const char* fileName, const char* mode)
{
   FileStream::AccessMode access;
   if (!platformStricmp(mode, "read"))
      access = FileStream::Read;
   else if (!platformStricmp(mode, "write"))
      access = FileStream::Write;
   else if (!platformStricmp(mode, "readwrite"))
      access = FileStream::ReadWrite;
   else if (!platformStricmp(mode, "writeappend"))
      access = FileStream::WriteAppend;
   else
   {
      Con::printError("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }

   // Runs after the mode check, so a misspelt mode leaves the current file open, while any later
   // failure leaves the object closed.
   close();
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), fileName))
      return false;
   // ReadWrite counts as writing and takes the stricter route below.
   if (access == FileStream::Read)
   {
      // A file written earlier under this name reads back from the preferences folder.
      StringTableEntry path = ScriptFilePaths::readPath(fileName);
      if (!path || !mFileStream.open(path, access))
         return false;
      mStream = &mFileStream;
      return true;
   }

   // Scripts write only below the preferences folder, as every other script
   // write; a stream names no folder outside the game's own.
   StringTableEntry path =
       Platform::isAbsolutePath(expanded) && !(ResourceManager && ResourceManager->isValidWriteFileName(expanded))
           ? nullptr
           : ScriptFilePaths::writePath(fileName);
   // path is null when an absolute name fails the write check or writePath finds no place for the
   // name. A path that was found is still tested, because a relative name has not been through
   // isValidWriteFileName yet.
   if (!path || !ResourceManager || !ResourceManager->isValidWriteFileName(path))
   {
      Con::printError("FileStreamObject::open - writing '%s' is not allowed.", expanded);
      return false;
   }
   // The resource manager creates the folders and knows the file at once.
   if (!ResourceManager->openFileForWrite(mFileStream, path, access))
      return false;
   mStream = &mFileStream;
   return true;
}

//------------------------------------------------------------------------------
// StreamObject methods

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2, "() The stream's status name.")
{
   return object->getStatus();
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2, "() Whether the end of the stream was reached.")
{
   return object->isEOS();
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2, "() Whether the end of the stream was reached.")
{
   return object->isEOS();
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2, "() The stream position.")
{
   Stream* stream = object->getStream();
   // 0 also stands for no stream; a position above 2147483647 turns negative in the cast.
   return stream ? S32(stream->getPosition()) : 0;
}

ConsoleMethod(StreamObject, setPosition, bool, 3, 3, "(position) Moves to the position.")
{
   Stream* stream = object->getStream();
   return stream && stream->setPosition(U32(platformAtoi(argv[2])));
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2, "() The stream's size in bytes.")
{
   Stream* stream = object->getStream();
   return stream ? S32(stream->getStreamSize()) : 0;
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2, "() The next line.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // Holds 255 characters and the zero. A line of 300 comes back as its first 255, the 256th is
   // lost, and the next call returns the last 44.
   char* buffer = Con::allocReturnBuffer(256);
   buffer[0] = 0;
   stream->readLine(reinterpret_cast<U8*>(buffer), 256);
   return buffer;
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3, "(text) Writes the text and a line end.")
{
   if (Stream* stream = object->getStream())
      stream->writeLine(reinterpret_cast<const U8*>(argv[2]));
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3, "([caseSensitive]) A counted string, interned.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // The count is tested first, as argv[2] is there only when the optional flag was given.
   return stream->readSTString(argc > 2 && platformAtob(argv[2]));
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2, "() A counted string of at most 255 characters.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   char* buffer = Con::allocReturnBuffer(256);
   buffer[0] = 0;
   stream->readString(buffer);
   return buffer;
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3, "(maxLength) A string with a 32-bit length.")
{
   Stream* stream = object->getStream();
   S32 maxLength = platformAtoi(argv[2]);
   // Negative values stop here because the U32 cast below would turn them into huge maximums.
   if (!stream || maxLength < 0)
      return "";
   // A stored string never holds more than the stream has left, so the
   // buffer need not be larger than that, whatever maximum script asks for.
   U32 size = stream->getStreamSize();
   U32 position = stream->getPosition();
   // Still includes the four length bytes. At position 90 of 100 with maximum 1000, room is 10 and
   // the buffer 11 bytes; once the length is read, at most 6 characters remain.
   U32 left = size > position ? size - position : 0;
   U32 room = getMin(U32(maxLength), left);
   char* buffer = Con::allocReturnBuffer(room + 1);
   // readLongString leaves the buffer untouched when the length cannot be read or exceeds room;
   // this zero makes that an empty result.
   buffer[0] = 0;
   stream->readLongString(room, buffer);
   return buffer;
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4, "(maxLength, text) Writes a string with a 32-bit length.")
{
   // The maximum comes before the text here, the reverse of writeString.
   S32 maxLength = platformAtoi(argv[2]);
   if (Stream* stream = object->getStream())
      stream->writeLongString(U32(maxLength), argv[3]);
}

ConsoleMethod(StreamObject, writeString, void, 3, 4, "(text, [maxLength]) Writes a counted string.")
{
   if (Stream* stream = object->getStream())
      stream->writeString(argv[2], argc > 3 ? platformAtoi(argv[3]) : 255);
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3, "(streamObject) Copies the rest of the other stream into this one.")
{
   // An object of another class casts to null, so the test below refuses it.
   auto* source = dynamic_cast<StreamObject*>(Sim::lookupObject(argv[2]));
   Stream* stream = object->getStream();
   if (!source || !source->getStream() || !stream)
      return false;
   // Both streams go on from their current positions; a source whose status is already StreamEOS
   // copies nothing and the result is still true.
   return stream->copyFrom(source->getStream());
}

//------------------------------------------------------------------------------
// FileStreamObject methods

ConsoleMethod(FileStreamObject, open, bool, 4, 4, "(filename, mode) Opens the file in the mode.")
{
   return object->open(argv[2], argv[3]);
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Closes the file.") { object->close(); }
