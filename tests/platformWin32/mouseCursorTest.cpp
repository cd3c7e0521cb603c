// The cursor stack and the cursor names.
#include <gtest/gtest.h>

#include "platform/platformInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"

// The depth goes 1, then 3 after two pushes, and three pops bring it back to 1 and not 0, because
// the last entry cannot be popped. The system cursor has to follow the top entry at each step.
TEST(MouseCursor, StackKeepsTheArrowAtTheBottom)
{
   Input::init();
   ASSERT_EQ(Input::cursorStackDepth(), 1u);
   EXPECT_EQ(Input::cursorStackTop(), CursorArrow);

   Input::popCursorShape();
   EXPECT_EQ(Input::cursorStackDepth(), 1u);
   EXPECT_EQ(Input::cursorStackTop(), CursorArrow);

   Input::pushCursorShape(CursorIBeam);
   Input::pushCursorShape(CursorWait);
   EXPECT_EQ(Input::cursorStackDepth(), 3u);
   EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), winapi::IDC_WAIT);
   Input::popCursorShape();
   EXPECT_EQ(Input::cursorStackTop(), CursorIBeam);
   EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), winapi::IDC_IBEAM);
   Input::popCursorShape();
   Input::popCursorShape();
   EXPECT_EQ(Input::cursorStackDepth(), 1u);
   EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), winapi::IDC_ARROW);

   // Ids outside the table leave the cursor as it is.
   Input::setCursorShape(-1);
   // CursorShapeCount is one past the last valid id, so this and -1 test both ends of the range
   // check.
   Input::setCursorShape(CursorShapeCount);
   EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), winapi::IDC_ARROW);
   Input::setCursorShape(CursorResizeNWSE);
   EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), winapi::IDC_SIZENWSE);
   Input::destroy();
}

// Names match without regard to case. An unknown, empty or null name gives 0, the arrow.
TEST(MouseCursor, ShapesByScriptName)
{
   struct Case
   {
      const char* name;
      S32 id;
   };
   const Case cases[] = {{"Arrow", 0},      {"wait", 1},      {"PLUS", 2},  {"ResizeVert", 3},
                         {"ResizeHorz", 4}, {"ResizeAll", 5}, {"IBeam", 6}, {"ResizeNESW", 7},
                         {"ResizeNWSE", 0}, {"nosuch", 0},    {"", 0},      {nullptr, 0}};
   for (const Case& c : cases)
      EXPECT_EQ(Input::cursorShapeByName(c.name), c.id) << (c.name ? c.name : "null");
}

// ShowCursor returns the new display count, and the cursor is visible while that is 0 or more.
TEST(MouseCursor, DisplayCountDecidesVisibility)
{
   const S32 start = winapi::ShowCursor(true) - 1;
   Input::showSystemCursor(false);
   // Raising the count to 0 here shows that hiding had left it at exactly -1; the next call puts
   // it back.
   EXPECT_EQ(winapi::ShowCursor(true), 0);
   EXPECT_EQ(winapi::ShowCursor(false), -1);
   Input::showSystemCursor(true);
   EXPECT_EQ(winapi::ShowCursor(false), -1);
   (void)start;
}
