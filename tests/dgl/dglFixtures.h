/*
 * Puts the drawing tests into a known state and gives them textures of known colours and ways to
 * read the frame buffer back. In the window fixtures each SetUp runs its base first and stops if
 * that one skipped or failed, and TearDown releases its own state before calling the base. Tests
 * paint a small texture, draw it through dgl and compare single pixels, or scan a region for text.
 * The console fixture stands apart: it opens no window and collects printed lines in a static
 * list.
 */
#pragma once
// Fixtures of the 2D drawing tests: a window with the texture manager and a
// full-window clip rectangle, and one with a font as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "glTestWindow.h"
#include "harness/testEnvironment.h"

namespace
{
const ColorI kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255), kBlack(0, 0, 0);

class DglDraw : public GLTestWindow
{
 protected:
   void SetUp() override
   {
      GLTestWindow::SetUp();
      // A skip or fatal failure in the base returns only from the base's SetUp, so it has to be
      // checked again here.
      if (IsSkipped() || HasFatalFailure())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      // These colours and the clip rectangle live outside the fixture object, so an earlier test
      // may have changed them.
      dgl::resetModulationColor();
      dgl::setTextAnchorColor(ColorF(1, 1, 1, 1));
      dgl::applyClipRect(RectI(0, 0, Width, Height));
   }
   void TearDown() override
   {
      // TearDown also runs after an early return from SetUp, when no manager was created.
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
      }
      GLTestWindow::TearDown();
   }

   // A w x h RGB texture with the colour colourAt(x, y) at each pixel,
   // sampled without filtering.
   template <class ColourAt> static TextureRef painted(const char* name, U32 w, U32 h, ColourAt colourAt)
   {
      GBitmap* bmp = new GBitmap(w, h, false, GBitmap::RGB);
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            bmp->writePixel(x, y, colourAt(x, y));
      TextureRef ref(name, bmp, TexBitmap, true);
      // Nearest sampling keeps neighbouring texels from mixing, so stretched blits can be compared
      // exactly.
      ref.setFilterNearest();
      return ref;
   }

   // Four quadrants: red, green (top right), blue (bottom left) and white.
   static TextureRef quadrants(const char* name, U32 w = 4, U32 h = 4)
   {
      return painted(name, w, h,
                     [&](U32 x, U32 y)
                     {
                        // With w = 4, columns 0 and 1 are left, 2 and 3 right.
                        const bool right = x >= w / 2, bottom = y >= h / 2;
                        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
                     });
   }

   static TextureRef solid(const char* name, U32 w, U32 h, const ColorI& c)
   {
      return painted(name, w, h, [&](U32, U32) { return c; });
   }

   // Colours at the centres of the four quadrants of a rectangle: TL, TR, BL, BR.
   static std::vector<ColorI> quadrantColours(const RectI& r)
   {
      // For (200, 100, 40, 40) the steps are 10, giving x = 210 and 230, y = 110 and 130.
      const S32 qx = r.extent.x / 4, qy = r.extent.y / 4;
      return {pixel(r.point.x + qx, r.point.y + qy), pixel(r.point.x + 3 * qx, r.point.y + qy),
              pixel(r.point.x + qx, r.point.y + 3 * qy), pixel(r.point.x + 3 * qx, r.point.y + 3 * qy)};
   }
};

class DglText : public DglDraw
{
 protected:
   Resource<GFont> font;

   void SetUp() override
   {
      DglDraw::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      setenv("XDG_DATA_HOME", plxtest::makeScratchDir("dglText").c_str(), 1);
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      ResManager::create();
      font = GFont::findOrCreate("DejaVu Sans", 24, "cache");
      // A fatal failure here keeps the test body from running with a null font.
      ASSERT_FALSE(font.isNull());
   }
   void TearDown() override
   {
      // The handle is let go while its resource manager still exists.
      font.unlock();
      if (ResourceManager)
         ResManager::destroy();
      DglDraw::TearDown();
   }

   S32 advance(UTF16 c) { return font->lookupGlyph(c).xIncrement; }

   // Lit pixels (any channel above 64) of a window region, with their colours.
   struct Lit
   {
      S32 count = 0;
      // The minima start above and the maxima below any window coordinate, so the first lit pixel
      // sets all four; with count 0 they mean nothing.
      S32 minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
      bool anyRed = false, anyGreen = false, anyBlue = false;
   };
   static Lit scan(const RectI& r)
   {
      std::vector<U8> rgba(size_t(r.extent.x * r.extent.y * 4));
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // GL counts rows from the bottom: in a window 480 high, y = 100 with height 300 starts at
      // row 80, and buffer row 0 is y = 399.
      glReadPixels(r.point.x, Height - r.point.y - r.extent.y, r.extent.x, r.extent.y, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
      Lit lit;
      for (S32 row = 0; row < r.extent.y; row++)
         for (S32 col = 0; col < r.extent.x; col++)
         {
            const U8* p = &rgba[size_t((row * r.extent.x + col) * 4)];
            if (p[0] <= 64 && p[1] <= 64 && p[2] <= 64)
               continue;
            const S32 x = r.point.x + col, y = r.point.y + (r.extent.y - 1 - row);
            lit.count++;
            lit.minX = std::min(lit.minX, x);
            lit.maxX = std::max(lit.maxX, x);
            lit.minY = std::min(lit.minY, y);
            lit.maxY = std::max(lit.maxY, y);
            lit.anyRed |= p[0] > 64;
            lit.anyGreen |= p[1] > 64;
            lit.anyBlue |= p[2] > 64;
         }
      return lit;
   }
};

/// The texture manager without GL, and the console lines printed meanwhile.
class TexturesAndConsole : public testing::Test
{
 protected:
   static std::vector<std::string>& lines()
   {
      // Static because the listener is a plain function without a fixture; SetUp empties it for
      // each test.
      static std::vector<std::string> recorded;
      return recorded;
   }
   static void record(Con::ConsoleLogLevel, const char* text) { lines().push_back(text); }

   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      TextureManager::create();
      Con::addOutputListener(record);
      lines().clear();
   }
   void TearDown() override
   {
      // Removed first, so lines printed during the teardown are not recorded.
      Con::removeOutputListener(record);
      TextureManager::preDestroy();
      TextureManager::destroy();
   }
};
} // namespace
