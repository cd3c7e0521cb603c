#pragma once
// Files a client lacks, fetched from its server over the game connection in
// small guaranteed events, a fixed number of chunks in flight.
#include <string>
#include <vector>

#include "net/netEvent.h"

class Stream;

/// Per-connection download state: the client's side and the server's side.
struct FileDownloadState
{
   // Client.
   std::vector<std::string> missingFiles;
   std::vector<U8> buffer;
   U32 bufferSize = 0;
   U32 bufferOffset = 0;
   U32 filesDownloaded = 0;
   // Server.
   Stream* sendStream = nullptr;
   U32 sendSize = 0;
   U32 sendOffset = 0;

   ~FileDownloadState();
};

class FileDownloadRequestEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;
   static constexpr U32 MaxFileNames = 31;

   std::vector<std::string> mFileList;

   FileDownloadRequestEvent();
   explicit FileDownloadRequestEvent(const std::vector<std::string>& names);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   DECLARE_CONOBJECT(FileDownloadRequestEvent);
};

class FileChunkEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;
   static constexpr U32 ChunkSize = 63;

   U8 chunkData[ChunkSize] = {};
   U32 chunkLen = 0;

   FileChunkEvent();
   FileChunkEvent(const U8* data, U32 length);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void onDelivered(NetConnection* connection, bool arrived) override;

   DECLARE_CONOBJECT(FileChunkEvent);
};

namespace FileDownload
{
/// Client: the next request, or the waiting ghost-always objects when nothing is left.
void requestMissingFiles(NetConnection* connection);
/// Client: the missing-file list of the resource manager starts a download pass.
bool startMissingFileRequest(NetConnection* connection);
/// Server: false (after telling the client) when the name is none or cannot be sent.
bool sendFile(NetConnection* connection, const char* name);
void sendNextChunk(NetConnection* connection);
void receiveChunk(NetConnection* connection, const U8* data, U32 length);
/// Client: the size of the file whose chunks follow.
void onFileSize(NetConnection* connection, U32 size);
/// Where a downloaded file is written: the preferences folder's download area.
std::string downloadPath(const char* name);
} // namespace FileDownload
