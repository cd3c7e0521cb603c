// The portable CD-audio layer and its script functions.
#include "platform/redbook.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/tVector.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Owns its entries: destroy() deletes each one, so an installed pointer must not be freed
// elsewhere. Install order matters, as name lookup takes the first match.
Vector<RedBookDevice*> gDevices;
// Borrowed, never deleted through this pointer; null means that no device is open.
RedBookDevice* gCurrent = nullptr;
char gLastError[1024] = "";

const char* const NoDeviceOpen = "No device is currently open";
} // namespace

RedBookDevice::~RedBookDevice() { std::free(deviceName); }

namespace RedBook
{
void installDevice(RedBookDevice* device)
{
   if (device)
      gDevices.push_back(device);
}

void destroy()
{
   // Must come before the deletes, since it calls into the open device and clears gCurrent, which
   // would otherwise dangle. With nothing open it only records an error text.
   close();
   for (RedBookDevice* device : gDevices)
      delete device;
   gDevices.clear();
}

U32 getDeviceCount() { return gDevices.size(); }

const char* getDeviceName(U32 index)
{
   // The index is unsigned, so a script's -1 arrives as 4294967295 and fails this same test.
   if (index >= gDevices.size())
   {
      setLastError("Invalid device index");
      return "";
   }
   return gDevices[index]->deviceName ? gDevices[index]->deviceName : "";
}

RedBookDevice* getCurrentDevice() { return gCurrent; }

bool open(const char* deviceName)
{
   if (!deviceName)
   {
      setLastError("Invalid device name");
      return false;
   }
   // The comparison ignores case, and devices without a name are skipped because their pointer may
   // be null.
   for (RedBookDevice* device : gDevices)
      if (device->deviceName && platformStricmp(device->deviceName, deviceName) == 0)
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool open(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   // Reopening the current device also passes through here, so it is closed before it is opened
   // again. The result of this close is not checked.
   if (gCurrent)
      close();
   // Set before the device's own open() runs, so code called from there already sees it as
   // current.
   gCurrent = device;
   return device->open();
}

bool close()
{
   if (!gCurrent)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   // The result is kept aside because gCurrent is cleared whether or not the device reports
   // success.
   const bool closed = gCurrent->close();
   gCurrent = nullptr;
   return closed;
}

// Expands to a test and a return, so it has to be the whole body of a function returning bool; the
// caller's semicolon ends the last statement. With no device open, output pointers are left
// unwritten.
#define FORWARD(call)                                                                                                  \
   if (!gCurrent)                                                                                                      \
   {                                                                                                                   \
      setLastError(NoDeviceOpen);                                                                                      \
      return false;                                                                                                    \
   }                                                                                                                   \
   return gCurrent->call

bool play(U32 track) { FORWARD(play(track)); }
bool stop() { FORWARD(stop()); }
bool getTrackCount(U32* count) { FORWARD(getTrackCount(count)); }
bool getVolume(F32* volume) { FORWARD(getVolume(volume)); }
bool setVolume(F32 volume) { FORWARD(setVolume(volume)); }
#undef FORWARD

void setLastError(const char* text)
{
   // A text that does not fit is replaced whole, not cut: 1023 characters still leave room for the
   // terminator, 1024 do not.
   if (!text || std::strlen(text) >= sizeof(gLastError))
      text = "Invalid error string passed";
   platformStrncpy(gLastError, text, sizeof(gLastError));
   gLastError[sizeof(gLastError) - 1] = 0;
}

const char* getLastError() { return gLastError; }

void handleCallback(U32 type)
{
   // Other types are ignored. The count of 2 covers the function name and its one argument.
   if (type == PlayFinished)
      Con::executeFunctionArgs(2, "RedBookCallback", "PlayFinished");
}
} // namespace RedBook

ConsoleFunction(redbookOpen, bool, 1, 2, "([name]) Opens a CD device, the first listed one without a name.")
{
   // argc counts the function name, so 1 means no argument. With an empty list the name lookup
   // fails first and open() then fails too, leaving "Failed to find device" as the last error.
   if (argc == 1)
      return RedBook::open(RedBook::getDeviceName(0));
   return RedBook::open(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "() Closes the open CD device.") { return RedBook::close(); }

ConsoleFunction(redbookPlay, bool, 2, 2, "(track) Plays a track, counted from 0.")
{
   return RedBook::play(U32(platformAtoi(argv[1])));
}

ConsoleFunction(redbookStop, bool, 1, 1, "() Stops playing.") { return RedBook::stop(); }

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "() The number of tracks, 0 on failure.")
{
   U32 count = 0;
   return RedBook::getTrackCount(&count) ? S32(count) : 0;
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "() The CD volume from 0 to 1, 0 on failure.")
{
   F32 volume = 0.0f;
   return RedBook::getVolume(&volume) ? volume : 0.0f;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(volume) Sets the CD volume from 0 to 1.")
{
   return RedBook::setVolume(F32(platformAtof(argv[1])));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "() The number of CD devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(index) The name of a CD device.")
{
   return RedBook::getDeviceName(U32(platformAtoi(argv[1])));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "() The text of the last CD error.")
{
   return RedBook::getLastError();
}
