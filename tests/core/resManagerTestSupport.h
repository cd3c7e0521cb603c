#pragma once
// Shared pieces of the resource manager tests: the zip reader plugged in as
// the archive format (archives made by the zip tool), a text resource type,
// and a console listener.
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace restest
{
/// The engine's zip reader, counting the archives open now so that tests see
/// freed entries close theirs.
class CountingZip : public Zip::ZipArchive
{
 public:
   CountingZip() { sOpenCount++; }
   ~CountingZip() override { sOpenCount--; }

   static ResArchive* open(const char* path)
   {
      auto* zip = new CountingZip;
      if (zip->openArchive(path, Read))
         return zip;
      delete zip;
      return nullptr;
   }

   static inline S32 sOpenCount = 0;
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
