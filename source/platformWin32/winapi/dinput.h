#pragma once
// Stand-in for DirectInput 8 over SDL2's joystick support. Joysticks and
// gamepads are the devices it offers; SDL gives keyboards and mice only as
// window events, so those reach the engine through the window's messages.
// Every device is a polled device: its state is read whole on each pass.
#include <string>
#include <vector>

#include "platform/types.h"
#include "platformWin32/winapi/window.h"

namespace winapi
{
typedef S32 HRESULT;

enum : HRESULT
{
   DI_OK = 0,
   DIERR_NOTACQUIRED = S32(0x8007000C),
   DIERR_INPUTLOST = S32(0x8007001E),
   DIERR_INVALIDPARAM = S32(0x80070057),
   DIERR_OTHERAPPHASPRIO = S32(0x80070005),
   DIERR_NOTINITIALIZED = S32(0x80070015),
   E_PENDING = S32(0x8000000A),
   DIERR_GENERIC = S32(0x80004005),
};

/// Device types of the instance records.
enum : U32
{
   DI8DEVTYPE_DEVICE = 0x11,
   DI8DEVTYPE_MOUSE = 0x12,
   DI8DEVTYPE_KEYBOARD = 0x13,
   DI8DEVTYPE_JOYSTICK = 0x14,
   DI8DEVTYPE_GAMEPAD = 0x15,
};

/// Capability flags.
enum : U32
{
   DIDC_ATTACHED = 0x1,
   DIDC_POLLEDDEVICE = 0x2,
};

/// Cooperative levels.
enum : U32
{
   DISCL_EXCLUSIVE = 0x1,
   DISCL_NONEXCLUSIVE = 0x2,
   DISCL_BACKGROUND = 0x8,
};

/// The kinds of device objects (the type guids of the system).
enum class ObjectGuid : U8
{
   Unknown,
   XAxis,
   YAxis,
   ZAxis,
   RxAxis,
   RyAxis,
   RzAxis,
   Slider,
   Button,
   Key,
   POV,
};

struct DeviceInstance
{
   S32 joystickId = -1; ///< SDL's instance id
   U32 devType = DI8DEVTYPE_JOYSTICK;
   std::string name;
};

struct DeviceCaps
{
   U32 flags = 0;
   U32 devType = 0;
   U32 axes = 0;
   U32 buttons = 0;
   U32 povs = 0;
};

struct DeviceObjectInstance
{
   ObjectGuid guidType = ObjectGuid::Unknown;
   U32 objectId = 0;
   U32 instance = 0; ///< number among the objects of its kind
};

struct ObjectDataFormat
{
   ObjectGuid guidType;
   U32 offset;
   U32 objectId;
};

class DirectInput8;

class DirectInputDevice8
{
 public:
   explicit DirectInputDevice8(const DeviceInstance& instance);
   ~DirectInputDevice8();
   DirectInputDevice8(const DirectInputDevice8&) = delete;
   DirectInputDevice8& operator=(const DirectInputDevice8&) = delete;

   bool open();
   HRESULT getCapabilities(DeviceCaps* caps);
   /// The device's objects in device order.
   std::vector<DeviceObjectInstance> enumObjects();
   /// An axis's range; false when the object has none.
   bool getRange(U32 objectId, S32* minimum, S32* maximum);
   HRESULT setDataFormat(const std::vector<ObjectDataFormat>& objects, U32 dataSize);
   HRESULT setBufferSize(U32 size);
   HRESULT setCooperativeLevel(HWND window, U32 flags);
   HRESULT acquire();
   HRESULT unacquire();
   HRESULT poll();
   /// The whole state in the data format: buttons a byte (bit 7 down), axes
   /// and hats four bytes (hats in hundredths of a degree, 0xFFFFFFFF centred).
   HRESULT getDeviceState(U32 size, void* out);

 private:
   DeviceInstance mInstance;
   void* mJoystick = nullptr; ///< SDL_Joystick
   std::vector<ObjectDataFormat> mFormat;
   U32 mDataSize = 0;
   bool mAcquired = false;
};

class DirectInput8
{
 public:
   /// Lists attached devices of a type, in the order SDL numbers them.
   std::vector<DeviceInstance> enumDevices(U32 devType);
   DirectInputDevice8* createDevice(const DeviceInstance& instance);
};

/// The library's entry: null when the joystick layer cannot start.
DirectInput8* DirectInput8Create();
void releaseDirectInput(DirectInput8* input);
} // namespace winapi
