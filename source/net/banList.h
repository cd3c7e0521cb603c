#pragma once
// Banned client ids with their expiry times, kept for script for the whole run.
#include <vector>

#include "platform/types.h"

class BanList
{
 public:
   struct BanInfo
   {
      S32 uniqueId;
      char transportAddress[128];
      S32 bannedUntil; ///< seconds since 1970; 0 bans for ever
   };

   /// Bans until the time (0 for ever); a time already past does nothing.
   void addBanAbsolute(S32 uniqueId, const char* transportAddress, S32 bannedUntil);
   /// Bans for that many seconds from now; -1 for ever.
   void addBanRelative(S32 uniqueId, const char* transportAddress, S32 seconds);
   void removeBan(S32 uniqueId);
   /// Drops expired bans on the way.
   bool isBanned(S32 uniqueId, const char* transportAddress);
   bool exportToFile(const char* name);

   const std::vector<BanInfo>& list() const { return mList; }
   void clear() { mList.clear(); }

   static BanList& instance();

 private:
   std::vector<BanInfo> mList;
};
