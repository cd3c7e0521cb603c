#pragma once
// The journal: a raw file of platform event records and of the values that
// subsystems store beside them (random seeds, script texts, socket results).
// While recording, each dispatched record is appended, and each user appends
// its own values at the moment it runs; playback reads everything back in the
// same order, so one run can be replayed against the same scripts and data.
#include "platform/types.h"

struct PlatformEventHeader;
class Stream;

class Journal
{
 public:
   enum Mode
   {
      StopState = 0,     ///< off: live events and real work
      RecordState = 1,   ///< every dispatched event and every stored value is written
      PlaybackState = 2  ///< recorded events and values replace the live ones
   };

   static Mode getMode();
   static bool isRecording() { return getMode() == RecordState; }
   static bool isPlaying() { return getMode() == PlaybackState; }
   /// Playback option: stop the program at the journal's end.
   static bool isBreakSet();

   /// Starts recording into the file, replacing it. A file that cannot be
   /// created is reported and nothing is recorded.
   static bool record(const char* fileName);
   /// Starts playing the file back. A file that cannot be opened is reported,
   /// and playback ends at the first step as at the journal's end.
   static bool play(const char* fileName, bool breakAtEnd);
   /// Closes the journal and switches it off.
   static void stop();

   // Raw access for the journal's users. Writes only while recording; reads
   // only while playing back. A read that finds the journal short ends
   // playback with an error and returns false.
   static bool readU32(U32& value);
   static bool writeU32(U32 value);
   static bool read(U32 size, void* data);
   static bool write(U32 size, const void* data);
   /// The journal's file stream itself, closed while no journal is in use.
   static Stream* getStream();

   /// The one call each user makes where the journal keeps a value: while
   /// recording the value is written, while playing back it is replaced by the
   /// recorded one. Returns true when the value came from the journal.
   static bool syncU32(U32& value);
   static bool syncBytes(U32 size, void* data);
   /// The same for a random seed, in the form the random generators take.
   static U32 syncSeed(U32 seed);

   /// Appends one event record (header included) while recording.
   static bool writeRecord(const PlatformEventHeader* record);

   enum ReadResult
   {
      RecordRead,   ///< a valid record is in the buffer
      EndOfJournal, ///< nothing more to read
      BadRecord     ///< a damaged or truncated record; reported on the console
   };
   /// Reads the next record into a buffer of bufferSize bytes (at least one
   /// record's maximum size). Never reads past the buffer.
   static ReadResult readRecord(void* buffer, U32 bufferSize);

   /// Ends playback as at the journal's end: with the break option the game
   /// object stops running, otherwise the journal switches off.
   static void endPlayback();

   /// Byte offset of the next read or write.
   static U32 getPosition();
   /// True when playback has read everything.
   static bool isAtEnd();
};
