#pragma once
// Platform event records. Every record starts with its type and its own size,
// is packed without gaps and stored little-endian, so a record can be copied,
// queued and written to a journal as raw bytes.
#include "platform/types.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "event records are stored in native little-endian order");

enum PlatformEventType
{
   InputEventType = 0,
   MouseMotionEventType = 1,
   DatagramEventType = 2,
   TimeEventType = 3,
   QuitRequestEventType = 4,
   ConsoleLineEventType = 5,
   ConnectedReceiveEventType = 6,
   SocketAcceptEventType = 7,
   SocketStateEventType = 8
};

/// Largest datagram or TCP chunk carried by one event.
constexpr U32 MaxPacketDataSize = 1500;
/// Largest record of any type; journal playback reads into a buffer of this size.
constexpr U32 MaxPlatformEventSize = 3076;

#pragma pack(push, 1)

struct PlatformEventHeader
{
   U16 type;
   U16 size; ///< bytes of the whole record, header included
};

/// A network address as carried in events: 16 bytes.
struct NetworkAddress
{
   enum Type
   {
      IPAddress = 0,
      IPXAddress = 1
   };
   U32 type;
   U8 netNum[4];  ///< IP address in network order, or the IPX network number
   U8 nodeNum[6]; ///< IPX node; not used for IP
   U16 port;      ///< host order
};

enum InputDeviceType
{
   OtherDeviceType = 0,
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3
};

enum InputObjectType
{
   SI_UNKNOWN = 1,
   SI_BUTTON = 2,
   SI_POV = 3,
   SI_KEY = 10,
   SI_XAXIS = 523,
   SI_YAXIS = 524,
   SI_ZAXIS = 525,
   SI_RXAXIS = 526,
   SI_RYAXIS = 527,
   SI_RZAXIS = 528,
   SI_SLIDER = 529
};

enum InputObjectInstance
{
   KEY_BUTTON0 = 256, ///< mouse: left, then right and middle
   SI_UPOV = 518,
   SI_DPOV = 519,
   SI_LPOV = 520,
   SI_RPOV = 521,
   SecondPovOffset = 14 ///< added to the hat codes for a device's second hat
};

enum InputAction
{
   SI_MAKE = 1,
   SI_BREAK = 2,
   SI_MOVE = 3,
   SI_REPEAT = 4
};

enum EventModifier
{
   SI_LSHIFT = BIT(0),
   SI_RSHIFT = BIT(1),
   SI_SHIFT = SI_LSHIFT | SI_RSHIFT,
   SI_LCTRL = BIT(2),
   SI_RCTRL = BIT(3),
   SI_CTRL = SI_LCTRL | SI_RCTRL,
   SI_LALT = BIT(4),
   SI_RALT = BIT(5),
   SI_ALT = SI_LALT | SI_RALT
};

struct InputEvent : PlatformEventHeader
{
   U32 deviceInst;
   F32 fValue;
   U16 deviceType;
   U16 objType;
   U16 ascii; ///< the character, UTF-16
   U16 objInst;
   U8 action;
   U8 modifier;
   U8 reserved[2];

   InputEvent()
      : PlatformEventHeader{InputEventType, 24}, deviceInst(0), fValue(0.0f), deviceType(0), objType(0), ascii(0),
        objInst(0), action(0), modifier(0), reserved{0, 0}
   {
   }
};

struct MouseMotionEvent : PlatformEventHeader
{
   S32 xPos;
   S32 yPos;
   U8 modifier;
   U8 reserved[3];

   MouseMotionEvent() : PlatformEventHeader{MouseMotionEventType, 16}, xPos(0), yPos(0), modifier(0), reserved{0, 0, 0}
   {
   }
};

/// Size is 20 + the datagram's length.
struct DatagramEvent : PlatformEventHeader
{
   NetworkAddress sourceAddress;
   U8 data[MaxPacketDataSize];

   DatagramEvent() : PlatformEventHeader{DatagramEventType, 20}, sourceAddress{} {}
   U32 dataSize() const { return U32(size) - 20; }
};

struct TimeEvent : PlatformEventHeader
{
   U32 elapsedTime; ///< real milliseconds since the previous time event

   TimeEvent() : PlatformEventHeader{TimeEventType, 8}, elapsedTime(0) {}
};

struct QuitRequestEvent : PlatformEventHeader
{
   QuitRequestEvent() : PlatformEventHeader{QuitRequestEventType, 4} {}
};

/// Size is 4 + the text's length + 1; the text always ends with its terminator.
struct ConsoleLineEvent : PlatformEventHeader
{
   char data[MaxPlatformEventSize - 4];

   ConsoleLineEvent() : PlatformEventHeader{ConsoleLineEventType, 5} { data[0] = 0; }
};

/// Size is 8 + the number of bytes received.
struct ConnectedReceiveEvent : PlatformEventHeader
{
   U32 tag;
   U8 data[MaxPacketDataSize];

   ConnectedReceiveEvent() : PlatformEventHeader{ConnectedReceiveEventType, 8}, tag(0) {}
   U32 dataSize() const { return U32(size) - 8; }
};

struct SocketAcceptEvent : PlatformEventHeader
{
   U32 portTag;
   U32 connectionTag;
   NetworkAddress address;

   SocketAcceptEvent() : PlatformEventHeader{SocketAcceptEventType, 28}, portTag(0), connectionTag(0), address{} {}
};

struct SocketStateEvent : PlatformEventHeader
{
   enum SocketState
   {
      DNSResolved = 0,   ///< host name resolved, connecting
      DNSFailed = 1,     ///< host name lookup failed
      Connected = 2,
      ConnectFailed = 3,
      Disconnected = 4
   };

   U32 state;
   U32 tag;

   SocketStateEvent() : PlatformEventHeader{SocketStateEventType, 12}, state(0), tag(0) {}
};

#pragma pack(pop)

static_assert(sizeof(PlatformEventHeader) == 4);
static_assert(sizeof(NetworkAddress) == 16);
static_assert(sizeof(InputEvent) == 24);
static_assert(sizeof(MouseMotionEvent) == 16);
static_assert(sizeof(DatagramEvent) == 20 + MaxPacketDataSize);
static_assert(sizeof(TimeEvent) == 8);
static_assert(sizeof(QuitRequestEvent) == 4);
static_assert(sizeof(ConsoleLineEvent) == MaxPlatformEventSize);
static_assert(sizeof(ConnectedReceiveEvent) == 8 + MaxPacketDataSize);
static_assert(sizeof(SocketAcceptEvent) == 28);
static_assert(sizeof(SocketStateEvent) == 12);

namespace PlatformEvent
{
/// True when a record of this type may have this size, so that its handler can
/// read every field it expects and nothing beyond the record.
bool isWellFormed(const PlatformEventHeader& header);
/// True when the record's fields after the header are consistent too (for
/// example a console line ending in its terminator). The record must hold
/// header.size bytes.
bool isValidRecord(const PlatformEventHeader* record);
} // namespace PlatformEvent
