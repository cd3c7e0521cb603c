/*
 * Records the event stream and the values that subsystems store beside it into one file, then
 * feeds them back in the same order. Both kinds share one file position and stored values carry no
 * tags, so a replay must make the same reads, of the same sizes, as the recording made writes. The
 * mode, the break option and the file live in one state object. Short value reads end playback
 * here, while readRecord just returns a result and leaves its caller to call endPlayback.
 */
#include "platform/journal.h"

#include <atomic>

#include "console/console.h"
#include "core/fileStream.h"
#include "math/mRandom.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"

namespace
{
/// The journal file: a raw byte stream without a header.
class JournalFile
{
 public:
   bool open(const char* path, bool forWriting)
   {
      mStream.close();
      return mStream.open(path, forWriting ? FileStream::Write : FileStream::Read);
   }
   void close() { mStream.close(); }
   bool isOpen() const { return mStream.getStatus() != Stream::StreamClosed; }

   /// Reads up to size bytes, never past the end of the file; returns how many arrived.
   U32 read(U32 size, void* data)
   {
      if (!isOpen() || size == 0)
         return 0;
      // The request is cut to what is left, so 16 bytes asked at position 100 of a 110-byte file
      // become 10. The end > position test keeps the unsigned subtraction from wrapping.
      const U32 position = mStream.getPosition();
      const U32 end = mStream.getStreamSize();
      const U32 available = end > position ? end - position : 0;
      const U32 wanted = getMin(size, available);
      if (wanted == 0 || !mStream.read(wanted, data))
         return 0;
      return mStream.getPosition() - position;
   }
   bool write(U32 size, const void* data)
   {
      if (!isOpen())
         return false;
      if (size && !mStream.write(size, data))
         return false;
      // Repositioning at the end writes the buffer out, so each record reaches the
      // file at once and the journal survives a crash.
      return mStream.setPosition(mStream.getPosition());
   }
   U32 getPosition() const { return isOpen() ? mStream.getPosition() : 0; }
   U32 getStreamSize() { return isOpen() ? mStream.getStreamSize() : 0; }
   Stream* getStream() { return &mStream; }

 private:
   FileStream mStream;
};

// The mode is atomic because postEvent reads it from any thread; the other two fields have no
// lock.
struct JournalState
{
   std::atomic<U32> mode{Journal::StopState};
   bool journalBreak = false;
   JournalFile file;
};

JournalState& state()
{
   static JournalState journal;
   return journal;
}

void setMode(Journal::Mode mode)
{
   // The script generator's seeds go through the journal whenever one is in use.
   if (mode != Journal::StopState)
      MRandom::setSeedSource(&Journal::syncSeed);
   // The seed source is not removed on a stop; syncSeed then hands seeds back unchanged.
   state().mode.store(mode);
}

/// A read during playback that finds the journal short: report, then end as at its end.
bool failShortRead(U32 wanted, U32 got, U32 offset)
{
   Con::printError("Journal: expected %u bytes of recorded data at offset %u but found %u; playback stopped.", wanted,
                   offset, got);
   Journal::endPlayback();
   return false;
}
} // namespace

Journal::Mode Journal::getMode() { return Mode(state().mode.load()); }

bool Journal::isBreakSet() { return state().journalBreak; }

bool Journal::record(const char* fileName)
{
   JournalState& journal = state();
   // The journal in use is closed first, so a failed call still ends it.
   journal.file.close();
   journal.journalBreak = false;
   if (!fileName || !*fileName || !journal.file.open(fileName, true))
   {
      setMode(StopState);
      Con::printError("Journal: unable to open \"%s\" for recording; nothing will be recorded.",
                      fileName ? fileName : "");
      return false;
   }
   setMode(RecordState);
   return true;
}

bool Journal::play(const char* fileName, bool breakAtEnd)
{
   JournalState& journal = state();
   journal.file.close();
   journal.journalBreak = breakAtEnd;
   // Set before the file is opened, and kept when that fails: the first readRecord then finds a
   // closed file and returns EndOfJournal, and journalProcess calls endPlayback, which honours the
   // break option.
   setMode(PlaybackState);
   if (!fileName || !*fileName || !journal.file.open(fileName, false))
   {
      Con::printError("Journal: unable to open \"%s\" for playback.", fileName ? fileName : "");
      return false;
   }
   return true;
}

void Journal::stop()
{
   state().file.close();
   state().journalBreak = false;
   setMode(StopState);
}

U32 Journal::getPosition() { return state().file.getPosition(); }

Stream* Journal::getStream() { return state().file.getStream(); }

// A closed file gives 0 >= 0, so it counts as at its end.
bool Journal::isAtEnd() { return state().file.getPosition() >= state().file.getStreamSize(); }

bool Journal::read(U32 size, void* data)
{
   if (!isPlaying())
      return false;
   JournalState& journal = state();
   // Taken before the read moves the position, so the report names where the value starts.
   U32 offset = journal.file.getPosition();
   U32 got = journal.file.read(size, data);
   if (got != size)
      return failShortRead(size, got, offset);
   return true;
}

bool Journal::write(U32 size, const void* data)
{
   if (!isRecording())
      return false;
   return state().file.write(size, data);
}

bool Journal::readU32(U32& value)
{
   U8 bytes[4];
   if (!read(4, bytes))
      return false;
   // Least significant byte first on any machine: 78 56 34 12 in the file gives 0x12345678.
   value = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
   return true;
}

bool Journal::writeU32(U32 value)
{
   const U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
   return write(4, bytes);
}

// False while recording, though the value was written, and after a short read, which leaves the
// caller's value as it was.
bool Journal::syncU32(U32& value)
{
   if (isRecording())
      writeU32(value);
   else if (isPlaying())
   {
      U32 recorded;
      if (readU32(recorded))
      {
         value = recorded;
         return true;
      }
   }
   return false;
}

U32 Journal::syncSeed(U32 seed)
{
   syncU32(seed);
   return seed;
}

bool Journal::syncBytes(U32 size, void* data)
{
   if (isRecording())
      write(size, data);
   else if (isPlaying())
   {
      // Read into a scratch copy so that a short journal leaves the live value intact.
      U8 scratch[256];
      // Up to 256 bytes use the stack; 257 or more take a heap block, freed below whether or not
      // the read succeeded.
      U8* buffer = size <= sizeof(scratch) ? scratch : static_cast<U8*>(platformMalloc(size));
      bool ok = read(size, buffer);
      if (ok)
         platformMemcpy(data, buffer, size);
      if (buffer != scratch)
         platformFree(buffer);
      return ok;
   }
   return false;
}

bool Journal::writeRecord(const PlatformEventHeader* record)
{
   if (!isRecording())
      return false;
   return state().file.write(record->size, record);
}

Journal::ReadResult Journal::readRecord(void* buffer, U32 bufferSize)
{
   JournalState& journal = state();
   if (!isPlaying() || !journal.file.isOpen())
      return EndOfJournal;

   const U32 offset = journal.file.getPosition();
   U8* bytes = static_cast<U8*>(buffer);
   U32 got = journal.file.read(sizeof(PlatformEventHeader), bytes);
   // No bytes at all is a normal end; 1 byte up to one short of a header means the file was cut.
   if (got == 0)
      return EndOfJournal;
   if (got < sizeof(PlatformEventHeader))
   {
      Con::printError("Journal: record header at offset %u is cut short; playback stopped.", offset);
      return BadRecord;
   }

   PlatformEventHeader header;
   platformMemcpy(&header, bytes, sizeof(header));
   // Checked before the rest is read, because the second read fills the buffer up to header.size
   // bytes.
   if (!PlatformEvent::isWellFormed(header) || header.size > bufferSize)
   {
      Con::printError("Journal: record at offset %u has type %u and size %u, which is not a valid event; "
                      "playback stopped.",
                      offset, U32(header.type), U32(header.size));
      return BadRecord;
   }

   const U32 rest = header.size - U32(sizeof(PlatformEventHeader));
   got = journal.file.read(rest, bytes + sizeof(PlatformEventHeader));
   // A record that is just a header has rest 0; the read returns 0 and passes.
   if (got != rest)
   {
      Con::printError("Journal: record at offset %u (type %u) is cut short: %u of %u bytes; playback stopped.", offset,
                      U32(header.type), got + U32(sizeof(PlatformEventHeader)), U32(header.size));
      return BadRecord;
   }
   if (!PlatformEvent::isValidRecord(reinterpret_cast<const PlatformEventHeader*>(bytes)))
   {
      Con::printError("Journal: record at offset %u (type %u) holds damaged data; playback stopped.", offset,
                      U32(header.type));
      return BadRecord;
   }
   return RecordRead;
}

void Journal::endPlayback()
{
   JournalState& journal = state();
   // Closing comes first, so with the break option, where the mode stays PlaybackState, readRecord
   // reports the end from here on.
   journal.file.close();
   if (journal.journalBreak)
   {
      // Live events stay refused until the program has stopped.
      if (Game)
         Game->setRunning(false);
   }
   else
      setMode(StopState);
}
