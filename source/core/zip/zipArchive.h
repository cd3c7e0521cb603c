#pragma once
// A zip archive read into a tree of folders and members. Members are read
// through filter streams over the archive's own stream; written members go to
// temporary files and the archive is rebuilt when it closes.
#include <memory>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "core/zip/zipHeaders.h"

class FileStream;

namespace Zip
{
class ZipTempStream;
class Compressor;

/// A node of the entry tree: a folder or a member.
struct ZipEntry
{
   enum
   {
      BucketCount = 64
   };

   ZipEntry* mParent = nullptr;
   StringTableEntry mName = nullptr;
   bool mIsDirectory = false;
   CentralDir mCD;

   ZipEntry() = default;
   ~ZipEntry();
   ZipEntry(const ZipEntry&) = delete;
   ZipEntry& operator=(const ZipEntry&) = delete;

   /// The child of that name (case-sensitive); of two with one name the later added.
   ZipEntry* findChild(const char* name) const;
   void addChild(ZipEntry* child);
   void removeChild(ZipEntry* child);

 private:
   U32 mHash = 0;
   ZipEntry* mNextInBucket = nullptr;
   std::unique_ptr<ZipEntry*[]> mBuckets;
};

class ZipArchive : public ResArchive
{
 public:
   enum AccessMode
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2
   };

   ZipArchive();
   ~ZipArchive() override;
   ZipArchive(const ZipArchive&) = delete;
   ZipArchive& operator=(const ZipArchive&) = delete;

   /// Takes a stream the caller keeps; Read fails when no directory is found.
   virtual bool openArchive(Stream* stream, AccessMode mode);
   /// Opens the file in the same-numbered access mode; the archive owns that stream.
   virtual bool openArchive(const char* path, AccessMode mode);
   /// Rebuilds an archive opened for writing (members still open for writing
   /// are closed and kept first), then forgets everything; false when the rebuild failed.
   virtual bool closeArchive();
   virtual Stream* openFile(const char* path, AccessMode mode = Read);
   /// Releases a stream from openFile; a member written through it becomes dirty.
   virtual void closeFile(Stream* stream);

   /// A read stream on the member of that record; null for a deleted or unreadable member.
   Stream* openFile(const CentralDir* record);

   bool addFile(const char* source, const char* pathInZip, bool replace = true);
   bool extractFile(const char* pathInZip, const char* destination, bool* crcFailed = nullptr);
   bool deleteFile(const char* pathInZip);
   ZipEntry* findFileInfo(const char* path);
   bool readCentralDirectory();

   AccessMode getMode() const { return mMode; }
   bool isOpen() const { return mStream != nullptr; }
   U32 getEntryCount() const { return U32(mEntries.size()); }
   const CentralDir& getEntry(U32 index) const { return mEntries[index]->mCD; }
   const char* getFilename() const { return mFilename.empty() ? "<no filename>" : mFilename.c_str(); }

   // Mounting by the resource manager.
   U32 getMemberCount() const override { return getEntryCount(); }
   bool getMember(U32 index, Member& member) const override;
   Stream* openMemberStream(const void* record) override { return openFile(static_cast<const CentralDir*>(record)); }

   /// The password of encrypted members: the console setting "$Pref::Zip::Password".
   static const char* getPassword();
   /// Registers the zip settings and mounts ".zip" files in the resource manager.
   static void startUp();
   static void shutDown();
   /// The resource manager's archive opener: an archive open for reading, or null.
   static ResArchive* openForMounting(const char* path);

 private:
   void clearTree();
   /// Puts a record into the tree and the entry list; false for a name that
   /// would leave the archive's folder.
   bool insertEntry(const CentralDir& record);
   ZipEntry* createEntryPath(const char* path, bool isDirectory);
   void removeEntry(ZipEntry* entry);
   Stream* openFileForWrite(const char* path, Compressor* compressor);
   ZipTempStream* findTempStream(const CentralDir* record);
   bool rebuild();
   bool writeArchive(Stream& out);
   bool copyMember(Stream& out, ZipEntry* entry);
   bool memberFits(const CentralDir& record) const;

   Stream* mStream = nullptr;
   FileStream* mOwnedStream = nullptr;
   AccessMode mMode = Read;
   EndOfCentralDir mEOCD;
   std::unique_ptr<ZipEntry> mRoot;
   std::vector<ZipEntry*> mEntries;
   std::string mFilename;
   std::vector<ZipTempStream*> mTempFiles;
   /// Streams handed out for writing and not closed yet (outermost filter).
   std::vector<Stream*> mOpenWrites;
};
} // namespace Zip
