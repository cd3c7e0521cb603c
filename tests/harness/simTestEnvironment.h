#pragma once
// Shared set-up of the object-model tests: one string table, frame allocator
// and console per process; every test starts its own object manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "sim/simBase.h"

namespace simtest
{
/// Console lines seen since the fixture started.
std::vector<std::string>& lines();
bool sawLine(const std::string& text);
/// Console calls that the test functions below recorded, in order.
std::vector<std::string>& calls();

class SimFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;
};
} // namespace simtest
