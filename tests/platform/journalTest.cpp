/*
 * Records runs into journal files, plays them back and checks that the handlers see the same
 * events and values. A journal is a plain byte stream: an event's record, then whatever values its
 * handler stored, then the next event. Playback therefore alternates journalProcess(), which
 * fetches one event, with processEvents(), whose handlers read their values from the same
 * position. Other tests build files by hand with bytesOf() and u32Bytes() to place a fault at a
 * known byte. Journal state is static, so the fixture stops it around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/testEnvironment.h"
#include "math/mRandom.h"
#include "platform/gameInterface.h"
#include "platform/journal.h"

namespace
{
/// A game whose handlers use the journal's value channel the way the engine's
/// users do: each input event "draws a random seed" and each console line
/// "executes a script" whose text the journal keeps.
class JournalGame : public GameInterface
{
 public:
   std::vector<std::string> seen;
   U32 liveSeed = 1000;

   void processInputEvent(const InputEvent* e) override
   {
      // liveSeed moves on in playback too, but the seed that is reported is the one syncU32()
      // leaves: the live one while recording, the stored one while playing.
      U32 seed = liveSeed++;
      Journal::syncU32(seed);
      seen.push_back("input:" + std::to_string(e->objInst) + " seed:" + std::to_string(seed));
   }
   void processTimeEvent(const TimeEvent* e) override { seen.push_back("time:" + std::to_string(e->elapsedTime)); }
   void processQuitEvent() override { seen.push_back("quit"); }
   void processConsoleEvent(const ConsoleLineEvent* e) override
   {
      // All 16 bytes go through the journal, the zeros after the text included, so the text that
      // comes back is terminated.
      char text[16] = "live script";
      Journal::syncBytes(sizeof(text), text);
      seen.push_back(std::string("console:") + e->data + " exec:" + text);
   }
};

// Relies on the file format being the event's memory image, cut to its size field. size must not
// exceed the real object, or this reads past it.
std::string bytesOf(const PlatformEventHeader& e) { return std::string(reinterpret_cast<const char*>(&e), e.size); }

// Lowest byte first. For a header the type sits in the low half and the size in the high half: 12
// << 16 | 3 gives the bytes 03 00 0C 00.
std::string u32Bytes(U32 v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

class JournalTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      Journal::stop();
      dir = plxtest::makeScratchDir("journal");
   }
   void TearDown() override { Journal::stop(); }

   /// Plays a journal to its end, one step per pass; returns the console output.
   std::string playAll(JournalGame& game, const std::string& path, bool journalBreak)
   {
      // Capture starts before play() so that a message about opening the file is caught as well.
      testing::internal::CaptureStdout();
      Journal::play(path.c_str(), journalBreak);
      // The limit of 100 passes makes a playback that does not end show up as a failed check
      // instead of a hang.
      for (int pass = 0; pass < 100 && Journal::isPlaying() && game.isRunning(); pass++)
      {
         game.journalProcess();
         game.processEvents();
      }
      return testing::internal::GetCapturedStdout();
   }

   std::string dir;
};
} // namespace

TEST_F(JournalTest, RecordedRunReplaysEventsAndStoredValuesInOrder)
{
   const std::string path = dir + "/run.jrn";
   std::vector<std::string> recorded;
   {
      JournalGame game;
      ASSERT_TRUE(game.getJournalMode() == Journal::StopState);
      game.saveJournal(path.c_str());
      ASSERT_TRUE(game.isJournalRecording());

      // Two events posted in one pass, before the first handler stores its value.
      InputEvent key;
      key.objInst = 7;
      TimeEvent time;
      time.elapsedTime = 33;
      game.postEvent(key);
      game.postEvent(time);
      // The journal must get the key, its seed and then the time event. If both events were
      // written when posted, replay would take the time event's header for the seed.
      game.processEvents();

      ConsoleLineEvent line;
      std::strcpy(line.data, "go();");
      line.size = U16(4 + 5 + 1);
      game.postEvent(line);
      key.objInst = 8;
      game.postEvent(key);
      game.processEvents();
      recorded = game.seen;
      Journal::stop();
   }
   ASSERT_EQ(recorded, (std::vector<std::string>{"input:7 seed:1000", "time:33", "console:go(); exec:live script",
                                                 "input:8 seed:1001"}));

   JournalGame replay;
   // Differs from the recorded 1000, so the seeds in the replayed strings can have come only from
   // the journal.
   replay.liveSeed = 5;
   // Live events are refused while the journal drives the game.
   const std::string output = [&]
   {
      testing::internal::CaptureStdout();
      replay.playJournal(path.c_str(), false);
      TimeEvent live;
      live.elapsedTime = 1;
      for (int pass = 0; pass < 10 && replay.isJournalPlaying(); pass++)
      {
         // Posted ahead of journalProcess(), while playback is still on even in the last pass. If
         // one got through, "time:1" would appear in seen.
         replay.postEvent(live);
         replay.journalProcess();
         replay.processEvents();
      }
      return testing::internal::GetCapturedStdout();
   }();
   EXPECT_EQ(replay.seen, recorded);
   // A journal that ends exactly between two records is a normal end and prints nothing.
   EXPECT_EQ(output, "");
   // The end of the journal switches it off and live events flow again.
   EXPECT_EQ(replay.getJournalMode(), Journal::StopState);
   EXPECT_TRUE(replay.isRunning());
   replay.postEvent(TimeEvent());
   replay.processEvents();
   EXPECT_EQ(replay.seen.back(), "time:0");
}

TEST_F(JournalTest, BreakAtTheEndStopsTheProgram)
{
   const std::string path = dir + "/break.jrn";
   TimeEvent time;
   time.elapsedTime = 20;
   ASSERT_TRUE(plxtest::writeFile(path, bytesOf(time)));

   JournalGame game;
   playAll(game, path, true);
   EXPECT_EQ(game.seen, (std::vector<std::string>{"time:20"}));
   // With the break flag the end clears running but leaves the journal in play mode, unlike the
   // plain end, which goes to StopState.
   EXPECT_FALSE(game.isRunning());
   // A quit request still gets in while the program winds down.
   EXPECT_TRUE(Journal::isPlaying());
}

TEST_F(JournalTest, DamagedJournalsStopPlaybackWithAnErrorAfterTheGoodRecords)
{
   TimeEvent good;
   good.elapsedTime = 5;
   // A time event that claims 12 bytes.
   const std::string wrongSize = u32Bytes(12u << 16 | 3) + u32Bytes(5) + u32Bytes(6);
   ConsoleLineEvent unterminated;
   std::memset(unterminated.data, 'x', 8);
   // The size covers the header and the eight x characters but no zero, so the handler would have
   // no end of string inside the record.
   unterminated.size = 4 + 8;
   InputEvent input;

   struct Case
   {
      const char* name;
      std::string tail;
      const char* message;
      bool cut; ///< the journal ends inside the record
   };
   // The size field counts the header, so 3 is too small for any event. The cases differ in where
   // the record is refused: at the header, while reading the body, or after a full read.
   const Case cases[] = {
      {"header cut short", std::string("\x03\x00", 2), "cut short", true},
      {"size below the header", u32Bytes(3u << 16 | 3), "not a valid event", false},
      {"size above the buffer", u32Bytes(3077u << 16 | 5), "not a valid event", false},
      {"unknown type", u32Bytes(4u << 16 | 9), "not a valid event", false},
      {"wrong size for its type", wrongSize, "not a valid event", false},
      {"body cut short", bytesOf(input).substr(0, 10), "cut short", true},
      {"console line without terminator", bytesOf(unterminated), "damaged", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string path = dir + "/damaged.jrn";
      // A cut record must be the last thing in the file, or the next bytes would fill it up. The
      // others are followed by a good record, and seen holding one entry proves playback did not
      // skip ahead to it.
      ASSERT_TRUE(plxtest::writeFile(path, bytesOf(good) + c.tail + (c.cut ? "" : bytesOf(good))));
      JournalGame game;
      const std::string output = playAll(game, path, false);
      EXPECT_EQ(game.seen, (std::vector<std::string>{"time:5"}));
      EXPECT_NE(output.find("Journal:"), std::string::npos) << output;
      EXPECT_NE(output.find(c.message), std::string::npos) << output;
      EXPECT_EQ(Journal::getMode(), Journal::StopState);
      EXPECT_TRUE(game.isRunning());
   }
}

TEST_F(JournalTest, DamagedJournalWithBreakStopsTheProgram)
{
   const std::string path = dir + "/damagedBreak.jrn";
   ASSERT_TRUE(plxtest::writeFile(path, u32Bytes(4000u << 16 | 3)));
   JournalGame game;
   const std::string output = playAll(game, path, true);
   EXPECT_TRUE(game.seen.empty());
   EXPECT_FALSE(game.isRunning());
   EXPECT_NE(output.find("not a valid event"), std::string::npos);
}

TEST_F(JournalTest, MissingStoredValueEndsPlaybackAndKeepsTheLiveValue)
{
   // An input event whose stored seed is cut to two bytes.
   InputEvent key;
   key.objInst = 3;
   const std::string path = dir + "/shortValue.jrn";
   // Two of the four seed bytes are there. The event itself is whole, so its handler still runs,
   // and the short read must leave 77 untouched rather than half overwritten.
   ASSERT_TRUE(plxtest::writeFile(path, bytesOf(key) + std::string("\x01\x02", 2)));

   JournalGame game;
   game.liveSeed = 77;
   const std::string output = playAll(game, path, false);
   EXPECT_EQ(game.seen, (std::vector<std::string>{"input:3 seed:77"}));
   EXPECT_NE(output.find("expected 4 bytes"), std::string::npos) << output;
   EXPECT_EQ(Journal::getMode(), Journal::StopState);
}

TEST_F(JournalTest, RawValuesAreLittleEndianAndOnlyMoveInTheirMode)
{
   const std::string path = dir + "/raw.jrn";
   U32 value = 0;
   // With the journal stopped, both directions refuse and report it through the return value.
   EXPECT_FALSE(Journal::writeU32(1));
   EXPECT_FALSE(Journal::readU32(value));

   ASSERT_TRUE(Journal::record(path.c_str()));
   EXPECT_TRUE(Journal::writeU32(0x11223344));
   // Each write reaches the file at once, so a journal survives a crash.
   EXPECT_EQ(plxtest::readFile(path).size(), 4u);
   EXPECT_TRUE(Journal::write(3, "abc"));
   EXPECT_FALSE(Journal::readU32(value));
   Journal::stop();
   // The literal is split because a, b and c are hex digits and would otherwise be read as part of
   // the last escape.
   EXPECT_EQ(plxtest::readFile(path), std::string("\x44\x33\x22\x11" "abc"));

   ASSERT_TRUE(Journal::play(path.c_str(), false));
   EXPECT_FALSE(Journal::writeU32(5));
   EXPECT_TRUE(Journal::readU32(value));
   EXPECT_EQ(value, 0x11223344u);
   // Only three bytes are read, so the fourth, zeroed here, ends the string.
   char text[4] = {};
   EXPECT_TRUE(Journal::read(3, text));
   EXPECT_STREQ(text, "abc");
}

TEST_F(JournalTest, UnopenableRecordingFileIsReportedAndNothingIsRecorded)
{
   const std::string path = dir + "/no/such/folder/run.jrn";
   JournalGame game;
   testing::internal::CaptureStdout();
   EXPECT_FALSE(Journal::record(path.c_str()));
   const std::string output = testing::internal::GetCapturedStdout();
   EXPECT_NE(output.find("unable to open"), std::string::npos) << output;
   EXPECT_EQ(Journal::getMode(), Journal::StopState);

   // Everything runs live and nothing is written.
   U32 seed = 12;
   // false means the value did not pass through the journal; the caller's seed stays as it was.
   EXPECT_FALSE(Journal::syncU32(seed));
   EXPECT_EQ(seed, 12u);
   game.postEvent(TimeEvent());
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 1u);
   EXPECT_FALSE(plxtest::readFile(path).size());
}

TEST_F(JournalTest, UnopenablePlaybackFileEndsAtTheFirstStep)
{
   const std::string path = dir + "/missing.jrn";
   JournalGame game;
   const std::string output = playAll(game, path, false);
   EXPECT_NE(output.find("unable to open"), std::string::npos) << output;
   EXPECT_EQ(Journal::getMode(), Journal::StopState);
   EXPECT_TRUE(game.seen.empty());
   // Without the break flag a failed playback ends the journal but not the program.
   EXPECT_TRUE(game.isRunning());
}

TEST_F(JournalTest, ScriptRandomSeedReplaysTheRecordedSeed)
{
   const std::string path = dir + "/seed.jrn";
   ASSERT_TRUE(Journal::record(path.c_str()));
   MRandom::setScriptSeed(123);
   const F32 recordedDraw = MRandom::getScriptRandom();
   Journal::stop();

   ASSERT_TRUE(Journal::play(path.c_str(), false));
   // setScriptSeed() passes its seed through the journal, so 999 is replaced by the stored 123.
   // The same seed gives the same first draw, which is why the floats can be compared exactly.
   MRandom::setScriptSeed(999);
   EXPECT_EQ(MRandom::getLastScriptSeed(), 123u);
   EXPECT_EQ(MRandom::getScriptRandom(), recordedDraw);
   Journal::stop();

   // With the journal off the seed is used as given.
   MRandom::setScriptSeed(999);
   EXPECT_EQ(MRandom::getLastScriptSeed(), 999u);
}
