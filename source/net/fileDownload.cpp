// File download over a game connection: the client asks for the files its
// ghost-always objects lack, the server streams each one in 63-byte chunks
// with 32 in flight, and the client stores them in the preferences folder's
// download area before it tries the objects again.
#include "net/fileDownload.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(FileDownloadRequestEvent);
IMPLEMENT_CO_NETEVENT_V1(FileChunkEvent);

namespace
{
// sendFile starts this many chunks and each delivery starts one more, so up to 32 * 63 = 2016
// bytes are under way.
constexpr U32 ChunksInFlight = 32;
// Five bits count to 31, so MaxFileNames must not exceed that.
constexpr U32 NameLengthBits = 5;
// Six bits hold 0 to 63, which is where the chunk size comes from; 0 is kept for a file that
// cannot be sent.
constexpr U32 ChunkLengthBits = 6;
/// Nothing a server says makes the client hold more than this in memory.
constexpr U32 MaxDownloadSize = 64u << 20;

/// A relative name without drive, parent or empty segments: it cannot leave
/// the folder it is placed in.
bool isContainedName(const std::string& name)
{
   if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
      return false;
   std::string::size_type start = 0;
   // The end itself is included so that a trailing slash yields an empty last segment: "a/" is
   // refused just like "a//b" and "a/../b".
   while (start <= name.size())
   {
      std::string::size_type end = name.find_first_of("/\\", start);
      if (end == std::string::npos)
         end = name.size();
      const std::string segment = name.substr(start, end - start);
      if (segment.empty() || segment == "." || segment == "..")
         return false;
      start = end + 1;
   }
   return true;
}

// Both settings are read at each use, so a change made by script takes effect during a running
// download.
bool neverUpload() { return Con::getBoolVariable("$NetConnection::neverUploadFiles"); }
bool neverDownload() { return Con::getBoolVariable("$NetConnection::neverDownloadFiles"); }

// A copy left in the download area by an earlier session is not trusted to be
// what this server sends: only what the resource manager knows counts.
bool knownLocally(const std::string& name) { return ResourceManager && ResourceManager->find(name.c_str()); }
} // namespace

FileDownloadState::~FileDownloadState()
{
   // A connection that ends in the middle of a file still holds its stream, which goes back to the
   // manager that opened it.
   if (sendStream && ResourceManager)
      ResourceManager->closeStream(sendStream);
}

void NetConnection::ExtensionDeleter::operator()(FileDownloadState* state) const { delete state; }

// Creates the state on first use. sendNextChunk uses getDownloadState instead, so as not to create
// one.
FileDownloadState& NetConnection::downloadState()
{
   if (!mDownload)
      mDownload.reset(new FileDownloadState);
   return *mDownload;
}

// Returns an empty string when the name is refused or there is no preferences path, and the caller
// must check for that. "art/a.png" becomes "downloads/art/a.png" below the preferences folder.
std::string FileDownload::downloadPath(const char* name)
{
   if (!isContainedName(name))
      return std::string();
   const std::string below = std::string("downloads/") + name;
   StringTableEntry path = getPrefsPath(below.c_str());
   return path && path[0] ? std::string(path) : std::string();
}

//------------------------------------------------------------------------------
// Client

bool FileDownload::startMissingFileRequest(NetConnection* connection)
{
   // A false result means that no request was started, so no later call from here will add the
   // waiting objects.
   Vector<char*> missing;
   if (!ResourceManager || !ResourceManager->getMissingFileList(missing) || missing.empty())
      return false;
   FileDownloadState& state = connection->downloadState();
   state.missingFiles.clear();
   for (char* name : missing)
   {
      state.missingFiles.push_back(name);
      // The names in the list belong to this function once it is filled: each is copied, then
      // freed.
      platformFree(name);
   }
   // Must be reset before the request, which may find nothing left to ask for and read the count
   // at once.
   state.filesDownloaded = 0;
   requestMissingFiles(connection);
   return true;
}

// Drives the client's side: it drops names that need no download, then either asks for the next
// files or, with none left, lets the waiting objects be tried. receiveChunk calls it again after
// each stored file.
void FileDownload::requestMissingFiles(NetConnection* connection)
{
   FileDownloadState& state = connection->downloadState();
   // With downloads switched off this empties the whole list, so the connection goes on without
   // the files instead of waiting.
   while (!state.missingFiles.empty() && (neverDownload() || knownLocally(state.missingFiles.front())))
      state.missingFiles.erase(state.missingFiles.begin());
   if (state.missingFiles.empty())
   {
      connection->addWaitingGhostAlwaysObjects(state.filesDownloaded > 0);
      return;
   }
   // The requested names stay in missingFiles. Its front is the file the next chunks belong to, so
   // both ends must work through the names in the same order.
   const std::size_t count = std::min<std::size_t>(state.missingFiles.size(), FileDownloadRequestEvent::MaxFileNames);
   std::vector<std::string> names(state.missingFiles.begin(), state.missingFiles.begin() + std::ptrdiff_t(count));
   for (const std::string& name : names)
      Con::printMessage("Sending request for file %s", name.c_str());
   connection->postNetEvent(new FileDownloadRequestEvent(names));
}

void FileDownload::onFileSize(NetConnection* connection, U32 size)
{
   FileDownloadState& state = connection->downloadState();
   // The size comes from the server, so it is checked before the buffer is allocated.
   if (size > MaxDownloadSize)
   {
      connection->setConnectionError("Invalid file chunk from server.");
      return;
   }
   state.bufferSize = size;
   state.buffer.assign(size, 0);
   state.bufferOffset = 0;
}

// Collects a file in memory and writes it only when complete, so a broken transfer leaves no
// partial file behind.
void FileDownload::receiveChunk(NetConnection* connection, const U8* data, U32 length)
{
   FileDownloadState& state = connection->downloadState();
   // An empty chunk says the server cannot send the front file. No new request is made, because
   // the server goes on with the next name of the same one: asked for a, b and c without having a,
   // it sends an empty chunk and then b.
   if (length == 0)
   {
      state.buffer.clear();
      state.bufferSize = state.bufferOffset = 0;
      if (!state.missingFiles.empty())
         state.missingFiles.erase(state.missingFiles.begin());
      return;
   }
   // Checked before the copy: bytes beyond the announced size, or with no file awaited, end in a
   // connection error.
   if (state.bufferOffset + length > state.bufferSize || state.missingFiles.empty())
   {
      connection->setConnectionError("Invalid file chunk from server.");
      return;
   }
   std::memcpy(state.buffer.data() + state.bufferOffset, data, length);
   state.bufferOffset += length;
   // Refers into missingFiles, so it must not be used after the erase below.
   const std::string& name = state.missingFiles.front();
   if (state.bufferOffset < state.bufferSize)
   {
      // Script gets the progress as text; the count of 4 includes the function name.
      char received[16], total[16];
      platformSprintf(received, sizeof(received), "%u", state.bufferOffset);
      platformSprintf(total, sizeof(total), "%u", state.bufferSize);
      Con::executeFunctionArgs(4, "onFileChunkReceived", name.c_str(), received, total);
      return;
   }

   Con::printMessage("Saving file %s.", name.c_str());
   const std::string path = downloadPath(name.c_str());
   FileStream stream;
   // The tests run from left to right: the folders must exist before the file can be opened in
   // them.
   if (path.empty() || !Platform::createPathDirectories(path.c_str()) || !ResourceManager ||
       !ResourceManager->openFileForWrite(stream, path.c_str()))
   {
      connection->setConnectionError("Couldn't open file downloaded by server.");
      return;
   }
   stream.write(state.bufferSize, state.buffer.data());
   stream.close();
   // Known from now on by the name the server gave, read from the download area.
   if (!ResourceManager->addDownloadedFile(name.c_str(), path.c_str()))
      Con::printError("The downloaded file %s cannot stand in for a file of the game.", name.c_str());
   // Comes before the next request, which would otherwise look at the finished name again.
   state.missingFiles.erase(state.missingFiles.begin());
   state.filesDownloaded++;
   state.buffer.clear();
   state.bufferSize = state.bufferOffset = 0;
   requestMissingFiles(connection);
}

//------------------------------------------------------------------------------
// Server

bool FileDownload::sendFile(NetConnection* connection, const char* name)
{
   // A null name is how the request event says that none of its names could be sent. The client is
   // then told by message instead of by chunk.
   if (!name || neverUpload())
   {
      connection->postConnectionMessage(NetConnection::SendNextDownloadRequest, 0, 0);
      return false;
   }
   // Opens the named file and starts its stream of chunks. True means a file is under way and the
   // caller must not start another.
   FileDownloadState& state = connection->downloadState();
   Stream* stream = nullptr;
   // Only what the game itself holds: its folders and archives, never a path
   // that climbs out of them, the player's preferences folder, nor a file it
   // was sent itself.
   if (isContainedName(name) && ResourceManager)
      if (ResourceObject* object = ResourceManager->find(name); object && !(object->flags & ResourceObject::Downloaded))
      {
         const char* prefs = getPrefsPath();
         const char* full = ResourceManager->buildPath(object);
         if (!(prefs && prefs[0] && full && Platform::stripPrefix(full, prefs)))
            stream = ResourceManager->openStream(object);
      }
   if (!stream)
   {
      Con::printMessage("No such file '%s'.", name);
      // The chunk of length 0 makes receiveChunk drop this name, which keeps the client's front
      // name in step with the server.
      connection->postNetEvent(new FileChunkEvent(nullptr, 0));
      return false;
   }
   // A connection sends one file at a time, so a stream still open from an earlier request is
   // closed first.
   if (state.sendStream)
      ResourceManager->closeStream(state.sendStream);
   Con::printMessage("Sending file '%s'.", name);
   state.sendStream = stream;
   state.sendSize = stream->getStreamSize();
   state.sendOffset = 0;
   // Has to go ahead of the first chunk, since the client sizes its buffer from it and refuses
   // bytes beyond that size.
   connection->postConnectionMessage(NetConnection::FileDownloadSizeMessage, state.sendSize, 0);
   // Short files need fewer chunks: for 100 bytes the calls send 63 and 37, the third closes the
   // stream and the other 29 return at once.
   for (U32 i = 0; i < ChunksInFlight; i++)
      sendNextChunk(connection);
   return true;
}

// Called by sendFile to fill the window and by onDelivered to keep it full. Deliveries that come
// in after the stream was closed end at the first test.
void FileDownload::sendNextChunk(NetConnection* connection)
{
   FileDownloadState* state = connection->getDownloadState();
   if (!state || !state->sendStream)
      return;
   // The stream is closed by the call after the last chunk, not by the one that sends it.
   if (state->sendOffset >= state->sendSize)
   {
      ResourceManager->closeStream(state->sendStream);
      state->sendStream = nullptr;
      return;
   }
   U8 data[FileChunkEvent::ChunkSize];
   // The last chunk takes only what remains, and sendOffset then equals sendSize.
   const U32 length = std::min(FileChunkEvent::ChunkSize, state->sendSize - state->sendOffset);
   state->sendStream->read(length, data);
   state->sendOffset += length;
   connection->postNetEvent(new FileChunkEvent(data, length));
}

//------------------------------------------------------------------------------
// Events

FileDownloadRequestEvent::FileDownloadRequestEvent() { mGuaranteeType = GuaranteedOrdered; }

FileDownloadRequestEvent::FileDownloadRequestEvent(const std::vector<std::string>& names) : mFileList(names)
{
   mGuaranteeType = GuaranteedOrdered;
   // Cuts the list so that its size fits the count field written by pack.
   if (mFileList.size() > MaxFileNames)
      mFileList.resize(MaxFileNames);
}

void FileDownloadRequestEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(S32(mFileList.size()), NameLengthBits);
   for (const std::string& name : mFileList)
      stream->writeString(name.c_str());
}

void FileDownloadRequestEvent::unpack(NetConnection*, BitStream* stream)
{
   const U32 count = U32(stream->readInt(NameLengthBits));
   char name[256];
   mFileList.clear();
   // Stops as soon as the stream runs out, whatever count was read.
   for (U32 i = 0; i < count && stream->isValid(); i++)
   {
      stream->readString(name);
      mFileList.push_back(name);
   }
}

// Serves one file per request, the first that can be sent. The client asks again for the names
// behind it once that file is stored.
void FileDownloadRequestEvent::process(NetConnection* connection)
{
   for (const std::string& name : mFileList)
      if (FileDownload::sendFile(connection, name.c_str()))
         return;
   FileDownload::sendFile(connection, nullptr);
}

FileChunkEvent::FileChunkEvent() { mGuaranteeType = GuaranteedOrdered; }

// The length is cut to the chunk size before the copy. Null data with length 0 forms the chunk
// that reports a file as unavailable.
FileChunkEvent::FileChunkEvent(const U8* data, U32 length) : chunkLen(std::min(length, ChunkSize))
{
   mGuaranteeType = GuaranteedOrdered;
   if (data && chunkLen)
      std::memcpy(chunkData, data, chunkLen);
}

void FileChunkEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(S32(chunkLen), ChunkLengthBits);
   stream->putBits(S32(chunkLen * 8), chunkData);
}

void FileChunkEvent::unpack(NetConnection*, BitStream* stream)
{
   // Six bits cannot give more than 63, so a received length stays within ChunkSize.
   chunkLen = U32(stream->readInt(ChunkLengthBits));
   stream->getBits(S32(chunkLen * 8), chunkData);
}

void FileChunkEvent::process(NetConnection* connection) { FileDownload::receiveChunk(connection, chunkData, chunkLen); }

// Runs on the server: each chunk that arrived makes room for one more, which sets the pace of the
// transfer to that of the connection.
void FileChunkEvent::onDelivered(NetConnection* connection, bool arrived)
{
   if (arrived && !connection->isRemoved())
      FileDownload::sendNextChunk(connection);
}
