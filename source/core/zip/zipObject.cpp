/*
 * Lets script work on one zip archive at a time and keeps a list of the streams it has handed out.
 * Each list slot pairs a script object with the archive stream behind it; closing a stream empties
 * the slot but keeps the object for the next open. Streams have to go back to the archive before
 * the archive itself is closed and deleted. After that the archive's folder is given to the
 * resource manager.
 */
#include "core/zip/zipObject.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/scriptFilePaths.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(ZipObject);

ZipObject::~ZipObject() { closeArchive(); }

// Closes while the object is still registered. The destructor's later call then finds no archive
// and returns at once.
void ZipObject::onRemove()
{
   closeArchive();
   Parent::onRemove();
}

// Each stream goes back through the archive, which is what marks a written member as dirty. The
// script object then gets a null stream so that it no longer refers to a released one. Without
// deleteObjects the slots stay, ready for reuse by openFile.
void ZipObject::closeStreams(bool deleteObjects)
{
   for (HandedStream& handed : mStreams)
   {
      if (handed.stream && mArchive)
         mArchive->closeFile(handed.stream);
      handed.stream = nullptr;
      if (StreamObject* object = handed.object)
      {
         object->setStream(nullptr);
         if (deleteObjects)
            object->deleteFromSim();
      }
   }
   if (deleteObjects)
      mStreams.clear();
}

// The archive open so far is closed first, even if the new one then cannot be opened. On failure
// no archive is held, and the script methods return false, 0 or an empty string.
bool ZipObject::openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   closeArchive();
   StringTableEntry path =
       mode == Zip::ZipArchive::Read ? ScriptFilePaths::readPath(fileName) : ScriptFilePaths::writePath(fileName);
   if (!path)
   {
      Con::printError("ZipObject::openArchive - cannot use '%s'.", fileName);
      return false;
   }
   // A new archive may be meant for a folder that does not exist yet; reading needs no such step.
   if (mode != Zip::ZipArchive::Read)
      Platform::createPathDirectories(path);
   mArchive = new Zip::ZipArchive;
   if (!mArchive->openArchive(path, mode))
   {
      delete mArchive;
      mArchive = nullptr;
      return false;
   }
   // Kept because closeArchive needs the path for mounting after the archive object is gone.
   mArchivePath = path;
   return true;
}

void ZipObject::closeArchive()
{
   if (!mArchive)
      return;
   // Must come before the archive closes, since closeStreams hands the streams back through it.
   closeStreams(true);
   // Asked now because the archive is deleted before the answer is used.
   bool wrote = mArchive->getMode() != Zip::ZipArchive::Read;
   mArchive->closeArchive();
   delete mArchive;
   mArchive = nullptr;
   // The archive's folder joins the resource manager after the rebuild, so that
   // the new members are the ones mounted; a rewritten archive mounted before is
   // mounted afresh.
   if (ResourceManager)
   {
      // For "data/mods/a.zip" the folder is "data/mods".
      std::string folder = mArchivePath.substr(0, mArchivePath.find_last_of('/'));
      ResourceManager->addPath(folder.c_str());
      if (wrote)
         ResourceManager->remountArchive(mArchivePath.c_str());
   }
   mArchivePath.clear();
}

SimObjectId ZipObject::openFile(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   if (!mArchive)
      return 0;
   Stream* stream = mArchive->openFile(fileName, mode);
   if (!stream)
      return 0;
   // An object whose stream was closed is given the new one, so script that opens many members in
   // turn keeps using one object and gets the same id again.
   for (HandedStream& handed : mStreams)
      if (handed.object && !handed.stream)
      {
         handed.stream = stream;
         handed.object->setStream(stream);
         return handed.object->getId();
      }
   auto* object = new StreamObject(stream);
   // An unregistered object has no id to return, so both it and the stream are given up here.
   if (!object->addToSim())
   {
      delete object;
      mArchive->closeFile(stream);
      return 0;
   }
   HandedStream handed;
   handed.object = object;
   handed.stream = stream;
   mStreams.push_back(handed);
   return object->getId();
}

// The object is looked up in the simulation and must also be in this archive's list with a live
// stream. Closing the same object twice therefore reports an error the second time. The object
// itself is kept for openFile.
bool ZipObject::closeFile(const char* streamName)
{
   auto* object = dynamic_cast<StreamObject*>(Sim::lookupObject(streamName));
   if (!object)
   {
      Con::printError("ZipObject::closeFile - Invalid stream specified");
      return false;
   }
   for (HandedStream& handed : mStreams)
      if (handed.object == object && handed.stream)
      {
         if (mArchive)
            mArchive->closeFile(handed.stream);
         handed.stream = nullptr;
         object->setStream(nullptr);
         return true;
      }
   Con::printError("ZipObject::closeFile - Invalid stream specified");
   return false;
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(ZipObject, openArchive, bool, 3, 4,
              "(filename, [mode]) Opens an archive: \"read\", \"write\" or \"readwrite\".")
{
   // Reading is the default, and a mode word that matches neither name below also means reading.
   Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read;
   if (argc > 3)
   {
      if (!platformStricmp(argv[3], "write"))
         mode = Zip::ZipArchive::Write;
      else if (!platformStricmp(argv[3], "readwrite"))
         mode = Zip::ZipArchive::ReadWrite;
   }
   return object->openArchive(argv[2], mode);
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2, "() Closes the archive, writing it when it was opened for writing.")
{
   object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3, "(filename) A stream object on the member, or 0.")
{
   return S32(object->openFile(argv[2], Zip::ZipArchive::Read));
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3, "(filename) A stream object writing the member, or 0.")
{
   return S32(object->openFile(argv[2], Zip::ZipArchive::Write));
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3, "(stream) Closes a stream from openFileForRead or openFileForWrite.")
{
   object->closeFile(argv[2]);
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5, "(filename, pathInZip, [replace]) Adds a file as a member.")
{
   Zip::ZipArchive* archive = object->getArchive();
   StringTableEntry source = ScriptFilePaths::readPath(argv[2]);
   // The count includes two leading arguments, so more than 4 means that the optional third
   // parameter was given.
   bool replace = argc > 4 ? platformAtob(argv[4]) : true;
   // Without an open archive, or with a path that cannot be resolved, the result is false and
   // nothing is added.
   return archive && source && archive->addFile(source, argv[3], replace);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4, "(pathInZip, filename) Extracts a member to a file.")
{
   Zip::ZipArchive* archive = object->getArchive();
   StringTableEntry destination = ScriptFilePaths::writePath(argv[3]);
   return archive && destination && archive->extractFile(argv[2], destination);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3, "(pathInZip) Deletes a member when the archive is closed.")
{
   Zip::ZipArchive* archive = object->getArchive();
   return archive && archive->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2, "() The number of members.")
{
   Zip::ZipArchive* archive = object->getArchive();
   return archive ? S32(archive->getEntryCount()) : 0;
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3,
              "(index) Name, size, compressed size, method and CRC of a member, tab-separated.")
{
   Zip::ZipArchive* archive = object->getArchive();
   S32 index = platformAtoi(argv[2]);
   // The sign is tested before the cast, as -1 would otherwise turn into a very large index.
   if (!archive || index < 0 || U32(index) >= archive->getEntryCount())
      return "";
   const Zip::CentralDir& record = archive->getEntry(U32(index));
   // The 64 bytes beyond 1024 cover what follows the name: three numbers of up to 11 characters, 8
   // hex digits, 4 tabs and the terminator make 46.
   char* buffer = Con::allocReturnBuffer(1024 + 64);
   platformSprintf(buffer, 1024 + 64, "%s\t%d\t%d\t%d\t%08x", record.mFilename.c_str(), S32(record.mUncompressedSize),
                   S32(record.mCompressedSize), S32(record.mCompressMethod), record.mCRC32);
   return buffer;
}
