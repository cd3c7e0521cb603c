#pragma once
// Shared pieces of the resource manager tests: a reader of stored zip archives
// (made by the zip tool) plugged in as the archive format, a text resource
// type, and a console listener.
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/resizeFilterStream.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace restest
{
/// Reads the central directory of an archive of stored members.
class StoredZip : public ResArchive
{
 public:
   struct Record
   {
      std::string name;
      U32 size;
      U32 offset;
   };

   static ResArchive* open(const char* path)
   {
      std::string bytes = plxtest::readFile(path);
      if (bytes.size() < 22)
         return nullptr;
      std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
      if (end == std::string::npos)
         return nullptr;
      auto* zip = new StoredZip;
      U16 count = u16(bytes, end + 10);
      U32 at = u32(bytes, end + 16);
      for (U16 i = 0; i < count && at + 46 <= bytes.size(); i++)
      {
         U16 nameLength = u16(bytes, at + 28);
         Record record{bytes.substr(at + 46, nameLength), u32(bytes, at + 24), u32(bytes, at + 42)};
         at += 46 + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
         if (!record.name.empty() && record.name.back() != '/')
            zip->mRecords.push_back(record);
      }
      zip->mBytes = bytes;
      if (!zip->mFile.open(path, FileStream::Read))
      {
         delete zip;
         return nullptr;
      }
      sOpenCount++;
      return zip;
   }

   ~StoredZip() override
   {
      if (mFile.getStatus() != Stream::StreamClosed)
         sOpenCount--;
   }

   U32 getMemberCount() const override { return U32(mRecords.size()); }
   bool getMember(U32 index, Member& member) const override
   {
      const Record& record = mRecords[index];
      member = {record.name.c_str(), record.size, record.size, record.offset, &record};
      return true;
   }
   Stream* openMemberStream(const void* record) override
   {
      auto* r = static_cast<const Record*>(record);
      U32 data = r->offset + 30 + u16(mBytes, r->offset + 26) + u16(mBytes, r->offset + 28);
      auto* window = new ResizeFilterStream;
      window->attachStream(&mFile);
      if (!window->setStreamOffset(data, r->size))
      {
         delete window;
         return nullptr;
      }
      return window;
   }

   /// Archives open now, to see that freed entries close theirs.
   static inline S32 sOpenCount = 0;

 private:
   static U16 u16(const std::string& b, std::size_t at) { return U16(U8(b[at]) | (U8(b[at + 1]) << 8)); }
   static U32 u32(const std::string& b, std::size_t at) { return U32(u16(b, at)) | (U32(u16(b, at + 2)) << 16); }

   std::vector<Record> mRecords;
   std::string mBytes;
   FileStream mFile;
};

/// A loaded text file.
class TextResource : public ResourceInstance
{
 public:
   explicit TextResource(std::string text) : mText(std::move(text)) { sLive++; }
   ~TextResource() override { sLive--; }
   std::string mText;
   static inline S32 sLive = 0;
   static inline S32 sCreated = 0;
};

inline ResourceInstance* createText(Stream& stream)
{
   std::string text(stream.getStreamSize(), '\0');
   if (!text.empty() && !stream.read(U32(text.size()), text.data()))
      return nullptr;
   TextResource::sCreated++;
   return new TextResource(text);
}

/// Reads a whole stream of the manager and closes it; "<none>" without one.
inline std::string readAll(const char* path)
{
   Stream* stream = ResourceManager->openStream(path);
   if (!stream)
      return "<none>";
   std::string text(stream->getStreamSize(), '\0');
   if (!text.empty())
      stream->read(U32(text.size()), text.data());
   ResourceManager->closeStream(stream);
   return text;
}

inline std::vector<std::string>& lines()
{
   static std::vector<std::string> recorded;
   return recorded;
}

inline void recordLine(Con::ConsoleLogLevel, const char* text) { lines().push_back(text); }

inline bool sawLine(const std::string& text)
{
   for (const std::string& line : lines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

/// Starts the string table and console once per test program.
inline void startServices()
{
   if (!_StringTable)
      StringTable::create();
   static bool started = false;
   if (!started)
   {
      started = true;
      Con::init();
      Con::addOutputListener(recordLine);
   }
}
} // namespace restest
