// Zip archives come with games and mods: any bytes must read as an archive
// (directory and members) or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!_StringTable)
      StringTable::create();
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Zip::ZipArchive::startUp();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   Zip::ZipArchive zip;
   if (!zip.openArchive(&stream, Zip::ZipArchive::Read))
      return 0;
   static U8 buffer[4096];
   for (U32 i = 0; i < zip.getEntryCount(); i++)
   {
      const Zip::CentralDir& record = zip.getEntry(i);
      zip.findFileInfo(record.mFilename.c_str());
      Stream* member = zip.openFile(&record);
      if (!member)
         continue;
      // Read the whole member in pieces, as resource readers do, then seek back.
      U32 total = member->getStreamSize();
      for (U32 done = 0; done < total && done < (1u << 22);)
      {
         U32 before = member->getPosition();
         if (!member->read(sizeof(buffer), buffer) || member->getPosition() == before)
            break;
         done += member->getPosition() - before;
      }
      member->setPosition(total / 2);
      member->read(16, buffer);
      zip.closeFile(member);
   }
   return 0;
}
