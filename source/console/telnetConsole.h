#pragma once
// The remote console: a plain TCP line client logs in with one of two
// passwords and then either types console commands (full access) or only
// watches the console output (listen access).
#include <string>

#include "console/remoteAccess.h"
#include "platform/event.h"
#include "platform/types.h"

class TelnetConsole
{
 public:
   enum ClientState
   {
      PasswordTry0 = 0,
      PasswordTry1 = 1,
      PasswordTry2 = 2,
      PasswordTries = 3,
      FullAccess = 4,
      ReadOnly = 5
   };
   enum
   {
      LineBufferSize = 512,
      ReceiveChunk = 256
   };

   static void create();
   static void destroy();

   /// Polled once per main-loop pass; never waits.
   void process();
   void setTelnetParameters(S32 port, const char* fullPassword, const char* listenPassword, bool remoteEcho);
   void processConsoleLine(const char* line);

 private:
   struct TelnetClient
   {
      S32 socket = -1;
      char curLine[LineBufferSize];
      S32 curPos = 0;
      S32 state = PasswordTry0;
      U32 connectTime = 0; ///< when it connected, for the login time limit
      NetworkAddress peer{};
      TelnetClient* nextClient = nullptr;
   };

   S32 mAcceptSocket = -1;
   S32 mAcceptPort = -1;
   bool mRemoteEchoEnabled = false;
   // Kept whole: a login must match every character typed.
   std::string mTelnetPassword;
   std::string mListenPassword;
   ConsoleLineEvent mPostEvent;
   TelnetClient* mClientList = nullptr;
   /// Peers that used up their tries wait before they may try again.
   LoginLockout mLockout;

   TelnetConsole();
   ~TelnetConsole();
   void send(TelnetClient* client, const char* text, U32 size);
   void sendText(TelnetClient* client, const char* text);
   void acceptClient();
   void handleLine(TelnetClient* client, std::string& echo);
};

/// The one instance, between create and destroy.
extern TelnetConsole* TelConsole;
