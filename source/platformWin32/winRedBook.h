#pragma once
// A CD drive driven through the media control interface, its playback volume
// through the drive's mixer line.
#include "platform/redbook.h"
#include "platformWin32/winapi/cdaudio.h"

class Win32RedBookDevice : public RedBookDevice
{
 public:
   winapi::MCIDEVICEID mciDeviceId = 0;
   U32 volumeValue = 0;  ///< the value exchanged with the mixer
   U32 volumeHandle = 0; ///< the open mixer line
   U32 savedVolume = 0;  ///< the volume found when the device was opened
   bool volumeReady = false;
   bool usesMixer = false;

   explicit Win32RedBookDevice(const char* name);
   ~Win32RedBookDevice() override;

   bool open() override;
   bool close() override;
   bool play(U32 track) override;
   bool stop() override;
   bool getTrackCount(U32* count) override;
   bool getVolume(F32* volume) override;
   bool setVolume(F32 volume) override;

   /// Installs a device for every drive that plays audio tracks.
   static void enumerateDrives();
   /// The completion notice of a play: the current device's callback when it is this drive's.
   static void notifyPlayDone(U32 flags, winapi::MCIDEVICEID deviceId);
   /// The mixer value of a volume from 0 to 1: x 65536 truncated, as unsigned, at most 65535.
   static U32 mixerValueOf(F32 volume);

 private:
   void setMciError(winapi::MCIERROR error);
   bool needsAcquired();
   void initVolume();
   void releaseVolume();
};
