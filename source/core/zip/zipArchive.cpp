/*
 * Reads and rewrites zip archives through a tree of ZipEntry nodes built from the central
 * directory. The tree owns its nodes; mEntries lists the file members, and the streams in
 * mTempFiles and mOpenWrites refer to records inside those nodes. openFile stacks decryption and
 * decompression over the archive stream, or over a temporary file for a member written since
 * opening. closeFile takes the stack apart and turns a finished write into a Dirty member. Edits
 * stay out of the archive until closeArchive calls rebuild, which writes unchanged members, then
 * new ones, then a fresh directory.
 */
#include "core/zip/zipArchive.h"

#include <cstdarg>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/fileStream.h"
#include "core/hashFunctions.h"
#include "core/resDictionary.h"
#include "core/resizeFilterStream.h"
#include "core/stringTable.h"
#include "core/zip/compressor.h"
#include "core/zip/zipStreams.h"
#include "platform/platform.h"

namespace Zip
{
namespace
{
// The console variable added in startUp points at this, so it must keep its address. While it is
// null, getPassword falls back to the default.
StringTableEntry gPassword = nullptr;

constexpr const char* DefaultPassword = "plumtide";

bool verbose() { return Con::getBoolVariable("$Pref::Zip::Verbose", false); }

// Errors of the archive code, shown when $Pref::Zip::Verbose is set.
void verboseError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void verboseError(const char* format, ...)
{
   if (!verbose())
      return;
   char buffer[2048];
   va_list args;
   va_start(args, format);
   platformVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   Con::printError("%s", buffer);
}

// addChild and findChild must hash names alike, including the fixed seed 0, or stored children
// would be looked for in the wrong bucket.
U32 nameHash(const char* name) { return lookup2Hash(name, platformStrlen(name), 0); }

// Gives insertions and lookups one spelling. Null becomes an empty name, and anything past
// MaxNameLength is cut, so two longer names that share that prefix count as the same.
std::string forwardSlashes(const char* path)
{
   std::string copy(path ? path : "");
   if (copy.size() > MaxNameLength)
      copy.resize(MaxNameLength);
   for (char& c : copy)
      if (c == '\\')
         c = '/';
   return copy;
}

} // namespace

//------------------------------------------------------------------------------
// Entry tree

ZipEntry::~ZipEntry()
{
   // Deleting a child runs this destructor for its own children, so freeing the root frees the
   // whole tree. A node without buckets never had a child.
   if (!mBuckets)
      return;
   for (U32 i = 0; i < BucketCount; i++)
      for (ZipEntry* walk = mBuckets[i]; walk;)
      {
         // Read before the delete, which destroys the link.
         ZipEntry* following = walk->mNextInBucket;
         delete walk;
         walk = following;
      }
}

ZipEntry* ZipEntry::findChild(const char* name) const
{
   if (!mBuckets || !name)
      return nullptr;
   U32 hash = nameHash(name);
   // Hashes are compared first and names then, so that two names of one hash stay apart.
   for (ZipEntry* walk = mBuckets[hash % BucketCount]; walk; walk = walk->mNextInBucket)
      if (walk->mHash == hash && platformStrcmp(walk->mName, name) == 0)
         return walk;
   return nullptr;
}

void ZipEntry::addChild(ZipEntry* child)
{
   // The table is made with the first child, so file nodes carry none. Its pointers must be
   // cleared because new leaves them unset.
   if (!mBuckets)
   {
      mBuckets.reset(new ZipEntry*[BucketCount]);
      for (U32 i = 0; i < BucketCount; i++)
         mBuckets[i] = nullptr;
   }
   child->mParent = this;
   child->mHash = nameHash(child->mName);
   // Insertion at the head means that of two children with equal names, findChild returns the
   // newer one.
   ZipEntry*& head = mBuckets[child->mHash % BucketCount];
   child->mNextInBucket = head;
   head = child;
}

void ZipEntry::removeChild(ZipEntry* child)
{
   if (!mBuckets)
      return;
   // link is the address of the pointer leading to the current node, either the bucket head or a
   // predecessor's mNextInBucket, so the first node needs no special case. The child is unlinked
   // but not deleted, and its mHash must still be the one addChild set.
   for (ZipEntry** link = &mBuckets[child->mHash % BucketCount]; *link; link = &(*link)->mNextInBucket)
      if (*link == child)
      {
         *link = child->mNextInBucket;
         child->mNextInBucket = nullptr;
         child->mParent = nullptr;
         return;
      }
}

//------------------------------------------------------------------------------
// Set-up

void ZipArchive::startUp()
{
   if (!gPassword)
      gPassword = StringTable_insert(DefaultPassword, true);
   // Anyone holding the program can read this value: it hides members from a
   // casual look, it does not protect them.
   Con::addVariable("Pref::Zip::Password", TypeString, &gPassword);
   // ResourceManager must exist before this call, or the hook that mounts archives is not
   // installed.
   if (ResourceManager)
      ResourceManager->setArchiveOpener(&ZipArchive::openForMounting);
}

void ZipArchive::shutDown()
{
   Con::removeVariable("Pref::Zip::Password");
   if (ResourceManager)
      ResourceManager->setArchiveOpener(nullptr);
}

const char* ZipArchive::getPassword() { return gPassword ? gPassword : DefaultPassword; }

// Opens for reading only, so openFile refuses writes through a mounted archive. An archive that
// fails to open is deleted here.
ResArchive* ZipArchive::openForMounting(const char* path)
{
   auto* archive = new ZipArchive;
   if (archive->openArchive(path, Read))
      return archive;
   delete archive;
   return nullptr;
}

ZipArchive::ZipArchive() = default;

// Destroying a writable archive also rebuilds it, but the result is dropped. Call closeArchive
// first to learn whether the edits were saved.
ZipArchive::~ZipArchive() { closeArchive(); }

// mEntries holds plain pointers into the tree, so it is emptied before the old root and its nodes
// are freed.
void ZipArchive::clearTree()
{
   mEntries.clear();
   mRoot = std::make_unique<ZipEntry>();
   mRoot->mIsDirectory = true;
   mRoot->mName = StringTable_insert("", true);
}

// The name and record handed out point into the entry and hold only until it is removed or the
// tree is cleared. Removing an entry also shifts the indexes after it.
bool ZipArchive::getMember(U32 index, Member& member) const
{
   if (index >= mEntries.size())
      return false;
   const CentralDir& record = mEntries[index]->mCD;
   member.name = record.mFilename.c_str();
   member.uncompressedSize = record.mUncompressedSize;
   member.compressedSize = record.mCompressedSize;
   member.localHeaderOffset = record.mLocalHeadOffset;
   member.record = &record;
   return true;
}

//------------------------------------------------------------------------------
// Opening and the directory

bool ZipArchive::openArchive(const char* path, AccessMode mode)
{
   if (U32(mode) > ReadWrite || !path)
      return false;
   closeArchive();
   auto* stream = new FileStream;
   // The cast relies on both AccessMode enums giving the modes the same values.
   if (!stream->open(path, FileStream::AccessMode(mode)))
   {
      delete stream;
      return false;
   }
   // Set before the other overload runs, so that closeArchive deletes the stream if reading fails.
   // A stream supplied by a caller is not recorded here and is therefore not deleted.
   mOwnedStream = stream;
   mFilename = path;
   if (openArchive(stream, mode))
      return true;
   closeArchive();
   return false;
}

bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
   if (!stream || U32(mode) > ReadWrite)
      return false;
   mStream = stream;
   mMode = mode;
   clearTree();
   mEOCD = EndOfCentralDir();
   if (mode == Write)
      return true;
   if (mode == Read)
      return readCentralDirectory();
   // An archive that cannot be read is taken as empty.
   readCentralDirectory();
   return true;
}

// Header and data must end within the archive, and the claimed size must be plausible: 10 deflated
// bytes may claim at most 10 * 1032 + 1024 = 11344, while a stored member may claim no more than
// its stored bytes.
bool ZipArchive::memberFits(const CentralDir& record) const
{
   U64 archiveSize = mStream->getStreamSize();
   if (U64(record.mLocalHeadOffset) + FileHeaderSize + record.mCompressedSize > archiveSize)
      return false;
   // The uncompressed size is what readers allocate: it must be one the stored
   // bytes can produce (deflate expands at most about 1032 times).
   U64 limit =
       record.mCompressMethod == MethodStored ? U64(record.mCompressedSize) : U64(record.mCompressedSize) * 1032 + 1024;
   return record.mUncompressedSize <= limit;
}

// False means that no usable directory was found. True can still mean a partial tree, since a
// damaged record ends the loop and records that do not fit are passed over.
bool ZipArchive::readCentralDirectory()
{
   clearTree();
   if (!mStream || !EndOfCentralDir::findInStream(*mStream) || !mEOCD.read(*mStream))
      return false;
   if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum || mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
   {
      verboseError("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.",
                   getFilename());
      return false;
   }
   // The sum below is taken in 64 bits: offset 4294967000 plus size 1000 would wrap to 704 in 32
   // bits and pass the check.
   U64 size = mStream->getStreamSize();
   // A count larger than the directory holds is not refused: the records
   // there are read, and the first missing one ends the loop below.
   if (U64(mEOCD.mCDOffset) + mEOCD.mCDSize > size || !mStream->setPosition(mEOCD.mCDOffset))
   {
      verboseError("ZipArchive::readCentralDirectory - %s: Error reading central directory.", getFilename());
      return false;
   }
   for (U32 i = 0; i < mEOCD.mNumEntriesInThisCD; i++)
   {
      CentralDir record;
      if (!record.read(*mStream))
      {
         // The records after a damaged one cannot be found: stop here.
         verboseError("ZipArchive::readCentralDirectory - %s: Error reading central directory.", getFilename());
         break;
      }
      if (!memberFits(record))
      {
         Con::printError("ZipArchive::readCentralDirectory - %s: member %s does not fit the archive and is skipped.",
                         getFilename(), record.mFilename.c_str());
         continue;
      }
      insertEntry(record);
   }
   return true;
}

// For "textures/walls/brick.png" the slashes at 8 and 14 give the folders "textures" and "walls";
// start is then 15 and "brick.png" becomes the file node. Existing folders are reused, and empty
// parts, as in "a//b", are passed over.
ZipEntry* ZipArchive::createEntryPath(const char* path, bool isDirectory)
{
   std::string name = forwardSlashes(path);
   ZipEntry* folder = mRoot.get();
   std::size_t start = 0;
   for (;;)
   {
      std::size_t slash = name.find('/', start);
      if (slash == std::string::npos)
         break;
      if (slash > start)
      {
         std::string part = name.substr(start, slash - start);
         ZipEntry* child = folder->findChild(part.c_str());
         // A file node bearing the name of a needed folder is not reused. The new folder node goes
         // ahead of it in the bucket, so later lookups find the folder.
         if (!child || !child->mIsDirectory)
         {
            child = new ZipEntry;
            child->mIsDirectory = true;
            child->mName = StringTable_insert(part.c_str(), true);
            child->mCD.mFilename = name.substr(0, slash);
            folder->addChild(child);
         }
         folder = child;
      }
      start = slash + 1;
   }
   // A path ending in '/' has nothing after its last slash: its folders now exist, but no file
   // node is made. Folder nodes stay out of mEntries, the list writeArchive walks.
   if (isDirectory || start >= name.size())
      return nullptr;
   auto* entry = new ZipEntry;
   entry->mName = StringTable_insert(name.c_str() + start, true);
   folder->addChild(entry);
   mEntries.push_back(entry);
   return entry;
}

bool ZipArchive::insertEntry(const CentralDir& record)
{
   if (!ResPath::isContainedName(record.mFilename.c_str()))
   {
      Con::printError("ZipArchive::readCentralDirectory - %s: member name %s leaves the archive and is refused.",
                      getFilename(), record.mFilename.c_str());
      return false;
   }
   ZipEntry* entry = createEntryPath(record.mFilename.c_str(), false);
   if (!entry)
      return true; // a folder record: its folders exist now
   // The flags describe edits made in this session, so they start at 0 and the member counts as
   // unchanged until it is written or deleted.
   entry->mCD = record;
   entry->mCD.mInternalFlags = 0;
   return true;
}

// Follows one path part per step and stops with null at the first missing one. Empty parts are
// ignored, so "a//b" and "a/b/" both find b, and a path with no parts gives null rather than the
// root. Entries marked Deleted are still found; callers have to test the flag.
ZipEntry* ZipArchive::findFileInfo(const char* path)
{
   if (!mRoot || !path)
      return nullptr;
   std::string name = forwardSlashes(path);
   ZipEntry* walk = mRoot.get();
   std::size_t start = 0;
   while (walk && start <= name.size())
   {
      std::size_t slash = name.find('/', start);
      std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!part.empty())
         walk = walk->findChild(part.c_str());
      if (slash == std::string::npos)
         break;
      start = slash + 1;
   }
   return walk == mRoot.get() ? nullptr : walk;
}

// The temporary file goes first, because it is recognised by the address of the record inside the
// entry. The entry then leaves mEntries and its parent, and only after that is it deleted.
// mOpenWrites is not searched, so a member still being written must be closed beforehand.
void ZipArchive::removeEntry(ZipEntry* entry)
{
   for (auto it = mTempFiles.begin(); it != mTempFiles.end(); ++it)
      if ((*it)->getRecord() == &entry->mCD)
      {
         delete *it;
         mTempFiles.erase(it);
         break;
      }
   for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
      if (*it == entry)
      {
         mEntries.erase(it);
         break;
      }
   if (entry->mParent)
      entry->mParent->removeChild(entry);
   delete entry;
}

//------------------------------------------------------------------------------
// Members

ZipTempStream* ZipArchive::findTempStream(const CentralDir* record)
{
   // Compared by address rather than name, so two records with one name keep their own files.
   for (ZipTempStream* temp : mTempFiles)
      if (temp->getRecord() == record)
         return temp;
   return nullptr;
}

Stream* ZipArchive::openFile(const char* path, AccessMode mode)
{
   if (!mStream)
      return nullptr;
   if (mode == Read)
   {
      ZipEntry* entry = findFileInfo(path);
      if (!entry || entry->mIsDirectory)
         return nullptr;
      return openFile(&entry->mCD);
   }
   if (mode != Write)
   {
      verboseError("ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at the "
                   "same time.");
      return nullptr;
   }
   if (mMode == Read)
   {
      verboseError("ZipArchive::openFile - %s: the archive is open for reading only.", getFilename());
      return nullptr;
   }
   std::string name = forwardSlashes(path);
   // A trailing '/' would name a folder, for which createEntryPath makes no file node.
   if (!ResPath::isContainedName(name.c_str()) || name.back() == '/')
   {
      Con::printError("ZipArchive::openFile - %s: member name %s is refused.", getFilename(), name.c_str());
      return nullptr;
   }
   if (ZipEntry* entry = findFileInfo(name.c_str()))
   {
      if (entry->mIsDirectory)
         return nullptr;
      // The open stream still points at this record, so the entry must not be removed under it.
      if (entry->mCD.mInternalFlags & CentralDir::OpenForWrite)
      {
         verboseError("ZipArchive::openFile - File %s is already open", name.c_str());
         return nullptr;
      }
      removeEntry(entry);
   }
   return openFileForWrite(name.c_str(), Compressor::findCompressor("Deflate"));
}

// Stacks the reader from the inside out: the data source, decryption if flagged, then the
// compressor's filter. The result goes back through closeFile, which deletes the filters.
Stream* ZipArchive::openFile(const CentralDir* record)
{
   if (!mStream || !record || mMode == Write)
      return nullptr;
   if (record->mInternalFlags & (CentralDir::Deleted | CentralDir::OpenForWrite))
      return nullptr;

   Stream* base = mStream;
   // A member written in this session exists only in its temporary file, and its mLocalHeadOffset
   // has no meaning before the rebuild. That file holds the data without a local header, so
   // rewinding is enough.
   if (record->mInternalFlags & CentralDir::Dirty)
   {
      ZipTempStream* temp = findTempStream(record);
      if (!temp)
      {
         verboseError("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", getFilename(),
                      record->mFilename.c_str());
         return nullptr;
      }
      if (!temp->rewind())
      {
         verboseError("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?", getFilename(),
                      record->mFilename.c_str());
         return nullptr;
      }
      base = temp;
   }
   else
   {
      if (!mStream->setPosition(record->mLocalHeadOffset))
      {
         verboseError("ZipArchive::openFile - %s: Could not locate local header for file %s", getFilename(),
                      record->mFilename.c_str());
         return nullptr;
      }
      // Read mainly to move the stream to the first data byte. The name and extra field here can
      // differ in length from those in the directory, so that position cannot be worked out from
      // record.
      FileHeader local;
      if (!local.read(*mStream))
      {
         verboseError("ZipArchive::openFile - %s: Could not read local header for file %s", getFilename(),
                      record->mFilename.c_str());
         return nullptr;
      }
   }

   ZipCryptRStream* crypt = nullptr;
   if (record->mFlags & FlagEncrypted)
   {
      if (record->mCompressMethod == MethodAES)
      {
         Con::printError(
             "ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
             getFilename(), record->mFilename.c_str());
         verboseError("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", getFilename(),
                      S32(record->mCompressMethod), record->mFilename.c_str());
         return nullptr;
      }
      crypt = new ZipCryptRStream;
      crypt->setPassword(getPassword());
      // base stands at the first data byte, so position 500 with 100 compressed bytes gives an end
      // of 600. The encryption prefix is included in that size.
      crypt->setFileEndPos(base->getPosition() + record->mCompressedSize);
      if (!crypt->attachStream(base))
      {
         delete crypt;
         return nullptr;
      }
      base = crypt;
   }

   Compressor* compressor = Compressor::findCompressor(record->mCompressMethod);
   if (!compressor)
   {
      verboseError("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", getFilename(),
                   S32(record->mCompressMethod), record->mFilename.c_str());
      delete crypt;
      return nullptr;
   }
   // After a failure crypt is still owned here. Without crypt, base is the archive stream or a
   // temporary file, and both must survive.
   Stream* stream = compressor->createReadStream(record, base);
   if (!stream && crypt)
      delete crypt;
   return stream;
}

// Builds the write chain: the returned counter takes the plain bytes, passes them to the
// compressor's stream, and that one writes into the temporary file.
Stream* ZipArchive::openFileForWrite(const char* path, Compressor* compressor)
{
   if (!compressor)
      return nullptr;
   ZipEntry* entry = createEntryPath(path, false);
   if (!entry)
      return nullptr;
   entry->mCD.mFilename = forwardSlashes(path);

   // Keeps the address of the record inside entry, which lets closeFile get from the stream back
   // to the member without a lookup.
   auto* temp = new ZipTempStream(&entry->mCD);
   if (!temp->open(nullptr, FileStream::ReadWrite))
   {
      // No temporary file: the member must not reach the rebuilt archive.
      delete temp;
      removeEntry(entry);
      Con::printError("ZipArchive::openFile - %s: cannot create a temporary file for %s.", getFilename(), path);
      return nullptr;
   }
   Stream* writer = compressor->createWriteStream(&entry->mCD, temp);
   if (!writer)
   {
      // temp is not in mTempFiles yet, so removeEntry would not free it.
      delete temp;
      removeEntry(entry);
      return nullptr;
   }
   auto* stats = new ZipStatFilter(&entry->mCD);
   stats->attachStream(writer);
   entry->mCD.mCompressMethod = U16(compressor->getMethod());
   // Until closeFile clears this flag, the member cannot be read or opened again, and writeArchive
   // passes it over because its sizes are not final.
   entry->mCD.mInternalFlags |= CentralDir::OpenForWrite;
   mOpenWrites.push_back(stats);
   return stats;
}

// Takes readers and writers alike. For a writer it also completes the record and hands the
// temporary file to the archive.
void ZipArchive::closeFile(Stream* stream)
{
   if (!stream)
      return;
   for (auto it = mOpenWrites.begin(); it != mOpenWrites.end(); ++it)
      if (*it == stream)
      {
         // closeArchive loops until this list is empty, and the pointer would dangle once the
         // filter is deleted.
         mOpenWrites.erase(it);
         break;
      }
   // Filters go from the outside in: the deflater finishes, the counter fixes the CRC.
   while (auto* filter = dynamic_cast<FilterStream*>(stream))
   {
      // Fetched first, because the filter gives up its stream on detaching and is deleted right
      // after.
      Stream* inner = filter->getStream();
      filter->detachStream();
      delete filter;
      stream = inner;
   }
   // A reader of a finished temporary member also ends at a ZipTempStream, but its record no
   // longer has OpenForWrite, so the file is not listed a second time.
   auto* temp = dynamic_cast<ZipTempStream*>(stream);
   if (!temp || !temp->getRecord() || !(temp->getRecord()->mInternalFlags & CentralDir::OpenForWrite))
      return;
   CentralDir* record = temp->getRecord();
   // Valid only now: the deflater writes its last bytes while it is being detached.
   record->mCompressedSize = temp->getStreamSize();
   record->mInternalFlags = (record->mInternalFlags & ~U32(CentralDir::OpenForWrite)) | CentralDir::Dirty;
   record->mVersionMadeBy = 14;
   record->mExtractVer = 20;
   // The write chain adds neither encryption nor a data descriptor, so neither flag may be set.
   record->mFlags = 0;
   record->setTimeToNow();
   // From here the archive owns the file, and removeEntry or closeArchive deletes it.
   mTempFiles.push_back(temp);
}

bool ZipArchive::deleteFile(const char* pathInZip)
{
   if (mMode != Write && mMode != ReadWrite)
      return false;
   ZipEntry* entry = findFileInfo(pathInZip);
   if (!entry || entry->mIsDirectory)
      return false;
   // Only a mark: the data stays where it is, and the rebuild leaves the member out. Writing to
   // the same name before then replaces the marked entry.
   entry->mCD.mInternalFlags |= CentralDir::Deleted;
   return true;
}

bool ZipArchive::addFile(const char* source, const char* pathInZip, bool replace)
{
   if (!ResourceManager)
      return false;
   // The source is opened first because openFile for writing removes the existing member; a
   // missing source must not cost the archive its old copy.
   Stream* input = ResourceManager->openStream(source);
   if (!input)
      return false;
   ZipEntry* existing = findFileInfo(pathInZip);
   // A member marked Deleted counts as absent and can be added again without replace.
   if (existing && !existing->mIsDirectory && !(existing->mCD.mInternalFlags & CentralDir::Deleted) && !replace)
   {
      ResourceManager->closeStream(input);
      return false;
   }
   Stream* output = openFile(pathInZip, Write);
   if (!output)
   {
      ResourceManager->closeStream(input);
      return false;
   }
   bool copied = output->copyFrom(input);
   closeFile(output);
   ResourceManager->closeStream(input);
   return copied;
}

bool ZipArchive::extractFile(const char* pathInZip, const char* destination, bool* crcFailed)
{
   if (crcFailed)
      *crcFailed = false;
   ZipEntry* entry = findFileInfo(pathInZip);
   if (!entry || entry->mIsDirectory || !ResourceManager)
      return false;
   FileStream out;
   if (!ResourceManager->openFileForWrite(out, destination, FileStream::Write))
      return false;
   Stream* member = openFile(&entry->mCD);
   if (!member)
      return false;
   // The counter fills a scratch record, so the CRC from the directory stays untouched for the
   // comparison.
   CentralDir scratch;
   ZipStatFilter stats(&scratch);
   stats.attachStream(member);
   bool copied = out.copyFrom(&stats) && stats.getStatus() != Stream::StreamIOError;
   // Detaching settles the CRC in scratch and releases member before closeFile deletes its
   // filters.
   stats.detachStream();
   bool ok = copied;
   if (copied && scratch.mCRC32 != entry->mCD.mCRC32)
   {
      // Set only when the copy ran to its end and the CRC differs; other failures leave it false.
      // The destination file is not removed in either case.
      if (crcFailed)
         *crcFailed = true;
      verboseError("ZipArchive::extractFile - CRC failure extracting file %s", pathInZip);
      ok = false;
   }
   closeFile(member);
   out.close();
   return ok;
}

//------------------------------------------------------------------------------
// Closing and rebuilding

bool ZipArchive::closeArchive()
{
   // A second call finds no stream and succeeds, so the destructor may follow an explicit close.
   if (!mStream)
      return true;
   bool ok = true;
   if (mMode == Write || mMode == ReadWrite)
   {
      // Members still being written are finished and kept rather than lost.
      while (!mOpenWrites.empty())
         closeFile(mOpenWrites.back());
      // Needs the stream, the entries and the temporary files, so it comes before they are
      // released. They are released even when it fails.
      ok = rebuild();
   }
   for (ZipTempStream* temp : mTempFiles)
      delete temp;
   mTempFiles.clear();
   if (mOwnedStream)
   {
      mOwnedStream->close();
      delete mOwnedStream;
      mOwnedStream = nullptr;
   }
   mStream = nullptr;
   mFilename.clear();
   mEntries.clear();
   mRoot.reset();
   return ok;
}

bool ZipArchive::copyMember(Stream& out, ZipEntry* entry)
{
   CentralDir& record = entry->mCD;
   FileHeader local;
   if (!mStream->setPosition(record.mLocalHeadOffset) || !local.read(*mStream))
      return false;
   U32 dataStart = mStream->getPosition();
   // The old offset was needed to find the header above. From here the record holds the new
   // position, which the directory written later relies on.
   record.mLocalHeadOffset = out.getPosition();
   if (record.mFlags & FlagDataDescriptor)
   {
      // Sizes and CRC may be missing (or 64-bit) in a streamed member's local
      // header: write them from the directory, and a plain descriptor after the data.
      local.mCRC32 = record.mCRC32;
      local.mCompressedSize = record.mCompressedSize;
      local.mUncompressedSize = record.mUncompressedSize;
   }
   if (!local.write(out))
      return false;
   ResizeFilterStream window;
   window.attachStream(mStream);
   // The bytes are copied as they are stored, without decrypting or inflating. A member without
   // data needs no window.
   if (record.mCompressedSize && (!window.setStreamOffset(dataStart, record.mCompressedSize) || !out.copyFrom(&window)))
      return false;
   // The flag is still set in the copied header, so readers expect a descriptor after the data.
   if (record.mFlags & FlagDataDescriptor)
      return out.write(U32(DataDescriptorSignature)) && out.write(record.mCRC32) && out.write(record.mCompressedSize) &&
             out.write(record.mUncompressedSize);
   return true;
}

// Works in three passes: unchanged members from the old archive, finished temporary files, then
// the directory. The first two store each member's new offset in its record, so the directory has
// to come last.
bool ZipArchive::writeArchive(Stream& out)
{
   for (ZipEntry* entry : mEntries)
   {
      U32 flags = entry->mCD.mInternalFlags;
      // Dirty members are left to the next pass, since their data is not in the old archive.
      if (entry->mIsDirectory || (flags & (CentralDir::Dirty | CentralDir::Deleted | CentralDir::OpenForWrite)))
         continue;
      if (!copyMember(out, entry))
      {
         Con::printError("ZipArchive::closeArchive - %s: could not copy member %s.", getFilename(),
                         entry->mCD.mFilename.c_str());
         return false;
      }
   }
   for (ZipTempStream* temp : mTempFiles)
   {
      CentralDir* record = temp->getRecord();
      if (record->mInternalFlags & CentralDir::Deleted)
         continue;
      record->mLocalHeadOffset = out.getPosition();
      // The qualified call writes the local header; a plain write would put out the directory
      // record instead.
      if (!record->FileHeader::write(out) || !temp->rewind() || !out.copyFrom(temp))
      {
         Con::printError("ZipArchive::closeArchive - %s: could not write member %s.", getFilename(),
                         record->mFilename.c_str());
         return false;
      }
   }
   // With data ending at 5000 and the records at 5300, mCDOffset becomes 5000 and mCDSize 300.
   U32 start = out.getPosition();
   U16 written = 0;
   for (ZipEntry* entry : mEntries)
   {
      U32 flags = entry->mCD.mInternalFlags;
      if (entry->mIsDirectory || (flags & (CentralDir::Deleted | CentralDir::OpenForWrite)))
         continue;
      if (!entry->mCD.write(out))
         return false;
      written++;
   }
   EndOfCentralDir end;
   end.mNumEntriesInThisCD = end.mTotalEntriesInCD = written;
   end.mCDSize = out.getPosition() - start;
   end.mCDOffset = start;
   end.mZipComment = mEOCD.mZipComment;
   return end.write(out);
}

bool ZipArchive::rebuild()
{
   if (mMode == Write)
   {
      // Write mode can write straight into its stream: the tree holds only members from temporary
      // files, so nothing has to be read back from it.
      mStream->setPosition(0);
      bool ok = writeArchive(*mStream);
      if (!ok)
         Con::printError("ZipArchive::closeArchive - %s: writing the archive failed.", getFilename());
      return ok;
   }
   // Replacing the archive works by renaming files, which a bare stream does not allow.
   if (mFilename.empty())
   {
      Con::printError("ZipArchive::closeArchive - an archive opened from a stream cannot be rebuilt; edits are lost.");
      return false;
   }
   // The new archive is written beside the old one and takes its place only when complete.
   std::string newPath = mFilename + ".n";
   std::string oldPath = mFilename + ".old";
   FileStream out;
   bool ok = out.open(newPath.c_str(), FileStream::Write) && writeArchive(out);
   // An end-of-stream status is accepted as success along with StreamOk.
   ok = ok && (out.getStatus() == Stream::StreamOk || out.getStatus() == Stream::StreamEOS);
   out.close();
   if (!ok)
   {
      Platform::removePath(newPath.c_str());
      Con::printError("ZipArchive::closeArchive - %s: could not write the rebuilt archive %s; the archive is unchanged "
                      "and this session's edits are lost.",
                      getFilename(), newPath.c_str());
      return false;
   }
   // Closed before the renames, as some platforms refuse to rename an open file. closeArchive
   // still deletes the stream object.
   if (mOwnedStream)
      mOwnedStream->close();
   if (!Platform::renamePath(mFilename.c_str(), oldPath.c_str()))
   {
      Con::printError("ZipArchive::closeArchive - %s: could not move the archive aside; the rebuilt archive is kept "
                      "as %s.",
                      getFilename(), newPath.c_str());
      return false;
   }
   if (!Platform::renamePath(newPath.c_str(), mFilename.c_str()))
   {
      // Tries to give the old archive its name back, so that the next open finds the state before
      // this session.
      Platform::renamePath(oldPath.c_str(), mFilename.c_str());
      Con::printError("ZipArchive::closeArchive - %s: could not put the rebuilt archive in place; it is kept as %s.",
                      getFilename(), newPath.c_str());
      return false;
   }
   // Removed only once the new archive bears the real name; until then it is the copy to fall back
   // on.
   Platform::removePath(oldPath.c_str());
   return true;
}
} // namespace Zip
