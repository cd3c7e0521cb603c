#pragma once
// Shared set-up of the game-code tests: the console once per process, a fresh
// object manager and game clock per test, and script helpers.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "sim/simBase.h"

namespace gametest
{
/// Runs script text and returns its result.
std::string eval(const std::string& script);
/// How many console lines since the test started contain the text.
int countLines(const std::string& text);

class GameFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;

   /// Sets both script clocks (tick and frame) to a time in seconds.
   static void setClock(F32 seconds);
};
} // namespace gametest
