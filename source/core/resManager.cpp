/*
 * Maps file paths to resource entries, whether their bytes lie on disk, in a mounted archive, in a
 * downloaded file or only in memory, and shares the objects built from them. Paths are split into
 * an interned folder and name that key the dictionary; a found entry opens a stream, and the
 * create function for its extension turns that into an instance. Lock counts decide when an
 * instance may go: unlocked ones wait on a purge list. Entries are freed by marking them doomed
 * and then sweeping. create() must run first, because loading goes through the global manager.
 */
#include "core/resManager.h"
#include "core/resConstructing.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/stringTable.h"
#include "core/wildcard.h"
#include "platform/platform.h"

ResManager* ResourceManager = nullptr;

namespace
{
// Upper bound, in bytes with terminators included, on the paths one findMatches call gathers.
// mMatchPool must be at least this large.
constexpr U32 MatchPoolLimit = 16379;

// Copies text with '\\' turned into '/'; false when it does not fit.
bool copyForwardSlashes(char* buffer, U32 size, const char* text)
{
   U32 length = platformStrlen(text);
   // The terminator needs a place too, so a 1024-byte buffer takes at most 1023 characters. The
   // loop below runs to i == length in order to copy it.
   if (length >= size)
      return false;
   for (U32 i = 0; i <= length; i++)
      buffer[i] = text[i] == '\\' ? '/' : text[i];
   return true;
}

// Works from the last dot and keeps it: "a.tar.gz" gives ".gz". The result points into name, so it
// lives no longer than name does.
const char* extensionOf(const char* name)
{
   const char* dot = platformStrrchr(name, '.');
   return dot ? dot : "";
}

// The rest of path below the folder prefix (a whole folder only), or null.
const char* belowFolder(const char* path, const char* prefix)
{
   if (!prefix || !prefix[0])
      return nullptr;
   U32 n = platformStrlen(prefix);
   if (platformStrnicmp(path, prefix, n) != 0)
      return nullptr;
   const char* rest = path + n;
   // Rejects a prefix that ends in the middle of a folder name: with "/game", the path
   // "/game/a.cs" gives "a.cs" but "/gamedata/a.cs" gives null. A prefix that already ends in '/'
   // needs no such test.
   if (prefix[n - 1] != '/' && *rest && *rest != '/')
      return nullptr;
   if (*rest == '/')
      ++rest;
   return rest;
}
} // namespace

//------------------------------------------------------------------------------
// ResourceObject

void ResourceObject::unlinkPurge()
{
   // A null next means the entry is on no purge list, so this may be called at any time, even
   // twice. In a linked entry both neighbours exist, because the list is circular around
   // mPurgeHead.
   if (next)
   {
      next->prev = prev;
      prev->next = next;
   }
   next = prev = nullptr;
}

// The entry must not be linked already: its old neighbours would go on pointing at it.
void ResourceObject::linkPurge(ResourceObject* after)
{
   prev = after;
   next = after->next;
   after->next->prev = this;
   after->next = this;
}

// Drops only the loaded object. The entry stays usable and can be loaded again, and a second call
// does nothing because the pointer is cleared.
void ResourceObject::destruct()
{
   delete mInstance;
   mInstance = nullptr;
}

namespace
{
// Path of the resource whose create function is running, empty otherwise. It is one shared buffer,
// so a caller that needs the path for longer must copy it.
char gConstructing[1024] = "";
} // namespace

const char* resourceBeingConstructed() { return gConstructing; }

// Builds a new instance from the entry's bytes but doesn't store it in mInstance: load() does
// that, while loadInstance() hands the object straight to its caller. Returns null when the stream
// can't be opened, no create function matches or that function fails.
ResourceInstance* ResourceObject::construct(bool computeCRC)
{
   Stream* stream = ResourceManager->openStream(this);
   if (!stream)
      return nullptr;

   const char* extension = extensionOf(name);
   // The extension is looked for inside one joined string, so ".dif" is found and ".png" is not.
   // The test for an empty extension is needed because an empty string is found in any text. Other
   // files get the fixed value 0xFFFFFFFF unless the caller asks for a CRC.
   if (computeCRC || (extension[0] && platformStrstr(".ter.dif.dts", extension)))
      crc = calculateStreamCRC(*stream, 0xFFFFFFFF);
   else
      crc = 0xFFFFFFFF;

   RESOURCE_CREATE_FN createFunction = ResourceManager->getCreateFunction(name);
   if (!createFunction)
   {
      Con::printError("ResourceObject::construct: NULL resource create function for '%s'.", name);
      ResourceManager->closeStream(stream);
      return nullptr;
   }
   // Set just before the create function runs, so that code called from it can ask
   // resourceBeingConstructed() which file it is reading.
   platformSprintf(gConstructing, sizeof(gConstructing), "%s/%s", path ? path : "", name ? name : "");
   ResourceInstance* instance = createFunction(*stream);
   gConstructing[0] = 0;
   if (instance)
      instance->mSourceResource = this;
   ResourceManager->closeStream(stream);
   return instance;
}

bool ResourceObject::getFileTimes(FileTime* createTime, FileTime* modifyTime)
{
   char buffer[1024];
   platformSprintf(buffer, sizeof(buffer), "%s/%s", path, name);
   return Platform::getFileTimes(buffer, createTime, modifyTime);
}

//------------------------------------------------------------------------------
// PatternMatchList

PatternMatchList::PatternMatchList(const char* pattern, U32 maximum)
    : mPattern(platformStrdup(pattern)), mMaximum(maximum)
{
   // The pattern is raised to upper case once here and each path in offer(), so matching ignores
   // case.
   platformStrupr(mPattern);
   mMatches.reserve(maximum);
}

PatternMatchList::~PatternMatchList() { platformFree(mPattern); }

// Returns true only when the path was taken. Only the scratch copy used for matching is cut, at
// 511 characters; the path that gets stored is the caller's own.
bool PatternMatchList::offer(const char* path)
{
   if (isFull())
      return false;
   char scratch[512];
   platformStrncpy(scratch, path, sizeof(scratch) - 1);
   scratch[sizeof(scratch) - 1] = 0;
   platformStrupr(scratch);
   if (!matchWildcard(mPattern, scratch, false))
      return false;
   mMatches.push_back(path);
   return true;
}

//------------------------------------------------------------------------------
// ResManager

void ResManager::create()
{
   if (ResourceManager)
      return;
   ResourceManager = new ResManager;
   // The console variable is bound to the member's address, so scripts change the field directly.
   // This is why destroy() removes the variable before it deletes the manager.
   Con::addVariable("Pref::ResourceManager::excludedDirectories", TypeString, &ResourceManager->mExcludedDirectories);
}

void ResManager::destroy()
{
   if (!ResourceManager)
      return;
   Con::removeVariable("Pref::ResourceManager::excludedDirectories");
   delete ResourceManager;
   ResourceManager = nullptr;
}

ResManager::ResManager() : mExcludedDirectories(_StringTable->insert(".svn;CVS", true))
{
   // Both lists are circular with a head that is never a real entry. An empty list is a head
   // pointing at itself, so linking and unlinking need no special case for the ends.
   mPurgeHead.next = mPurgeHead.prev = &mPurgeHead;
   mResourceHead.nextResource = mResourceHead.prevResource = &mResourceHead;
   mPathBuffer[0] = 0;
   mMatchBuffer[0] = 0;
}

ResManager::~ResManager()
{
   purge();
   platformFree(mModPaths);
   mModPaths = nullptr;
   // All instances are destroyed in a pass of their own before the first entry is deleted, so an
   // instance's destructor can still reach other entries.
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
      walk->destruct();
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead;)
   {
      ResourceObject* following = walk->nextResource;
      // Archives are shared by their members; the archive's own entry owns it.
      if ((walk->flags & ResourceObject::OnDisk) && !(walk->flags & ResourceObject::InArchive))
         delete walk->mZipArchive;
      delete walk;
      walk = following;
   }
   for (char* path : mMissingFiles)
      platformFree(path);
}

void ResManager::registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction)
{
   const char* dot = platformStrrchr(extension, '.');
   CreateEntry entry = {_StringTable->insert(dot ? dot : extension), createFunction};
   // New registrations go to the front and getCreateFunction() takes the first match, so the
   // latest function registered for an extension wins.
   mCreateFunctions.insert(mCreateFunctions.begin(), entry);
}

RESOURCE_CREATE_FN ResManager::getCreateFunction(const char* name)
{
   const char* dot = platformStrrchr(name, '.');
   if (!dot)
      return nullptr;
   // lookup() doesn't add to the table. An extension that was never interned can't have been
   // registered, and for the others comparing pointers is enough.
   StringTableEntry extension = _StringTable->lookup(dot);
   if (!extension)
      return nullptr;
   for (const CreateEntry& entry : mCreateFunctions)
      if (entry.extension == extension)
         return entry.function;
   return nullptr;
}

// Hands the ';'-separated list to the platform layer, which the folder listings consult. It is
// read afresh before each scan, so a change made by a script takes effect at the next one.
// ".svn;;CVS" yields ".svn" and "CVS": empty parts are skipped, and a name over 255 characters is
// cut.
void ResManager::rebuildExcludedDirectories()
{
   Platform::clearExcludedDirectories();
   const char* names = mExcludedDirectories ? mExcludedDirectories : "";
   while (*names)
   {
      const char* end = platformStrchr(names, ';');
      U32 length = end ? U32(end - names) : platformStrlen(names);
      if (length)
      {
         char name[256];
         U32 cut = getMin(length, U32(sizeof(name) - 1));
         platformMemcpy(name, names, cut);
         name[cut] = 0;
         Platform::addExcludedDirectory(name);
      }
      names += length;
      if (*names == ';')
         ++names;
   }
}

// Turns a path into the two interned strings that key the dictionary: "common/ui/main.gui" gives
// "common/ui" and "main.gui", "/a.cs" gives "/" and "a.cs", and "a.cs" gives an empty folder. With
// intern false nothing is added to the tables, so lookups of unknown paths don't make them grow,
// and a string not yet known means failure. Also fails on null and on paths of 1024 characters or
// more.
bool ResManager::splitPath(const char* path, StringTableEntry& folder, StringTableEntry& name, bool intern)
{
   folder = name = nullptr;
   if (!path)
      return false;
   char buffer[1024];
   if (!copyForwardSlashes(buffer, sizeof(buffer), path))
      return false;
   char* slash = platformStrrchr(buffer, '/');
   const char* namePart = buffer;
   const char* folderPart = "";
   if (slash)
   {
      *slash = 0;
      namePart = slash + 1;
      folderPart = slash == buffer ? "/" : buffer;
   }
   if (intern)
   {
      folder = ResourceDictionary::internFolder(folderPart);
      name = _StringTable->insert(namePart);
   }
   else
   {
      folder = ResourceDictionary::lookupFolder(folderPart);
      name = _StringTable->lookup(namePart);
   }
   return folder && name;
}

// The result lies in mPathBuffer, which the next call overwrites; copy it to keep it across
// anything that may build another path. No second slash is added after a folder that ends in one,
// so "/" and "a.cs" give "/a.cs".
const char* ResManager::buildPath(const ResourceObject* object)
{
   const char* folder = object->path ? object->path : "";
   const char* separator = folder[0] && folder[platformStrlen(folder) - 1] == '/' ? "" : "/";
   platformSprintf(mPathBuffer, sizeof(mPathBuffer), "%s%s%s", folder, separator, object->name);
   return mPathBuffer;
}

// Keeps its own copy of each failed path, repeats included; getMissingFileList() sorts out the
// repeats.
void ResManager::recordMissing(const char* path)
{
   if (mLoggingMissingFiles)
      mMissingFiles.push_back(platformStrdup(path));
}

// The lookup behind the path-based calls. Each failure is recorded while logging is on, so even a
// plain exists() on an absent file adds to the missing list.
ResourceObject* ResManager::find(const char* path)
{
   StringTableEntry folder, name;
   ResourceObject* found = nullptr;
   if (splitPath(path, folder, name, false))
      found = mDictionary.find(folder, name);
   if (!found && path)
      recordMissing(path);
   return found;
}

bool ResManager::exists(const char* path) { return find(path) != nullptr; }

// Zero can mean an empty file as well as an unknown path; use exists() to tell them apart.
U32 ResManager::getSize(const char* path)
{
   ResourceObject* object = find(path);
   return object ? object->fileSize : 0;
}

// Gives the folder part alone, without the file name.
const char* ResManager::getPathOf(const char* path)
{
   ResourceObject* object = find(path);
   return object ? object->path : nullptr;
}

// Inserts at the front, so walks from the head meet the newest entries first, and an entry made
// during a walk is not met by that walk.
void ResManager::linkResourceList(ResourceObject* object)
{
   object->prevResource = &mResourceHead;
   object->nextResource = mResourceHead.nextResource;
   mResourceHead.nextResource->prevResource = object;
   mResourceHead.nextResource = object;
}

void ResManager::unlinkResourceList(ResourceObject* object)
{
   if (!object->nextResource)
      return;
   object->nextResource->prevResource = object->prevResource;
   object->prevResource->nextResource = object->nextResource;
   object->nextResource = object->prevResource = nullptr;
}

ResourceObject* ResManager::createResource(StringTableEntry path, StringTableEntry name)
{
   // Members and added objects of the same name stay entries of their own, so
   // that the disk file can be put in front of them.
   if (ResourceObject* existing = mDictionary.find(path, name, ResourceObject::OnDisk))
      return existing;
   auto* object = new ResourceObject;
   // Added is only the starting state. Callers that have a file behind the entry overwrite the
   // flags straight afterwards.
   object->flags = ResourceObject::Added;
   linkResourceList(object);
   mDictionary.insert(object, path, name);
   return object;
}

ResourceObject* ResManager::createZipResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                              StringTableEntry zipName)
{
   // The archive is part of the key. Two archives holding the same path keep separate entries,
   // while mounting the same archive again finds its old ones.
   if (ResourceObject* existing = mDictionary.find(path, name, zipPath, zipName))
      return existing;
   auto* object = new ResourceObject;
   object->flags = ResourceObject::Added;
   object->zipPath = zipPath;
   object->zipName = zipName;
   linkResourceList(object);
   mDictionary.insert(object, path, name);
   return object;
}

void ResManager::destroyInstance(ResourceObject* object) { object->destruct(); }

// The entry must leave both lists and the dictionary before it is deleted, or they would keep a
// dangling pointer. Walks have to save the next entry before calling this.
void ResManager::freeResource(ResourceObject* object)
{
   object->unlinkPurge();
   mDictionary.remove(object);
   unlinkResourceList(object);
   object->destruct();
   // A member only borrows the archive pointer, so it must not delete it.
   if (!(object->flags & ResourceObject::InArchive))
      delete object->mZipArchive;
   delete object;
   mFreeCount++;
}

// Closes an open archive and settles its members first, since they hold pointers into it. Members
// with no instance and no lock are marked doomed, and the caller has to run freeDoomed()
// afterwards. The archive's own entry stays.
void ResManager::closeArchive(ResourceObject* archive)
{
   ResArchive* open = archive->mZipArchive;
   if (!open)
      return;
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
   {
      if (walk == archive || walk->mZipArchive != open || !(walk->flags & ResourceObject::InArchive))
         continue;
      if (!walk->mInstance && walk->lockCount == 0)
         walk->mDoomed = true;
      else
      {
         // In use: it keeps its loaded object but can no longer be read.
         walk->mZipArchive = nullptr;
         walk->mCentralDir = nullptr;
         // With Added set, purge() frees the whole entry once it is unlocked. zipPath and zipName
         // stay as they were, so a remount before then can find this entry and make it readable
         // again.
         walk->flags = ResourceObject::Added;
      }
   }
   delete open;
   archive->mZipArchive = nullptr;
}

void ResManager::freeDoomed()
{
   // Archives are closed in a first pass because that dooms further entries, which may lie
   // anywhere in the list. The second pass then meets them all, and no member is left pointing at
   // a deleted archive.
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
      if (walk->mDoomed && !(walk->flags & ResourceObject::InArchive))
         closeArchive(walk);
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead;)
   {
      ResourceObject* following = walk->nextResource;
      if (walk->mDoomed)
         freeResource(walk);
      walk = following;
   }
}

// Compares addresses only and never reads through object, so it can be asked about a pointer whose
// entry may already be gone.
bool ResManager::isKnownEntry(const ResourceObject* object) const
{
   for (const ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
      if (walk == object)
         return true;
   return false;
}

//------------------------------------------------------------------------------
// Loading

ResourceObject* ResManager::load(const char* path, bool computeCRC)
{
   ResourceObject* object = find(path);
   if (!object)
      return nullptr;
   // The CRC is computed while constructing, so a cached instance has to go to get a fresh one. If
   // somebody holds a lock the instance stays, and so does the CRC it was loaded with.
   if (object->lockCount == 0 && computeCRC && object->mInstance)
      destroyInstance(object);
   object->lockCount++;
   // A locked entry must not stay on the purge list, or purge() would destroy an instance that is
   // in use.
   object->unlinkPurge();
   if (object->mInstance)
      return object;
   object->mInstance = object->construct(computeCRC);
   if (object->mInstance)
      return object;
   // Only the lock needs undoing: without an instance the entry has no business on the purge list.
   object->lockCount--;
   return nullptr;
}

// Gives the caller a private object that is neither cached nor counted by locks, so the caller
// must delete it.
ResourceInstance* ResManager::loadInstance(const char* path, bool computeCRC)
{
   ResourceObject* object = find(path);
   return object ? object->construct(computeCRC) : nullptr;
}

void ResManager::unlock(ResourceObject* object)
{
   if (!object || object->lockCount <= 0)
      return;
   // Only the last release counts: going from 2 to 1 changes nothing else, and 1 to 0 puts the
   // entry at the tail of the purge list. The instance stays in memory, so a load() before the
   // next purge gets it back without reading the file.
   if (--object->lockCount == 0)
      object->linkPurge(mPurgeHead.prev);
}

void ResManager::unlockAndDestroy(ResourceObject* object)
{
   if (!object || object->lockCount <= 0)
      return;
   // Skips the purge list: the instance is destroyed at once, while the entry stays and can be
   // loaded again.
   if (--object->lockCount == 0)
      destroyInstance(object);
}

// Registers an object made in memory under a path. On true the manager owns the instance; on
// false, as when the path already has a loaded one, it stays with the caller.
bool ResManager::add(const char* path, ResourceInstance* instance, bool extraLock)
{
   StringTableEntry folder, name;
   if (!instance || !splitPath(path, folder, name, true))
      return false;
   ResourceObject* object = mDictionary.find(folder, name);
   if (object && object->mInstance)
      return false;
   if (!object)
      object = createResource(folder, name);
   mDictionary.pushBehind(object, ResourceObject::InArchive | ResourceObject::OnDisk);
   object->mInstance = instance;
   instance->mSourceResource = object;
   // The unlock() below always takes one lock away. With extraLock the count goes from 2 to 1 and
   // the caller holds the object; without it, 1 goes to 0 and the object lands on the purge list,
   // where the next purge destroys it.
   object->lockCount = extraLock ? 2 : 1;
   object->unlinkPurge();
   unlock(object);
   return true;
}

void ResManager::purge()
{
   // Goes from the most recently released entry back to the oldest. The neighbour is saved first
   // because unlinking clears the pointers. Whatever an instance's destructor unlocks joins at the
   // tail, behind the walk, and waits for the next purge.
   for (ResourceObject* walk = mPurgeHead.prev; walk != &mPurgeHead;)
   {
      ResourceObject* previous = walk->prev;
      walk->unlinkPurge();
      destroyInstance(walk);
      // Such an entry either has no file to be loaded from again or was left out by the last
      // setModPaths(), so it goes together with its instance.
      if (walk->flags & ResourceObject::Added)
         walk->mDoomed = true;
      walk = previous;
   }
   freeDoomed();
}

//------------------------------------------------------------------------------
// Streams

Stream* ResManager::openStream(const char* path)
{
   ResourceObject* object = find(path);
   return object ? openStream(object) : nullptr;
}

Stream* ResManager::openStream(ResourceObject* object)
{
   if (!object)
      return nullptr;
   if (mLoggingFileAccess)
      Con::printMessage("FILE ACCESS: %s/%s", object->path, object->name);

   // Flags are tested as bits because setModPaths() may have set Added on top. Entries with only
   // Added have no bytes to read and give null. Opening a real file also refreshes fileSize, which
   // was recorded when the folder was scanned or is 0 after openFileForWrite().
   if (object->flags & ResourceObject::OnDisk)
   {
      auto* stream = new FileStream;
      if (stream->open(buildPath(object), FileStream::Read))
      {
         object->fileSize = stream->getStreamSize();
         return stream;
      }
      delete stream;
      return nullptr;
   }
   if ((object->flags & ResourceObject::InArchive) && object->mZipArchive)
      return object->mZipArchive->openMemberStream(object->mCentralDir);
   if ((object->flags & ResourceObject::Downloaded) && object->storedPath)
   {
      auto* stream = new FileStream;
      if (stream->open(object->storedPath, FileStream::Read))
      {
         object->fileSize = stream->getStreamSize();
         return stream;
      }
      delete stream;
   }
   return nullptr;
}

// Must be used for streams from openStream(), since a plain delete doesn't know who owns the inner
// stream. A file stream is simply deleted. For a filter over a filter over a base stream, both
// filters are deleted and the base is left alone.
void ResManager::closeStream(Stream* stream)
{
   while (auto* filter = dynamic_cast<FilterStream*>(stream))
   {
      // The innermost stream of a filter chain belongs to its archive.
      Stream* inner = filter->getStream();
      // Detaching comes first, so that deleting the filter finds no stream still attached.
      filter->detachStream();
      delete filter;
      stream = inner;
      if (!dynamic_cast<FilterStream*>(stream))
         return;
   }
   delete stream;
}

// Writing is allowed only below the prefs folder, to a name that contains a dot. Both paths are
// normalized first, so that ".." parts are resolved before the beginnings are compared; the
// comparison respects case.
bool ResManager::isValidWriteFileName(const char* path)
{
   char normal[1024];
   if (!path || !path[0] || !ResPath::normalize(path, normal, sizeof(normal)))
      return false;
   const char* slash = platformStrrchr(normal, '/');
   const char* last = slash ? slash + 1 : normal;
   if (!platformStrchr(last, '.'))
      return false;

   StringTableEntry prefs = getPrefsPath();
   char root[1024];
   if (!prefs || !prefs[0] || !ResPath::normalize(prefs, root, sizeof(root)))
      return false;
   U32 rootLength = platformStrlen(root);
   if (platformStrncmp(normal, root, rootLength) != 0)
      return false;
   // Strictly below the folder, not a sibling that shares its beginning; and
   // no link inside the folder may lead the write elsewhere.
   if (root[rootLength - 1] != '/' && normal[rootLength] != '/')
      return false;
   return !Platform::pathHasLinkBelow(root, normal);
}

// On success the stream is open and the file has an entry, so later lookups find it without a new
// scan.
bool ResManager::openFileForWrite(FileStream& stream, const char* path, U32 accessMode)
{
   if (!isValidWriteFileName(path))
   {
      Con::printError("ResManager::openFileForWrite - writing '%s' is not allowed.", path ? path : "");
      return false;
   }
   char buffer[1024];
   if (!ResPath::normalize(path, buffer, sizeof(buffer)))
      return false;
   char* slash = platformStrrchr(buffer, '/');
   if (!slash)
      return false;
   // Needs the complete path, so it runs before the last slash is cut out of buffer.
   if (!Platform::createPathDirectories(buffer))
      return false;
   if (!stream.open(buffer, FileStream::AccessMode(accessMode)))
      return false;

   *slash = 0;
   StringTableEntry folder = ResourceDictionary::internFolder(slash == buffer ? "/" : buffer);
   StringTableEntry name = _StringTable->insert(slash + 1);
   // The file is already open at this point; failing to register it doesn't turn the write into an
   // error.
   if (!folder)
      return true;
   ResourceObject* object = createResource(folder, name);
   object->flags = ResourceObject::OnDisk;
   object->fileOffset = 0;
   object->fileSize = 0;
   object->compressedFileSize = 0;
   return true;
}

// Makes the file at storedFile available under the name it was asked for. An entry already found
// under that name is replaced only if it was itself downloaded, so a download can't take the place
// of a local file.
bool ResManager::addDownloadedFile(const char* name, const char* storedFile)
{
   StringTableEntry folder, file;
   if (!name || !storedFile || !ResPath::isContainedName(name) || !splitPath(name, folder, file, true))
      return false;
   ResourceObject* object = mDictionary.find(folder, file);
   if (object && !(object->flags & ResourceObject::Downloaded))
      return false;
   if (!object)
   {
      object = new ResourceObject;
      linkResourceList(object);
      mDictionary.insert(object, folder, file);
   }
   else if (object->lockCount == 0)
      destroyInstance(object); // fetched again: the old bytes are gone
   mDictionary.pushBehind(object, ResourceObject::InArchive | ResourceObject::OnDisk);
   object->flags = ResourceObject::Downloaded;
   object->storedPath = _StringTable->insert(storedFile, true);
   S32 size = Platform::fileSize(storedFile);
   object->fileSize = object->compressedFileSize = size < 0 ? 0 : U32(size);
   return true;
}

// Computes the CRC of the whole file into the caller's variable, which is untouched on failure. It
// works only for unlocked disk and archive entries, and drops a cached instance on the way, so the
// next load() reads the file again.
bool ResManager::getCrc(const char* path, U32& crc, U32 initialValue)
{
   ResourceObject* object = find(path);
   if (!object || !(object->flags & (ResourceObject::InArchive | ResourceObject::OnDisk)) || object->lockCount != 0)
      return false;
   object->unlinkPurge();
   destroyInstance(object);

   Stream* stream = openStream(object);
   if (!stream)
      return false;
   U32 size = stream->getStreamSize();
   // An empty file still gets one byte, so that a size of zero doesn't depend on what the
   // allocator returns for it.
   U8* data = static_cast<U8*>(platformMalloc(size ? size : 1));
   bool ok = stream->read(size, data) && stream->getPosition() == size;
   if (ok)
      crc = calculateCRC(data, size, initialValue);
   platformFree(data);
   closeStream(stream);
   return ok;
}

//------------------------------------------------------------------------------
// Folders and archives

void ResManager::addPath(const char* folder, bool ignoreZips)
{
   // The exclusions are global to the platform layer, so they are set for this listing and cleared
   // again afterwards.
   rebuildExcludedDirectories();
   Vector<FileListEntry> files;
   Platform::listFiles(folder, files, -1);
   addFiles(files, ignoreZips, true);
   Platform::clearExcludedDirectories();
}

// Enters listed files as disk entries and mounts the archives among them. addPath() sets onlyNew,
// which leaves known files and mounted archives alone; setModPaths() doesn't, because it needs
// every listed file to be refreshed.
void ResManager::addFiles(const Vector<FileListEntry>& files, bool ignoreZips, bool onlyNew)
{
   // The system lists a folder in any order; sorting first makes the order
   // in which archives mount, and so their precedence, the same everywhere.
   std::vector<const FileListEntry*> sorted;
   sorted.reserve(files.size());
   for (const FileListEntry& file : files)
      sorted.push_back(&file);
   std::sort(sorted.begin(), sorted.end(),
             [](const FileListEntry* a, const FileListEntry* b)
             {
                // Equal pointers mean the same folder and save the text comparison. Comparing
                // without case comes first and with case second, so "a.zip" precedes "B.zip",
                // while "A.zip" and "a.zip" still have a fixed order.
                if (a->pathName != b->pathName)
                {
                   S32 byPath = platformStricmp(a->pathName, b->pathName);
                   if (byPath != 0)
                      return byPath < 0;
                   byPath = platformStrcmp(a->pathName, b->pathName);
                   if (byPath != 0)
                      return byPath < 0;
                }
                S32 byName = platformStricmp(a->itemName, b->itemName);
                if (byName != 0)
                   return byName < 0;
                return platformStrcmp(a->itemName, b->itemName) < 0;
             });

   StringTableEntry lastListed = nullptr;
   StringTableEntry folder = nullptr;
   for (const FileListEntry* file : sorted)
   {
      // Files of one folder follow each other after sorting, so the folder is interned once per
      // run.
      if (file->pathName != lastListed || !folder)
      {
         lastListed = file->pathName;
         folder = ResourceDictionary::internFolder(file->pathName);
      }
      if (!folder)
         continue;
      StringTableEntry name = _StringTable->insert(file->itemName);
      ResourceObject* object = mDictionary.find(folder, name, ResourceObject::OnDisk);
      if (object && onlyNew)
         continue;
      if (!object)
         object = createResource(folder, name);
      mDictionary.pushBehind(object, ResourceObject::OnDisk);
      // Assigning rather than adding the flag also clears the Added mark set by setModPaths(), and
      // this is what saves the entry from its final sweep.
      object->flags = ResourceObject::OnDisk;
      object->fileOffset = 0;
      object->fileSize = file->itemSize;
      object->compressedFileSize = file->itemSize;
      if (!ignoreZips && platformStricmp(extensionOf(name), ".zip") == 0)
      {
         object->zipPath = folder;
         object->zipName = name;
         mountArchive(object);
      }
   }
}

// Opens the archive if needed and gives each usable member an entry. An archive that is already
// open is reused, and its entries are refreshed. Returns false if no opener is set or opening
// fails; the archive then remains an ordinary file entry.
bool ResManager::mountArchive(ResourceObject* archive)
{
   char archivePath[1024];
   // Copied because buildPath() returns a shared buffer, while this path is needed until the end
   // of the loop.
   platformSprintf(archivePath, sizeof(archivePath), "%s", buildPath(archive));
   if (!archive->mZipArchive)
   {
      if (!mArchiveOpener)
         return false;
      archive->mZipArchive = mArchiveOpener(archivePath);
      if (!archive->mZipArchive)
         return false;
   }

   // Members appear in a folder named after the archive without its extension.
   char base[1024];
   platformSprintf(base, sizeof(base), "%s", archivePath);
   if (char* dot = platformStrrchr(base, '.'))
   {
      // "/game/common.zip" becomes "/game/common/", so its member "ui/main.gui" appears as
      // "/game/common/ui/main.gui".
      dot[0] = '/';
      dot[1] = 0;
   }

   ResArchive* open = archive->mZipArchive;
   U32 count = open->getMemberCount();
   for (U32 i = 0; i < count; i++)
   {
      ResArchive::Member member;
      if (!open->getMember(i, member) || !member.name)
         continue;
      char memberName[1024];
      platformStrncpy(memberName, member.name, sizeof(memberName) - 1);
      memberName[sizeof(memberName) - 1] = 0;
      // Folding ".." would place such a member outside the archive's folder.
      if (!ResPath::isContainedName(memberName))
      {
         Con::printError("ResManager: archive %s holds the member name '%s', which leaves its folder; skipped.",
                         archivePath, memberName);
         continue;
      }
      char combined[2048];
      platformSprintf(combined, sizeof(combined), "%s%s", base, memberName);
      for (char* p = combined; *p; ++p)
         if (*p == '\\')
            *p = '/';
      char* slash = platformStrrchr(combined, '/');
      // A name that ends in a slash stands for a folder, not a file, and gets no entry.
      if (!slash || !slash[1])
         continue;
      *slash = 0;
      StringTableEntry folder = ResourceDictionary::internFolder(combined[0] ? combined : "/");
      if (!folder)
         continue;
      StringTableEntry name = _StringTable->insert(slash + 1);

      ResourceObject* object = createZipResource(folder, name, archive->zipPath, archive->zipName);
      object->flags = ResourceObject::InArchive;
      object->fileSize = member.uncompressedSize;
      object->compressedFileSize = member.compressedSize;
      object->fileOffset = member.localHeaderOffset;
      object->mZipArchive = open;
      object->mCentralDir = member.record;
      mDictionary.pushBehind(object, ResourceObject::OnDisk);
   }
   return true;
}

// Reads an archive again after its file changed on disk. The path must name a disk entry that was
// set up as an archive.
bool ResManager::remountArchive(const char* path)
{
   StringTableEntry folder, name;
   if (!splitPath(path, folder, name, false))
      return false;
   ResourceObject* archive = mDictionary.find(folder, name, ResourceObject::OnDisk);
   if (!archive || !archive->zipName)
      return false;
   closeArchive(archive);
   // Has to happen before mounting: createZipResource() would otherwise reuse doomed entries, and
   // the next sweep would delete them although they had just been refreshed.
   freeDoomed();
   S32 size = Platform::fileSize(buildPath(archive));
   archive->fileSize = archive->compressedFileSize = size < 0 ? 0 : U32(size);
   return mountArchive(archive);
}

// Matches against full paths, unlike the searches below, and spares loaded entries. Dropping an
// archive's entry also drops its members that are not in use.
void ResManager::removePath(const char* pattern)
{
   if (!pattern)
      return;
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
      if (!walk->mInstance && matchWildcard(pattern, buildPath(walk), false))
         walk->mDoomed = true;
   freeDoomed();
}

bool ResManager::removeEntry(const char* path)
{
   ResourceObject* object = find(path);
   if (!object || object->mInstance || object->lockCount != 0)
      return false;
   object->mDoomed = true;
   freeDoomed();
   return true;
}

// Switches to a new set of mods by mark and sweep: all entries are marked Added, scanning the
// valid mods clears the mark on what it finds, and unloaded entries still marked are freed. Loaded
// ones stay until a purge after their last unlock. If no name is valid, the existing entries and
// mod list are kept.
void ResManager::setModPaths(U32 count, const char** names)
{
   rebuildExcludedDirectories();
   StringTableEntry workingFolder = Platform::workingDirectory();

   // A recursive listing of the working folder, for mods that come as archives.
   Vector<FileListEntry> listing;
   bool listed = false;
   auto findArchive = [&](const char* modName) -> const FileListEntry*
   {
      // The recursive listing is slow, so it is made at most once and only when a name needs it.
      // The returned pointers lead into listing, which must not change after that.
      if (!listed)
      {
         Platform::listFiles(workingFolder, listing, -1);
         listed = true;
      }
      char wanted[512];
      platformSprintf(wanted, sizeof(wanted), "%s.zip", modName);
      const FileListEntry* best = nullptr;
      for (const FileListEntry& file : listing)
      {
         if (platformStricmp(file.itemName, wanted) != 0)
            continue;
         // The first in a fixed order, whatever order the system lists in.
         if (!best || platformStricmp(file.pathName, best->pathName) < 0)
            best = &file;
      }
      return best;
   };

   // Every name is checked before anything is marked, because marking with no valid mod to scan
   // would lose all unloaded entries.
   std::vector<bool> valid(count, false);
   bool anyValid = false;
   for (U32 i = 0; i < count; i++)
   {
      const char* modName = names[i];
      if (!modName || !modName[0])
         continue;
      valid[i] = (Platform::isSubDirectory(workingFolder, modName) && !Platform::isExcludedDirectory(modName)) ||
                 findArchive(modName) != nullptr;
      anyValid = anyValid || valid[i];
   }

   if (anyValid)
   {
      for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
         walk->flags |= ResourceObject::Added;
   }

   std::string joined;
   for (U32 i = 0; i < count; i++)
   {
      const char* modName = names[i];
      if (!modName || !modName[0])
         continue;
      if (!valid[i])
      {
         Con::printError("setModPaths: invalid mod path directory name: '%s'", modName);
         continue;
      }
      // A mod may be both a folder and an archive; the archive is then mounted first and the
      // folder's files are added after it.
      if (const FileListEntry* archiveFile = findArchive(modName))
      {
         StringTableEntry folder = ResourceDictionary::internFolder(workingFolder);
         StringTableEntry name = _StringTable->insert(archiveFile->itemName);
         if (folder)
         {
            ResourceObject* object = createResource(folder, name);
            object->flags = ResourceObject::OnDisk;
            object->fileOffset = 0;
            object->fileSize = archiveFile->itemSize;
            object->compressedFileSize = archiveFile->itemSize;
            object->zipPath = folder;
            object->zipName = name;
            mountArchive(object);
         }
      }
      rebuildExcludedDirectories();
      Vector<FileListEntry> files;
      Platform::listFiles(modName, files, -1);
      addFiles(files, false, false);
      if (!joined.empty())
         joined += ';';
      joined += modName;
   }
   Platform::clearExcludedDirectories();

   if (!anyValid)
      return;
   platformFree(mModPaths);
   mModPaths = platformStrdup(joined.c_str());
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead; walk = walk->nextResource)
      if ((walk->flags & ResourceObject::Added) && !walk->mInstance)
         walk->mDoomed = true;
   freeDoomed();
}

//------------------------------------------------------------------------------
// Searches

ResourceObject* ResManager::findMatchWith(bool (*match)(const char*, const char*, bool), const char* pattern,
                                          const char** pathOut, ResourceObject* after)
{
   if (!pattern)
      return nullptr;
   const char* roots[3] = {Platform::mainScriptDirectory(), Platform::workingDirectory(), getPrefsPath()};
   ResourceObject* walk = after ? after->nextResource : mResourceHead.nextResource;
   for (; walk && walk != &mResourceHead; walk = walk->nextResource)
   {
      const char* full = buildPath(walk);
      const char* shown = full;
      // Patterns are written relative to the game, so the first root that contains the entry is
      // cut off: with "/game", the path "/game/common/a.cs" is matched as "common/a.cs". Paths
      // outside all roots are matched in full.
      for (const char* root : roots)
         if (const char* rest = belowFolder(full, root))
         {
            shown = rest;
            break;
         }
      platformSprintf(mMatchBuffer, sizeof(mMatchBuffer), "%s", shown);
      if (match(pattern, mMatchBuffer, false))
      {
         if (pathOut)
            *pathOut = mMatchBuffer;
         return walk;
      }
   }
   return nullptr;
}

ResourceObject* ResManager::findMatch(const char* pattern, const char** pathOut, ResourceObject* after)
{
   return findMatchWith(matchWildcard, pattern, pathOut, after);
}

ResourceObject* ResManager::findMatchMultiExprs(const char* patterns, const char** pathOut, ResourceObject* after)
{
   return findMatchWith(matchWildcardList, patterns, pathOut, after);
}

// Collects full paths until the list is full or the pool has no room. The pool is refilled from
// its start on each call, which overwrites the paths of an earlier one.
S32 ResManager::findMatches(PatternMatchList* list)
{
   U32 used = 0;
   for (ResourceObject* walk = mResourceHead.nextResource; walk != &mResourceHead && !list->isFull();
        walk = walk->nextResource)
   {
      const char* full = buildPath(walk);
      U32 length = platformStrlen(full);
      if (used + length + 1 > MatchPoolLimit)
         break;
      char* slot = mMatchPool + used;
      platformMemcpy(slot, full, length + 1);
      // A refused path doesn't advance used, so the next one is written over it and only matches
      // take up space.
      if (list->offer(slot))
         used += length + 1;
   }
   return S32(list->getMatchCount());
}

//------------------------------------------------------------------------------
// Missing files

void ResManager::setMissingFileLogging(bool on)
{
   mLoggingMissingFiles = on;
   // Turning logging off also throws away what has been recorded so far.
   if (!on)
   {
      for (char* path : mMissingFiles)
         platformFree(path);
      mMissingFiles.clear();
   }
}

// Moves the recorded paths to out, whose owner must then release them with platformFree(). A path
// already in out, even from an earlier call, is freed instead: recording a, b, a yields a and b.
// With nothing recorded it returns false and leaves out alone.
bool ResManager::getMissingFileList(Vector<char*>& out)
{
   if (mMissingFiles.empty())
      return false;
   for (char* path : mMissingFiles)
   {
      bool held = false;
      for (char* existing : out)
         if (platformStrcmp(existing, path) == 0)
         {
            held = true;
            break;
         }
      if (held)
         platformFree(path);
      else
         out.push_back(path);
   }
   mMissingFiles.clear();
   return true;
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(addResPath, void, 2, 3, "(path, [ignoreZips]) Adds a folder and its files to the resource manager.")
{
   // argv[0] is the function's own name, so the optional flag is present only when argc is above
   // 2.
   if (ResourceManager)
      ResourceManager->addPath(argv[1], argc > 2 && platformAtob(argv[2]));
}

ConsoleFunction(removeResPath, void, 2, 2, "(pattern) Drops the unloaded resources whose path matches the pattern.")
{
   if (ResourceManager)
      ResourceManager->removePath(argv[1]);
}

ConsoleFunction(setModPaths, void, 2, 2, "(paths) Sets the ';'-separated list of mod folders to search.")
{
   if (!ResourceManager)
      return;
   char buffer[512];
   platformStrncpy(buffer, argv[1], sizeof(buffer) - 1);
   buffer[sizeof(buffer) - 1] = 0;
   const char* names[256];
   U32 count = 0;
   // Cuts buffer into strings in place, and names points into it, so both must last until
   // setModPaths() returns. Empty parts are skipped, text past 511 characters is dropped, and at
   // most 256 names are taken.
   for (char* part = buffer; part && count < 256;)
   {
      char* end = platformStrchr(part, ';');
      if (end)
         *end = 0;
      if (part[0])
         names[count++] = part;
      part = end ? end + 1 : nullptr;
   }
   ResourceManager->setModPaths(count, names);
}

ConsoleFunction(getModPaths, const char*, 1, 1, "() The mod folders being searched, ';'-separated.")
{
   // Copied because the next setModPaths() frees the string that the manager holds.
   return ResourceManager ? Con::copyToReturnBuffer(ResourceManager->getModPaths()) : "";
}

ConsoleFunction(purgeResources, void, 1, 1, "() Frees every loaded resource that nobody holds.")
{
   if (ResourceManager)
      ResourceManager->purge();
}

ConsoleFunction(isUsingVFS, bool, 1, 1, "() Whether files come from a virtual file system.") { return false; }
