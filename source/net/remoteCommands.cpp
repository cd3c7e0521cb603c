// Remote commands: packing of tagged, integer and plain arguments, expansion
// of the peer's tags on arrival, and the script functions that send them.
#include "net/remoteCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "net/gameConnection.h"
#include "platform/platform.h"
#include "net/connectionStringTable.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

RemoteCommandEvent::RemoteCommandEvent() { mGuaranteeType = GuaranteedOrdered; }

// The number is printed again and compared with the text, so only what the receiver can rebuild
// exactly passes: "42" and "-7" do, while "007", "-0", "1.5" and "12abc" travel as plain text.
// value is written only on true.
bool RemoteCommandEvent::isIntegerText(const char* text, S32* value)
{
   if (!(*text == '-' || (*text >= '0' && *text <= '9')))
      return false;
   errno = 0;
   char* end = nullptr;
   const long long parsed = std::strtoll(text, &end, 10);
   // The magnitude travels in at most 31 bits.
   if (errno || parsed > 0x7FFFFFFFLL || parsed < -0x7FFFFFFFLL)
      return false;
   char printed[24];
   std::snprintf(printed, sizeof(printed), "%lld", parsed);
   if (platformStrcmp(printed, text) != 0)
      return false;
   *value = S32(parsed);
   return true;
}

bool RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc < 1 || argv[0][0] != StringTagPrefixByte)
   {
      Con::printError("Remote Command Error - command must be a tag.");
      return false;
   }
   // Trailing empty arguments are dropped, so tag, "", "b", "", "" is sent as three; the empty one
   // in the middle stays to keep the positions.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   if (argc > MaxRemoteCommandArgs)
      argc = MaxRemoteCommandArgs;

   RemoteCommandEvent* event = new RemoteCommandEvent;
   event->mArgc = argc;
   ConnectionStringTable* table = connection->getStringTable();
   for (S32 i = 0; i < argc; i++)
   {
      const char* arg = argv[i];
      NetStringHandle tag;
      if (arg[0] == StringTagPrefixByte)
         tag = NetStringHandle(U32(platformAtoi(arg + 1)));
      if (tag.isNull())
      {
         // A tag that names no live string has nothing to send but its text.
         event->mArgv[i] = arg;
         continue;
      }
      const U32 slot = table ? table->mapString(tag, nullptr) : 0;
      // The handle holds a reference for as long as the event lives, so the string stays in the
      // table until the event is gone.
      event->mTagv[i] = tag;
      // From here the argument holds the connection's slot number instead of the table id, and
      // pack writes that number.
      event->mArgv[i] = std::string(1, StringTagPrefixByte) + std::to_string(slot);
   }
   connection->postNetEvent(event);
   return true;
}

// Each argument is a two-bit code and then its value; unpack must read the same widths in the same
// order. An integer has a sign flag, then one or two flags that choose 7, 15 or 31 bits: 5 takes
// 2+1+1+7 = 11 bits, 300 takes 2+1+2+15 = 20, and 100000 takes 36.
void RemoteCommandEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(mArgc, CommandArgsBits);
   for (S32 i = 0; i < mArgc; i++)
   {
      const char* arg = mArgv[i].c_str();
      S32 value = 0;
      if (!arg[0])
         stream->writeInt(EmptyArg, 2);
      else if (arg[0] == StringTagPrefixByte)
      {
         stream->writeInt(TagArg, 2);
         stream->writeInt(platformAtoi(arg + 1), ConnectionStringTable::EntryBitSize);
      }
      else if (isIntegerText(arg, &value))
      {
         stream->writeInt(IntArg, 2);
         const U32 magnitude = U32(value < 0 ? -S64(value) : value);
         stream->putFlag(value < 0);
         if (stream->putFlag(magnitude < 128))
            stream->writeInt(S32(magnitude), 7);
         else if (stream->putFlag(magnitude < 32768))
            stream->writeInt(S32(magnitude), 15);
         else
            stream->writeInt(S32(magnitude), 31);
      }
      else
      {
         stream->writeInt(PlainArg, 2);
         stream->writeString(arg);
      }
   }
}

// Rebuilds the arguments as text. A tag stays byte 1 and a slot number here; process looks it up
// and expands it.
void RemoteCommandEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mArgc = stream->readInt(CommandArgsBits);
   if (mArgc > MaxRemoteCommandArgs)
   {
      // The count is five bits wide but the arrays hold 21.
      connection->setConnectionError("Invalid remote command.");
      // A zero count makes process return at once.
      mArgc = 0;
      return;
   }
   char text[256];
   for (S32 i = 0; i < mArgc; i++)
   {
      switch (U32(stream->readInt(2)))
      {
      case EmptyArg:
         mArgv[i].clear();
         break;
      case PlainArg:
         stream->readString(text);
         mArgv[i] = text;
         break;
      case TagArg:
         mArgv[i] =
             std::string(1, StringTagPrefixByte) + std::to_string(stream->readInt(ConnectionStringTable::EntryBitSize));
         break;
      // Two bits leave only IntArg for this branch.
      default:
      {
         const bool negative = stream->getFlag();
         S32 magnitude;
         if (stream->getFlag())
            magnitude = stream->readInt(7);
         else if (stream->getFlag())
            magnitude = stream->readInt(15);
         else
            magnitude = stream->readInt(31);
         mArgv[i] = std::to_string(negative ? -S64(magnitude) : S64(magnitude));
         break;
      }
      }
   }
}

// Expands the tags, then calls the script function. For a command tag with the text "Jump" and one
// argument "x", arriving at the server on the connection with id 12, the call is
// serverCmdJump("12", "x"); on a client the id is left out.
void RemoteCommandEvent::process(NetConnection* connection)
{
   if (mArgc < 1 || !gNetStringTable)
      return;
   ConnectionStringTable* table = connection->getStringTable();
   char expanded[ExpandedSize];
   // From the last back: a tag's %1..%9 are the arguments after it, already expanded.
   for (S32 i = mArgc - 1; i >= 0; i--)
   {
      if (mArgv[i].empty() || mArgv[i][0] != StringTagPrefixByte)
         continue;
      const U32 slot = U32(platformAtoi(mArgv[i].c_str() + 1));
      const U32 id = table ? table->lookupRemote(slot).getIndex() : 0;
      // Rebuilt for each tag, because assigning to mArgv may move the characters these pointers
      // refer to. With i = 0 and three arguments, follow holds arguments 1 and 2, which become %1
      // and %2.
      const char* follow[MaxRemoteCommandArgs];
      for (S32 j = i + 1; j < mArgc; j++)
         follow[j - i - 1] = mArgv[j].c_str();
      gNetStringTable->expandString(id, expanded, sizeof(expanded), U32(mArgc - i - 1), follow);
      mArgv[i] = expanded;
   }

   // An expanded tag reads byte 1, id, space, text, so the name starts after the first space.
   const std::string::size_type space = mArgv[0].find(' ');
   const std::string name = space == std::string::npos ? std::string() : mArgv[0].substr(space + 1);
   const std::string function = (connection->isConnectionToServer() ? "clientCmd" : "serverCmd") + name;
   // The pointers borrow from function, id and mArgv, which must all outlive the call.
   std::vector<const char*> args;
   args.push_back(function.c_str());
   const std::string id = std::to_string(connection->getId());
   if (!connection->isConnectionToServer())
      args.push_back(id.c_str());
   for (S32 i = 1; i < mArgc; i++)
      args.push_back(mArgv[i].c_str());
   Con::executeFunction(S32(args.size()), args.data());
}

ConsoleFunction(commandToServer, void, 2, 21, "(tag, args...) Runs serverCmd<name> on the server.")
{
   if (GameConnection* server = GameConnection::getConnectionToServer())
      RemoteCommandEvent::sendRemoteCommand(server, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22, "(client, tag, args...) Runs clientCmd<name> on the client.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::lookupObject(argv[1]));
   if (connection)
      RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}
