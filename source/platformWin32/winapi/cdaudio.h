#pragma once
// Stand-in for the media control interface's CD-audio device and the mixer
// line of a CD drive, over Linux's CD-ROM ioctls. A drive is named by its
// device path ("/dev/sr0"); times are in milliseconds.
#include "platform/types.h"
#include "platformWin32/winapi/window.h"

namespace winapi
{
typedef U32 MCIERROR;
typedef U32 MCIDEVICEID;

enum : U32
{
   MCIERR_NONE = 0,
   MCIERR_DEVICE_OPEN = 263,
   MCIERR_HARDWARE = 262,
   MCIERR_INVALID_DEVICE_ID = 257,
   MCIERR_OUTOFRANGE = 282,
   MCIERR_DEVICE_NOT_READY = 276,
   MCIERR_MUST_USE_SHAREABLE = 269,
};

/// Completion flag of MM_MCINOTIFY's wParam.
enum : U32
{
   MCI_NOTIFY_SUCCESSFUL = 1
};

/// Appends the device path of every drive that can play audio tracks; returns the count.
U32 listCdAudioDrives(char (*paths)[64], U32 capacity);

/// Opens a drive for CD audio, exclusively unless `shareable`.
MCIERROR mciOpenCdAudio(const char* drive, bool shareable, MCIDEVICEID* id);
MCIERROR mciClose(MCIDEVICEID id);
MCIERROR mciTrackCount(MCIDEVICEID id, U32* count);
/// Start and length of a disc track (numbered from 1).
MCIERROR mciTrackPosition(MCIDEVICEID id, U32 track, U32* startMs, U32* lengthMs);
/// Plays from `fromMs` to `toMs`; MM_MCINOTIFY goes to `notify` when it ends.
MCIERROR mciPlay(MCIDEVICEID id, U32 fromMs, U32 toMs, HWND notify);
MCIERROR mciStop(MCIDEVICEID id);
/// The system's text for an error; false when there is none.
bool mciGetErrorString(MCIERROR error, char* out, U32 size);

/// The drive's own output volume as a 16-bit mixer value; false when the
/// drive has no volume control.
bool cdVolumeRead(MCIDEVICEID id, U32* value);
bool cdVolumeWrite(MCIDEVICEID id, U32 value);

/// Looks at every drive that plays with a notice and posts MM_MCINOTIFY
/// (successful, device id) to the notice window when its play has ended.
void pollCdNotifications();
} // namespace winapi
