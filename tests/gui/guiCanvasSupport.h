#pragma once
// Shared set-up of the canvas and control tests: a console, an object manager,
// a few script-made profiles and a canvas of 640 x 480 without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"

namespace canvastest
{
/// Console lines seen since the fixture started.
std::vector<std::string>& lines();
bool sawLine(const std::string& text);
/// The console listener that fills lines().
void recordLine(Con::ConsoleLogLevel, const char* text);

/// Runs script text and returns its result.
std::string eval(const std::string& script);
/// The control named in script.
GuiControl* control(const char* name);

/// Console, texture and resource managers, object manager and the test profiles.
void startEngine();
void stopEngine();

class CanvasFixture : public ::testing::Test
{
 protected:
   GuiCanvas* canvas = nullptr;
   void SetUp() override;
   void TearDown() override;

   // Input as the game shell hands it over.
   bool key(U16 keyCode, U8 action, U8 modifier = 0, U16 character = 0);
   bool mouseButton(U16 button, U8 action);
   bool mouseAxis(U16 axis, F32 delta);
   bool wheel(F32 delta);
   void moveTo(S32 x, S32 y);
   /// Left press and release at a point.
   void click(S32 x, S32 y);
};
/// A canvas made by the script function on a real window (skipped without a display).
class WindowCanvasFixture : public CanvasFixture
{
 protected:
   bool started = false;
   void SetUp() override;
   void TearDown() override;
   /// Renders one frame without presenting it and reads window pixel (x, y) (y down) back.
   ColorI pixelAt(S32 x, S32 y);
};
} // namespace canvastest
