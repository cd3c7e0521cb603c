/*
 * Keeps the console up for the whole run, while the fixture starts and shuts down the simulation
 * around each test. A listener appends console output to one shared vector; calls() hands out a
 * second. Both outlive a single test, so the fixture empties them in SetUp.
 */
#include "simTestEnvironment.h"

#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simDatablock.h"

namespace simtest
{
namespace
{
void recordLine(Con::ConsoleLogLevel, const char* text) { lines().push_back(text); }

class SimEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      FrameAllocator::init(3 << 20);
      Con::init();
      Con::addOutputListener(recordLine);
   }
   void TearDown() override
   {
      Con::removeOutputListener(recordLine);
      Con::shutdown();
      FrameAllocator::destroy();
   }
};

// Registered during static initialisation, before main can start the tests; googletest owns and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SimEnvironment);
} // namespace

std::vector<std::string>& lines()
{
   static std::vector<std::string> recorded;
   return recorded;
}

bool sawLine(const std::string& text)
{
   for (const std::string& line : lines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

std::vector<std::string>& calls()
{
   static std::vector<std::string> recorded;
   return recorded;
}

void SimFixture::SetUp()
{
   // Cleared before startUp, so anything that prints stays visible to the test.
   lines().clear();
   calls().clear();
   SimDataBlock::resetNextDatablockId();
   Sim::startUp();
}

void SimFixture::TearDown() { Sim::shutDown(); }
} // namespace simtest
