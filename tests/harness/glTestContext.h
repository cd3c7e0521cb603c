#pragma once
// A hidden window with a current GL context made through the WGL calls, for
// tests that need a real driver. Opening reports "no display" apart from
// failures, so fixtures can skip rather than fail on a machine without one.
#include <gtest/gtest.h>
#include <string>

#include "platform/platformGL.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"

namespace plxtest
{
class GLTestContext
{
 public:
   HDC dc = nullptr;
   HGLRC rc = nullptr;

   /// Empty when the context is current; "no display" when there is none; else what failed.
   std::string open(S32 width, S32 height)
   {
      GL_Shutdown();
      dc = WinGL::createWindowDC(width, height);
      if (!dc)
         return "no display";
      if (!GL_Init("opengl32", "glu32"))
         return "GL_Init failed";
      PIXELFORMATDESCRIPTOR request = {};
      request.nSize = sizeof(request);
      request.nVersion = 1;
      request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
      request.iPixelType = PFD_TYPE_RGBA;
      request.cColorBits = 24;
      const int format = wglChoosePixelFormat(dc, &request);
      if (format <= 0)
         return "no pixel format";
      PIXELFORMATDESCRIPTOR chosen = {};
      wglDescribePixelFormat(dc, format, sizeof(chosen), &chosen);
      if (!wglSetPixelFormat(dc, format, &chosen))
         return "pixel format not set";
      rc = dwglCreateContext(dc);
      if (!rc)
         return "no rendering context";
      if (!dwglMakeCurrent(dc, rc))
         return "context not made current";
      // The extension report is console noise for a test.
      testing::internal::CaptureStdout();
      GL_EXT_Init();
      testing::internal::GetCapturedStdout();
      return {};
   }

   void close()
   {
      if (!dc)
         return;
      dwglMakeCurrent(nullptr, nullptr);
      if (rc)
         dwglDeleteContext(rc);
      rc = nullptr;
      WinGL::destroyWindowDC(dc);
      dc = nullptr;
      GL_Shutdown();
   }
};
} // namespace plxtest

/// In a fixture's SetUp: opens the context, skipping the test without a display.
#define PLX_OPEN_GL_CONTEXT(context, width, height)                                                                   \
   do                                                                                                                  \
   {                                                                                                                   \
      const std::string glError = (context).open(width, height);                                                      \
      if (glError == "no display")                                                                                    \
         GTEST_SKIP() << glError;                                                                                      \
      ASSERT_EQ(glError, "");                                                                                          \
   } while (0)
