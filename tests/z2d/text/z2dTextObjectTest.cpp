// The text object over a real installed face (DejaVu Sans): font sizes and
// their choice, layout tables checked against the face's own advances (as
// the font tests measure them), fitting, wrapping, alignment, resizing, the
// cursor blink, editing, and the drawn text under a scene window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/text/z2dTextObject.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "platformWin32/winapi/fonts.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
const char* const Face = "DejaVu Sans";

/// Shared by the layout and the drawing tests: fonts come from a scratch cache.
void startFonts()
{
   static const std::string prefs = plxtest::makeScratchDir("z2dtext");
   setenv("XDG_DATA_HOME", prefs.c_str(), 1);
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "TextObjectTest");
   Con::setVariable("$GUI::fontCacheDirectory", "cache");
   ResManager::create();
   TextureManager::create();
}

void stopFonts()
{
   Sim::shutDown();
   Sim::startUp();
   ResManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
}

class Z2DTextObjectTest : public z2dtest::Z2DFixture
{
 protected:
   winapi::Font* face = nullptr;

   void SetUp() override
   {
      Z2DFixture::SetUp();
      startFonts();
      makeScene("World");
      face = winapi::createFont(Face, 20);
      ASSERT_NE(face, nullptr);
   }
   void TearDown() override
   {
      winapi::deleteFont(face);
      stopFonts();
      Z2DFixture::TearDown();
   }

   z2dTextObject* text(const char* name = "T") { return dynamic_cast<z2dTextObject*>(Sim::lookupObject(name)); }
   /// The face's advance of a character at size 20, in pixels.
   F32 advance(char c) { return F32(winapi::getCharExtent(face, U8(c))); }
   F32 advance(const char* s)
   {
      F32 sum = 0;
      for (; *s; s++)
         sum += advance(*s);
      return sum;
   }
   /// A character's cell relative to the object's drawn position.
   z2dTextObject::LayoutEntry local(S32 index)
   {
      z2dTextObject::LayoutEntry entry = text()->getCharacterPosition(index);
      entry.x -= text()->getPhysics().getRenderPosition().x;
      entry.y -= text()->getPhysics().getRenderPosition().y;
      return entry;
   }
   /// World units per font pixel of the object's first font.
   F32 scale() { return text()->getScale(text()->getFonts()[0]).y; }
};

TEST_F(Z2DTextObjectTest, FontSizesAreAddedChosenAndListed)
{
   eval("new z2dTextObject(T) { scenegraph = World; };");
   EXPECT_EQ(eval("return T.addFontSize(20);"), "0");
   EXPECT_TRUE(sawLine("z2dTextObject::addFontSize - Unable to create font at size 20. The font name hasn't been set "
                       "yet."));
   EXPECT_FALSE(text()->setFont(Face)) << "stores the name, no size yet";
   EXPECT_EQ(eval("return T.addFontSize(10) @ T.addFontSize(30) @ T.addFontSize(20) @ T.addFontSize(20);"), "1110");
   EXPECT_TRUE(sawLine("z2dTextObject::addFontSize - Unable to create font at size 20. The font size already exists."));
   const struct
   {
      S32 asked;
      S32 chosen;
   } choices[] = {{15, 20}, {35, 30}, {5, 10}, {0, 10}, {20, 20}};
   for (const auto& c : choices)
      EXPECT_EQ(text()->getFontForSize(c.asked).size, c.chosen) << c.asked;
   // Removing the first moves the last into its place.
   eval("T.removeFontSize(10);");
   EXPECT_EQ(eval("return T.fontSizes;"), "20 30");
   eval("T.removeFontSize(11);");
   EXPECT_TRUE(sawLine("z2dTextObject::removeFontSize - Unable to remove font size 11. This size doesn't exist."));
   eval("T.fontSizes = \"12 16 24\";");
   EXPECT_EQ(eval("return T.fontSizes;"), "12 16 24");
   eval("T.removeAllFontSizes();");
   EXPECT_EQ(eval("return T.addAutoFontSize(768, 75, 3) SPC T.fontSizes;"), "1 30");
   EXPECT_EQ(eval("return T.addAutoFontSize(768, 0, 3);"), "0");
   EXPECT_TRUE(sawLine("z2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight"));
   // A face that cannot be made leaves the list empty and the name cleared.
   eval("T.addFontSize(0);");
   EXPECT_TRUE(sawLine("Font generation failed."));
}

TEST_F(Z2DTextObjectTest, TextFitsTheObjectKeepingTheAlignedCorner)
{
   struct FitCase
   {
      const char* align;
      F32 keptX; // the x of the kept edge or centre: left, centre or right
      F32 keptTop;
   };
   const FitCase cases[] = {{"Left", -50, -10}, {"Center", 0, -10}, {"Right", 50, -10}};
   for (const FitCase& c : cases)
   {
      SCOPED_TRACE(c.align);
      // Joining the scene runs a first tick, after which a line height also
      // resizes the object: the scene comes last.
      eval(std::string("new z2dTextObject(T) { Size = \"100 20\"; textAlign = ") + c.align +
           "; lineHeight = 12; aspectRatio = 1; font = \"DejaVu Sans\"; fontSizes = 20; scenegraph = World; };");
      eval("T.text = \"ab\\ncab\";");
      const F32 sx = scale();
      const z2dVector size = text()->getSize();
      EXPECT_NEAR(size.x, advance("cab") * sx, 1e-3f);
      EXPECT_NEAR(size.y, 24.0f, 1e-4f);
      const z2dVector pos = text()->getPosition();
      const F32 kept = c.keptX < 0 ? pos.x - size.x / 2 : (c.keptX > 0 ? pos.x + size.x / 2 : pos.x);
      EXPECT_NEAR(kept, c.keptX, 1e-3f);
      EXPECT_NEAR(pos.y - size.y / 2, c.keptTop, 1e-3f);
      EXPECT_EQ(eval("return T.autoSize;"), "1");
      EXPECT_EQ(eval("return T.text;"), "ab\ncab");
      eval("T.delete();");
   }
}

TEST_F(Z2DTextObjectTest, LayoutFollowsTheFaceAdvances)
{
   eval("new z2dTextObject(T) { scenegraph = World; font = \"DejaVu Sans\"; fontSizes = 20; };"
        "T.text = \"a\\tb\";");
   z2dTextObject* t = text();
   const F32 sx = scale();
   const F32 left = -t->getHalfSize().x;
   const z2dTextObject::LayoutEntry a = local(0);
   const z2dTextObject::LayoutEntry tab = local(1);
   const z2dTextObject::LayoutEntry b = local(2);
   EXPECT_NEAR(a.x, left, 1e-4f);
   EXPECT_NEAR(a.width, advance('a') * sx, 1e-4f);
   // A tab is three spaces wide.
   EXPECT_NEAR(tab.width, 3 * advance(' ') * sx, 1e-4f);
   EXPECT_NEAR(b.x, left + (advance('a') + 3 * advance(' ')) * sx, 1e-4f);
   EXPECT_EQ(t->getLineCount(), 1);
   // Character spacing (font pixels) adds behind each character.
   eval("T.characterSpacing = 2;");
   EXPECT_NEAR(t->getCharacterPosition(2).x - t->getCharacterPosition(1).x, 3 * advance(' ') * sx, 1e-4f);
   EXPECT_NEAR(t->getCharacterPosition(1).x - t->getCharacterPosition(0).x, (advance('a') + 2) * sx, 1e-4f);
}

TEST_F(Z2DTextObjectTest, WordWrapBreaksAtSpacesAndInsideLongWords)
{
   // With wrap on, line height and aspect ratio leave the size alone.
   eval("new z2dTextObject(T) { scenegraph = World; Size = \"100 60\"; wordWrap = true; lineHeight = 12;"
        " aspectRatio = 1; font = \"DejaVu Sans\"; fontSizes = 20; };");
   z2dTextObject* t = text();
   EXPECT_EQ(eval("return T.autoSize;"), "0");
   const F32 sx = scale();
   // Width for "aaa aaa" exactly: the second word still fits on the line.
   const F32 width = advance("aaa aaa") * sx;
   t->setSize(z2dVector(width, 60));
   t->setAspectRatio(1);
   eval("T.text = \"aaa aaa aa\";");
   EXPECT_NEAR(t->getSize().x, width, 1e-4f) << "wrapped text keeps the size";
   EXPECT_EQ(t->getLineCount(), 2);
   EXPECT_EQ(t->getLineStart(2), 8);
   // The next line starts at the left edge with the following word.
   EXPECT_NEAR(local(8).x, -width / 2, 1e-4f);
   EXPECT_NEAR(t->getCharacterPosition(8).y - t->getCharacterPosition(0).y, 12.0f, 1e-4f);
   // A word wider than the object breaks between characters.
   eval("T.text = \"aaaaaaaaaaaaaaaaaaaa\";");
   EXPECT_GE(t->getLineCount(), 2);
   // Right alignment puts a broken line's last character at the right edge.
   eval("T.textAlign = Right;");
   const S32 second = t->getLineStart(2);
   const z2dTextObject::LayoutEntry last = local(second - 1);
   EXPECT_NEAR(last.x + last.width, width / 2, 1e-3f);
   // Switching wrap off fits the object again.
   eval("T.wordWrap = false;");
   EXPECT_EQ(eval("return T.autoSize;"), "1");
   EXPECT_EQ(t->getLineCount(), 1);
}

TEST_F(Z2DTextObjectTest, JustifyFillsWrappedLinesButNotTheLast)
{
   eval("new z2dTextObject(T) { scenegraph = World; Size = \"100 60\"; wordWrap = true; textAlign = Justify;"
        " lineHeight = 12; aspectRatio = 1; font = \"DejaVu Sans\"; fontSizes = 20; };");
   z2dTextObject* t = text();
   const F32 sx = scale();
   const F32 width = (advance("aa aa aaa") - 1) * sx;
   t->setSize(z2dVector(width, 60));
   t->setAspectRatio(1);
   eval("T.text = \"aa aa aaa aa\";");
   ASSERT_EQ(t->getLineCount(), 2);
   // The first line "aa aa" gets all the free room in its one space.
   const z2dTextObject::LayoutEntry end = local(4);
   EXPECT_NEAR(end.x + end.width, width / 2, 1e-3f);
   // The last line keeps its left alignment.
   EXPECT_NEAR(t->getCharacterPosition(10).x + advance('a') * sx, t->getCharacterPosition(11).x, 1e-4f);
}

TEST_F(Z2DTextObjectTest, ResizingScalesTheText)
{
   eval("new z2dTextObject(T) { scenegraph = World; font = \"DejaVu Sans\"; fontSizes = 20; text = \"ab\"; };");
   z2dTextObject* t = text();
   const z2dVector size = t->getSize();
   t->setSize(z2dVector(size.x, size.y / 2));
   EXPECT_FLOAT_EQ(t->getLineHeight(), 6.0f);
   EXPECT_FLOAT_EQ(t->getAspectRatio(), 2.0f);
   t->setSize(z2dVector(size.x / 2, size.y / 2));
   EXPECT_FLOAT_EQ(t->getAspectRatio(), 1.0f);
   // After the first tick a new line height scales the object with it.
   const z2dVector before = t->getSize();
   runTicks(1);
   eval("T.lineHeight = 12;");
   EXPECT_NEAR(t->getSize().y, before.y * 2, 1e-4f);
   // An object that has not ticked only stores the value.
   eval("new z2dTextObject(U) { Size = \"10 10\"; }; U.lineHeight = 30;");
   EXPECT_EQ(eval("return U.Size SPC U.lineHeight;"), "10.000 10.000 30");
}

TEST_F(Z2DTextObjectTest, TheCursorBlinksAndEditsTheText)
{
   eval("new z2dTextObject(T) { scenegraph = World; font = \"DejaVu Sans\"; fontSizes = 20; text = \"abc\"; };");
   z2dTextObject* t = text();
   EXPECT_EQ(t->getCursor(), 3);
   runTicks(46);
   EXPECT_EQ(t->getCursorColour().alpha, 1.0f);
   runTicks(1);
   EXPECT_EQ(t->getCursorColour().alpha, 0.0f) << "flips on the 47th tick";
   // Editing: delete at the ends changes nothing; insert puts the cursor behind.
   t->deleteForward();
   EXPECT_EQ(eval("return T.text;"), "abc");
   t->setCursor(0, -1);
   t->deleteBackward();
   EXPECT_EQ(eval("return T.text;"), "abc");
   const UTF16 xy[] = {'x', 'y', 0};
   t->setCursor(1, -1);
   t->insertAtCursor(xy);
   EXPECT_EQ(eval("return T.text;"), "axybc");
   EXPECT_EQ(t->getCursor(), 3);
   t->setCursor(4, 1);
   EXPECT_EQ(t->getCursor(), 1);
   EXPECT_EQ(t->getSelectionEnd(), 4);
   t->deleteSelection();
   EXPECT_EQ(eval("return T.text;"), "ac");
   t->deleteBackward();
   EXPECT_EQ(eval("return T.text;"), "c");
   // A point on the right half of a character puts the cursor behind it.
   const z2dTextObject::LayoutEntry c = t->getCharacterPosition(0);
   EXPECT_EQ(t->getCharacterAtPoint(z2dVector(c.x + c.width * 0.75f, c.y + 1)), 1);
   EXPECT_EQ(t->getCharacterAtPoint(z2dVector(c.x + c.width * 0.25f, c.y + 1)), 0);
}

class Z2DTextObjectRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      startFonts();
      TextureManager::setDisplayActive(true);
   }
   void TearDown() override
   {
      if (!IsSkipped())
      {
         stopFonts();
         TextureManager::setDisplayActive(false);
      }
      Z2DRenderFixture::TearDown();
   }

   /// Lit pixels inside a window rectangle.
   static int lit(S32 x0, S32 y0, S32 x1, S32 y1)
   {
      int count = 0;
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++)
            if (pixel(x, y).red > 128)
               count++;
      return count;
   }
};

TEST_F(Z2DTextObjectRenderTest, TextIsDrawnUnderAWindowAndSkippedWithout)
{
   if (IsSkipped())
      return;
   z2dSceneGraph* scene = makeScene("World");
   eval("new z2dTextObject(T) { scenegraph = World; Position = \"160 120\"; lineHeight = 40; font = \"DejaVu Sans\";"
        " fontSizes = \"20 40\"; text = \"Hello\"; textColor = \"1 1 1 1\"; };");
   z2dTextObject* t = dynamic_cast<z2dTextObject*>(Sim::lookupObject("T"));
   ASSERT_NE(t, nullptr);
   runTicks(1);
   const RectF box = t->getWorldClipRect();
   const S32 x0 = S32(box.point.x), y0 = S32(box.point.y);
   const S32 x1 = S32(box.point.x + box.extent.x), y1 = S32(box.point.y + box.extent.y);
   auto render = [&]()
   {
      clear();
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
   };
   // No window: nothing to take the pixel size from, so no text.
   render();
   EXPECT_EQ(lit(0, 0, Width, Height), 0);

   // A window whose camera shows one world unit per pixel.
   eval("new z2dSceneWindow(Window);");
   scene->setCurrentRenderWindow(Sim::lookupObject("Window"));
   render();
   const int inside = lit(x0, y0, x1, y1);
   EXPECT_GT(inside, 100);
   EXPECT_EQ(lit(0, 0, Width, Height), inside) << "nothing outside the object";
   // The "H" stem: the leftmost column of ink sits at the glyph's origin.
   EXPECT_GT(lit(x0, y0, x0 + 8, y1), 0);
   scene->setCurrentRenderWindow(nullptr);

   // The screenshot, for a look by eye.
   GBitmap shot(Width, Height);
   for (S32 y = 0; y < Height; y++)
      for (S32 x = 0; x < Width; x++)
         shot.writePixel(U32(x), U32(y), pixel(x, y));
   FileStream file;
   if (file.open(PLX_TEST_WORK_DIR "/z2dTextObject.png", FileStream::Write))
   {
      EXPECT_TRUE(shot.encodePng(file));
   }
}
} // namespace
