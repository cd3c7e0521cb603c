// The CD-audio layer: the device list, the open device and its errors, and the
// mixer values of volumes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/redbook.h"
#include "platformWin32/winRedBook.h"

namespace
{
// Calls made on the fake devices, in the order they came. It is shared by the whole file, so SetUp
// empties it before each test.
std::vector<std::string> gLog;

// Stands in for a drive: open, close and play write a line to gLog, while the other calls succeed
// without a trace. A log compared in full therefore holds nothing for getTrackCount or the volume
// calls.
class FakeDevice : public RedBookDevice
{
 public:
   explicit FakeDevice(const char* name) { deviceName = strdup(name); }
   bool open() override
   {
      gLog.push_back(std::string("open ") + deviceName);
      acquired = true;
      return true;
   }
   bool close() override
   {
      gLog.push_back(std::string("close ") + deviceName);
      acquired = false;
      return true;
   }
   bool play(U32 track) override
   {
      gLog.push_back(std::string("play ") + std::to_string(track));
      return true;
   }
   bool stop() override { return true; }
   bool getTrackCount(U32* count) override
   {
      *count = 12;
      return true;
   }
   bool getVolume(F32* volume) override
   {
      *volume = 0.5f;
      return true;
   }
   bool setVolume(F32) override { return true; }
};

class RedBookTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      gLog.clear();
      // Devices and the error text belong to RedBook as a whole, not to a test, so both are reset
      // here. The error is cleared last, so that nothing destroy might report is left in it.
      RedBook::destroy();
      RedBook::setLastError("");
   }
   void TearDown() override { RedBook::destroy(); }
};
} // namespace

TEST_F(RedBookTest, OpeningASecondDeviceClosesTheFirst)
{
   RedBook::installDevice(new FakeDevice("/dev/sr0"));
   RedBook::installDevice(new FakeDevice("/dev/sr1"));
   EXPECT_EQ(RedBook::getDeviceCount(), 2u);
   EXPECT_STREQ(RedBook::getDeviceName(1), "/dev/sr1");
   EXPECT_TRUE(RedBook::open("/DEV/SR0")) << "names compare ignoring case";
   // Nothing closes sr0 before this call. The log below has "close /dev/sr0" ahead of "open
   // /dev/sr1", so open itself gives up the former device first.
   EXPECT_TRUE(RedBook::open("/dev/sr1"));
   EXPECT_TRUE(RedBook::play(0));
   U32 count = 0;
   EXPECT_TRUE(RedBook::getTrackCount(&count));
   EXPECT_EQ(count, 12u);
   EXPECT_TRUE(RedBook::close());
   EXPECT_EQ(gLog, (std::vector<std::string>{"open /dev/sr0", "close /dev/sr0", "open /dev/sr1", "play 0",
                                             "close /dev/sr1"}));
   EXPECT_EQ(RedBook::getCurrentDevice(), nullptr);
}

TEST_F(RedBookTest, ErrorsWithoutADevice)
{
   // The lambdas capture nothing, so each converts to a plain function pointer. The casts of
   // nullptr choose between the overloads of open, by name and by device.
   struct Case
   {
      bool (*call)();
      const char* error;
   } cases[] = {
       {[] { return RedBook::open(static_cast<const char*>(nullptr)); }, "Invalid device name"},
       {[] { return RedBook::open("nothing"); }, "Failed to find device"},
       {[] { return RedBook::open(static_cast<RedBookDevice*>(nullptr)); }, "Invalid device passed"},
       {[] { return RedBook::close(); }, "No device is currently open"},
       {[] { return RedBook::play(1); }, "No device is currently open"},
       {[] { return RedBook::setVolume(1.0f); }, "No device is currently open"},
   };
   for (const Case& c : cases)
   {
      // Emptied for each case: the last three expect the same text, and one left over from the
      // case before would pass for a new one.
      RedBook::setLastError("");
      EXPECT_FALSE(c.call());
      EXPECT_STREQ(RedBook::getLastError(), c.error);
   }
   // A bad index gives an empty string, not null, so the result can be compared as text.
   EXPECT_STREQ(RedBook::getDeviceName(5), "");
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device index");
}

TEST_F(RedBookTest, LastErrorTextLimits)
{
   RedBook::setLastError(nullptr);
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   // 1023 characters and the terminator take 1024 bytes. One character more is refused as a whole
   // and replaced by the message, not cut.
   const std::string longest(1023, 'e');
   RedBook::setLastError(longest.c_str());
   EXPECT_EQ(std::string(RedBook::getLastError()), longest);
   const std::string tooLong(1024, 'e');
   RedBook::setLastError(tooLong.c_str());
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
}

TEST(Win32RedBook, MixerValuesOfVolumes)
{
   struct Case
   {
      F32 volume;
      // Volumes outside 0 to 1 end at the top value on both sides: -0.25 gives 65535 just as 2.0
      // does, not 0.
      U32 value;
   } cases[] = {{0.0f, 0}, {0.5f, 32768}, {1.0f, 65535}, {2.0f, 65535}, {-0.25f, 65535}};
   for (const Case& c : cases)
      EXPECT_EQ(Win32RedBookDevice::mixerValueOf(c.volume), c.value) << c.volume;
}

TEST(Win32RedBook, ADeviceNeedsToBeOpen)
{
   Win32RedBookDevice device("/nonexistent/sr9");
   F32 volume = 0;
   EXPECT_FALSE(device.play(0));
   EXPECT_STREQ(RedBook::getLastError(), "Device has not been acquired");
   EXPECT_FALSE(device.getVolume(&volume));
   EXPECT_FALSE(device.open());
   EXPECT_STRNE(RedBook::getLastError(), "") << "the system's text for the failed open";
   EXPECT_FALSE(device.acquired);
   // A completion notice with no open device is ignored.
   Win32RedBookDevice::notifyPlayDone(winapi::MCI_NOTIFY_SUCCESSFUL, 12345);
}
