// The mask program and render modes: loading "/mask.frag" from the working
// folder into a real context (and refusing bad, missing and oversized files),
// drawing through it and through the fixed-function fallback, and which GL
// calls the render modes make against a recording driver.
#include "dgl/maskShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "glTestWindow.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platform/platformVideo.h"

namespace
{
// Filled by the listener below while a test runs. The tests check how many warnings came as well
// as their text, so SetUp empties it before the listener is added.
std::vector<std::string> gWarnings;
void collectWarnings(Con::ConsoleLogLevel level, const char* text)
{
   if (level == Con::Warning)
      gWarnings.push_back(text);
}

// The demo's own shader file, so the drawing test covers the source the demo uses and not a copy.
std::string demoShaderSource() { return plxtest::readFile(plxtest::dataPath("../../demo/mask.frag")); }

// Runs the test in a scratch working folder holding the given "mask.frag".
class MaskShaderGL : public GLTestWindow
{
 protected:
   std::string oldWorkingDir;

   void SetUp() override
   {
      GLTestWindow::SetUp();
      // The base SetUp may have skipped the test for want of a display, and neither a skip nor a
      // failed assertion in it stops this function. Without a context nothing below should be set
      // up.
      if (IsSkipped() || HasFatalFailure())
         return;
      // The instance is shared by the whole process. Dropping it makes each test start without a
      // program or cached state from an earlier one.
      MaskShader::releaseInstance();
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      oldWorkingDir = Platform::workingDirectory();
      gWarnings.clear();
      Con::addOutputListener(&collectWarnings);
   }
   void TearDown() override
   {
      // TearDown runs after a skipped SetUp too. The texture manager exists only if SetUp got past
      // its early return, so it tells whether there is anything to undo here.
      if (TextureManager::isCreated())
      {
         Con::removeOutputListener(&collectWarnings);
         Platform::setWorkingDirectory(oldWorkingDir.c_str());
         MaskShader::releaseInstance();
         TextureManager::preDestroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
      }
      // Closes the GL context, so it comes last: the shader and the textures above are released
      // while their context still exists.
      GLTestWindow::TearDown();
   }

   // With write false the folder is entered without writing a file, which gives the missing-file
   // case. The assertions leave only this function, not the test that called it.
   void useShaderFile(const std::string& contents, bool write = true)
   {
      const std::string dir = plxtest::makeScratchDir("maskShader");
      if (write)
      {
         ASSERT_TRUE(plxtest::writeFile(dir + "/mask.frag", contents));
      }
      ASSERT_TRUE(Platform::setWorkingDirectory(dir.c_str()));
   }

   // One colour throughout, so the result does not depend on where in the texture a unit samples.
   static TextureRef solid(const char* name, const ColorI& c)
   {
      GBitmap* bmp = new GBitmap(4, 4, false, GBitmap::RGBA);
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
         {
            U8* p = bmp->pixelAddress(x, y);
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = c.alpha;
         }
      return TextureRef(name, bmp, TexBitmap, true);
   }

   // A textured quad over the top-left 20x20 window pixels.
   static void drawQuad()
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, Width, Height, 0, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex2f(0, 0);
      glTexCoord2f(1, 0);
      glVertex2f(20, 0);
      glTexCoord2f(1, 1);
      glVertex2f(20, 20);
      glTexCoord2f(0, 1);
      glVertex2f(0, 20);
      glEnd();
   }

   // Asks GL itself, so it can be held against the currentProgram that the shader object
   // remembers. The -1 marks a query that wrote nothing.
   static GLint currentProgram()
   {
      GLint p = -1;
      glGetIntegerv(GL_CURRENT_PROGRAM, &p);
      return p;
   }

   // The main texture is the object's own; t1 and t2 are the mask and the replacement in mode 6.
   // The last two textures are left at 0, and all colours are white so that they do not tint the
   // result.
   static void applyMode(MaskShader* shader, U32 mode, U32 main, U32 t1 = 0, U32 t2 = 0)
   {
      const ColorF white(1, 1, 1, 1);
      // Repeating, so that the units without texture coordinates sample inside the texture.
      shader->applyRenderMode(mode, main, t1, true, t2, true, 0, false, 0, false, white, white, white, white);
   }

   /// The value of a script expression, read back through a return.
   static bool scriptBool(const char* call) { return platformAtob(Con::evaluateFormatted("return %s", call)); }
};

const ColorI kRed(255, 0, 0), kGreen(0, 255, 0);
} // namespace

TEST_F(MaskShaderGL, ProgramLoadsDrawsAndIsMadeCurrentAgainAfterReset)
{
   // The file has to be in the working folder before the script call, since that call is what
   // loads it.
   useShaderFile(demoShaderSource());
   Con::evaluate("setCorvidUseShader(true);");
   MaskShader* shader = MaskShader::getInstance();
   ASSERT_TRUE(scriptBool("getUseShader();"));
   EXPECT_TRUE(scriptBool("getShaderSupport();"));
   ASSERT_NE(shader->program, 0u);
   EXPECT_EQ(currentProgram(), GLint(shader->program));
   EXPECT_TRUE(gWarnings.empty());

   // Mode 6: the second texture replaces the object where the first mask is opaque.
   TextureRef red = solid("red", kRed), mask = solid("mask", ColorI(0, 0, 0, 255)), green = solid("green", kGreen);
   shader->setColor(ColorF(1, 1, 1, 1));
   applyMode(shader, 6, red.glTextureName(), mask.glTextureName(), green.glTextureName());
   EXPECT_EQ(shader->renderMode, 6u);
   drawQuad();
   EXPECT_EQ(pixel(10, 10), kGreen);

   // Mode 0 shows the main texture alone. The red pixel proves that the change of mode took
   // effect, as the green one from mode 6 is still in the frame until this draw.
   applyMode(shader, 0, red.glTextureName());
   drawQuad();
   EXPECT_EQ(pixel(10, 10), kRed);

   shader->resetState();
   EXPECT_EQ(currentProgram(), 0);
   // The remembered value must go to 0 along with GL's own. If it kept the old name, the next draw
   // would take the program for current and not bind it.
   EXPECT_EQ(shader->currentProgram, 0u);
   applyMode(shader, 0, red.glTextureName());
   EXPECT_EQ(currentProgram(), GLint(shader->program)) << "the next draw makes the program current again";

   // A new device context reloads with force through the display's hook: a fresh program, made current.
   shader->resetState();
   ASSERT_NE(Video::glContextMadeHook, nullptr);
   // Called by hand in place of the display making a new context; the context here stays the same.
   Video::glContextMadeHook();
   EXPECT_TRUE(shader->useShader);
   EXPECT_EQ(currentProgram(), GLint(shader->program));
   EXPECT_TRUE(gWarnings.empty());
}

TEST_F(MaskShaderGL, BadSourceWarnsOnceAndDrawsThroughFixedFunction)
{
   // The name is declared nowhere, so compiling fails. The one warning has to name both the file
   // and the step that failed.
   useShaderFile("#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n");
   Con::evaluate("setCorvidUseShader(true);");
   MaskShader* shader = MaskShader::getInstance();
   EXPECT_FALSE(scriptBool("getUseShader();"));
   EXPECT_FALSE(scriptBool("getShaderSupport();"));
   EXPECT_EQ(shader->program, 0u);
   ASSERT_EQ(gWarnings.size(), 1u);
   EXPECT_NE(gWarnings[0].find("mask.frag"), std::string::npos) << gWarnings[0];
   EXPECT_NE(gWarnings[0].find("compile"), std::string::npos) << gWarnings[0];

   // Drawing goes on without the program: mode 0 modulates the texture.
   TextureRef red = solid("red", kRed);
   shader->setColor(ColorF(1, 1, 1, 1));
   applyMode(shader, 0, red.glTextureName());
   // The second call with the same mode checks that repeated drawing neither tries the program
   // again nor repeats the warning.
   applyMode(shader, 0, red.glTextureName());
   drawQuad();
   EXPECT_EQ(pixel(10, 10), kRed);
   EXPECT_EQ(currentProgram(), 0);
   EXPECT_EQ(gWarnings.size(), 1u) << "no further warning while drawing";

   // The program is off: a new context does not try to build it again.
   Video::glContextMadeHook();
   EXPECT_EQ(shader->program, 0u);
   EXPECT_EQ(gWarnings.size(), 1u);
}

TEST_F(MaskShaderGL, MissingEmptyAndOversizedFilesLeaveTheProgramOff)
{
   // A valid program padded with a comment to an exact size.
   const std::string body = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
   // The three bytes taken off are the two slashes and the final newline, so the result is exactly
   // the asked size as long as that is at least the body's length plus 3.
   auto padded = [&](size_t size) { return body + "//" + std::string(size - body.size() - 3, 'x') + "\n"; };
   struct Case
   {
      const char* what;
      bool write;
      std::string contents;
      bool loads;
   };
   // The last two cases stand on either side of the size limit: 10,000 bytes still load, one more
   // does not.
   const Case cases[] = {
       {"missing", false, "", false},
       {"empty", true, "", false},
       {"10001 bytes", true, padded(10001), false},
       {"10000 bytes", true, padded(10000), true},
   };
   for (const Case& c : cases)
   {
      // Drops the program and state of the case before, so that each file is judged on its own.
      MaskShader::releaseInstance();
      useShaderFile(c.contents, c.write);
      Con::evaluate("setCorvidUseShader(1);");
      EXPECT_EQ(scriptBool("getUseShader();"), c.loads) << c.what;
      EXPECT_EQ(scriptBool("getShaderSupport();"), c.loads) << c.what;
      EXPECT_EQ(MaskShader::getInstance()->program != 0, c.loads) << c.what;
   }
   // The limit cases mean something only if the helper hits the exact size, so that is checked
   // too.
   ASSERT_EQ(padded(10000).size(), 10000u);
   // Unlike a compile error, a missing, empty or oversized file turns the program off without a
   // warning.
   EXPECT_TRUE(gWarnings.empty());

   // The last case left the program on, so this shows that the script can turn it off again.
   Con::evaluate("setCorvidUseShader(false);");
   EXPECT_FALSE(scriptBool("getUseShader();"));
}

// ---------------------------------------------------------------------------
// Against a recording driver: the calls the modes make, without a display.

namespace
{
std::vector<std::string> gCalls;
// What the recording glGetString returns for every query. It is a global, so a test that changes
// it must set it back.
const char* gVersion = "1.5.0";

template <class F> struct Swap
{
   GLEntry<F>& entry;
   F oldCall, oldBound;
   Swap(GLEntry<F>& e, F f) : entry(e), oldCall(e.call), oldBound(e.bound) { e.bind(f); }
   ~Swap()
   {
      entry.call = oldCall;
      entry.bound = oldBound;
   }
};

// Logged as the distance from the first unit, so the third unit appears as "unit 2".
void APIENTRY recActiveTexture(GLenum unit) { gCalls.push_back("unit " + std::to_string(unit - GL_TEXTURE0_ARB)); }
void APIENTRY recEnable(GLenum) { gCalls.push_back("enable"); }
void APIENTRY recDisable(GLenum) { gCalls.push_back("disable"); }
void APIENTRY recBindTexture(GLenum, GLuint name) { gCalls.push_back("bind " + std::to_string(name)); }
void APIENTRY recTexParameteri(GLenum, GLenum, GLint) { gCalls.push_back("wrap"); }
void APIENTRY recTexEnvi(GLenum, GLenum pname, GLint)
{
   // The RGB combiner mode gets a name of its own, so that a test can count how many units had
   // their combiners set up. All other settings appear as "env".
   gCalls.push_back(pname == GL_COMBINE_RGB_ARB ? "combineRGB" : "env");
}
void APIENTRY recTexEnvfv(GLenum, GLenum, const GLfloat*) { gCalls.push_back("envcolor"); }
void APIENTRY recColor4fv(const GLfloat*) { gCalls.push_back("color"); }
void APIENTRY recMatrixMode(GLenum) {}
void APIENTRY recLoadIdentity() {}
const GLubyte* APIENTRY recGetString(GLenum) { return reinterpret_cast<const GLubyte*>(gVersion); }
GLenum APIENTRY recGetError() { return GL_NO_ERROR; }
GLuint APIENTRY recCreateShader(GLenum)
{
   gCalls.push_back("createShader");
   // Zero is how glCreateShader reports failure, so this driver can be asked for a shader but
   // never delivers one.
   return 0;
}

// Runs without a window or context. The recorders are members, so they cover SetUp and TearDown as
// well, and releasing the shared instance there also goes to them and not to a driver.
class MaskShaderCalls : public testing::Test
{
 protected:
   Swap<decltype(plxgl_glActiveTextureARB.call)> s1{plxgl_glActiveTextureARB, &recActiveTexture};
   Swap<decltype(plxgl_glEnable.call)> s2{plxgl_glEnable, &recEnable};
   Swap<decltype(plxgl_glDisable.call)> s3{plxgl_glDisable, &recDisable};
   Swap<decltype(plxgl_glBindTexture.call)> s4{plxgl_glBindTexture, &recBindTexture};
   Swap<decltype(plxgl_glTexParameteri.call)> s5{plxgl_glTexParameteri, &recTexParameteri};
   Swap<decltype(plxgl_glTexEnvi.call)> s6{plxgl_glTexEnvi, &recTexEnvi};
   Swap<decltype(plxgl_glTexEnvfv.call)> s7{plxgl_glTexEnvfv, &recTexEnvfv};
   Swap<decltype(plxgl_glColor4fv.call)> s8{plxgl_glColor4fv, &recColor4fv};
   Swap<decltype(plxgl_glMatrixMode.call)> s9{plxgl_glMatrixMode, &recMatrixMode};
   Swap<decltype(plxgl_glLoadIdentity.call)> s10{plxgl_glLoadIdentity, &recLoadIdentity};
   Swap<decltype(plxgl_glGetString.call)> s11{plxgl_glGetString, &recGetString};
   Swap<decltype(plxgl_glGetError.call)> s12{plxgl_glGetError, &recGetError};
   Swap<decltype(plxgl_glCreateShader.call)> s13{plxgl_glCreateShader, &recCreateShader};

   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      MaskShader::releaseInstance();
      // Comes after the release, so calls made while dropping the old instance are not counted.
      gCalls.clear();
   }
   void TearDown() override { MaskShader::releaseInstance(); }

   // Compares whole entries, so counting "bind 1" does not take in "bind 10".
   static size_t count(const std::string& what)
   {
      size_t n = 0;
      for (const std::string& c : gCalls)
         n += c == what;
      return n;
   }
};
} // namespace

TEST_F(MaskShaderCalls, ModeTwoConfiguresCombinersOnceButBindsEachTime)
{
   MaskShader* shader = MaskShader::getInstance();
   const ColorF c1(1, 0, 0, 1), c2(0, 1, 0, 0.5f), white(1, 1, 1, 1);
   // Mode 2 uses three units: the object's texture 30 sits on unit 2, behind textures 10 and 20.
   // Three textures with two wrap directions each give the six "wrap" entries.
   shader->applyRenderMode(2, 30, 10, false, 20, false, 0, false, 0, false, c1, c2, white, white);
   EXPECT_EQ(count("combineRGB"), 3u);
   EXPECT_EQ(count("bind 10") + count("bind 20") + count("bind 30"), 3u);
   EXPECT_EQ(count("wrap"), 6u);
   EXPECT_EQ(gCalls.back(), "unit 0") << "unit 0 is left active";
   EXPECT_EQ(shader->boundTexture[2], 30u);
   EXPECT_TRUE(shader->repeat[2]) << "the object's own texture always repeats";
   EXPECT_EQ(shader->texColor[1], c2);

   gCalls.clear();
   // The same call again sends no combiner setup, no bind and no colour, as the cached values
   // match. Only the wrap modes are sent every time.
   shader->applyRenderMode(2, 30, 10, false, 20, false, 0, false, 0, false, c1, c2, white, white);
   EXPECT_EQ(count("combineRGB"), 0u);
   EXPECT_EQ(count("bind 10") + count("bind 20") + count("bind 30"), 0u) << "unchanged binds are skipped";
   EXPECT_EQ(count("wrap"), 6u);
   EXPECT_EQ(count("envcolor"), 0u);

   // Another texture on a unit is bound again.
   gCalls.clear();
   // Only the texture on unit 2 differs now, and the cached name 30 no longer matches 31.
   shader->applyRenderMode(2, 31, 10, false, 20, false, 0, false, 0, false, c1, c2, white, white);
   EXPECT_EQ(count("bind 31"), 1u);
}

TEST_F(MaskShaderCalls, ModeZeroTurnsOffTheOtherUnitsOnlyWhenTheModeChanges)
{
   MaskShader* shader = MaskShader::getInstance();
   const ColorF white(1, 1, 1, 1);
   // Puts the cache into a state where units 0, 1 and 2 are on, and clears the log so that only
   // the change of mode is counted.
   shader->applyRenderMode(2, 30, 10, false, 20, false, 0, false, 0, false, white, white, white, white);
   gCalls.clear();
   shader->applyRenderMode(0, 30, 0, false, 0, false, 0, false, 0, false, white, white, white, white);
   // Units 1 and 2 were enabled by mode 2; unit 3 never was.
   EXPECT_EQ(count("disable"), 2u);
   EXPECT_EQ(shader->renderMode, 0u);
   EXPECT_FALSE(shader->textureEnabled[1]);
   EXPECT_TRUE(shader->textureEnabled[0]);
   gCalls.clear();
   shader->applyRenderMode(0, 30, 0, false, 0, false, 0, false, 0, false, white, white, white, white);
   EXPECT_EQ(count("disable"), 0u);
   // Nor a switch to a unit that is off.
   EXPECT_EQ(count("unit 1") + count("unit 2") + count("unit 3"), 0u);
}

TEST_F(MaskShaderCalls, OldGLVersionLeavesTheProgramSwitchedOff)
{
   for (const char* version : {"1.5.0", "1.1 Mesa"})
   {
      // The outcome of the version check is kept in the instance, so a new instance is needed for
      // each version string to be looked at.
      MaskShader::releaseInstance();
      gVersion = version;
      gCalls.clear();
      Con::evaluate("setCorvidUseShader(\"TRUE\");");
      EXPECT_FALSE(platformAtob(Con::evaluate("return getUseShader();"))) << version;
      EXPECT_FALSE(platformAtob(Con::evaluate("return getShaderSupport();"))) << version;
      // An old version is refused before any shader object is asked for.
      EXPECT_EQ(count("createShader"), 0u) << version;
      EXPECT_TRUE(MaskShader::getInstance()->versionChecked);
      EXPECT_FALSE(MaskShader::getInstance()->versionOk);
   }
   // A driver that reports version 2 but cannot create a shader object.
   MaskShader::releaseInstance();
   gVersion = "2.1";
   Con::evaluate("setCorvidUseShader(true);");
   EXPECT_FALSE(platformAtob(Con::evaluate("return getUseShader();")));
   // Version 2.1 passes the check, so creation is tried. The recorder's 0 ends the attempt after
   // one call, and the program stays off.
   EXPECT_EQ(count("createShader"), 1u);
   gVersion = "1.5.0";
}
