#pragma once
// What the game shell calls in the subsystems that sit above it: the canvas,
// the net interface and the audio layer. Each one installs its entries when it
// exists; a missing entry does nothing, so the shell runs with any of them absent.
#include "platform/event.h"
#include "platform/types.h"

namespace GameHooks
{
struct Canvas
{
   /// True while a canvas exists.
   bool (*exists)() = nullptr;
   /// True when the canvas took the event.
   bool (*processInputEvent)(const InputEvent& event) = nullptr;
   void (*processMouseMotion)(const MouseMotionEvent& event) = nullptr;
   void (*renderFrame)(bool preRenderOnly, bool bufferSwap) = nullptr;
   /// Marks the whole canvas for redrawing.
   void (*reset)() = nullptr;
   /// The canvas's size in pixels.
   void (*extent)(S32& width, S32& height) = nullptr;
};

struct Net
{
   void (*processPacket)(const DatagramEvent& event) = nullptr;
   void (*sendServerPackets)() = nullptr;
   void (*sendClientPackets)() = nullptr;
   void (*checkConnectionTimeouts)() = nullptr;
   /// Reopens the UDP port; false when it could not.
   bool (*openPort)(S32 port) = nullptr;
};

struct Audio
{
   void (*updateFrame)() = nullptr;
   /// Stops every sound and closes the device (nothing when it is closed).
   void (*shutDown)() = nullptr;
};

Canvas& canvas();
Net& net();
Audio& audio();

/// True when a canvas is installed and exists.
bool canvasExists();
} // namespace GameHooks
