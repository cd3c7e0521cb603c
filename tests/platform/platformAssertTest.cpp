#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

namespace
{
// An assert object that records its boxes and answers them as told.
class RecordingAssert : public PlatformAssert
{
 public:
   struct Box
   {
      std::string title, message;
      bool retry;
      bool processingDuringBox;
   };
   std::vector<Box> boxes;
   bool answer = true;
   bool raiseWarningInBox = false;
   bool nestedResult = true;

   /// As at the start of a run: the debugger question (asked once per run) not asked yet.
   static void forgetDebuggerAnswer()
   {
      askedAboutDebugger = false;
      useDebugger = false;
   }

 protected:
   bool displayMessageBox(const char* title, const char* message, bool retry) override
   {
      boxes.push_back({title, message, retry, PlatformAssert::isProcessing()});
      if (raiseWarningInBox)
         nestedResult = PlatformAssert::raise(Warning, "nested.cpp", 3, "inner");
      return answer;
   }
};

// Installs an assert object for one test and removes it afterwards.
struct ScopedAssert
{
   RecordingAssert* object;
   ScopedAssert() : object(new RecordingAssert)
   {
      PlatformAssert::destroy();
      PlatformAssert::create(object);
   }
   ~ScopedAssert() { PlatformAssert::destroy(); }
};
} // namespace

TEST(PlatformAssert, WithoutAnObjectPrintsAndTheProgramGoesOn)
{
   PlatformAssert::destroy();
   ::testing::internal::CaptureStdout();
   EXPECT_TRUE(PlatformAssert::raise(PlatformAssert::Fatal, "a.cpp", 12, "broken"));
   PlatformAssert::report(PlatformAssert::FatalISV, "b.cpp", 7, "bad data");
   PlatformAssert::report(PlatformAssert::Warning, "c.cpp", 1, "odd");
   std::string out = ::testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("\nFatal: (a.cpp @ 12) broken\n"), std::string::npos);
   EXPECT_NE(out.find("\nFatal-ISV: (b.cpp @ 7) bad data\n"), std::string::npos);
   EXPECT_NE(out.find("\nWarning: (c.cpp @ 1) odd\n"), std::string::npos);
   EXPECT_FALSE(PlatformAssert::isProcessing());
}

TEST(PlatformAssert, WarningIsPrintedWithoutABoxAndNeverStops)
{
   ScopedAssert scoped;
   ::testing::internal::CaptureStdout();
   EXPECT_FALSE(PlatformAssert::raise(PlatformAssert::Warning, "w.cpp", 5, "careful"));
   AssertWarn(false, "careful again");
   std::string out = ::testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("Warning: (w.cpp @ 5) careful"), std::string::npos);
   EXPECT_NE(out.find("careful again"), std::string::npos);
   EXPECT_TRUE(scoped.object->boxes.empty());
   EXPECT_FALSE(PlatformAssert::isProcessing());
}

TEST(PlatformAssert, FatalBoxOffersRetryAndIsProcessingMeanwhile)
{
   // The report goes to the console, which prints only while it is running.
   StringTable::create();
   Con::init();
   ScopedAssert scoped;
   scoped.object->raiseWarningInBox = true;
   // Earlier fatal asserts of this process may have had the question already.
   RecordingAssert::forgetDebuggerAnswer();
   setenv("PLX_HEADLESS", "1", 1); // the debugger question answers by itself
   ::testing::internal::CaptureStdout();
   ::testing::internal::CaptureStderr();
   PlatformAssert::raise(PlatformAssert::Fatal, "f.cpp", 40, "went wrong");
   std::string out = ::testing::internal::GetCapturedStdout();
   std::string err = ::testing::internal::GetCapturedStderr();
   ASSERT_EQ(scoped.object->boxes.size(), 1u);
   const RecordingAssert::Box& box = scoped.object->boxes[0];
   EXPECT_EQ(box.title, "Fatal: (f.cpp @ 40)");
   EXPECT_EQ(box.message, "went wrong");
   EXPECT_TRUE(box.retry);
   EXPECT_TRUE(box.processingDuringBox);
   EXPECT_NE(out.find("Fatal: (f.cpp @ 40) went wrong"), std::string::npos);
   // A warning raised while the box was up was reported normally.
   EXPECT_FALSE(scoped.object->nestedResult);
   EXPECT_NE(out.find("Warning: (nested.cpp @ 3) inner"), std::string::npos);
   EXPECT_NE(err.find("Use debugger?"), std::string::npos);
   EXPECT_FALSE(PlatformAssert::isProcessing());
   Con::shutdown();
   // A message printed after shut-down does not bring the console back.
   Con::printMessage("after shut-down");
   EXPECT_FALSE(Con::isActive());
}

TEST(PlatformAssertDeathTest, FatalAssertsEndTheProgramWithOne)
{
   setenv("PLX_HEADLESS", "1", 1);
   // A Fatal-ISV box offers only OK; the program then ends.
   EXPECT_EXIT(
       {
          PlatformAssert::create();
          AssertISV(false, "installation is broken");
       },
       ::testing::ExitedWithCode(1), "Fatal-ISV: \\(.*platformAssertTest.cpp @ [0-9]+\\)\ninstallation is broken");
   // A Fatal box answered with Retry asks for the debugger; none is attached.
   EXPECT_EXIT(
       {
          PlatformAssert::create();
          AssertFatal(false, "programming error");
       },
       ::testing::ExitedWithCode(1), "Use debugger\\?");
   // With asserts disabled the program ends at once, without a box.
   EXPECT_EXIT(
       {
          PlatformAssert::create();
          Con::setBoolVariable("$FP::DisableAsserts", true);
          PlatformAssert::report(PlatformAssert::Fatal, "d.cpp", 1, "quiet");
       },
       ::testing::ExitedWithCode(1), "");
}

TEST(PlatformAssert, CreateKeepsTheFirstObject)
{
   PlatformAssert::destroy();
   RecordingAssert* first = new RecordingAssert;
   PlatformAssert::create(first);
   PlatformAssert::create(new RecordingAssert); // ignored and freed
   first->answer = true;
   setenv("PLX_HEADLESS", "1", 1);
   ::testing::internal::CaptureStdout();
   ::testing::internal::CaptureStderr();
   PlatformAssert::raise(PlatformAssert::Fatal, "x.cpp", 1, "y");
   ::testing::internal::GetCapturedStdout();
   ::testing::internal::GetCapturedStderr();
   EXPECT_EQ(first->boxes.size(), 1u);
   PlatformAssert::destroy();
}

//------------------------------------------------------------------------------

namespace
{
// Counts fatal asserts and lets the program go on, so a failed request can be seen.
class CountingAssert : public PlatformAssert
{
 public:
   std::vector<std::string> messages;

 protected:
   bool processAssert(Type type, const char*, U32, const char* message) override
   {
      if (type != Warning)
         messages.push_back(message);
      return false;
   }
};

struct FrameFixture : ::testing::Test
{
   CountingAssert* asserts = nullptr;
   void SetUp() override
   {
      PlatformAssert::destroy();
      asserts = new CountingAssert;
      PlatformAssert::create(asserts);
      FrameAllocator::init(64);
   }
   void TearDown() override
   {
      FrameAllocator::destroy();
      PlatformAssert::destroy();
   }
};
} // namespace

TEST_F(FrameFixture, AllocationsAreAlignedAndScopesRestoreTheMark)
{
   U8* a = static_cast<U8*>(FrameAllocator::alloc(1));
   U8* b = static_cast<U8*>(FrameAllocator::alloc(1));
   EXPECT_EQ(b - a, S64(FrameAllocator::Alignment));
   EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(double), 0u);
   U32 mark = FrameAllocator::getWaterMark();
   EXPECT_EQ(mark, FrameAllocator::Alignment + 1);
   {
      FrameScratch outer(10);
      U32 inOuter = FrameAllocator::getWaterMark();
      {
         FrameScratch inner(4, sizeof(U32));
         EXPECT_NE(inner.as<U32>(), nullptr);
         EXPECT_GT(FrameAllocator::getWaterMark(), inOuter);
      }
      EXPECT_EQ(FrameAllocator::getWaterMark(), inOuter);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   EXPECT_TRUE(asserts->messages.empty());
}

TEST_F(FrameFixture, ARequestPastTheBufferFailsWithAFatalAssert)
{
   EXPECT_NE(FrameAllocator::alloc(60), nullptr);
   U32 mark = FrameAllocator::getWaterMark();
   EXPECT_EQ(FrameAllocator::alloc(5), nullptr);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark); // nothing handed out
   ASSERT_EQ(asserts->messages.size(), 1u);
   EXPECT_NE(asserts->messages[0].find("cannot allocate 5 bytes"), std::string::npos);

   // A request so large that the sum would wrap is refused too.
   FrameAllocator::setWaterMark(0);
   EXPECT_EQ(FrameAllocator::alloc(0xFFFFFFFFu), nullptr);
   FrameScratch huge(0x10000u, 0x10000u);
   EXPECT_EQ(huge.get(), nullptr);
   EXPECT_EQ(asserts->messages.size(), 3u);
   EXPECT_NE(FrameAllocator::alloc(64), nullptr); // the whole buffer is still usable
}

TEST(PlatformMemory, ScratchFormattingAndFreeMemoryDump)
{
   EXPECT_STREQ(formatToScratch("%s-%d", "a", 5), "a-5");
   std::string big(5000, 'x');
   EXPECT_EQ(std::string(formatToScratch("%s", big.c_str())).size(), 4095u);

   ::testing::internal::CaptureStdout();
   freeMemoryDump();
   std::string out = ::testing::internal::GetCapturedStdout();
   EXPECT_EQ(out, "Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0\n");
}
