#include "guiCanvasSupport.h"

#include "console/consoleInternal.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dglBatch.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

namespace canvastest
{
void recordLine(Con::ConsoleLogLevel, const char* text) { lines().push_back(text); }

namespace
{
// Profiles the tests share: a default one, a focusable modal dialog look and
// a button look that takes the keyboard focus.
const char* const kProfiles = R"(
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true; };
new GuiControlProfile(TestModalProfile) { modal = true; };
new GuiControlProfile(TestModelessProfile) { modal = false; };
new GuiControlProfile(TestButtonProfile) { modal = true; tab = true; canKeyFocus = true; };
)";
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

std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }

GuiControl* control(const char* name) { return dynamic_cast<GuiControl*>(Sim::lookupObject(name)); }

void startEngine()
{
   if (!_StringTable)
      StringTable::create();
   if (!FrameAllocator::getSize())
      FrameAllocator::init(3 << 20);
   if (!Con::isActive())
      Con::init();
   Con::addOutputListener(recordLine);
   lines().clear();
   // Each fixture makes its own texture manager and takes it down again, so a
   // texture cached by one test (without a window, or on another window's
   // context) is never met by the next.
   EXPECT_FALSE(TextureManager::isCreated()) << "an earlier fixture left its texture manager behind";
   if (!TextureManager::isCreated())
      TextureManager::create();
   ResManager::create();
   ResourceManager->addPath(plxtest::dataPath("gui/canvas").c_str());
   static const std::string fontCache = plxtest::makeScratchDir("canvasFonts");
   Con::setVariable("$GUI::fontCacheDirectory", fontCache.c_str());
   Input::init();
   Sim::startUp();
   Platform::setWindowExtent(640, 480);
   eval(kProfiles);
}

void stopEngine()
{
   // What a test drew without a frame's end (a control drawn by hand, a canvas
   // whose swap is replaced) still waits in the 2D batch: it goes out now, while
   // this fixture's context (if any) is current, instead of into the next
   // fixture's window.
   dgl::batch::release();
   if (Canvas)
      Canvas->deleteFromSim();
   Sim::shutDown();
   ResManager::destroy();
   Input::destroy();
   Platform::setWindowExtent(0, 0);
   Con::removeOutputListener(recordLine);
   if (TextureManager::isCreated())
   {
      TextureManager::preDestroy();
      TextureManager::destroy();
   }
}

void CanvasFixture::SetUp()
{
   startEngine();
   canvas = new GuiCanvas;
   ASSERT_TRUE(canvas->addToSimNamed("Canvas"));
   GuiCanvas::setProcessCanvas(canvas);
   // Fixed double-click settings, whatever the platform reports.
   canvas->setDoubleClickDelay(500);
   canvas->setDoubleClickMoveBuffer(4, 4);
}

void CanvasFixture::TearDown() { stopEngine(); }

void WindowCanvasFixture::SetUp()
{
   if (!winapi::haveDisplay())
      GTEST_SKIP() << "no display for a window";
   startEngine();
   started = true;
   Platform::registerWindowClasses();
   Platform::readDesktopInfo();
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setVariable("$pref::Video::fullScreen", "0");
   Con::setVariable("$pref::Video::windowedRes", "800 600 32");
   Con::setVariable("$DisableSystemProfiling", "1");
   TextureManager::setDisplayActive(true);
   ASSERT_EQ(eval("return createCanvas(\"Canvas test\");"), "1");
   canvas = Canvas;
   ASSERT_NE(canvas, nullptr);
   ASSERT_EQ(Platform::windowExtent().width, 800);
}

void WindowCanvasFixture::TearDown()
{
   if (!started)
      return;
   stopEngine();
   TextureManager::setDisplayActive(false);
   Video::destroy();
   if (winState.appWindow)
   {
      winapi::DestroyWindow(winState.appWindow);
      winState.appWindow = nullptr;
   }
   GL_Shutdown();
}

ColorI WindowCanvasFixture::pixelAt(S32 x, S32 y)
{
   canvas->renderFrame(false, false);
   glFinish();
   U8 rgba[4] = {};
   glReadBuffer(GL_BACK);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(x, Platform::windowExtent().height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
}

bool CanvasFixture::key(U16 keyCode, U8 action, U8 modifier, U16 character)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = keyCode;
   event.action = action;
   event.modifier = modifier;
   event.ascii = character;
   return canvas->processInputEvent(event);
}

bool CanvasFixture::mouseButton(U16 button, U8 action)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_BUTTON;
   event.objInst = button;
   event.action = action;
   return canvas->processInputEvent(event);
}

bool CanvasFixture::mouseAxis(U16 axis, F32 delta)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = axis;
   event.action = SI_MOVE;
   event.fValue = delta;
   return canvas->processInputEvent(event);
}

bool CanvasFixture::wheel(F32 delta) { return mouseAxis(SI_ZAXIS, delta); }

void CanvasFixture::moveTo(S32 x, S32 y)
{
   MouseMotionEvent event;
   event.xPos = x;
   event.yPos = y;
   canvas->processMouseMotion(event);
}

void CanvasFixture::click(S32 x, S32 y)
{
   moveTo(x, y);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   mouseButton(KEY_BUTTON0, SI_BREAK);
}
} // namespace canvastest
