// DirectInput's joysticks over SDL2.
#include "platformWin32/winapi/dinput.h"

#include <SDL2/SDL.h>
#include <cstring>

namespace winapi
{
namespace
{
U32 gOpenInterfaces = 0;

// SDL does not say which axis is which: the order of the usual layout is taken.
ObjectGuid axisKind(U32 index)
{
   // Axes 0 to 5 take these kinds in order; from index 6 on, every axis is reported as a slider.
   static const ObjectGuid kinds[] = {ObjectGuid::XAxis,  ObjectGuid::YAxis,  ObjectGuid::ZAxis,
                                      ObjectGuid::RxAxis, ObjectGuid::RyAxis, ObjectGuid::RzAxis};
   return index < 6 ? kinds[index] : ObjectGuid::Slider;
}

// Directions are hundredths of a degree clockwise from up, so right is 9000 and down-left is
// 22500. A centred hat gives 0xFFFFFFFF, since 0 already means up.
U32 hatToPov(U8 hat)
{
   switch (hat)
   {
   case SDL_HAT_UP:
      return 0;
   case SDL_HAT_RIGHTUP:
      return 4500;
   case SDL_HAT_RIGHT:
      return 9000;
   case SDL_HAT_RIGHTDOWN:
      return 13500;
   case SDL_HAT_DOWN:
      return 18000;
   case SDL_HAT_LEFTDOWN:
      return 22500;
   case SDL_HAT_LEFT:
      return 27000;
   case SDL_HAT_LEFTUP:
      return 31500;
   default:
      return 0xFFFFFFFFu;
   }
}

// Object ids: the kind in the high byte, the index within the SDL kind below.
constexpr U32 AxisIds = 0x100, ButtonIds = 0x200, HatIds = 0x300;
} // namespace

// Returns nullptr when SDL cannot start its joystick support. The result is to be given back
// through releaseDirectInput, which also lowers the interface count; a plain delete would leave
// the count too high.
DirectInput8* DirectInput8Create()
{
   if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
      return nullptr;
   ++gOpenInterfaces;
   return new DirectInput8;
}

void releaseDirectInput(DirectInput8* input)
{
   if (!input)
      return;
   delete input;
   if (gOpenInterfaces && --gOpenInterfaces == 0)
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

// Lists the connected devices of one type. SDL's game controllers are the gamepads and all other
// devices the joysticks, so a device appears under exactly one of the two types. Any other type
// gives an empty list.
std::vector<DeviceInstance> DirectInput8::enumDevices(U32 devType)
{
   std::vector<DeviceInstance> out;
   if (devType != DI8DEVTYPE_JOYSTICK && devType != DI8DEVTYPE_GAMEPAD)
      return out;
   SDL_JoystickUpdate();
   const int count = SDL_NumJoysticks();
   for (int i = 0; i < count; ++i)
   {
      const bool gamepad = SDL_IsGameController(i) == SDL_TRUE;
      if (gamepad != (devType == DI8DEVTYPE_GAMEPAD))
         continue;
      DeviceInstance instance;
      // The instance id is stored and not the index i, because indexes shift when devices are
      // plugged in or removed. open() looks the device up again by this id.
      instance.joystickId = SDL_JoystickGetDeviceInstanceID(i);
      instance.devType = devType;
      const char* name = SDL_JoystickNameForIndex(i);
      instance.name = name ? name : "";
      out.push_back(instance);
   }
   return out;
}

// Returns an opened device that the caller must delete, or nullptr when it was unplugged since the
// enumeration or SDL could not open it.
DirectInputDevice8* DirectInput8::createDevice(const DeviceInstance& instance)
{
   auto* device = new DirectInputDevice8(instance);
   if (!device->open())
   {
      delete device;
      return nullptr;
   }
   return device;
}

DirectInputDevice8::DirectInputDevice8(const DeviceInstance& instance) : mInstance(instance) {}

DirectInputDevice8::~DirectInputDevice8()
{
   if (mJoystick)
      SDL_JoystickClose(static_cast<SDL_Joystick*>(mJoystick));
}

// Searches the current device list for the stored instance id, since SDL opens by index and the
// index may have changed since enumDevices.
bool DirectInputDevice8::open()
{
   const int count = SDL_NumJoysticks();
   for (int i = 0; i < count; ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == mInstance.joystickId)
      {
         mJoystick = SDL_JoystickOpen(i);
         return mJoystick != nullptr;
      }
   return false;
}

HRESULT DirectInputDevice8::getCapabilities(DeviceCaps* caps)
{
   auto* joystick = static_cast<SDL_Joystick*>(mJoystick);
   if (!joystick || !caps)
      return DIERR_INVALIDPARAM;
   // The attached flag is asked from SDL on each call, so it follows the device being unplugged.
   caps->flags = DIDC_POLLEDDEVICE | (SDL_JoystickGetAttached(joystick) ? U32(DIDC_ATTACHED) : 0u);
   caps->devType = mInstance.devType;
   caps->axes = U32(SDL_JoystickNumAxes(joystick));
   caps->buttons = U32(SDL_JoystickNumButtons(joystick));
   caps->povs = U32(SDL_JoystickNumHats(joystick));
   return DI_OK;
}

// Builds the ids that setDataFormat's entries refer to and getDeviceState decodes: axis 2 is
// 0x102, button 5 is 0x205, hat 0 is 0x300. The last member numbers objects within their kind:
// with eight axes, axes 6 and 7 become sliders 0 and 1, while the first six get 0.
std::vector<DeviceObjectInstance> DirectInputDevice8::enumObjects()
{
   std::vector<DeviceObjectInstance> objects;
   auto* joystick = static_cast<SDL_Joystick*>(mJoystick);
   if (!joystick)
      return objects;
   U32 sliders = 0;
   for (int i = 0; i < SDL_JoystickNumAxes(joystick); ++i)
   {
      const ObjectGuid kind = axisKind(U32(i));
      objects.push_back({kind, AxisIds + U32(i), kind == ObjectGuid::Slider ? sliders++ : 0});
   }
   for (int i = 0; i < SDL_JoystickNumButtons(joystick); ++i)
      objects.push_back({ObjectGuid::Button, ButtonIds + U32(i), U32(i)});
   for (int i = 0; i < SDL_JoystickNumHats(joystick); ++i)
      objects.push_back({ObjectGuid::POV, HatIds + U32(i), U32(i)});
   return objects;
}

// Only axes have a range. It is SDL's signed 16-bit range, because getDeviceState passes axis
// values on unscaled. Both pointers must be valid for an axis id.
bool DirectInputDevice8::getRange(U32 objectId, S32* minimum, S32* maximum)
{
   if ((objectId & 0xFF00) != AxisIds)
      return false;
   *minimum = -32768;
   *maximum = 32767;
   return true;
}

// Checks that each object fits into the caller's structure: a button takes one byte, anything else
// four. With dataSize 49, a button at offset 48 fits, but an axis there would need 52. All entries
// are checked before anything is stored, so a rejected format leaves the previous one in place.
HRESULT DirectInputDevice8::setDataFormat(const std::vector<ObjectDataFormat>& objects, U32 dataSize)
{
   for (const ObjectDataFormat& object : objects)
      if (object.offset + (object.guidType == ObjectGuid::Button ? 1 : 4) > dataSize)
         return DIERR_INVALIDPARAM;
   mFormat = objects;
   mDataSize = dataSize;
   return DI_OK;
}

HRESULT DirectInputDevice8::setBufferSize(U32) { return mJoystick ? DI_OK : DIERR_INVALIDPARAM; }

HRESULT DirectInputDevice8::setCooperativeLevel(HWND, U32) { return mJoystick ? DI_OK : DIERR_INVALIDPARAM; }

// Marks the device as acquired, which poll and getDeviceState require. Since this needs an open
// joystick, those two can use mJoystick without a null check of their own.
HRESULT DirectInputDevice8::acquire()
{
   if (!mJoystick)
      return DIERR_NOTINITIALIZED;
   if (!SDL_JoystickGetAttached(static_cast<SDL_Joystick*>(mJoystick)))
      return DIERR_INPUTLOST;
   mAcquired = true;
   return DI_OK;
}

HRESULT DirectInputDevice8::unacquire()
{
   mAcquired = false;
   return DI_OK;
}

HRESULT DirectInputDevice8::poll()
{
   if (!mAcquired)
      return DIERR_NOTACQUIRED;
   // Refreshes SDL's joystick values. getDeviceState does not do this itself, so poll has to come
   // first for fresh input.
   SDL_JoystickUpdate();
   // Losing the device does not clear mAcquired, so later calls keep reporting lost input rather
   // than a device that was not acquired.
   return SDL_JoystickGetAttached(static_cast<SDL_Joystick*>(mJoystick)) ? DI_OK : DIERR_INPUTLOST;
}

// Fills the caller's structure as laid out by setDataFormat. The buffer may be larger than the
// format's size but not smaller, because the stored offsets were checked only against that size.
HRESULT DirectInputDevice8::getDeviceState(U32 size, void* out)
{
   if (!mAcquired)
      return DIERR_NOTACQUIRED;
   if (!out || size < mDataSize)
      return DIERR_INVALIDPARAM;
   auto* joystick = static_cast<SDL_Joystick*>(mJoystick);
   if (!SDL_JoystickGetAttached(joystick))
      return DIERR_INPUTLOST;
   auto* bytes = static_cast<U8*>(out);
   // Clears the whole buffer, so bytes that no object covers, or whose object id has an unknown
   // kind, read as 0.
   std::memset(bytes, 0, size);
   for (const ObjectDataFormat& object : mFormat)
   {
      // Splits the id again: 0x205 gives index 5 and kind 0x200, the buttons.
      const int index = int(object.objectId & 0xFF);
      switch (object.objectId & 0xFF00)
      {
      case AxisIds:
      {
         const S32 value = SDL_JoystickGetAxis(joystick, index);
         // Copied bytewise because the offset comes from the caller and need not be aligned for a
         // 32-bit value.
         std::memcpy(bytes + object.offset, &value, 4);
         break;
      }
      case ButtonIds:
         // A pressed button is marked by the high bit of its byte, so callers test against 0x80
         // and not against 1.
         bytes[object.offset] = SDL_JoystickGetButton(joystick, index) ? 0x80 : 0;
         break;
      case HatIds:
      {
         const U32 value = hatToPov(SDL_JoystickGetHat(joystick, index));
         std::memcpy(bytes + object.offset, &value, 4);
         break;
      }
      default:
         break;
      }
   }
   return DI_OK;
}
} // namespace winapi
