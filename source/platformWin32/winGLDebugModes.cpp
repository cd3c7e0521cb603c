// Outline and metrics modes: wrappers put into the call pointers of the draw
// and swap entry points.
#define PLX_GL_NO_RENAME
#include "platformWin32/winGLBinding.h"

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "platform/platform.h"

namespace GLMetrics
{
// Totals per bucket, which GLEnableMetrics exposes as script variables. Switching the mode on or
// off does not clear them.
S32 triCount[BucketCount] = {};
S32 primCount[BucketCount] = {};
// Index of the slot that draws are counted in. GL_EXT_Init sets it back to 0.
S32 bucket = 0;
} // namespace GLMetrics

namespace
{
// At most one of the two flags is true, because both modes replace the same two draw pointers and
// each one's wrappers would overwrite the other's.
bool gOutlineEnabled = false;
bool gMetricsEnabled = false;

/// Primitives the outline mode hands to the driver unchanged; polygons are drawn as their loop.
bool passesThrough(GLenum& mode)
{
   // The mode is passed by reference because the polygon case rewrites it for the caller. False
   // means the caller has to build the edges itself with drawOutline.
   switch (mode)
   {
   case GL_POINTS:
   case GL_LINES:
   case GL_LINE_LOOP:
   case GL_LINE_STRIP:
      return true;
   case GL_POLYGON:
      // A line loop visits the same vertices in the same order and closes the last edge, so the
      // draw can go ahead with its count and indices unchanged.
      mode = GL_LINE_LOOP;
      return true;
   default:
      return false;
   }
}

/// Draws the edges of `count` vertices of a filled primitive as line segments;
/// `vertex(i)` issues the i-th vertex.
template <class Vertex> void drawOutline(GLenum mode, GLsizei count, Vertex vertex)
{
   // GL_LINES pairs vertices as they arrive, so each edge has to issue exactly two. Shared
   // vertices are sent again for every edge they belong to.
   const auto segment = [&](GLsizei a, GLsizei b)
   {
      vertex(a);
      vertex(b);
   };
   if (mode == GL_TRIANGLES && count < 3)
      return;
   // Only vertex calls are allowed until glEnd, which limits what the callback may do.
   plxgl_glBegin.call(GL_LINES);
   switch (mode)
   {
   case GL_TRIANGLES:
      // Leftover vertices are ignored: with 7 vertices the loop runs for i = 0 and i = 3, and the
      // last vertex is dropped.
      for (GLsizei i = 0; i + 2 < count; i += 3)
      {
         segment(i, i + 1);
         segment(i + 1, i + 2);
         segment(i, i + 2);
      }
      break;
   case GL_TRIANGLE_STRIP:
      // Every shared edge is drawn once. Four vertices give 0-1, 0-2, 1-2, 1-3 and 2-3, the five
      // edges of two triangles; the test skips the edge that would run past the end.
      for (GLsizei i = 0; i < count - 1; i++)
      {
         segment(i, i + 1);
         if (i + 2 != count)
            segment(i, i + 2);
      }
      break;
   case GL_TRIANGLE_FAN:
      // Vertex 0 is the hub. Four vertices give the spokes 0-1, 0-2 and 0-3 and the rim edges 1-2
      // and 2-3.
      for (GLsizei i = 1; i < count; i++)
      {
         segment(0, i);
         if (i + 1 != count)
            segment(i, i + 1);
      }
      break;
   case GL_QUADS:
      for (GLsizei i = 0; i + 3 < count; i += 4)
      {
         segment(i, i + 1);
         segment(i + 1, i + 2);
         segment(i + 2, i + 3);
         segment(i, i + 3);
      }
      break;
   case GL_QUAD_STRIP:
      // After the first edge, each further pair of vertices adds two sides and a closing edge. Six
      // vertices take two steps, k = 2 and k = 4, and give seven edges; an odd last vertex is
      // ignored.
      if (count >= 4)
      {
         segment(0, 1);
         GLsizei k = 2;
         for (GLsizei step = 0; step < (count - 2) / 2; step++, k += 2)
         {
            segment(k - 2, k);
            segment(k - 1, k + 1);
            segment(k, k + 1);
         }
      }
      break;
   default:
      break;
   }
   plxgl_glEnd.call();
}

void APIENTRY outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   if (passesThrough(mode))
   {
      // The bound pointer is the driver's function. Going through call would enter this wrapper
      // again without end.
      plxgl_glDrawArrays.bound(mode, first, count);
      return;
   }
   // glArrayElement reads the enabled client arrays, so an outlined vertex keeps the colour and
   // other attributes of the original draw. With first = 10, vertex 2 is element 12.
   drawOutline(mode, count, [first](GLsizei i) { plxgl_glArrayElement.call(first + i); });
}

void APIENTRY outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   if (passesThrough(mode))
   {
      plxgl_glDrawElements.bound(mode, count, type, indices);
      return;
   }
   // Indices in a bound buffer are an offset into it: outline them from a copy.
   std::vector<U8> copied;
   // Stays 0 if the query is not available, and the indices are then taken as a pointer to client
   // memory.
   GLint elementBuffer = 0;
   if (plxgl_glGetIntegerv.isBound())
      plxgl_glGetIntegerv.call(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
   if (elementBuffer != 0)
   {
      const size_t size = type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
      // Without indices to read, or a way to read them back, the primitive is not drawn at all.
      if (count <= 0 || !plxgl_glGetBufferSubData.isBound())
         return;
      // Six GL_UNSIGNED_SHORT indices need 12 bytes. The vector is declared outside this block
      // because the indices point into it until drawOutline has finished.
      copied.resize(size_t(count) * size);
      plxgl_glGetBufferSubData.call(GL_ELEMENT_ARRAY_BUFFER, GLintptr(reinterpret_cast<uintptr_t>(indices)),
                                    GLsizeiptr(copied.size()), copied.data());
      indices = copied.data();
   }
   // This test has to follow the copy: with a buffer bound, a null pointer is the valid offset 0
   // and has been replaced by now.
   if (!indices)
      return;
   drawOutline(mode, count,
               [type, indices](GLsizei i)
               {
                  // The index width depends on the type given to the draw call. An unknown type
                  // issues no vertex, which leaves an empty glBegin and glEnd pair.
                  GLint index = 0;
                  if (type == GL_UNSIGNED_BYTE)
                     index = static_cast<const GLubyte*>(indices)[i];
                  else if (type == GL_UNSIGNED_SHORT)
                     index = static_cast<const GLushort*>(indices)[i];
                  else if (type == GL_UNSIGNED_INT)
                     index = GLint(static_cast<const GLuint*>(indices)[i]);
                  else
                     return;
                  plxgl_glArrayElement.call(index);
               });
}

BOOL outlineSwapBuffers(HDC dc)
{
   // The finished frame is shown first and the buffer for the next one cleared after it. Outlines
   // cover only the pixels along edges, so older lines would otherwise show through.
   BOOL swapped = plxwgl_wglSwapBuffers.bound(dc);
   plxgl_glClear.call(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   return swapped;
}

void countPrimitive(GLenum mode, GLsizei count)
{
   const S32 bucket = GLMetrics::bucket;
   // An index outside the array switches counting off for this draw; the wrappers still pass it to
   // the driver.
   if (bucket < 0 || bucket >= GLMetrics::BucketCount)
      return;
   // Counts draw calls of any mode. Triangles are added for three modes only: a list of 7 vertices
   // adds 2, a strip or fan of 6 adds 4, and quads add none.
   GLMetrics::primCount[bucket]++;
   if (mode == GL_TRIANGLES)
      GLMetrics::triCount[bucket] += count / 3;
   else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
      GLMetrics::triCount[bucket] += count - 2;
}

void APIENTRY metricsDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   countPrimitive(mode, count);
   plxgl_glDrawArrays.bound(mode, first, count);
}

void APIENTRY metricsDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   countPrimitive(mode, count);
   plxgl_glDrawElements.bound(mode, count, type, indices);
}
} // namespace

void GL_EnableOutline(bool on)
{
   // A refused request is silent, so a caller that needs to know has to ask GL_IsOutlineEnabled.
   // Switching off is not blocked by the other mode.
   if (on == gOutlineEnabled || (on && gMetricsEnabled))
      return;
   gOutlineEnabled = on;
   if (on)
   {
      // Only call is replaced. The driver's function stays in bound, where the wrappers reach it
      // and switching off finds it again.
      plxgl_glDrawElements.call = &outlineDrawElements;
      plxgl_glDrawArrays.call = &outlineDrawArrays;
      plxwgl_wglSwapBuffers.call = &outlineSwapBuffers;
   }
   else
   {
      plxgl_glDrawElements.call = plxgl_glDrawElements.bound;
      plxgl_glDrawArrays.call = plxgl_glDrawArrays.bound;
      plxwgl_wglSwapBuffers.call = plxwgl_wglSwapBuffers.bound;
   }
}

void GL_EnableMetrics(bool on)
{
   if (on == gMetricsEnabled || (on && gOutlineEnabled))
      return;
   gMetricsEnabled = on;
   if (on)
   {
      plxgl_glDrawElements.call = &metricsDrawElements;
      plxgl_glDrawArrays.call = &metricsDrawArrays;
   }
   else
   {
      plxgl_glDrawElements.call = plxgl_glDrawElements.bound;
      plxgl_glDrawArrays.call = plxgl_glDrawArrays.bound;
   }
}

bool GL_IsOutlineEnabled() { return gOutlineEnabled; }
bool GL_IsMetricsEnabled() { return gMetricsEnabled; }

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(GLEnableOutline, void, 2, 2, "(bool on) Draws filled primitives as their edges.")
{
   GL_EnableOutline(platformAtob(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2, "(bool on) Counts primitives and triangles per bucket.")
{
   // The counters are bound on every call: the console may have been restarted
   // since the last one, and binding again to the same storage is harmless.
   static const char* const triNames[GLMetrics::BucketCount] = {"OpenGL::triCount0", "OpenGL::triCount1",
                                                                "OpenGL::triCount2", "OpenGL::triCount3"};
   // One name for each bucket. A larger BucketCount would leave null names at the end, so both
   // lists have to grow with it.
   static const char* const primNames[GLMetrics::BucketCount] = {"OpenGL::primCount0", "OpenGL::primCount1",
                                                                 "OpenGL::primCount2", "OpenGL::primCount3"};
   for (S32 i = 0; i < GLMetrics::BucketCount; i++)
   {
      Con::addVariable(triNames[i], TypeS32, &GLMetrics::triCount[i]);
      Con::addVariable(primNames[i], TypeS32, &GLMetrics::primCount[i]);
   }
   GL_EnableMetrics(platformAtob(argv[1]));
}
