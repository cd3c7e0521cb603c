// Extension detection: against a scripted driver (extension text and lookups
// chosen by the test) and against the real driver under a virtual display.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "console/console.h"
#include "platformWin32/winGLBinding.h"

namespace
{
// The scripted driver.
const char* gExtensionText = nullptr;
// Names for which the scripted lookup finds nothing. Every other name resolves, even one that no
// GL library has.
std::set<std::string> gMissingCalls;
// The limits the driver reports when asked. Detection should store them only if the matching
// extension is in the text, which is why the unit count differs from the default of 1.
GLint gTextureUnits = 4;
GLfloat gMaxAnisotropy = 16.0f;

// Stands for every call the lookup finds. Only its address matters: the real calls have other
// signatures, so tests check isBound() and must not call through the entries.
void dummyFunction() {}

// The text may be null, which is how a test plays a driver that returns no extension string.
const GLubyte* APIENTRY fakeGetString(GLenum name)
{
   return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(gExtensionText) : nullptr;
}
void APIENTRY fakeGetIntegerv(GLenum name, GLint* value)
{
   // Queries other than the scripted one leave the value untouched, so the caller's initial value
   // stays in force.
   if (name == GL_MAX_TEXTURE_UNITS_ARB)
      *value = gTextureUnits;
}
void APIENTRY fakeGetFloatv(GLenum name, GLfloat* value)
{
   if (name == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
      *value = gMaxAnisotropy;
}
void* fakeGetProcAddress(const char* name)
{
   return gMissingCalls.count(name) ? nullptr : reinterpret_cast<void*>(&dummyFunction);
}

// Runs detection without a window or a context: the three queries and the lookup function are
// fakes, and everything GL_EXT_Init binds comes from that lookup.
class GLExtensionsScripted : public testing::Test
{
 protected:
   void SetUp() override
   {
      // Shutdown comes first because it returns every entry to its stub, the fakes included. It
      // also clears flags left by an earlier test.
      GL_Shutdown();
      gMissingCalls.clear();
      plxgl_glGetString.bind(&fakeGetString);
      plxgl_glGetIntegerv.bind(&fakeGetIntegerv);
      plxgl_glGetFloatv.bind(&fakeGetFloatv);
      plxwgl_GetProcAddress.bind(&fakeGetProcAddress);
   }
   void TearDown() override { GL_Shutdown(); }

   // Runs one detection over the given text and returns what it printed. Only the pointer is
   // stored, so the string must live until the call returns; the next call replaces it before it
   // is read again.
   std::string detect(const char* extensions)
   {
      gExtensionText = extensions;
      testing::internal::CaptureStdout();
      EXPECT_TRUE(GL_EXT_Init());
      return testing::internal::GetCapturedStdout();
   }
};
} // namespace

TEST_F(GLExtensionsScripted, EachExtensionNameSetsItsFlagAlone)
{
   struct Case
   {
      const char* extension;
      // A pointer to member lets one loop read any flag and also compare which flag is meant.
      bool GLExtensionState::*flag;
   };
   // Edge clamping and the additive texture environment each appear twice, because either of two
   // extension names turns the flag on. The eighteen names therefore cover sixteen flags.
   const Case cases[] = {
       {"GL_EXT_paletted_texture", &GLExtensionState::hasPalettedTexture},
       {"GL_EXT_compiled_vertex_array", &GLExtensionState::hasCompiledVertexArray},
       {"GL_ARB_multitexture", &GLExtensionState::hasMultitexture},
       {"GL_EXT_blend_color", &GLExtensionState::hasBlendColor},
       {"GL_EXT_blend_minmax", &GLExtensionState::hasBlendMinmax},
       {"GL_EXT_fog_coord", &GLExtensionState::hasFogCoord},
       {"GL_EXT_texture_compression_s3tc", &GLExtensionState::hasS3TC},
       {"GL_ARB_texture_compression", &GLExtensionState::hasARBTextureCompression},
       {"GL_NV_vertex_array_range", &GLExtensionState::hasVertexArrayRange},
       {"GL_3DFX_texture_compression_FXT1", &GLExtensionState::hasFXT1},
       {"GL_EXT_packed_pixels", &GLExtensionState::hasPackedPixels},
       {"GL_EXT_texture_env_combine", &GLExtensionState::hasTextureEnvCombine},
       {"GL_EXT_texture_edge_clamp", &GLExtensionState::hasEdgeClamp},
       {"GL_SGIS_texture_edge_clamp", &GLExtensionState::hasEdgeClamp},
       {"GL_ARB_texture_env_add", &GLExtensionState::hasTextureEnvAdd},
       {"GL_EXT_texture_env_add", &GLExtensionState::hasTextureEnvAdd},
       {"GL_EXT_texture_filter_anisotropic", &GLExtensionState::hasAnisotropicFilter},
       {"WGL_EXT_swap_control", &GLExtensionState::hasSwapControl},
   };
   // The list against which every case is checked. hasBufferObjects is left out because it depends
   // on two extensions together and has its own test.
   const bool GLExtensionState::*allFlags[] = {
       &GLExtensionState::hasPalettedTexture,
       &GLExtensionState::hasCompiledVertexArray,
       &GLExtensionState::hasMultitexture,
       &GLExtensionState::hasBlendColor,
       &GLExtensionState::hasBlendMinmax,
       &GLExtensionState::hasFogCoord,
       &GLExtensionState::hasS3TC,
       &GLExtensionState::hasARBTextureCompression,
       &GLExtensionState::hasVertexArrayRange,
       &GLExtensionState::hasFXT1,
       &GLExtensionState::hasPackedPixels,
       &GLExtensionState::hasTextureEnvCombine,
       &GLExtensionState::hasEdgeClamp,
       &GLExtensionState::hasTextureEnvAdd,
       &GLExtensionState::hasAnisotropicFilter,
       &GLExtensionState::hasSwapControl,
   };
   for (const Case& c : cases)
   {
      // The name is put between two others, so it has to be found in the middle of the text, and
      // the neighbours must set no flag of their own.
      const std::string text = std::string("GL_ARB_other ") + c.extension + " GL_EXT_more";
      detect(text.c_str());
      // Comparing member pointers gives true for exactly one flag in the list. As nothing is shut
      // down between cases, this also shows that each detection clears the flag set by the one
      // before.
      for (auto flag : allFlags)
         EXPECT_EQ(gGLState.*flag, flag == c.flag) << c.extension;
   }
}

TEST_F(GLExtensionsScripted, BindsOnlyTheGroupsTheTextOffers)
{
   const std::string output = detect("GL_EXT_blend_minmax");
   EXPECT_TRUE(plxgl_glBlendEquationEXT.isBound());
   // The lookup would supply an address for each of these, so an unbound entry shows that
   // detection did not bind it because the text does not offer its extension.
   EXPECT_FALSE(plxgl_glBlendColorEXT.isBound());
   EXPECT_FALSE(plxgl_glActiveTextureARB.isBound());
   EXPECT_FALSE(plxgl_glVertexArrayRangeNV.isBound());
   EXPECT_FALSE(plxgl_wglAllocateMemoryNV.isBound());
   EXPECT_FALSE(plxwgl_wglSwapIntervalEXT.isBound());
   // The shader calls are bound whatever the text says.
   EXPECT_TRUE(plxgl_glCreateShader.isBound());
   EXPECT_TRUE(plxgl_glUniform4fv.isBound());
   // The driver would answer 4, but without multitexture the count stays at one unit.
   EXPECT_EQ(gGLState.maxTextureUnits, 1);
   // Calls of an extension that is not offered are skipped, not reported as missing.
   EXPECT_EQ(output.find("Missing"), std::string::npos);

   detect("GL_ARB_multitexture GL_NV_vertex_array_range WGL_EXT_swap_control");
   EXPECT_TRUE(plxgl_glMultiTexCoord2fvARB.isBound());
   EXPECT_TRUE(plxgl_wglFreeMemoryNV.isBound());
   EXPECT_TRUE(plxwgl_wglSwapIntervalEXT.isBound());
   EXPECT_TRUE(plxwgl_wglGetSwapIntervalEXT.isBound());
   // Swap control brings in its two interval calls only. This call belongs to the same WGL
   // extension table but has its own condition, so it keeps its stub.
   EXPECT_FALSE(plxwgl_wglGetExtensionsStringARB.isBound());
   EXPECT_EQ(gGLState.maxTextureUnits, 4);
}

TEST_F(GLExtensionsScripted, NoTextMeansNothingIsSupported)
{
   // Stale values are planted on purpose: detection has to reset the bucket and the flag, not
   // merely leave them alone.
   GLMetrics::bucket = 3;
   gGLState.hasFogCoord = true;
   const std::string output = detect(nullptr);
   EXPECT_FALSE(gGLState.hasFogCoord);
   EXPECT_FALSE(gGLState.hasMultitexture);
   EXPECT_EQ(gGLState.maxTextureUnits, 1);
   EXPECT_EQ(GLMetrics::bucket, 0);
   EXPECT_STREQ(Con::getVariable("$FogCoordSupported"), "0");
   // Position 0 means the output begins with this text. The second heading follows the first
   // directly, so the list of enabled extensions is empty.
   EXPECT_EQ(output.find("OpenGL Init: Enabled Extensions\nOpenGL Init: Disabled Extensions\n  ARB_multitexture\n"), 0u)
       << output;
}

TEST_F(GLExtensionsScripted, ReportListsSupportedThenUnsupportedAndPublishes)
{
   // The names are given in a different order from the report: the anisotropic filter stands
   // second here and fourth there. The report follows its own fixed order, not the driver's.
   const std::string output = detect("GL_ARB_multitexture GL_EXT_texture_filter_anisotropic GL_EXT_fog_coord "
                                     "GL_ARB_texture_compression WGL_EXT_swap_control");
   // The whole output is compared, so spacing, order and the closing blank line all count. Edge
   // clamping is not supported here and yet appears in neither list, because the report has no
   // line for it.
   const std::string expected = "OpenGL Init: Enabled Extensions\n"
                                "  ARB_multitexture (Max Texture Units: 4)\n"
                                "  EXT_fog_coord\n"
                                "  ARB_texture_compression\n"
                                "  EXT_texture_filter_anisotropic (Max anisotropy: 16)\n"
                                "  WGL_EXT_swap_control\n"
                                "OpenGL Init: Disabled Extensions\n"
                                "  EXT_blend_color\n"
                                "  EXT_blend_minmax\n"
                                "  EXT_paletted_texture\n"
                                "  EXT_compiled_vertex_array\n"
                                "  NV_vertex_array_range\n"
                                "  EXT_texture_env_combine\n"
                                "  EXT_packed_pixels\n"
                                "  EXT_texture_compression_s3tc\n"
                                "  3DFX_texture_compression_FXT1\n"
                                "  (ARB|EXT)_texture_env_add\n"
                                "\n";
   EXPECT_EQ(output, expected);
   EXPECT_FLOAT_EQ(gGLState.maxAnisotropy, 16.0f);
   EXPECT_STREQ(Con::getVariable("$FogCoordSupported"), "1");
   // The general compression extension is enough for this variable; the s3tc extension is absent
   // from the text.
   EXPECT_STREQ(Con::getVariable("$TextureCompressionSupported"), "1");
   EXPECT_STREQ(Con::getVariable("$AnisotropySupported"), "1");
   EXPECT_STREQ(Con::getVariable("$PalettedTextureSupported"), "0");
   EXPECT_STREQ(Con::getVariable("$SwapIntervalSupported"), "1");
}

TEST_F(GLExtensionsScripted, BufferObjectsNeedBothExtensionsAndEveryCallAndAreNeverReportedMissing)
{
   struct Case
   {
      const char* extensions;
      std::set<std::string> missing;
      bool expected;
   };
   // The last case offers both extensions but lacks one call. The flag must then stay off, so that
   // code testing it can rely on the complete set of calls.
   const Case cases[] = {
       {"GL_ARB_vertex_buffer_object GL_ARB_map_buffer_range", {}, true},
       {"GL_ARB_vertex_buffer_object", {}, false},
       {"GL_ARB_map_buffer_range", {}, false},
       {"GL_ARB_vertex_buffer_object GL_ARB_map_buffer_range", {"glMapBufferRange"}, false},
   };
   for (const Case& c : cases)
   {
      // Shutdown drops the calls bound by the previous case, and the fakes with them, so the fakes
      // have to be bound again before the next detection.
      GL_Shutdown();
      plxgl_glGetString.bind(&fakeGetString);
      plxgl_glGetIntegerv.bind(&fakeGetIntegerv);
      plxgl_glGetFloatv.bind(&fakeGetFloatv);
      plxwgl_GetProcAddress.bind(&fakeGetProcAddress);
      gMissingCalls = c.missing;
      // Read after the shutdown and just before detection, so the difference of one comes from the
      // set-up alone.
      const U32 serial = gGLState.contextSerial;
      const std::string output = detect(c.extensions);
      EXPECT_EQ(gGLState.hasBufferObjects, c.expected) << c.extensions;
      // A missing buffer call is no error: the feature is simply off, and the output stays silent
      // even in the last case.
      EXPECT_EQ(output.find("Missing"), std::string::npos) << output;
      EXPECT_EQ(gGLState.contextSerial, serial + 1) << "each set-up counts as a new context";
   }
   GL_Shutdown();
   EXPECT_FALSE(gGLState.hasBufferObjects);
}

TEST_F(GLExtensionsScripted, MissingCallsAreReportedAndKeepTheirStubs)
{
   // One call from each path: an extension the text offers, the shader calls, which are looked up
   // whatever the text says, and the WGL extensions, which have their own message.
   gMissingCalls = {"glUnlockArraysEXT", "glUseProgram", "wglGetSwapIntervalEXT"};
   const std::string output = detect("GL_EXT_compiled_vertex_array WGL_EXT_swap_control");
   EXPECT_NE(output.find(" Missing OpenGL extension 'glUnlockArraysEXT'\n"), std::string::npos) << output;
   EXPECT_NE(output.find(" Missing OpenGL extension 'glUseProgram'\n"), std::string::npos);
   EXPECT_NE(output.find("You are missing some OpenGL Extensions.  This is bad.\n"), std::string::npos);
   EXPECT_NE(output.find(" Missing WGLEXT function 'wglGetSwapIntervalEXT'\n"), std::string::npos);
   EXPECT_NE(output.find("You are missing some WGLEXT Functions.  That's possibly VERY bad.\n"), std::string::npos);
   // Calls are bound one by one, so a group may end up half bound: the lock call works while its
   // partner keeps the stub.
   EXPECT_TRUE(plxgl_glLockArraysEXT.isBound());
   EXPECT_FALSE(plxgl_glUnlockArraysEXT.isBound());
   EXPECT_FALSE(plxwgl_wglGetSwapIntervalEXT.isBound());
   // This flag follows the text alone. Unlike hasBufferObjects it stays on when a call is missing,
   // so callers may still meet a stub.
   EXPECT_TRUE(gGLState.hasSwapControl);
}

TEST_F(GLExtensionsScripted, ForcedPalettedTexturesFallBackTo16Bit)
{
   // Preferences are console globals that outlive a test, so both are set to known values first.
   // While the extension is offered they must stay as they are.
   Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
   detect("GL_EXT_paletted_texture");
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture"));

   detect("GL_ARB_multitexture");
   // Without the extension the request cannot be met, so it is switched off and the 16-bit
   // preference is switched on in its place.
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture"));
}

// The real driver: a hidden window and a context made through the WGL calls.
TEST(GLExtensionsDriver, FlagsMatchTheDriversExtensionText)
{
   GL_Shutdown();
   // No device context means there is no display. The test is then skipped before any library is
   // loaded.
   HDC dc = WinGL::createWindowDC(64, 64);
   if (!dc)
      GTEST_SKIP() << "no display";
   ASSERT_TRUE(GL_Init("opengl32", "glu32"));

   // A modest request that a common driver can meet. The chosen format may offer more, which is
   // why the depth is compared with "at least" further down.
   PIXELFORMATDESCRIPTOR request = {};
   request.nSize = sizeof(request);
   request.nVersion = 1;
   request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
   request.iPixelType = PFD_TYPE_RGBA;
   request.cColorBits = 16;
   request.cDepthBits = 16;
   request.cStencilBits = 8;
   const int format = wglChoosePixelFormat(dc, &request);
   // Format numbers start at 1, and 0 reports failure.
   ASSERT_GT(format, 0);
   PIXELFORMATDESCRIPTOR chosen = {};
   // The result is the highest format number available, not just a success flag, so anything from
   // 1 up is good.
   EXPECT_GE(wglDescribePixelFormat(dc, format, sizeof(chosen), &chosen), 1);
   // This bit marks a generic software format, so it must be clear for a format that comes from
   // the driver.
   EXPECT_EQ(chosen.dwFlags & PFD_GENERIC_FORMAT, 0u);
   EXPECT_GE(chosen.cDepthBits, 16);
   // The pixel format has to be set before the context is created, since a context takes its
   // format from the device context.
   ASSERT_TRUE(wglSetPixelFormat(dc, format, &chosen));
   EXPECT_EQ(wglGetPixelFormat(dc), format);

   HGLRC rc = dwglCreateContext(dc);
   ASSERT_NE(rc, nullptr);
   // Creating a context does not make it current. That is a separate step, and GL calls have no
   // effect until it is done.
   EXPECT_EQ(dwglGetCurrentContext(), nullptr);
   ASSERT_TRUE(dwglMakeCurrent(dc, rc));
   EXPECT_EQ(dwglGetCurrentContext(), rc);
   EXPECT_EQ(dwglGetCurrentDC(), dc);

   testing::internal::CaptureStdout();
   // Detection must wait until the context is current, because glGetString gives no extension text
   // without one.
   GL_EXT_Init();
   const std::string output = testing::internal::GetCapturedStdout();
   const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
   ASSERT_NE(text, nullptr);
   const std::string extensions = text;
   // This is a plain substring search, so a name also matches inside a longer one. That is why the
   // two names below written without their GL_ prefix are still found.
   const auto has = [&](const char* name) { return extensions.find(name) != std::string::npos; };

   EXPECT_EQ(gGLState.hasPalettedTexture, has("GL_EXT_paletted_texture"));
   EXPECT_EQ(gGLState.hasCompiledVertexArray, has("GL_EXT_compiled_vertex_array"));
   EXPECT_EQ(gGLState.hasMultitexture, has("GL_ARB_multitexture"));
   EXPECT_EQ(gGLState.hasBlendColor, has("GL_EXT_blend_color"));
   EXPECT_EQ(gGLState.hasBlendMinmax, has("GL_EXT_blend_minmax"));
   EXPECT_EQ(gGLState.hasFogCoord, has("GL_EXT_fog_coord"));
   EXPECT_EQ(gGLState.hasS3TC, has("GL_EXT_texture_compression_s3tc"));
   EXPECT_EQ(gGLState.hasARBTextureCompression, has("GL_ARB_texture_compression"));
   EXPECT_EQ(gGLState.hasVertexArrayRange, has("NV_vertex_array_range"));
   EXPECT_EQ(gGLState.hasFXT1, has("3DFX_texture_compression_FXT1"));
   EXPECT_EQ(gGLState.hasPackedPixels, has("GL_EXT_packed_pixels"));
   EXPECT_EQ(gGLState.hasTextureEnvCombine, has("GL_EXT_texture_env_combine"));
   EXPECT_EQ(gGLState.hasEdgeClamp, has("GL_EXT_texture_edge_clamp") || has("GL_SGIS_texture_edge_clamp"));
   EXPECT_EQ(gGLState.hasTextureEnvAdd, has("GL_ARB_texture_env_add") || has("GL_EXT_texture_env_add"));
   EXPECT_EQ(gGLState.hasAnisotropicFilter, has("GL_EXT_texture_filter_anisotropic"));
   // The swap extension is looked for in the GL extension text, the same place as the others, not
   // in a separate WGL list.
   EXPECT_EQ(gGLState.hasSwapControl, has("WGL_EXT_swap_control"));
   EXPECT_EQ(output.find("Missing"), std::string::npos) << output;

   // Mesa offers multitexturing with several units and the blend extensions.
   EXPECT_TRUE(gGLState.hasMultitexture);
   EXPECT_GT(gGLState.maxTextureUnits, 1);
   // The entry is bound exactly when the flag is on, so the comparison holds for drivers with and
   // without the extension.
   EXPECT_EQ(plxgl_glBlendColorEXT.isBound(), gGLState.hasBlendColor);
   if (gGLState.hasAnisotropicFilter)
   {
      EXPECT_GE(gGLState.maxAnisotropy, 1.0f);
   }

   // The bound extension and shader calls reach the driver.
   glActiveTextureARB(GL_TEXTURE1_ARB);
   // A new context starts with unit 0 active. Reading back unit 1 therefore proves that the call
   // went through to the driver; unit 0 is then selected again.
   GLint active = 0;
   glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
   EXPECT_EQ(active, GLint(GL_TEXTURE1_ARB));
   glActiveTextureARB(GL_TEXTURE0_ARB);
   const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
   EXPECT_NE(shader, 0u);
   // GL keeps an error until it is asked for, so this also covers the earlier calls made in this
   // context, detection included.
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   glClear(GL_COLOR_BUFFER_BIT);
   EXPECT_TRUE(wglSwapBuffers(dc));

   // The order of the clean-up matters: the context is released before it is deleted, and the
   // window goes after it. GL_Shutdown comes last because the context calls go through the table
   // and would be stubs after it.
   EXPECT_TRUE(dwglMakeCurrent(nullptr, nullptr));
   EXPECT_EQ(dwglGetCurrentContext(), nullptr);
   EXPECT_TRUE(dwglDeleteContext(rc));
   WinGL::destroyWindowDC(dc);
   GL_Shutdown();
}
