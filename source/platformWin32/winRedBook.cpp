// CD drives as red-book devices.
#include "platformWin32/winRedBook.h"

#include "platformWin32/winWindow.h"

#include <cstdlib>
#include <cstring>

using namespace winapi;

// Drives one CD drive through MCI commands and keeps the device id that open() obtains for the
// calls that follow. The acquired flag guards those calls: until open() succeeds they fail and
// only set the last-error text. Failures go to RedBook::setLastError, and success clears that
// text. Volume is set up apart from the drive, so a drive whose volume can't be read still opens
// and plays. When a play ends, notifyPlayDone matches the notice to the current device by its id.
Win32RedBookDevice::Win32RedBookDevice(const char* name) { deviceName = strdup(name ? name : ""); }

// On a drive that was never opened, close() changes nothing but the last-error text.
Win32RedBookDevice::~Win32RedBookDevice() { close(); }

void Win32RedBookDevice::setMciError(MCIERROR error)
{
   char text[256];
   if (mciGetErrorString(error, text, sizeof(text)))
      RedBook::setLastError(text);
   else
      RedBook::setLastError("Failed to get MCI error string!");
}

bool Win32RedBookDevice::needsAcquired()
{
   if (acquired)
      return true;
   RedBook::setLastError("Device has not been acquired");
   return false;
}

bool Win32RedBookDevice::open()
{
   if (acquired)
   {
      RedBook::setLastError("Device is already open.");
      return false;
   }
   MCIDEVICEID id = 0;
   MCIERROR error = mciOpenCdAudio(deviceName, false, &id);
   // A failed first open is tried again with the flag set; the error reported is that of the
   // second try.
   if (error)
      error = mciOpenCdAudio(deviceName, true, &id);
   if (error)
   {
      setMciError(error);
      return false;
   }
   mciDeviceId = id;
   acquired = true;
   // Volume is optional: the next line clears the error a failed initVolume() leaves, and
   // volumeReady alone records the failure.
   initVolume();
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::close()
{
   if (!needsAcquired())
      return false;
   // Must come before acquired is cleared, as stop() refuses a device that isn't acquired. Its
   // result doesn't hold up the close.
   stop();
   const MCIERROR error = mciClose(mciDeviceId);
   if (error)
   {
      setMciError(error);
      return false;
   }
   acquired = false;
   releaseVolume();
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::play(U32 track)
{
   if (!needsAcquired())
      return false;
   U32 count = 0;
   if (!getTrackCount(&count))
      return false;
   // Tracks count from 0 here but from 1 in MCI: on a 12-track disc 11 is the last valid index and
   // is sent as 12.
   if (track >= count)
   {
      RedBook::setLastError("Track index is out of range");
      return false;
   }
   U32 start = 0, length = 0;
   MCIERROR error = mciTrackPosition(mciDeviceId, track + 1, &start, &length);
   if (!error)
      error = mciPlay(mciDeviceId, start, start + length, winState.appWindow);
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::stop()
{
   if (!needsAcquired())
      return false;
   const MCIERROR error = mciStop(mciDeviceId);
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::getTrackCount(U32* count)
{
   if (!needsAcquired())
      return false;
   const MCIERROR error = mciTrackCount(mciDeviceId, count);
   if (error)
   {
      setMciError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

void Win32RedBookDevice::initVolume()
{
   RedBook::setLastError("");
   volumeReady = false;
   usesMixer = false;
   U32 value = 0;
   if (cdVolumeRead(mciDeviceId, &value))
   {
      volumeHandle = mciDeviceId;
      volumeValue = value;
      // Kept so that releaseVolume() can put back the level found at open, whatever setVolume()
      // wrote since.
      savedVolume = value;
      volumeReady = true;
      usesMixer = true;
      return;
   }
   RedBook::setLastError("Volume failed to initialize");
}

void Win32RedBookDevice::releaseVolume()
{
   if (!volumeReady)
      return;
   cdVolumeWrite(volumeHandle, savedVolume);
   volumeReady = false;
}

bool Win32RedBookDevice::getVolume(F32* volume)
{
   if (!needsAcquired())
      return false;
   // Reads the mixer afresh, so changes made outside this class show up too.
   if (!volumeReady || !cdVolumeRead(volumeHandle, &volumeValue))
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   *volume = F32(volumeValue & 0xFFFF) / 65535.0f;
   RedBook::setLastError("");
   return true;
}

U32 Win32RedBookDevice::mixerValueOf(F32 volume)
{
   // Truncated to an integer, then taken as unsigned: a negative volume
   // becomes a large value and so the maximum.
   const U32 value = U32(S32(volume * 65536.0f));
   // 0.5 gives 32768; 1.0 gives 65536, one past the 16-bit range, and is cut to 65535.
   return value > 65535 ? 65535 : value;
}

bool Win32RedBookDevice::setVolume(F32 volume)
{
   if (!needsAcquired())
      return false;
   if (!volumeReady)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   volumeValue = mixerValueOf(volume);
   if (!cdVolumeWrite(volumeHandle, volumeValue))
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   RedBook::setLastError("");
   return true;
}

void Win32RedBookDevice::enumerateDrives()
{
   char paths[26][64];
   const U32 count = listCdAudioDrives(paths, 26);
   // The constructor copies the path, so the device doesn't depend on this local array.
   for (U32 i = 0; i < count; ++i)
      RedBook::installDevice(new Win32RedBookDevice(paths[i]));
}

void Win32RedBookDevice::notifyPlayDone(U32 flags, MCIDEVICEID deviceId)
{
   if (!(flags & MCI_NOTIFY_SUCCESSFUL))
      return;
   // The cast gives null when there is no current device or it is of another class, and the notice
   // is then dropped.
   auto* current = dynamic_cast<Win32RedBookDevice*>(RedBook::getCurrentDevice());
   if (current && current->mciDeviceId == deviceId)
      RedBook::handleCallback(RedBook::PlayFinished);
}
