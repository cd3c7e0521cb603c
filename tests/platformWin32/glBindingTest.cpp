// Loading and binding of the GL tables: stubs before and after binding, the
// libraries of this system, and the context-call prefix of the wrapper library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "harness/testEnvironment.h"
#include "platformWin32/winGLBinding.h"

namespace
{
std::string captured(void (*action)())
{
   testing::internal::CaptureStdout();
   action();
   return testing::internal::GetCapturedStdout();
}

class GLBinding : public testing::Test
{
 protected:
   void SetUp() override { GL_Shutdown(); }
   void TearDown() override { GL_Shutdown(); }
};

#define PLX_EXPECT_STUB(n) EXPECT_FALSE(plxgl_##n.isBound()) << #n;
// Forwarding would expand the names through the engine's GL macros: each form is spelled out.
#define PLX_EXPECT_STUB_TYPED(n, r, a) EXPECT_FALSE(plxgl_##n.isBound()) << #n;
#define PLX_EXPECT_STUB_EXT(bit, n, t) EXPECT_FALSE(plxgl_##n.isBound()) << #n;
#define PLX_EXPECT_STUB_SHADER(n, t) EXPECT_FALSE(plxgl_##n.isBound()) << #n;
#define PLX_EXPECT_WGL_STUB(n, r, a) EXPECT_FALSE(plxwgl_##n.isBound()) << #n;
#define PLX_EXPECT_WGL_EXT_STUB(bit, n, r, a) EXPECT_FALSE(plxwgl_##n.isBound()) << #n;

void expectEveryEntryIsStub(){
    PLX_GL_CORE_FUNCTIONS(PLX_EXPECT_STUB) PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_EXPECT_STUB_TYPED)
        PLX_GL_EXTENSION_FUNCTIONS(PLX_EXPECT_STUB_EXT) PLX_GL_SHADER_FUNCTIONS(PLX_EXPECT_STUB_SHADER)
            PLX_GL_BUFFER_FUNCTIONS(PLX_EXPECT_STUB_SHADER) PLX_GL_GLU_FUNCTIONS(PLX_EXPECT_STUB)
                PLX_WGL_CONTEXT_FUNCTIONS(PLX_EXPECT_WGL_STUB) PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_EXPECT_WGL_STUB)
                    PLX_WGL_EXTENSION_FUNCTIONS(PLX_EXPECT_WGL_EXT_STUB)}

/// The file the dynamic loader opened for the system GL library.
std::string systemGLPath()
{
   void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
   if (!library)
      return "";
   Dl_info info = {};
   std::string path;
   if (dladdr(dlsym(library, "glGetString"), &info) && info.dli_fname)
      path = info.dli_fname;
   dlclose(library);
   return path;
}
} // namespace

TEST_F(GLBinding, UnboundEntryPointsPrintTheirGroupLineOnceAndReturnZero)
{
   struct Case
   {
      void (*call)();
      const char* line;
   };
   static HDC dc = nullptr;
   const Case cases[] = {
       {[] { glBegin(GL_QUADS); }, "Could not load this GL function: glBegin\n"},
       {[] { EXPECT_EQ(glGetString(GL_VENDOR), nullptr); }, "Could not load this GL function: glGetString\n"},
       {[] { EXPECT_EQ(glGenLists(3), 0u); }, "Could not load this GL function: glGenLists\n"},
       {[] { EXPECT_EQ(glAvailableVertexBufferEXT(), GL_FALSE); },
        "Could not load this GL function: glAvailableVertexBufferEXT\n"},
       {[] { glActiveTextureARB(GL_TEXTURE0); }, "Could not load this GL function: glActiveTextureARB\n"},
       {[] { EXPECT_EQ(glCreateShader(GL_VERTEX_SHADER), 0u); }, "Could not load this GL function: glCreateShader\n"},
       {[] { gluOrtho2D(0, 1, 0, 1); }, "Could not load this GL function: gluOrtho2D\n"},
       {[] { EXPECT_EQ(dwglMakeCurrent(dc, nullptr), 0); }, "Could not load this WGLD3D function: wglMakeCurrent\n"},
       {[] { EXPECT_EQ(dwglGetProcAddress("glBegin"), nullptr); },
        "Could not load this WGLD3D function: wglGetProcAddress\n"},
       {[] { EXPECT_EQ(wglSwapBuffers(dc), 0); }, "Could not load this WGL function: wglSwapBuffers\n"},
       {[] { EXPECT_EQ(wglSwapIntervalEXT(1), 0); }, "Could not load this WGLEXT function: wglSwapIntervalEXT\n"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(captured(c.call), c.line);
}

TEST_F(GLBinding, SystemLibrariesBindEveryCallWithoutComplaint)
{
   bool ok = false;
   testing::internal::CaptureStdout();
   ok = GL_Init("opengl32", "glu32");
   const std::string output = testing::internal::GetCapturedStdout();
   ASSERT_TRUE(ok);
   EXPECT_TRUE(GL_IsLoaded());
   // The engine's own vertex-buffer calls are absent here and are not reported.
   EXPECT_EQ(output, "");
   EXPECT_FALSE(plxgl_glAvailableVertexBufferEXT.isBound());

#define PLX_EXPECT_BOUND(n) EXPECT_TRUE(plxgl_##n.isBound() && plxgl_##n.call == plxgl_##n.bound) << #n;
#define PLX_EXPECT_WGL_BOUND(n, r, a) EXPECT_TRUE(plxwgl_##n.isBound()) << #n;
   PLX_GL_CORE_FUNCTIONS(PLX_EXPECT_BOUND)
   PLX_GL_GLU_FUNCTIONS(PLX_EXPECT_BOUND)
   PLX_WGL_CONTEXT_FUNCTIONS(PLX_EXPECT_WGL_BOUND)
   PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_EXPECT_WGL_BOUND)
   // Extensions wait for a context.
   EXPECT_FALSE(plxgl_glActiveTextureARB.isBound());

   // A second call with both libraries loaded changes nothing.
   EXPECT_EQ(captured([] { EXPECT_TRUE(GL_Init("no such library", "none either")); }), "");

   gGLState.hasSwapControl = true;
   GL_Shutdown();
   EXPECT_FALSE(GL_IsLoaded());
   EXPECT_FALSE(gGLState.hasSwapControl);
   expectEveryEntryIsStub();
   EXPECT_EQ(captured([] { glEnd(); }), "Could not load this GL function: glEnd\n");
}

TEST_F(GLBinding, MissingLibraryFailsAndLeavesTheStubs)
{
   EXPECT_FALSE(GL_Init("libNoSuchGL.so.1", "glu32"));
   EXPECT_FALSE(GL_IsLoaded());
   expectEveryEntryIsStub();

   // The GL library stays loaded when the GLU library fails; a later call loads the rest.
   EXPECT_FALSE(GL_Init("opengl32", "libNoSuchGLU.so.1"));
   EXPECT_FALSE(GL_IsLoaded());
   expectEveryEntryIsStub();
   EXPECT_TRUE(GL_Init("opengl32", "glu32"));
   EXPECT_TRUE(plxgl_glBegin.isBound());
}

TEST_F(GLBinding, WrapperLibraryNamesItsContextCallsWithItsOwnPrefix)
{
   // The system GL library under a wrapper's name: its context calls are looked
   // up as "wd3d..." and are missing, the pixel-format calls keep their names.
   const std::string glPath = systemGLPath();
   ASSERT_FALSE(glPath.empty());
   const std::string link = plxtest::makeScratchDir("gld3d") + "/opengl2d3d.so";
   ASSERT_EQ(symlink(glPath.c_str(), link.c_str()), 0);

   testing::internal::CaptureStdout();
   const bool ok = GL_Init(link.c_str(), "glu32");
   const std::string output = testing::internal::GetCapturedStdout();
   EXPECT_TRUE(ok);
   EXPECT_NE(output.find(" Missing WGL function 'wd3dMakeCurrent'\n"), std::string::npos) << output;
   EXPECT_NE(output.find(" Missing WGL function 'wd3dCreateContext'\n"), std::string::npos);
   EXPECT_NE(output.find("You are missing some WGL Functions.  That's REALLY bad.\n"), std::string::npos);
   EXPECT_EQ(output.find("wglSwapBuffers"), std::string::npos);
   EXPECT_EQ(output.find("Missing OpenGL function"), std::string::npos);
   EXPECT_FALSE(plxwgl_MakeCurrent.isBound());
   EXPECT_TRUE(plxwgl_wglSwapBuffers.isBound());
   EXPECT_EQ(captured([] { dwglMakeCurrent(nullptr, nullptr); }),
             "Could not load this WGLD3D function: wglMakeCurrent\n");
}

TEST_F(GLBinding, LibraryWithoutGLCallsReportsEachMissingOne)
{
   // A library that is no GL library at all in the place of the GL library.
   testing::internal::CaptureStdout();
   const bool ok = GL_Init("libz.so.1", "glu32");
   const std::string output = testing::internal::GetCapturedStdout();
   EXPECT_TRUE(ok);
   EXPECT_NE(output.find(" Missing OpenGL function 'glAccum'\n"), std::string::npos);
   EXPECT_NE(output.find(" Missing OpenGL function 'glViewport'\n"), std::string::npos);
   EXPECT_NE(output.find("You are missing some OpenGL functions.  That's bad.\n"), std::string::npos);
   EXPECT_NE(output.find(" Missing WGL function 'wglMakeCurrent'\n"), std::string::npos);
   EXPECT_EQ(output.find("Missing GLU function"), std::string::npos);
   EXPECT_EQ(output.find("VertexBuffer"), std::string::npos);
   EXPECT_FALSE(plxgl_glViewport.isBound());
   EXPECT_TRUE(plxgl_gluOrtho2D.isBound());
}
