// The ban list and its script functions (the BanList name space).
#include "net/banList.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/scanner.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "platform/platform.h"

// The list is built on the first call, so it does not depend on the order in which static objects
// of other files are set up.
BanList& BanList::instance()
{
   static BanList list;
   return list;
}

void BanList::addBanAbsolute(S32 uniqueId, const char* transportAddress, S32 bannedUntil)
{
   // Zero is let through because it bans for ever. A time already past returns before the search,
   // so it neither shortens nor lifts a ban the id already has.
   if (bannedUntil != 0 && U32(bannedUntil) < Platform::unixTime())
      return;
   // Keeps one entry per id: banning an id again only replaces its expiry, and the address stored
   // first stays.
   for (BanInfo& ban : mList)
      if (ban.uniqueId == uniqueId)
      {
         ban.bannedUntil = bannedUntil;
         return;
      }

   BanInfo ban = {};
   ban.uniqueId = uniqueId;
   ban.bannedUntil = bannedUntil;
   // Copies at most 127 characters; the next line ends the text even when the address was cut.
   platformStrncpy(ban.transportAddress, transportAddress, sizeof(ban.transportAddress) - 1);
   ban.transportAddress[sizeof(ban.transportAddress) - 1] = 0;
   // An IP ban holds for any port.
   if (platformStrnicmp(ban.transportAddress, "ip:", 3) == 0)
      if (char* colon = platformStrchr(ban.transportAddress + 3, ':'))
      {
         // The search starts behind "ip:", so the colon found is the one before the port:
         // "ip:HOST:2000" is stored as "ip:HOST:*".
         colon[1] = '*';
         colon[2] = 0;
      }
   mList.push_back(ban);
}

void BanList::addBanRelative(S32 uniqueId, const char* transportAddress, S32 seconds)
{
   // Translates -1 into the 0 that addBanAbsolute takes as for ever. Otherwise 60 seconds at time
   // 1000 gives 1060.
   const S32 until = seconds == -1 ? 0 : S32(Platform::unixTime()) + seconds;
   addBanAbsolute(uniqueId, transportAddress, until);
}

void BanList::removeBan(S32 uniqueId)
{
   // An id has at most one entry, so the search can stop after the erase, which also makes the
   // iterator unusable.
   for (auto it = mList.begin(); it != mList.end(); ++it)
      if (it->uniqueId == uniqueId)
      {
         mList.erase(it);
         return;
      }
}

// Only the id decides the answer. Expired entries are removed only up to the match, since the
// search returns there; those behind it wait for a later call.
bool BanList::isBanned(S32 uniqueId, const char*)
{
   const U32 now = Platform::unixTime();
   for (auto it = mList.begin(); it != mList.end();)
   {
      // Strictly less: a ban still holds during the very second it names.
      if (it->bannedUntil != 0 && U32(it->bannedUntil) < now)
      {
         // erase returns the entry that follows, so the step at the end of the loop must be
         // skipped or that entry would go unchecked.
         it = mList.erase(it);
         continue;
      }
      if (it->uniqueId == uniqueId)
         return true;
      ++it;
   }
   return false;
}

// Writes one script call per ban. The times are absolute, so running the file later keeps the
// original expiry, and addBanAbsolute ignores those that have passed by then.
bool BanList::exportToFile(const char* name)
{
   StringTableEntry path = ScriptFilePaths::writePath(name);
   FileStream stream;
   if (!ResourceManager || !path || !path[0] || !ResourceManager->openFileForWrite(stream, path))
      return false;
   for (const BanInfo& ban : mList)
   {
      // The file runs as script: an address with quotes must stay one text.
      char address[sizeof(ban.transportAddress) * 4];
      expandEscapeSequences(address, sizeof(address), ban.transportAddress);
      char line[640];
      // The address buffer holds at most 511 characters and the rest of the line at most 53, so
      // 564 fit in the 640 and length is what was really written.
      const int length = std::snprintf(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %d);\r\n", ban.uniqueId,
                                       address, ban.bannedUntil);
      stream.write(U32(length), line);
   }
   stream.close();
   return true;
}

namespace
{
// The script's own arguments start at argv[1], which is why the counts given at registration are
// one higher than the arguments listed in the help text.
void banAdd(SimObject*, S32, const char** argv)
{
   BanList::instance().addBanRelative(platformAtoi(argv[1]), argv[2], platformAtoi(argv[3]));
}
void banAddAbsolute(SimObject*, S32, const char** argv)
{
   BanList::instance().addBanAbsolute(platformAtoi(argv[1]), argv[2], platformAtoi(argv[3]));
}
void banRemove(SimObject*, S32, const char** argv) { BanList::instance().removeBan(platformAtoi(argv[1])); }
bool banIsBanned(SimObject*, S32, const char** argv)
{
   return BanList::instance().isBanned(platformAtoi(argv[1]), argv[2]);
}
// The script gets no result; a failed export shows only as a console error.
void banExport(SimObject*, S32, const char** argv)
{
   if (!BanList::instance().exportToFile(argv[1]))
      Con::printError("BanList::export - cannot write \"%s\".", argv[1]);
}

ConsoleRegistration gBanAdd("BanList", "add", banAdd, "(id, address, seconds) Bans for that long; -1 for ever.", 4, 4);
ConsoleRegistration gBanAddAbsolute("BanList", "addAbsolute", banAddAbsolute,
                                    "(id, address, until) Bans until the time in seconds since 1970; 0 for ever.", 4,
                                    4);
ConsoleRegistration gBanRemove("BanList", "removeBan", banRemove, "(id) Lifts the ban.", 2, 3);
ConsoleRegistration gBanIsBanned("BanList", "isBanned", banIsBanned, "(id, address) True when the id is banned.", 3, 3);
ConsoleRegistration gBanExport("BanList", "export", banExport, "(file) Writes the list as script.", 2, 2);
} // namespace
