#pragma once
// Playing the audio tracks of a music CD: the list of CD devices, the open
// device and the last error's text. Each platform installs its devices.
#include "platform/types.h"

class RedBookDevice
{
 public:
   bool acquired = false;
   char* deviceName = nullptr; ///< owned; freed by the destructor

   RedBookDevice() = default;
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;
   virtual ~RedBookDevice();

   virtual bool open() = 0;
   virtual bool close() = 0;
   /// Tracks count from 0 here.
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* count) = 0;
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;
};

namespace RedBook
{
enum CallbackType
{
   PlayFinished = 0
};

/// The list takes ownership of the device.
void installDevice(RedBookDevice* device);
/// Closes the open device and destroys every listed one.
void destroy();
U32 getDeviceCount();
const char* getDeviceName(U32 index);
RedBookDevice* getCurrentDevice();

bool open(const char* deviceName);
bool open(RedBookDevice* device);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32* count);
bool getVolume(F32* volume);
bool setVolume(F32 volume);

void setLastError(const char* text);
const char* getLastError();
void handleCallback(U32 type);
} // namespace RedBook
