/*
 * Serves a password-guarded text console over TCP to a linked list of clients. On each pass,
 * process takes in at most one new connection, reads a chunk from the open clients and gathers the
 * bytes into lines. Finished lines go to handleLine, which judges a password or posts a command to
 * the game, depending on the client's state. Console output travels the other way, from the output
 * listener through processConsoleLine to the logged-in clients. A socket of -1 marks a client as
 * finished; it stays in the list until the sweep at the end of process frees it.
 */
#include "console/telnetConsole.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformNet.h"

TelnetConsole* TelConsole = nullptr;

namespace
{
constexpr const char* Greeting = "Corvid Telnet Remote Console\r\n\r\nEnter Password:";
constexpr const char* WrongPassword = "Nope... try agian.\r\nEnter Password:";
constexpr const char* TooManyTries = "Too many tries... cya.";

void telnetCallback(Con::ConsoleLogLevel, const char* line)
{
   // Still null while the constructor runs and null again after destroy, so a line printed then is
   // dropped.
   if (TelConsole)
      TelConsole->processConsoleLine(line);
}

/// Elapsed milliseconds, right across the tick counter's wrap.
bool reached(U32 now, U32 when) { return S32(now - when) >= 0; }
} // namespace

void TelnetConsole::create()
{
   if (!TelConsole)
      TelConsole = new TelnetConsole;
}

void TelnetConsole::destroy()
{
   delete TelConsole;
   TelConsole = nullptr;
}

TelnetConsole::TelnetConsole() { Con::addOutputListener(telnetCallback); }

TelnetConsole::~TelnetConsole()
{
   // TelConsole still points here during the destructor, so the listener goes first; otherwise a
   // line printed now could walk a half-freed client list.
   Con::removeOutputListener(telnetCallback);
   if (mAcceptSocket != -1)
      Net::releaseSocket(mAcceptSocket);
   while (TelnetClient* client = mClientList)
   {
      // The head moves on before the delete, because the next pointer lives inside the client
      // being freed.
      mClientList = client->nextClient;
      if (client->socket != -1)
         Net::releaseSocket(client->socket);
      delete client;
   }
}

void TelnetConsole::setTelnetParameters(S32 port, const char* fullPassword, const char* listenPassword, bool remoteEcho)
{
   if (port == mAcceptPort)
      return;
   mRemoteEchoEnabled = remoteEcho;
   if (mAcceptSocket != -1)
   {
      Net::releaseSocket(mAcceptSocket);
      mAcceptSocket = -1;
   }
   mAcceptPort = port;
   mAcceptSocket = openRemoteListenSocket(port);
   // A null password becomes an empty one, which handleLine never accepts, so passing null turns
   // that kind of login off.
   mTelnetPassword = fullPassword ? fullPassword : "";
   mListenPassword = listenPassword ? listenPassword : "";
}

void TelnetConsole::processConsoleLine(const char* line)
{
   // The text goes with its terminator, which line clients have always received.
   const U32 size = platformStrlen(line) + 1;
   // Clients still at the password prompt are skipped, so no console output leaks out before a
   // login.
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
      if (client->state == FullAccess || client->state == ReadOnly)
      {
         send(client, line, size);
         send(client, "\r\n", 2);
      }
}

void TelnetConsole::send(TelnetClient* client, const char* text, U32 size)
{
   // A client whose socket was closed during this pass can still be in the list; text for it is
   // dropped here.
   if (client->socket != -1 && size)
      Net::sendToStream(client->socket, reinterpret_cast<const U8*>(text), S32(size));
}

void TelnetConsole::sendText(TelnetClient* client, const char* text) { send(client, text, platformStrlen(text)); }

void TelnetConsole::acceptClient()
{
   NetworkAddress address;
   const S32 socket = Net::acceptConnection(mAcceptSocket, &address);
   if (socket == -1)
      return;
   const U8* a = address.netNum;
   Con::printMessage("Telnet connection from %i.%i.%i.%i", a[0], a[1], a[2], a[3]);
   // Set before anything is sent or read, so that one slow peer cannot hold up the main loop.
   Net::setBlockingMode(socket, false);

   if (mLockout.isLockedOut(address))
   {
      // A peer that used up its tries waits out its delay before it may try again.
      Net::sendToStream(socket, reinterpret_cast<const U8*>(TooManyTries), S32(platformStrlen(TooManyTries)));
      Net::releaseSocket(socket);
      return;
   }

   TelnetClient* client = new TelnetClient;
   client->socket = socket;
   client->curLine[0] = 0;
   client->connectTime = remoteClockMs();
   client->peer = address;
   // The + 1 sends the terminator as well, unlike sendText, which stops short of it.
   send(client, Greeting, platformStrlen(Greeting) + 1);
   client->nextClient = mClientList;
   mClientList = client;
}

void TelnetConsole::handleLine(TelnetClient* client, std::string& echo)
{
   // curPos is at most 511, because process stops storing at LineBufferSize - 1, so the terminator
   // fits.
   client->curLine[client->curPos] = 0;
   // Compared with its length: a zero byte typed into the answer does not end it.
   const std::string answer(client->curLine, size_t(client->curPos));
   // Only the position is reset. The text stays in curLine and is still read below when a command
   // is posted.
   client->curPos = 0;
   echo += "\r\n";
   if (client->state == FullAccess)
   {
      sendText(client, echo.c_str());
      const U32 length = platformStrlen(client->curLine);
      platformStrcpy(mPostEvent.data, client->curLine);
      mPostEvent.size = U16(length + 5);
      if (Game)
         Game->postEvent(mPostEvent);
      sendText(client, Con::getVariable("$Con::Prompt"));
      echo.clear();
      return;
   }
   // A listening client's input is thrown away; it gets just the line break back.
   if (client->state == ReadOnly)
   {
      sendText(client, echo.c_str());
      echo.clear();
      return;
   }

   // An empty password never grants access, and the whole answer must match.
   client->state++;
   // The state has already been raised, so the third answer is judged with state 3: it can still
   // log in, and if wrong it falls through to the lockout. The full password is tested first, so
   // if both passwords are equal the client gets full access.
   if (!mTelnetPassword.empty() && mTelnetPassword == answer)
   {
      sendText(client, echo.c_str());
      sendText(client, Con::getVariable("$Con::Prompt"));
      client->state = FullAccess;
   }
   else if (!mListenPassword.empty() && mListenPassword == answer)
   {
      sendText(client, echo.c_str());
      sendText(client, "Connected.\r\n");
      client->state = ReadOnly;
   }
   else if (client->state == PasswordTries)
   {
      sendText(client, TooManyTries);
      Net::releaseSocket(client->socket);
      // The client is marked, not deleted, because process is still walking the list through this
      // pointer and tests the socket after each byte.
      client->socket = -1;
      mLockout.lock(client->peer, Con::getIntVariable("$Pref::Telnet::RetryDelay", 5000));
   }
   else
      sendText(client, WrongPassword);
   echo.clear();
}

void TelnetConsole::process()
{
   if (mAcceptSocket != -1)
      acceptClient();

   const U32 now = remoteClockMs();
   // Zero or less turns the limit off. With 60000, a client that connected at clock 1000 and is
   // still at the prompt is dropped on the first pass at 61000 or later.
   const S32 loginTimeout = Con::getIntVariable("$Pref::Telnet::LoginTimeout", 60000);
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
   {
      if (client->socket == -1)
         continue;
      // A client that never answers the password prompt does not hold its socket for ever.
      if (client->state < PasswordTries && loginTimeout > 0 && reached(now, client->connectTime + U32(loginTimeout)))
      {
         Net::releaseSocket(client->socket);
         client->socket = -1;
         continue;
      }

      // At most 256 bytes per client are taken in one pass; the rest waits in the stream for the
      // next one, so a busy client cannot starve the others.
      U8 received[ReceiveChunk];
      S32 count = 0;
      Net::Error error = Net::receiveStream(client->socket, received, ReceiveChunk, &count);
      if (error == Net::WouldBlock)
         continue;
      // A count of zero without an error means that the peer closed the connection.
      if (error != Net::NoError || count <= 0)
      {
         Net::releaseSocket(client->socket);
         client->socket = -1;
         continue;
      }

      std::string echo;
      for (S32 i = 0; i < count && client->socket != -1; i++)
      {
         const char c = char(received[i]);
         // Skipped so that lines ending in CR LF and in a bare LF are handled alike.
         if (c == '\r')
            continue;
         if (c == '\n')
            handleLine(client, echo);
         else if (c == 8)
         {
            // Backspace on an empty line does nothing. The echoed sequence steps back, blanks the
            // character and steps back again.
            if (client->curPos > 0)
            {
               client->curPos--;
               if (client->state == FullAccess)
                  echo += "\b \b";
            }
         }
         else if (client->curPos < LineBufferSize - 1)
         {
            client->curLine[client->curPos++] = c;
            if (client->state == FullAccess)
               echo += c;
         }
      }
      if (!echo.empty() && mRemoteEchoEnabled)
         sendText(client, echo.c_str());
   }

   // Walks by link address, so that the head and inner clients are unlinked the same way. After a
   // removal the link already leads to the next client and must not advance.
   for (TelnetClient** link = &mClientList; *link;)
   {
      TelnetClient* client = *link;
      if (client->socket == -1)
      {
         *link = client->nextClient;
         delete client;
      }
      else
         link = &client->nextClient;
   }
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass, bool remoteEcho=false) Opens or closes the remote "
                "console's port and sets its passwords.")
{
   // argv[0] is the function's name, so an argc of 5 means that the optional echo flag was given.
   if (TelConsole)
      TelConsole->setTelnetParameters(platformAtoi(argv[1]), argv[2], argv[3], argc == 5 && platformAtob(argv[4]));
}
