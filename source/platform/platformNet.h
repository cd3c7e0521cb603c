#pragma once
// The socket layer: one UDP port socket polled each main-loop pass, TCP
// sockets whose readiness arrives as platform events, and the text forms of
// network addresses. Nothing here blocks except a host-name lookup inside
// textToAddress.
#include "platform/event.h"
#include "platform/types.h"

namespace Net
{
enum Error
{
   NoError = 0,
   WouldBlock = 3,
   NotASocket = 4,
   UnknownError = 5
};

constexpr U16 DefaultPort = 28000;

bool startUp();
void shutdown();

bool openPort(S32 port);
void closePort();
Error sendTo(const NetworkAddress* address, const U8* data, S32 size);
/// Reads every waiting datagram and socket notice and posts their events.
void process();

bool textToAddress(const char* text, NetworkAddress* address);
/// Writes at most 256 characters, terminator included.
void addressToText(const NetworkAddress* address, char* buffer);
bool addressesEqual(const NetworkAddress* a, const NetworkAddress* b);

S32 openListenPort(U16 port);
S32 openConnectTo(const char* text);
void closeConnectTo(S32 socket);
Error sendToStream(S32 socket, const U8* data, S32 size);

S32 openStreamSocket();
Error bindToPort(S32 socket, U16 port);
void listenOn(S32 socket, S32 backlog);
S32 acceptConnection(S32 socket, NetworkAddress* address);
Error setBlockingMode(S32 socket, bool blocking);
Error releaseSocket(S32 socket);
Error receiveStream(S32 socket, U8* buffer, S32 size, S32* received);
} // namespace Net
