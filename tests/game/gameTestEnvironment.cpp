/*
 * Runs script text for the game tests and gives each test the same starting state: recorded lines,
 * datablock ids, clocks and random seed are reset before the object manager starts, and it is shut
 * down afterwards.
 */
#include "gameTestEnvironment.h"

#include "core/iTickable.h"
#include "harness/consoleEnvironment.h"
#include "math/mRandom.h"
#include "sim/simDatablock.h"

namespace gametest
{
namespace
{
// The console lives for the whole executable and records every line.
[[maybe_unused]] const bool gConsole = plxtest::installConsoleEnvironment();
} // namespace

std::string eval(const std::string& script)
{
   const char* result = Con::evaluate(script.c_str(), false, nullptr);
   // A std::string cannot be built from null, so no result becomes empty text.
   return result ? result : "";
}

int countLines(const std::string& text) { return plxtest::countConsoleLines(text); }

void GameFixture::SetUp()
{
   plxtest::clearConsoleLines();
   SimDataBlock::resetNextDatablockId();
   ITickable::resetTiming();
   gScriptRandom.reseed(1);
   Sim::startUp();
}

void GameFixture::TearDown()
{
   Sim::shutDown();
   ITickable::resetTiming();
}

void GameFixture::setClock(F32 seconds)
{
   ITickable::setLastTickTime(seconds);
   ITickable::setLastFrameTime(seconds);
}
} // namespace gametest
