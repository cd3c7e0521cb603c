// CD audio over the Linux CD-ROM ioctls.
#include "platformWin32/winapi/cdaudio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace winapi
{
namespace
{
// Errors of the system are reported as errno values above this base, so
// that they keep the system's own text.
constexpr U32 ErrnoBase = 0x10000;

// One open drive, filled in step by step: mciOpenCdAudio stores the descriptor, mciPlay the window
// to notify and the playing flag. The entry owns the descriptor until mciClose closes it. While
// playing is set, pollCdNotifications watches the drive for the end of the play.
struct OpenDrive
{
   int fd = -1;
   HWND notify = nullptr;
   bool playing = false;
};

std::map<MCIDEVICEID, OpenDrive>& drives()
{
   // Built on first use. A map keeps its entries in place, so a pointer from find stays valid when
   // other drives are opened or closed, until its own entry is erased.
   static std::map<MCIDEVICEID, OpenDrive> table;
   return table;
}
// Counts up and is not wound back on close, so a stale id does not reach a drive opened later.
MCIDEVICEID gNextId = 1;

// Call it straight after the failing system call, before anything else can change errno. An errno
// of 2 becomes 0x10002; 0 is replaced by EIO so that the result still reads as an error.
MCIERROR fromErrno() { return ErrnoBase + U32(errno ? errno : EIO); }

OpenDrive* find(MCIDEVICEID id)
{
   auto it = drives().find(id);
   return it == drives().end() ? nullptr : &it->second;
}

// A CD second has 75 frames: 2 min 5 s 30 frames gives 125000 + 400 = 125400 ms.
U32 msfToMs(const cdrom_msf0& msf) { return (U32(msf.minute) * 60 + msf.second) * 1000 + U32(msf.frame) * 1000 / 75; }

void msToMsf(U32 ms, U8& minute, U8& second, U8& frame)
{
   // Works in whole frames, rounding down: 125400 ms is 9405 frames, which splits into 2 min, 5 s
   // and 30 frames. The product fits 32 bits up to about 15.9 hours, far beyond the length of a
   // disc.
   const U32 frames = ms * 75 / 1000;
   minute = U8(frames / (60 * 75));
   second = U8(frames / 75 % 60);
   frame = U8(frames % 75);
}

// Reads where a track starts, as minute, second and frame. CDROM_LEADOUT as the track gives the
// end of the audio. On failure the output is untouched and errno tells why.
bool tocEntry(int fd, U32 track, cdrom_msf0* where)
{
   cdrom_tocentry entry{};
   entry.cdte_track = U8(track);
   entry.cdte_format = CDROM_MSF;
   if (ioctl(fd, CDROMREADTOCENTRY, &entry) != 0)
      return false;
   *where = entry.cdte_addr.msf;
   return true;
}
} // namespace

U32 listCdAudioDrives(char (*paths)[64], U32 capacity)
{
   U32 count = 0;
   DIR* dev = opendir("/dev");
   if (!dev)
      return 0;
   while (dirent* entry = readdir(dev))
   {
      // Linux names its optical drives sr0, sr1 and so on. Once the array is full, the remaining
      // entries are passed over.
      if (std::strncmp(entry->d_name, "sr", 2) != 0 || count >= capacity)
         continue;
      char path[64];
      if (std::snprintf(path, sizeof(path), "/dev/%s", entry->d_name) >= int(sizeof(path)))
         continue;
      // O_NONBLOCK lets the open succeed with no disc in the drive, so empty drives are listed
      // too.
      const int fd = open(path, O_RDONLY | O_NONBLOCK);
      if (fd < 0)
         continue;
      const int caps = ioctl(fd, CDROM_GET_CAPABILITY, 0);
      close(fd);
      // Only drives that report they can play audio themselves take a slot; count moves on with
      // each one stored.
      if (caps >= 0 && (caps & CDC_PLAY_AUDIO))
         std::snprintf(paths[count++], 64, "%s", path);
   }
   closedir(dev);
   return count;
}

MCIERROR mciOpenCdAudio(const char* drive, bool shareable, MCIDEVICEID* id)
{
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   // On a block device O_EXCL without O_CREAT fails when the device is in exclusive use elsewhere,
   // such as by a mount.
   const int fd = open(drive, O_RDONLY | O_NONBLOCK | (shareable ? 0 : O_EXCL));
   // Every failed exclusive open gives the same code, whatever errno says; a shareable open passes
   // on the system's reason.
   if (fd < 0)
      return shareable ? fromErrno() : MCIERR_MUST_USE_SHAREABLE;
   const MCIDEVICEID newId = gNextId++;
   drives()[newId].fd = fd;
   *id = newId;
   return MCIERR_NONE;
}

MCIERROR mciClose(MCIDEVICEID id)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   close(drive->fd);
   // The pointer from find is dead after this, so the descriptor is closed first.
   drives().erase(id);
   return MCIERR_NONE;
}

MCIERROR mciTrackCount(MCIDEVICEID id, U32* count)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   cdrom_tochdr header{};
   if (ioctl(drive->fd, CDROMREADTOCHDR, &header) != 0)
      return fromErrno();
   *count = header.cdth_trk1 >= header.cdth_trk0 ? U32(header.cdth_trk1 - header.cdth_trk0 + 1) : 0;
   return MCIERR_NONE;
}

MCIERROR mciTrackPosition(MCIDEVICEID id, U32 track, U32* startMs, U32* lengthMs)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   cdrom_tochdr header{};
   if (ioctl(drive->fd, CDROMREADTOCHDR, &header) != 0)
      return fromErrno();
   // Track numbers are the disc's own and need not start at 1, hence the check against both ends
   // of the header.
   if (track < header.cdth_trk0 || track > header.cdth_trk1)
      return MCIERR_OUTOFRANGE;
   cdrom_msf0 start{}, end{};
   // A track ends where the next one starts, and the last one ends at the lead-out. A start of
   // 125400 ms and an end of 300000 ms give a length of 174600 ms.
   if (!tocEntry(drive->fd, track, &start) ||
       !tocEntry(drive->fd, track == header.cdth_trk1 ? CDROM_LEADOUT : track + 1, &end))
      return fromErrno();
   *startMs = msfToMs(start);
   const U32 endMs = msfToMs(end);
   *lengthMs = endMs > *startMs ? endMs - *startMs : 0;
   return MCIERR_NONE;
}

MCIERROR mciPlay(MCIDEVICEID id, U32 fromMs, U32 toMs, HWND notify)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   cdrom_msf msf{};
   msToMsf(fromMs, msf.cdmsf_min0, msf.cdmsf_sec0, msf.cdmsf_frame0);
   msToMsf(toMs, msf.cdmsf_min1, msf.cdmsf_sec1, msf.cdmsf_frame1);
   if (ioctl(drive->fd, CDROMPLAYMSF, &msf) != 0)
      return fromErrno();
   // Set only once the drive has accepted the command, so a failed play leaves the earlier window
   // and flag as they were.
   drive->notify = notify;
   drive->playing = true;
   return MCIERR_NONE;
}

MCIERROR mciStop(MCIDEVICEID id)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return MCIERR_INVALID_DEVICE_ID;
   // Cleared before the command, so the poll posts no completion message for a play that was
   // stopped on purpose.
   drive->playing = false;
   if (ioctl(drive->fd, CDROMSTOP, 0) != 0)
      return fromErrno();
   return MCIERR_NONE;
}

bool mciGetErrorString(MCIERROR error, char* out, U32 size)
{
   const char* text = nullptr;
   switch (error)
   {
   case MCIERR_DEVICE_OPEN:
      text = "The device is already open.";
      break;
   case MCIERR_HARDWARE:
      text = "The specified device has a hardware error.";
      break;
   case MCIERR_INVALID_DEVICE_ID:
      text = "Invalid device ID.";
      break;
   case MCIERR_OUTOFRANGE:
      text = "The specified parameter is out of range for the specified command.";
      break;
   case MCIERR_DEVICE_NOT_READY:
      text = "The device is not ready.";
      break;
   case MCIERR_MUST_USE_SHAREABLE:
      text = "The device is already in use by another program.";
      break;
   default:
      // Codes above the base carry an errno value and get the system's text. Other unlisted codes
      // have no text, and the result is false.
      if (error > ErrnoBase)
         text = std::strerror(int(error - ErrnoBase));
      break;
   }
   if (!text || !out || size == 0)
      return false;
   std::snprintf(out, size, "%s", text);
   return true;
}

bool cdVolumeRead(MCIDEVICEID id, U32* value)
{
   OpenDrive* drive = find(id);
   cdrom_volctrl volume{};
   // The first channel speaks for all of them, and the output is left alone on failure.
   if (!drive || ioctl(drive->fd, CDROMVOLREAD, &volume) != 0)
      return false;
   // The drive keeps 8 bits per channel; the mixer value has 16.
   *value = U32(volume.channel0) * 65535 / 255;
   return true;
}

bool cdVolumeWrite(MCIDEVICEID id, U32 value)
{
   OpenDrive* drive = find(id);
   if (!drive)
      return false;
   cdrom_volctrl volume{};
   // Only the low 16 bits count. 65535 becomes 255 and 32768 becomes 127, as the division rounds
   // down.
   const U8 level = U8((value & 0xFFFF) * 255 / 65535);
   volume.channel0 = volume.channel1 = volume.channel2 = volume.channel3 = level;
   return ioctl(drive->fd, CDROMVOLCTRL, &volume) == 0;
}

// Turns the drive's status into the play-done message, so it must be called regularly while a disc
// plays.
void pollCdNotifications()
{
   for (auto& [id, drive] : drives())
   {
      if (!drive.playing)
         continue;
      cdrom_subchnl channel{};
      channel.cdsc_format = CDROM_MSF;
      // A failed query leaves the flag set, so the drive is asked again at the next poll.
      if (ioctl(drive.fd, CDROMSUBCHNL, &channel) != 0)
         continue;
      if (channel.cdsc_audiostatus == CDROM_AUDIO_PLAY || channel.cdsc_audiostatus == CDROM_AUDIO_PAUSED)
         continue;
      // Cleared before posting, so one play gives at most one message. A play that ended in any
      // state but completed is dropped without one.
      drive.playing = false;
      if (channel.cdsc_audiostatus == CDROM_AUDIO_COMPLETED && drive.notify)
         PostMessage(drive.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
   }
}
} // namespace winapi
