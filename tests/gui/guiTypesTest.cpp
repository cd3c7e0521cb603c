// GUI profiles and cursors: copying the default profile, the profile field
// type, loading on first reference, the bitmap array, and the default looks
// and cursor drawn into a real GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "guiCanvasSupport.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "dgl/glTestWindow.h"
#include "gui/guiControl.h"
#include "gui/guiDefaultControlRender.h"
#include "gui/guiTypes.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
using canvastest::recordLine;
using canvastest::sawLine;

std::vector<std::string>& consoleLines() { return canvastest::lines(); }

// The string table, frame allocator and console are created only when absent, because stopEngine
// leaves them running from one test to the next. The simulation, resource manager and texture
// manager are built anew each time, so each call must be paired with stopEngine.
void startEngine()
{
   if (!_StringTable)
      StringTable::create();
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 << 20);
   if (!Con::isActive())
      Con::init();
   // The captured lines are emptied before the listener is attached, so sawLine can't match a
   // message left by an earlier test.
   consoleLines().clear();
   Con::addOutputListener(recordLine);
   Sim::startUp();
   ResManager::create();
   TextureManager::create();
}

void stopEngine()
{
   // The simulation goes first: profiles still registered in it may hold fonts and textures, which
   // have to be given back while the texture and resource managers exist.
   Sim::shutDown();
   TextureManager::preDestroy();
   TextureManager::destroy();
   ResManager::destroy();
   Con::removeOutputListener(recordLine);
}

// The result is null both when nothing has that name and when the object found is not a profile.
// The text may also be an object id, which is how the unnamed profile is found further down.
GuiControlProfile* profileNamed(const char* name) { return dynamic_cast<GuiControlProfile*>(Sim::lookupObject(name)); }

/// A kept RGB bitmap, every pixel `fill` except where `separator` says so.
GBitmap* makeBitmap(U32 w, U32 h, const ColorI& fill, const ColorI& sep, bool (*separator)(U32 x, U32 y))
{
   // The bitmap is never deleted here or in the tests; they hand it straight to a TextureRef.
   GBitmap* bitmap = new GBitmap(w, h, false, GBitmap::RGB);
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
         bitmap->writePixel(x, y, separator(x, y) ? sep : fill);
   return bitmap;
}

class GuiTypesTest : public ::testing::Test
{
 protected:
   void SetUp() override { startEngine(); }
   void TearDown() override { stopEngine(); }
   static const char* eval(const std::string& script) { return Con::evaluate(script.c_str(), false, nullptr); }
};
} // namespace

TEST_F(GuiTypesTest, ProfilesStartAsCopiesOfTheDefaultProfile)
{
   // The order of the three objects is the point of the test. Early is made while no
   // GuiDefaultProfile exists, so it has nothing to copy. Later is made after the default's fields
   // are set, starts with those values, and then its own block overrides fontSize and fontColor.
   eval("new GuiControlProfile(Early) { fontSize = 9; };"
        "new GuiControlProfile(GuiDefaultProfile) { tab = true; opaque = true; fillColor = \"1 2 3 4\";"
        "  border = -2; fontType = \"DejaVu Sans\"; fontSize = 14; fontColors[7] = \"7 7 7 255\";"
        "  justify = \"center\"; mouseOverSelected = true; textOffset = \"3 4\"; fontCharset = \"GREEK\"; };"
        "new GuiControlProfile(Later) { fontSize = 20; fontColor = \"9 8 7 255\"; };");
   GuiControlProfile* early = profileNamed("Early");
   GuiControlProfile* later = profileNamed("Later");
   ASSERT_NE(early, nullptr);
   ASSERT_NE(later, nullptr);

   EXPECT_EQ(later->fontSize, 20);
   EXPECT_TRUE(later->tab);
   EXPECT_TRUE(later->opaque);
   EXPECT_EQ(later->fillColor, ColorI(1, 2, 3, 4));
   EXPECT_EQ(later->border, -2);
   EXPECT_STREQ(later->fontType, "DejaVu Sans");
   // Entry 7 comes from the default while entry 0 is overridden by Later, which shows that the
   // colours are copied one by one and that setting fontColor leaves the rest of the array alone.
   EXPECT_EQ(later->fontColors[7], ColorI(7, 7, 7, 255));
   EXPECT_EQ(later->fontColors[0], ColorI(9, 8, 7, 255)) << "fontColor is entry 0 of fontColors";
   EXPECT_EQ(later->justify, GuiControlProfile::CenterJustify);
   EXPECT_EQ(later->textOffset, Point2I(3, 4));
   EXPECT_EQ(later->fontCharset, 11);
   EXPECT_FALSE(later->mouseOverSelected) << "never copied";
   // No script here sets borderThickness, so 1 is simply the value a profile starts with.
   EXPECT_EQ(later->borderThickness, 1);

   EXPECT_EQ(early->fontSize, 9);
   EXPECT_FALSE(early->tab) << "made before the default profile existed";
   EXPECT_EQ(early->border, 0);

   // Profiles and cursors both land in GuiDataGroup without the script adding them to it.
   EXPECT_EQ(later->getGroup(), Sim::lookupObject("GuiDataGroup"));
   eval("new GuiCursor(Arrow) { hotSpot = \"1 2\"; };");
   EXPECT_EQ(Sim::lookupObject("Arrow")->getGroup(), Sim::lookupObject("GuiDataGroup"));
}

TEST_F(GuiTypesTest, ProfileFieldTypeFallsBackToTheDefaultAndHoldsAReference)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeGuiProfile);
   ASSERT_TRUE(type->isRegistered());
   EXPECT_STREQ(type->getTypeClassName(), "GuiProfile");

   GuiControlProfile* slot = nullptr;
   // The slot plays the part of a control's profile field. Setting it through the type moves a
   // reference as well as the pointer: the old profile loses one and the new one gains one, which
   // is why the test follows getRefCount rather than the slot alone.
   auto set = [&](std::vector<const char*> argv) { type->setData(&slot, S32(argv.size()), argv.data(), nullptr, 0); };

   set({"NoSuchProfile"});
   EXPECT_EQ(slot, nullptr) << "neither the profile nor a default exists";

   eval("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(Other);"
        "$unnamed = new GuiControlProfile();");
   GuiControlProfile* def = profileNamed("GuiDefaultProfile");
   GuiControlProfile* other = profileNamed("Other");
   // The script variable holds the new object's id as text, and the lookup accepts that in place
   // of a name.
   GuiControlProfile* unnamed = profileNamed(Con::getVariable("$unnamed"));
   ASSERT_NE(unnamed, nullptr);

   set({"NoSuchProfile"});
   // This is the same unknown name as before, but now a default profile exists, so the slot gets
   // that one and its count goes from 0 to 1.
   EXPECT_EQ(slot, def);
   EXPECT_EQ(def->getRefCount(), 1);
   EXPECT_STREQ(type->getData(&slot, nullptr, 0), "GuiDefaultProfile");

   set({"Other"});
   EXPECT_EQ(def->getRefCount(), 0);
   EXPECT_EQ(other->getRefCount(), 1);
   set({"Other"});
   EXPECT_EQ(other->getRefCount(), 1) << "the same profile again changes nothing";
   set({"Other", "extra"});
   EXPECT_EQ(slot, def) << "two texts fall back to the default profile";

   set({Con::getVariable("$unnamed")});
   EXPECT_EQ(std::string(type->getData(&slot, nullptr, 0)), std::string(Con::getVariable("$unnamed")))
       << "an unnamed profile reads back as its id";
   set({"GuiDefaultProfile"});
   // Going back to the default takes the last reference from the unnamed profile and leaves the
   // default with 1. The first decRefCount below brings that to 0 and the second must not make it
   // negative.
   EXPECT_EQ(unnamed->getRefCount(), 0);
   def->decRefCount();
   def->decRefCount(); // already 0: stays 0
   EXPECT_EQ(def->getRefCount(), 0);
}

TEST_F(GuiTypesTest, FirstReferenceLoadsFontAndBitmapAndTheLastReleasesThem)
{
   const std::string dir = plxtest::makeScratchDir("guiProfile");
   // The user data directory is pointed at the scratch directory, so that files written beneath it
   // stay out of the real home. The variable is overwritten and stays set for the rest of the
   // process.
   setenv("XDG_DATA_HOME", dir.c_str(), 1);
   Con::setVariable("$GUI::fontCacheDirectory", "fonts");
   const plxtest::ProgramResult made =
       plxtest::runProgram({"/usr/bin/env", "convert", "-size", "6x4", "xc:blue", dir + "/frame.png"});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   ResourceManager->addPath(dir.c_str());

   // Both bitmap names are given without an extension, although the file on disk is frame.png.
   // Framed is meant to load, while Broken fails on its font and its bitmap alike.
   const std::string script = "new GuiControlProfile(Framed) { fontType = \"DejaVu Sans\"; fontSize = 12;"
                              "  bitmap = \"" +
                              dir +
                              "/frame\"; border = -1; };"
                              "new GuiControlProfile(Broken) { fontType = \"\"; bitmap = \"" +
                              dir + "/missing\"; };";
   eval(script);
   GuiControlProfile* framed = profileNamed("Framed");
   ASSERT_NE(framed, nullptr);
   // Creating a profile and setting its fields loads nothing; the font and texture stay null until
   // the first incRefCount.
   EXPECT_EQ(framed->getFont(), nullptr);
   EXPECT_TRUE(framed->textureHandle.isNull());

   framed->incRefCount();
   ASSERT_NE(framed->getFont(), nullptr);
   ASSERT_FALSE(framed->textureHandle.isNull());
   TextureEntry* entry = framed->textureHandle.getEntry();
   // The texture's own count is noted after the first load. If the second user loaded the bitmap
   // again or took another handle, this number would change.
   const S32 textureRefs = entry->refCount;
   GFont* font = framed->getFont();
   const U32 smallHeight = font->getHeight();
   // The 6 by 4 bitmap is one flat blue, so there are no separator lines to split it and the array
   // has a single entry.
   EXPECT_EQ(framed->bitmapArrayRects.size(), 1u) << "border -1 builds the array on load";

   framed->incRefCount();
   EXPECT_EQ(framed->getFont(), font) << "the second user loads nothing";
   EXPECT_EQ(entry->refCount, textureRefs);

   // The count goes from 2 to 1, which must keep the font. Only the next call, from 1 to 0, drops
   // the font and the texture handle.
   framed->decRefCount();
   EXPECT_NE(framed->getFont(), nullptr);
   framed->decRefCount();
   EXPECT_EQ(framed->getFont(), nullptr);
   EXPECT_TRUE(framed->textureHandle.isNull());
   EXPECT_EQ(framed->bitmapArrayRects.size(), 1u) << "the array stays for the profile's life";

   // "setFont" reloads at once.
   Con::evaluate("Framed.setFont(\"DejaVu Sans\", 20);", false, nullptr);
   EXPECT_EQ(framed->fontSize, 20);
   // The profile has no references at this point, so the font can only come from setFont itself.
   // Its height is compared with that of the size 12 font loaded earlier.
   ASSERT_NE(framed->getFont(), nullptr);
   EXPECT_GT(framed->getFont()->getHeight(), smallHeight);

   profileNamed("Broken")->incRefCount();
   // The number after the slash is the font size: Broken sets none and has no default profile to
   // copy one from, so it is 0. Both messages must appear, as a failed font does not stop the
   // bitmap from being tried.
   EXPECT_TRUE(sawLine("Failed to load/create profile font (/0)"));
   EXPECT_TRUE(sawLine("Failed to load profile bitmap (" + dir + "/missing)"));
   profileNamed("Broken")->decRefCount();
}

namespace
{
// On a 10 by 6 bitmap this leaves rows 1 to 4, split by column 4 into a run of 4 pixels and a run
// of 5. The expected rectangles are 3 and 4 wide: an image is one pixel narrower than its run,
// while its height of 4 is that of the whole band.
bool redBands(U32 x, U32 y) { return y == 0 || y == 5 || x == 4; }
// Every row begins with the separator colour, and the expected result is no image at all, even
// though columns 1 to 9 are plain fill.
bool redColumn(U32 x, U32) { return x == 0; }
bool nothing(U32, U32) { return false; }
// Only the corner pixel is white. The expected image still covers the full 10 by 6, corner
// included, with no pixel taken off the width as there is between separator lines.
bool topLeft(U32 x, U32 y) { return x == 0 && y == 0; }
} // namespace

TEST_F(GuiTypesTest, BitmapArraySplitsTheBitmapAtSeparatorLines)
{
   struct Case
   {
      const char* name;
      ColorI separator;
      bool (*isSeparator)(U32, U32);
      std::vector<RectI> expected;
   };
   const ColorI fill(0, 128, 0);
   const Case cases[] = {
       {"red bands", ColorI(255, 0, 0), redBands, {RectI(0, 1, 3, 4), RectI(5, 1, 4, 4)}},
       {"whole first column is separator", ColorI(255, 0, 0), redColumn, {}},
       {"white top-left is one image", ColorI(255, 255, 255), topLeft, {RectI(0, 0, 10, 6)}},
       {"plain bitmap is one image", fill, nothing, {RectI(0, 0, 10, 6)}},
   };
   // The index gives each case its own texture name, so that no case can be handed the texture of
   // the one before it.
   S32 index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GuiControlProfile* profile = new GuiControlProfile;
      ASSERT_TRUE(profile->addToSim());
      const std::string name = "arrayCase" + std::to_string(index++);
      // The bitmap has to be kept with the texture, since constructBitmapArray finds the
      // separators by reading pixels.
      profile->textureHandle =
          TextureRef(name.c_str(), makeBitmap(10, 6, fill, c.separator, c.isSeparator), TexBitmapKeep, false);
      EXPECT_EQ(profile->constructBitmapArray(), S32(c.expected.size()));
      // This has to be an ASSERT, because the loop below indexes the array up to the expected
      // count.
      ASSERT_EQ(profile->bitmapArrayRects.size(), c.expected.size());
      for (size_t i = 0; i < c.expected.size(); i++)
         EXPECT_EQ(profile->bitmapArrayRects[U32(i)], c.expected[i]) << i;
      profile->deleteFromSim();
   }

   GuiControlProfile* empty = new GuiControlProfile;
   ASSERT_TRUE(empty->addToSim());
   EXPECT_EQ(empty->constructBitmapArray(), 0) << "no texture, no array";
}

//------------------------------------------------------------------------------
// Drawn into a real GL context (skipped without a display).

namespace
{
// Black is what a cleared window reads back as, so a probe that expects kBlack says that nothing
// was drawn at that pixel.
const ColorI kBlack(0, 0, 0), kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255),
    kYellow(255, 255, 0);

class GuiDrawTest : public GLTestWindow
{
 protected:
   void SetUp() override
   {
      GLTestWindow::SetUp();
      // A skip or fatal failure in the base class returns only from the base SetUp, so it has to
      // be checked here before anything uses the GL context.
      if (IsSkipped() || HasFatalFailure())
         return;
      startEngine();
      TextureManager::setDisplayActive(true);
      // The modulation colour and clip rectangle are drawing state shared by all dgl calls.
      // Resetting them keeps one test's drawing from tinting or clipping the next one's.
      dgl::resetModulationColor();
      dgl::applyClipRect(RectI(0, 0, Width, Height));
      started = true;
   }
   void TearDown() override
   {
      // Without the flag, a skipped test would shut down an engine that was never started.
      // Textures are released first, while the display still counts as active and before the base
      // class tears down its window.
      if (started)
      {
         stopEngine();
         TextureManager::setDisplayActive(false);
      }
      GLTestWindow::TearDown();
   }

   // Each colour field gets a different colour, so the value of a probed pixel tells which field
   // drew it.
   static GuiControlProfile* coloured()
   {
      GuiControlProfile* profile = new GuiControlProfile;
      EXPECT_TRUE(profile->addToSim());
      profile->borderColor = kRed;
      profile->fillColor = kGreen;
      profile->bevelColorHL = kWhite;
      profile->bevelColorLL = kBlue;
      profile->borderColorNA = kYellow;
      return profile;
   }

   bool started = false;
};

// Piece colours of the nine-piece fixture, in set order.
const ColorI kPieces[9] = {ColorI(200, 0, 200), ColorI(0, 200, 0),   ColorI(0, 0, 200),
                           ColorI(200, 200, 0), ColorI(0, 200, 200), ColorI(100, 100, 100),
                           ColorI(50, 50, 50),  ColorI(150, 50, 0),  ColorI(0, 50, 150)};

/// Three bands of three sub-images between pure red separator lines: the
/// image widths are 4, 5 and 6 and the band heights 4, 5 and 4.
GBitmap* ninePieceBitmap()
{
   // Each run is one pixel longer than the image it yields, so 5, 6 and 7 give widths 4, 5 and 6.
   // Separators fall on columns 5, 12 and 20 and on rows 0, 5, 11 and 16, which accounts for the
   // 21 by 17 size.
   const U32 runStart[3] = {0, 6, 13}, runLength[3] = {5, 6, 7};
   const U32 bandStart[3] = {1, 6, 12}, bandHeight[3] = {4, 5, 4};
   GBitmap* bitmap = new GBitmap(21, 17, false, GBitmap::RGB);
   // Everything is painted red first; the pieces then overwrite it, and what stays red forms the
   // separator lines. No piece colour may be pure red, or it would read as a separator.
   for (U32 y = 0; y < 17; y++)
      for (U32 x = 0; x < 21; x++)
         bitmap->writePixel(x, y, kRed);
   // Pieces are numbered along a band first and then downwards, so band 1, column 2 is piece 5,
   // the right edge of the frame.
   for (U32 band = 0; band < 3; band++)
      for (U32 column = 0; column < 3; column++)
         for (U32 y = bandStart[band]; y < bandStart[band] + bandHeight[band]; y++)
            for (U32 x = runStart[column]; x < runStart[column] + runLength[column]; x++)
               bitmap->writePixel(x, y, kPieces[band * 3 + column]);
   return bitmap;
}
} // namespace

TEST_F(GuiDrawTest, ProfileBorderStylesDrawTheirLines)
{
   GuiControlProfile* profile = coloured();
   const RectI box(10, 10, 20, 20); // R = B = 29

   profile->border = 1;
   drawProfileBorder(box, profile);
   // Probes sit mid-line: whether a line's last pixel lands is the rasteriser's affair.
   EXPECT_EQ(pixel(10, 20), kRed);
   EXPECT_EQ(pixel(29, 20), kRed);
   EXPECT_EQ(pixel(20, 29), kRed);
   EXPECT_EQ(pixel(20, 20), kBlack) << "an outline only";

   clear();
   profile->border = 5;
   drawProfileBorder(box, profile);
   EXPECT_EQ(pixel(10, 20), kRed);
   EXPECT_EQ(pixel(20, 20), kGreen);

   clear();
   // Style 2 swaps its two colours between opposite sides. On the left the outer line is yellow
   // and the inner one white; on the right the outer line at 29 is white and the inner one at 28
   // yellow.
   profile->border = 2;
   drawProfileBorder(box, profile);
   EXPECT_EQ(pixel(20, 10), kYellow);
   EXPECT_EQ(pixel(10, 20), kYellow);
   EXPECT_EQ(pixel(11, 20), kWhite);
   EXPECT_EQ(pixel(20, 11), kWhite);
   EXPECT_EQ(pixel(29, 20), kWhite);
   EXPECT_EQ(pixel(28, 20), kYellow);

   clear();
   drawRaisedBevel(box, profile);
   EXPECT_EQ(pixel(10, 15), kWhite);
   EXPECT_EQ(pixel(15, 29), kBlue);
   EXPECT_EQ(pixel(28, 15), kRed);
   EXPECT_EQ(pixel(20, 20), kGreen);

   // This profile has no texture and no bitmap array, and for these styles the left and right
   // edges of the box must stay black.
   for (S32 style : {0, 6, -4})
   {
      clear();
      profile->border = style;
      drawProfileBorder(box, profile);
      EXPECT_EQ(pixel(10, 20), kBlack) << style;
      EXPECT_EQ(pixel(29, 20), kBlack) << style;
   }
}

TEST_F(GuiDrawTest, BevelAndBorderLinesReachTheirEndPixels)
{
   GuiControlProfile* profile = coloured();
   const RectI box(10, 10, 20, 20); // R = B = 29
   struct Probe
   {
      S32 x, y;
      ColorI colour;
   };
   // All probes share one EXPECT line, so the message prints the coordinates to tell which of them
   // failed.
   const auto expectAll = [](std::initializer_list<Probe> probes)
   {
      for (const Probe& p : probes)
         EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
   };
   // The low light owns the whole bottom row and right column, including the corners (10,29) and
   // (29,10). The highlight therefore stops at 28, and the border colour runs just inside the low
   // light, from 11 to 28.
   drawRaisedBevel(box, profile);
   // Every line's two end points: the highlight, the low light and the border.
   expectAll({{10, 10, kWhite}, {10, 28, kWhite}, {28, 10, kWhite}, {10, 29, kBlue}, {29, 29, kBlue}, {29, 28, kBlue},
              {29, 10, kBlue}, {11, 28, kRed}, {28, 28, kRed}, {28, 27, kRed}, {28, 11, kRed}});

   clear();
   profile->border = 1;
   drawProfileBorder(box, profile);
   // The last two probes lie one pixel past the bottom right corner, to catch a line that
   // overshoots while reaching its end pixel.
   expectAll({{10, 10, kRed}, {29, 10, kRed}, {29, 29, kRed}, {10, 29, kRed}, {30, 29, kBlack}, {29, 30, kBlack}});

   clear();
   // Unlike the raised bevel, style 4 gives the top right corner (29,10) to the highlight, so the
   // low light's column is probed from 11 down.
   profile->border = 4;
   drawProfileBorder(box, profile);
   expectAll({{10, 28, kWhite}, {29, 10, kWhite}, {29, 29, kBlue}, {29, 11, kBlue}, {28, 28, kRed}, {28, 11, kRed}});
}

TEST_F(GuiDrawTest, NinePieceFrameStretchesEdgesBetweenUnscaledCorners)
{
   GuiControlProfile* profile = coloured();
   profile->textureHandle = TextureRef("ninePieceFixture", ninePieceBitmap(), TexBitmapKeep, false);
   // Stretched pieces must keep their exact colours. Smooth filtering would blend them with the
   // red separators and the neighbouring pieces, and the probes would no longer match.
   profile->textureHandle.setFilterNearest();
   ASSERT_EQ(profile->constructBitmapArray(), 9);
   EXPECT_EQ(profile->bitmapArrayRects[0], RectI(0, 1, 4, 4));
   EXPECT_EQ(profile->bitmapArrayRects[2], RectI(13, 1, 6, 4));

   // The frame covers x 100 to 199 and y 100 to 159. With corners 4 and 6 wide, the top edge gets
   // 100 - 4 - 6 = 90 pixels, from 104 to 193, and the right corner starts at 194.
   const RectI frame(100, 100, 100, 60);
   // Style -2 draws images 0 to 8, the same nine that make up set 1.
   profile->border = -2;
   drawProfileBorder(frame, profile);
   EXPECT_EQ(pixel(100, 100), kPieces[0]);
   EXPECT_EQ(pixel(103, 103), kPieces[0]);
   EXPECT_EQ(pixel(104, 101), kPieces[1]) << "the top edge starts after the 4-wide corner";
   EXPECT_EQ(pixel(193, 101), kPieces[1]) << "and spans 90 pixels";
   EXPECT_EQ(pixel(194, 101), kPieces[2]);
   EXPECT_EQ(pixel(101, 130), kPieces[3]);
   EXPECT_EQ(pixel(150, 130), kPieces[4]);
   EXPECT_EQ(pixel(197, 130), kPieces[5]);
   EXPECT_EQ(pixel(100, 159), kPieces[6]);
   EXPECT_EQ(pixel(150, 158), kPieces[7]);
   EXPECT_EQ(pixel(199, 159), kPieces[8]);

   // Set 2 needs images 9 to 17: nothing is drawn.
   clear();
   drawNinePieceBitmap(frame, 2, profile);
   EXPECT_EQ(pixel(100, 100), kBlack);

   // Three-piece set 1: images 0, 1, 2 along the top, the pieces' own height.
   clear();
   drawThreePieceBitmap(frame, 1, profile);
   EXPECT_EQ(pixel(100, 100), kPieces[0]);
   EXPECT_EQ(pixel(150, 102), kPieces[1]);
   EXPECT_EQ(pixel(199, 103), kPieces[2]);
   // The pieces of the top band are 4 high, so rows 100 to 103 are painted and row 110, though
   // inside the frame, stays black.
   EXPECT_EQ(pixel(150, 110), kBlack);
}

TEST_F(GuiDrawTest, CursorIsDrawnOffsetByItsRenderOffset)
{
   const std::string dir = plxtest::makeScratchDir("guiCursor");
   const plxtest::ProgramResult made =
       plxtest::runProgram({"/usr/bin/env", "convert", "-size", "32x16", "xc:white", dir + "/pointer.png"});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   ResourceManager->addPath(dir.c_str());

   GuiCursor* cursor = new GuiCursor;
   cursor->setFieldText(StringTable_insert("bitmapName"), nullptr, (dir + "/pointer").c_str());
   cursor->renderOffset.set(0.5f, 0.5f);
   ASSERT_TRUE(cursor->addToSim());

   // The offset is a fraction of the cursor's size: half of 32 by 16 is 16 by 8, so the image
   // starts at (84, 92) and ends at (115, 107). The black probes sit one pixel outside those
   // corners.
   cursor->render(Point2I(100, 100));
   EXPECT_EQ(cursor->getExtent(), Point2I(32, 16));
   EXPECT_EQ(pixel(84, 92), kWhite);
   EXPECT_EQ(pixel(115, 107), kWhite);
   EXPECT_EQ(pixel(83, 92), kBlack);
   EXPECT_EQ(pixel(84, 91), kBlack);
   EXPECT_EQ(pixel(116, 107), kBlack);
}
