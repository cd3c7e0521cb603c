#pragma once
// The resource manager: the engine's view of every file it may load, from
// folders on disk and from mounted archives, and the cache of the objects
// loaded from them, shared through counted handles.
#include <vector>

#include "core/resDictionary.h"
#include "core/tVector.h"
#include "platform/types.h"

class Stream;
class FileStream;
class ResourceObject;
struct FileListEntry;
struct FileTime;

/// Base of every object loaded through the resource manager.
class ResourceInstance
{
 public:
   ResourceInstance() = default;
   virtual ~ResourceInstance() = default;
   ResourceInstance(const ResourceInstance&) = delete;
   ResourceInstance& operator=(const ResourceInstance&) = delete;

   /// The entry it was loaded from; set by the manager after creation.
   ResourceObject* mSourceResource = nullptr;
};

typedef ResourceInstance* (*RESOURCE_CREATE_FN)(Stream& stream);

/// An archive mounted as a folder. The archive format plugs in here: the
/// manager lists the members and asks the archive for their read streams.
class ResArchive
{
 public:
   struct Member
   {
      const char* name;      ///< stored name, '/' or '\\' separated
      U32 uncompressedSize;  ///< bytes of the member's data
      U32 compressedSize;    ///< bytes stored in the archive
      U32 localHeaderOffset; ///< offset of the member's record in the archive
      const void* record;    ///< the archive's own directory record of the member
   };

   virtual ~ResArchive() = default;
   virtual U32 getMemberCount() const = 0;
   virtual bool getMember(U32 index, Member& member) const = 0;
   /// A read stream on the member: filters over a stream the archive keeps open.
   virtual Stream* openMemberStream(const void* record) = 0;
};

/// Opens an archive file for reading; null when it is not one.
typedef ResArchive* (*RES_ARCHIVE_OPEN_FN)(const char* path);

class ResourceObject
{
   friend class ResManager;
   friend class ResourceDictionary;

 public:
   enum Flags
   {
      InArchive = BIT(0),
      OnDisk = BIT(1),
      Added = BIT(2),
      /// Fetched from a server: known by the name the server gave, its bytes
      /// kept in the file named by storedPath.
      Downloaded = BIT(3)
   };

   ResourceObject* prev = nullptr; ///< purge list
   ResourceObject* next = nullptr;
   ResourceObject* nextEntry = nullptr; ///< dictionary chain
   ResourceObject* nextResource = nullptr;
   ResourceObject* prevResource = nullptr;

   U32 flags = 0;
   StringTableEntry path = nullptr;
   StringTableEntry name = nullptr;
   StringTableEntry zipPath = nullptr;
   StringTableEntry zipName = nullptr;
   StringTableEntry storedPath = nullptr; ///< the file behind a Downloaded entry
   U32 fileOffset = 0;
   U32 fileSize = 0;
   U32 compressedFileSize = 0;
   ResourceInstance* mInstance = nullptr;
   S32 lockCount = 0;
   U32 crc = 0xFFFFFFFF;
   ResArchive* mZipArchive = nullptr;
   const void* mCentralDir = nullptr;

   void lock() { lockCount++; }
   void destruct();
   /// Loads the instance from the entry's file through its extension's create function.
   ResourceInstance* construct(bool computeCRC);
   bool getFileTimes(FileTime* createTime, FileTime* modifyTime);

 private:
   void unlinkPurge();
   void linkPurge(ResourceObject* after);

   bool mDoomed = false; ///< chosen to be freed by the running removal
};

/// Collects paths that match a pattern, up to a maximum.
class PatternMatchList
{
 public:
   PatternMatchList(const char* pattern, U32 maximum);
   ~PatternMatchList();
   PatternMatchList(const PatternMatchList&) = delete;
   PatternMatchList& operator=(const PatternMatchList&) = delete;

   /// True when the path was taken (the pointer itself is kept).
   bool offer(const char* path);
   bool isFull() const { return mMatches.size() >= mMaximum; }
   U32 getMatchCount() const { return mMatches.size(); }
   const char* getMatch(U32 index) const { return mMatches[index]; }

 private:
   char* mPattern;
   U32 mMaximum;
   Vector<const char*> mMatches;
};

class ResManager
{
 public:
   static void create();
   static void destroy();

   void registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction);
   /// The create function of the name's extension, or null.
   RESOURCE_CREATE_FN getCreateFunction(const char* name);
   /// The archive format that mounts files ending in ".zip"; none mounts nothing.
   void setArchiveOpener(RES_ARCHIVE_OPEN_FN opener) { mArchiveOpener = opener; }

   ResourceObject* find(const char* path);
   ResourceObject* load(const char* path, bool computeCRC = false);
   ResourceInstance* loadInstance(const char* path, bool computeCRC = false);
   void unlock(ResourceObject* object);
   /// Unlocks; at lock count 0 the instance is destroyed at once.
   void unlockAndDestroy(ResourceObject* object);
   bool add(const char* path, ResourceInstance* instance, bool extraLock = false);

   Stream* openStream(const char* path);
   Stream* openStream(ResourceObject* object);
   void closeStream(Stream* stream);

   bool openFileForWrite(FileStream& stream, const char* path, U32 accessMode = 1);
   /// Makes a file written into the download area known under the name a
   /// server gave for it, so that finding, opening and loading that name read
   /// the stored file. The game's own files and archive members of the name
   /// always come first; a name the game holds is refused (false).
   bool addDownloadedFile(const char* name, const char* storedFile);
   /// Files may be written only below the preferences folder, and only with an
   /// extension in their last path component.
   bool isValidWriteFileName(const char* path);

   U32 getSize(const char* path);
   const char* getPathOf(const char* path);
   bool getCrc(const char* path, U32& crc, U32 initialValue = 0xFFFFFFFF);
   bool exists(const char* path);

   void addPath(const char* folder, bool ignoreZips = false);
   /// addPath's work on a listing already made (the listing's order is irrelevant).
   void addFiles(const Vector<FileListEntry>& files, bool ignoreZips, bool onlyNew = true);
   void removePath(const char* pattern);
   /// Mounts a known archive afresh after its file was rewritten: members that
   /// nobody holds are dropped, held ones lose the archive, and the new
   /// directory is mounted. False when the path is not a mounted archive.
   bool remountArchive(const char* path);
   /// Drops one entry that holds no instance; false when it is unknown or in use.
   bool removeEntry(const char* path);
   void setModPaths(U32 count, const char** names);
   const char* getModPaths() const { return mModPaths ? mModPaths : ""; }
   void purge();

   ResourceObject* findMatch(const char* pattern, const char** pathOut, ResourceObject* after = nullptr);
   ResourceObject* findMatchMultiExprs(const char* patterns, const char** pathOut, ResourceObject* after = nullptr);
   S32 findMatches(PatternMatchList* list);
   /// True when the entry is still in the resource list.
   bool isKnownEntry(const ResourceObject* object) const;
   /// Counts freed entries, so that holders of entry pointers can tell when to revalidate.
   U32 getFreeCount() const { return mFreeCount; }

   void setFileAccessLogging(bool on) { mLoggingFileAccess = on; }
   void setMissingFileLogging(bool on);
   bool getMissingFileList(Vector<char*>& out);

   /// The entry's absolute path in a shared buffer (valid until the next call).
   const char* buildPath(const ResourceObject* object);

   U32 getEntryCount() const { return mDictionary.getEntryCount(); }

 private:
   struct CreateEntry
   {
      StringTableEntry extension;
      RESOURCE_CREATE_FN function;
   };

   ResManager();
   ~ResManager();

   ResourceObject* createResource(StringTableEntry path, StringTableEntry name);
   ResourceObject* createZipResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                     StringTableEntry zipName);
   bool mountArchive(ResourceObject* archive);
   void closeArchive(ResourceObject* archive);
   void destroyInstance(ResourceObject* object);
   void freeResource(ResourceObject* object);
   /// Frees every entry marked doomed; members of a doomed archive follow it
   /// unless they are in use, in which case they lose the archive.
   void freeDoomed();
   void linkResourceList(ResourceObject* object);
   void unlinkResourceList(ResourceObject* object);
   void rebuildExcludedDirectories();
   bool splitPath(const char* path, StringTableEntry& folder, StringTableEntry& name, bool intern);
   void recordMissing(const char* path);
   ResourceObject* findMatchWith(bool (*match)(const char*, const char*, bool), const char* pattern,
                                 const char** pathOut, ResourceObject* after);

   char* mModPaths = nullptr;
   ResourceObject mPurgeHead;
   ResourceObject mResourceHead;
   ResourceDictionary mDictionary;
   bool mLoggingFileAccess = false;
   bool mLoggingMissingFiles = false;
   Vector<char*> mMissingFiles;
   std::vector<CreateEntry> mCreateFunctions;
   RES_ARCHIVE_OPEN_FN mArchiveOpener = nullptr;
   StringTableEntry mExcludedDirectories;
   U32 mFreeCount = 0;
   char mPathBuffer[1024];
   char mMatchBuffer[1024];
   char mMatchPool[16384];
};

/// The one resource manager, from engine start-up to shut-down.
extern ResManager* ResourceManager;

/// Handle of a loaded resource: holds one lock on its entry.
template <class T> class Resource
{
 public:
   Resource() = default;
   /// Takes an entry fresh from ResManager::load, which already holds the lock.
   Resource(ResourceObject* object) : mObject(object) {}
   Resource(const Resource& other) : mObject(other.mObject)
   {
      if (mObject)
         mObject->lock();
   }
   ~Resource() { unlock(); }

   Resource& operator=(ResourceObject* object)
   {
      unlock();
      mObject = object;
      return *this;
   }
   Resource& operator=(const Resource& other)
   {
      if (this != &other)
      {
         if (other.mObject)
            other.mObject->lock();
         unlock();
         mObject = other.mObject;
      }
      return *this;
   }

   void unlock()
   {
      if (mObject && ResourceManager)
         ResourceManager->unlock(mObject);
      mObject = nullptr;
   }
   /// Releases and, when nobody else holds the entry, frees the instance now.
   void purge()
   {
      if (mObject && ResourceManager)
         ResourceManager->unlockAndDestroy(mObject);
      mObject = nullptr;
   }

   T* getObject() const { return mObject ? static_cast<T*>(mObject->mInstance) : nullptr; }
   T* operator->() const { return getObject(); }
   T& operator*() const { return *getObject(); }
   operator T*() const { return getObject(); }
   bool isNull() const { return getObject() == nullptr; }
   ResourceObject* getResourceObject() const { return mObject; }
   const char* getFilePath() const { return mObject ? mObject->path : nullptr; }
   const char* getFileName() const { return mObject ? mObject->name : nullptr; }

 private:
   ResourceObject* mObject = nullptr;
};
