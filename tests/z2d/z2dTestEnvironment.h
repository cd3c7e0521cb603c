#pragma once
// Shared set-up of the 2D scene tests: one string table, frame allocator and
// console per process; every test starts its own object manager and records
// the console lines it causes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "sim/simBase.h"

namespace z2dtest
{
/// Console lines seen since the test started.
std::vector<std::string>& lines();
bool sawLine(const std::string& text);
/// How many recorded lines contain the text.
int countLines(const std::string& text);

/// Runs script text and returns its result.
std::string eval(const std::string& script);

class Z2DFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;

   /// A registered scene graph (bins of 100, 64 per axis unless initialised again).
   z2dSceneGraph* makeScene(const char* name = nullptr);
   /// A registered scene object in no scene; a script class links its namespace.
   z2dSceneObject* makeObject(const z2dVector& position = z2dVector(0, 0), const z2dVector& size = z2dVector(10, 10),
                              const char* scriptClass = nullptr);
   /// Ticks every tickable through the pump, in whole 16 ms ticks.
   void runTicks(U32 count);
};
} // namespace z2dtest
