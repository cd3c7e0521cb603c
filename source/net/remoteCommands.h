#pragma once
// Script calls across a game connection: commandToServer and commandToClient
// send a tagged command name and its arguments; the other end runs the script
// function "serverCmd" or "clientCmd" followed by the name.
#include <string>

#include "net/netEvent.h"
#include "net/netStringTable.h"

class NetConnection;

class RemoteCommandEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;

   static constexpr S32 MaxRemoteCommandArgs = 21;
   static constexpr U32 CommandArgsBits = 5;
   static constexpr U32 ExpandedSize = 1024;

   enum ArgCode : U32
   {
      EmptyArg = 0,
      PlainArg = 1,
      TagArg = 2,
      IntArg = 3
   };

   S32 mArgc = 0;
   std::string mArgv[MaxRemoteCommandArgs];
   NetStringHandle mTagv[MaxRemoteCommandArgs];

   RemoteCommandEvent();
   /// The first argument must be a tag; false (with the console error) when it is not.
   static bool sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   /// True when the text travels as an integer: it reads back as itself.
   static bool isIntegerText(const char* text, S32* value);

   DECLARE_CONOBJECT(RemoteCommandEvent);
};
