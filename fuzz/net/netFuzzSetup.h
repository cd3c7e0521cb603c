#pragma once
// Start-up shared by the net fuzz targets: console and object manager once,
// datagrams sent nowhere, console output dropped, and a connection class that
// peers may create, with both ghosting directions on.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "net/netConnection.h"
#include "net/netInterface.h"
#include "sim/simBase.h"

class FuzzConnection : public NetConnection
{
 public:
   typedef NetConnection Parent;
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override
   {
      if (isInitiator)
      {
         setIsConnectionToServer();
         enableGhostReceiving(true);
      }
      else
         enableGhostSending(true);
   }
   DECLARE_CONOBJECT(FuzzConnection);
};

inline S32 dropDatagram(const NetworkAddress*, const U8*, U32) { return 0; }

inline void netFuzzSetup()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   if (!_StringTable)
      StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Sim::startUp();
   BitStream::setPacketSender(dropDatagram);
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
}
