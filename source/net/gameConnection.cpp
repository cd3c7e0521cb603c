// The game connection: connect request and accept fields, the join password
// and version checks, and the script callbacks of every connection notice.
#include "net/gameConnection.h"

#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "net/connectionStringTable.h"
#include "net/fileDownload.h"
#include "net/netInterface.h"
#include "sim/simBase.h"

namespace
{
// Set by onConnectionEstablished on the initiating end; nothing here clears it, so the pointer
// object must turn null by itself once the connection is deleted.
SimObjectPtr<GameConnection> gServerConnection;

/// Deletes a connection once the packet that failed it has been handled.
class DeleteConnectionEvent : public SimEvent
{
 public:
   void process(SimObject* object) override { object->deleteFromSim(); }
};

// Null text counts as empty. At most size - 1 characters are kept and the last byte is set to
// zero, so a 256-byte buffer holds 255 characters and longer text is cut.
void copyText(char* destination, U32 size, const char* text)
{
   platformStrncpy(destination, text ? text : "", size - 1);
   destination[size - 1] = 0;
}
} // namespace

IMPLEMENT_CONOBJECT(GameConnection);

GameConnection::GameConnection() = default;

GameConnection* GameConnection::getConnectionToServer() { return gServerConnection; }

// Builds the console's argument array: method name, a slot for the id, then the caller's texts.
// Two connect arguments plus the address make five entries. The texts are borrowed, so they must
// outlive the call.
const char* GameConnection::callScript(const char* method, U32 argc, const char* const* argv)
{
   std::vector<const char*> args;
   args.push_back(method);
   args.push_back(method); // the object's id goes here
   for (U32 i = 0; i < argc; i++)
      args.push_back(argv[i]);
   return Con::execute(this, S32(args.size()), args.data());
}

void GameConnection::setDisconnectReason(const char* reason)
{
   copyText(mDisconnectReason, sizeof(mDisconnectReason), reason);
}

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
   // Arguments past MaxConnectArgs are dropped silently. The kept ones are copied into strings, so
   // argv may go away afterwards; strings left from a longer earlier call stay in the array but
   // lie beyond mConnectArgc and are not sent.
   mConnectArgc = argc < MaxConnectArgs ? argc : MaxConnectArgs;
   for (U32 i = 0; i < mConnectArgc; i++)
      mConnectArgv[i] = argv[i];
}

//------------------------------------------------------------------------------
// Connect request and accept

void GameConnection::writeConnectRequest(BitStream* stream)
{
   // The field order is the wire format: the parent's class data, game string, the two versions,
   // password, count, arguments. readConnectRequest reads in this same order, so a field changed
   // here must change there too.
   Parent::writeConnectRequest(stream);
   stream->writeString(GameString);
   stream->write(mSendProtocolVersion);
   stream->write(mSendMinProtocolVersion);
   stream->writeString(mJoinPassword ? mJoinPassword->c_str() : "");
   stream->write(mConnectArgc);
   for (U32 i = 0; i < mConnectArgc; i++)
      stream->writeString(mConnectArgv[i].c_str());
}

// Runs the checks from cheap to costly and asks the script last, once the fields have been read.
// On refusal errorString points to a literal or to mRejectReason, both of which outlive this call;
// it stays untouched when the script deleted the connection.
bool GameConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   if (!Parent::readConnectRequest(stream, errorString))
      return false;

   char text[256];
   stream->readString(text);
   if (std::strcmp(text, GameString) != 0)
   {
      *errorString = "CHR_GAME";
      return false;
   }
   U32 currentProtocol = 0;
   U32 minProtocol = 0;
   stream->read(&currentProtocol);
   stream->read(&minProtocol);
   char joinPassword[256];
   stream->readString(joinPassword);

   // The two tests ask whether the version ranges overlap. With this end at 12 and 12, a peer
   // sending 11 fails the first test, a peer whose minimum is 13 fails the second, and a peer
   // sending 14 with minimum 12 passes both.
   if (currentProtocol < MinRequiredProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minProtocol > CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_GREATER";
      return false;
   }
   mProtocolVersion = CurrentProtocolVersion;

   // The whole password must match: no prefix, no case folding.
   const char* serverPassword = Con::getVariable("Pref::Server::Password");
   // An empty preference means that no password is asked for, and whatever the client sent is
   // ignored.
   if (serverPassword[0] && std::strcmp(serverPassword, joinPassword) != 0)
   {
      *errorString = "CHR_PASSWORD";
      return false;
   }

   stream->read(&mConnectArgc);
   // The count comes from the wire and bounds the loops over mConnectArgv, so it is checked before
   // its first use.
   if (mConnectArgc > MaxConnectArgs || !stream->isValid())
   {
      // The member already holds the refused count; reset it so that no later loop over the
      // arguments runs past the array.
      mConnectArgc = 0;
      *errorString = "CR_INVALID_ARGS";
      return false;
   }
   // One slot more than the arguments need, because the peer's address goes first.
   const char* args[MaxConnectArgs + 1];
   char address[256];
   Net::addressToText(getNetAddress(), address);
   args[0] = address;
   for (U32 i = 0; i < mConnectArgc; i++)
   {
      stream->readString(text);
      mConnectArgv[i] = text;
      // Points into the member string and not into text, which the next round overwrites.
      args[i + 1] = mConnectArgv[i].c_str();
   }
   // One check after the loop covers every argument read, and it comes before the script sees
   // them.
   if (!stream->isValid())
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }

   // The script decides by its return value: null or empty text admits the client, anything else
   // is the reason for refusing it.
   const char* reason = callScript("onConnectRequest", mConnectArgc + 1, args);
   // Deleted by its script: refused, with nothing to tell the peer.
   if (isRemoved())
      return false;
   if (reason && reason[0])
   {
      // Copied into the connection because the returned text belongs to the console, while the
      // reason is still needed after this method returns.
      copyText(mRejectReason, sizeof(mRejectReason), reason);
      *errorString = mRejectReason;
      return false;
   }
   return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   stream->write(mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
   if (!Parent::readConnectAccept(stream, errorString))
      return false;
   U32 protocol = 0;
   stream->read(&protocol);
   // Stricter than the request check: the accepted version must equal this end's own, and a reply
   // cut short is refused as well.
   if (!stream->isValid() || protocol != CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL";
      return false;
   }
   mProtocolVersion = protocol;
   return true;
}

//------------------------------------------------------------------------------
// Notices

void GameConnection::onConnectionEstablished(bool isInitiator)
{
   // Set before any script runs: if a callback below deletes the connection, onRemove must already
   // treat it as established and tell the peer.
   mEstablished = true;
   if (isInitiator)
   {
      enableGhostReceiving(true);
      setSendingEvents(true);
      setTranslatesStrings(true);
      setIsConnectionToServer();
      // Stored before the script callback, so that getServerConnection already finds this
      // connection from inside onConnectionAccepted.
      gServerConnection = this;
      Con::printMessage("Connection established %d", S32(getId()));
      Con::executeMethodArgs(this, 1, "onConnectionAccepted");
      return;
   }
   enableGhostSending(true);
   setSendingEvents(true);
   setTranslatesStrings(true);
   SimGroup* clients = nullptr;
   // The client joins the group before onConnect runs, so the script can already find it there.
   // Without such a group this step is skipped.
   if (Sim::findObjectAsGroup("ClientGroup", clients))
      clients->addObject(this);
   const char* args[MaxConnectArgs];
   for (U32 i = 0; i < mConnectArgc; i++)
      args[i] = mConnectArgv[i].c_str();
   callScript("onConnect", mConnectArgc, args);
}

void GameConnection::onTimedOut()
{
   if (isConnectionToServer())
   {
      Con::printMessage("Connection to server timed out");
      Con::executeMethodArgs(this, 1, "onConnectionTimedOut");
   }
   else
   {
      Con::printMessage("Client %d timed out.", S32(getId()));
      // The server end runs no script here. The reason is kept, and onRemove passes it to onDrop
      // when the connection goes.
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::onConnectTimedOut() { Con::executeMethodArgs(this, 1, "onConnectRequestTimedOut"); }

void GameConnection::onDisconnect(const char* reason)
{
   // The client's script hears of the loss at once, while the server end stores the peer's reason
   // for onRemove to report through onDrop.
   if (isConnectionToServer())
   {
      Con::printMessage("Connection with server lost.");
      Con::executeMethodArgs(this, 2, "onConnectionDropped", reason);
   }
   else
   {
      Con::printMessage("Client %d disconnected.", S32(getId()));
      setDisconnectReason(reason);
   }
}

void GameConnection::onConnectionRejected(const char* reason)
{
   Con::executeMethodArgs(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onStartupError(const char* reason)
{
   // Uses the same callback as a rejection, so script handles both kinds of failed connect in one
   // place.
   Con::executeMethodArgs(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectionError(const char* errorString)
{
   // Handling the packet may already have removed the connection; then there is nobody left to
   // tell and nothing to delete.
   if (isRemoved())
      return;
   if (isConnectionToServer())
   {
      Con::printMessage("Connection error: %s.", errorString);
      Con::executeMethodArgs(this, 2, "onConnectionError", errorString);
      // Its script deleted it: no event may be queued for it any more.
      if (isRemoved())
         return;
   }
   else
   {
      Con::printMessage("Client %d packet error: %s.", S32(getId()), errorString);
      setDisconnectReason("Packet Error.");
   }
   // Not now: the connection is still inside the handling of that packet.
   Sim::queueEvent(this, new DeleteConnectionEvent, Sim::currentTime());
}

void GameConnection::onRemove()
{
   // A connection that never got established, such as a refused request, skips both the disconnect
   // notice and onDrop.
   if (mEstablished)
   {
      // Must come before Parent::onRemove, which unlinks the connection and drops its packet
      // records and events. In-process ends have no peer on the network, and GNet may be gone
      // already.
      if (isNetworkConnection() && GNet)
         GNet->sendDisconnect(this, mDisconnectReason);
      if (!isConnectionToServer())
         Con::executeMethodArgs(this, 2, "onDrop", mDisconnectReason);
   }
   Parent::onRemove();
}

//------------------------------------------------------------------------------
// Packets

void GameConnection::writePayload(BitStream* stream, PacketNotify* notify)
{
   // Strings in one packet may refer to the one before.
   char stringBuffer[256] = {};
   // Both ends start a packet with an empty buffer, so a string reference resolves alike on each
   // side. The buffer lives on this stack frame and has to be detached before returning, or the
   // stream would keep a dangling pointer.
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::writePayload(stream, notify);
   stream->clearCompressionPoint();
   stream->setStringBuffer(nullptr);
}

void GameConnection::readPayload(BitStream* stream)
{
   char stringBuffer[256] = {};
   // Mirrors writePayload: the same empty start and the same compression point, or the strings
   // would decode differently from how they were written.
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::readPayload(stream);
   stream->clearCompressionPoint();
   stream->setStringBuffer(nullptr);
}

//------------------------------------------------------------------------------
// File download

bool GameConnection::requestMissingFiles() { return FileDownload::startMissingFileRequest(this); }

void GameConnection::onConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   if (message == SendNextDownloadRequest || message == FileDownloadSizeMessage)
   {
      // Only a client that is loading ghosts asks for files.
      if (!isConnectionToServer())
      {
         setConnectionError("Invalid packet.");
         return;
      }
      // For a size message the sequence field carries the file's size in place of a sequence
      // number.
      if (message == SendNextDownloadRequest)
         FileDownload::requestMissingFiles(this);
      else
         FileDownload::onFileSize(this, sequence);
      return;
   }
   Parent::onConnectionMessage(message, sequence, ghostCount);
}

//------------------------------------------------------------------------------
// Script interface

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "(password) The password of the next connect request.")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17, "(args...) The arguments of the next connect request.")
{
   // The first two entries are the method name and the object, so five entries give three connect
   // arguments.
   object->setConnectArgs(U32(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2, "() Starts ghosting to the client.")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2, "() Ends ghosting.") { object->resetGhosting(); }

ConsoleMethod(GameConnection, delete, void, 2, 3, "([reason]) Drops the connection, telling the peer the reason.")
{
   // Without a reason the one stored earlier stays; onRemove sends it to the peer.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   // Kicks come from serverCmd functions, which run inside the handling of a
   // packet of this very connection: it goes once that handling is over.
   Sim::queueEvent(object, new DeleteConnectionEvent, Sim::currentTime());
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "() The id of the connection to the server.")
{
   if (GameConnection* server = GameConnection::getConnectionToServer())
      return S32(server->getId());
   Con::printError("GameConnection::getServerConnection - no connection available.");
   // Script gets -1 for no connection, after the error has been printed.
   return -1;
}

ConsoleFunction(purgeResources, void, 1, 1, "() Frees the resources nothing holds.")
{
   if (ResourceManager)
      ResourceManager->purge();
}
