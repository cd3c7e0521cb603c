// Outline and metrics modes, observed through recording entry points put into
// the GL table in place of a driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platformWin32/winGLBinding.h"

namespace
{
// What the fake entry points saw. It is global because GL entry points are plain functions with no
// room for a context argument; tests assign {} to it to start a fresh recording.
struct Recorded
{
   std::vector<GLint> vertices; ///< glArrayElement arguments between glBegin(GL_LINES) and glEnd
   int begins = 0;
   int ends = 0;
   std::vector<GLenum> passedModes; ///< modes that reached the bound draw calls
   GLbitfield cleared = 0;
};
Recorded gRecorded;

// The outline must be drawn as GL_LINES, where each two vertices form a separate segment. That is
// why the recorded vertices can be read as pairs.
void APIENTRY recordBegin(GLenum mode)
{
   EXPECT_EQ(mode, GLenum(GL_LINES));
   gRecorded.begins++;
}
void APIENTRY recordEnd() { gRecorded.ends++; }
void APIENTRY recordArrayElement(GLint i) { gRecorded.vertices.push_back(i); }
// Only the mode is kept, which is enough to tell whether a draw was passed on unchanged, passed on
// with another mode or replaced by lines.
void APIENTRY recordDrawArrays(GLenum mode, GLint, GLsizei) { gRecorded.passedModes.push_back(mode); }
void APIENTRY recordDrawElements(GLenum mode, GLsizei, GLenum, const GLvoid*) { gRecorded.passedModes.push_back(mode); }
// A later clear overwrites the mask, so the field shows the last clear and not a sum.
void APIENTRY recordClear(GLbitfield mask) { gRecorded.cleared = mask; }
// An element buffer (name 5) holding the indices 40 to 49.
void APIENTRY answerElementBuffer(GLenum name, GLint* value)
{
   // Any other query leaves the value as the caller set it.
   if (name == GL_ELEMENT_ARRAY_BUFFER_BINDING)
      *value = 5;
}
void APIENTRY readElementBuffer(GLenum target, GLintptr offset, GLsizeiptr size, void* data)
{
   static const GLushort held[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
   ASSERT_EQ(target, GLenum(GL_ELEMENT_ARRAY_BUFFER));
   // The ten indices take 20 bytes. A read of 6 bytes from offset 6 ends at 12 and passes; a read
   // past the end leaves the function here, before the copy.
   ASSERT_LE(size_t(offset + size), sizeof(held));
   std::memcpy(data, reinterpret_cast<const char*>(held) + offset, size_t(size));
}
BOOL fakeSwap(HDC) { return 1; }

// Starts each test with both modes off and recorders in the table, and leaves stubs behind. Modes
// and table are process-wide, so without this a mode left on would reach the next test.
class GLDebugModes : public testing::Test
{
 protected:
   void SetUp() override
   {
      GL_EnableOutline(false);
      GL_EnableMetrics(false);
      GL_Shutdown();
      gRecorded = {};
      // Binding has to follow GL_Shutdown, which puts the stubs back and would drop the recorders.
      plxgl_glBegin.bind(&recordBegin);
      plxgl_glEnd.bind(&recordEnd);
      plxgl_glArrayElement.bind(&recordArrayElement);
      plxgl_glDrawArrays.bind(&recordDrawArrays);
      plxgl_glDrawElements.bind(&recordDrawElements);
      plxgl_glClear.bind(&recordClear);
      plxwgl_wglSwapBuffers.bind(&fakeSwap);
   }
   void TearDown() override
   {
      GL_EnableOutline(false);
      GL_EnableMetrics(false);
      GL_Shutdown();
   }
};
} // namespace

TEST_F(GLDebugModes, OutlineDrawsTheEdgesOfFilledPrimitives)
{
   struct Case
   {
      GLenum mode;
      GLsizei count;
      std::vector<GLint> segments; ///< vertex pairs, relative to the first vertex
      int groups;                  ///< line groups opened and closed
   };
   // Shared edges are drawn once. In the strip of four, 0-1 opens the outline, vertex 2 adds 0-2
   // and 1-2, and vertex 3 adds 1-3 and 2-3: five segments, ten entries. A fan joins each new
   // vertex to its predecessor and to vertex 0. Too few vertices for a triangle open no line group
   // at all, while a quad strip of three opens and closes an empty one.
   const Case cases[] = {
       {GL_TRIANGLE_STRIP, 4, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}, 1},
       {GL_TRIANGLES, 6, {0, 1, 1, 2, 0, 2, 3, 4, 4, 5, 3, 5}, 1},
       {GL_TRIANGLES, 2, {}, 0},
       {GL_TRIANGLE_FAN, 4, {0, 1, 1, 2, 0, 2, 2, 3, 0, 3}, 1},
       {GL_QUADS, 4, {0, 1, 1, 2, 2, 3, 0, 3}, 1},
       {GL_QUAD_STRIP, 6, {0, 1, 0, 2, 1, 3, 2, 3, 2, 4, 3, 5, 4, 5}, 1},
       {GL_QUAD_STRIP, 3, {}, 1},
   };
   GL_EnableOutline(true);
   ASSERT_TRUE(GL_IsOutlineEnabled());
   for (const Case& c : cases)
   {
      // Arrays from vertex 10, and the same draw through unsigned-short indices.
      gRecorded = {};
      // Starting at 10 shows that the first argument is added to each vertex: segment 0-1 must
      // arrive as 10-11.
      glDrawArrays(c.mode, 10, c.count);
      std::vector<GLint> expected;
      for (GLint v : c.segments)
         expected.push_back(10 + v);
      EXPECT_EQ(gRecorded.vertices, expected) << "mode " << c.mode << " count " << c.count;
      EXPECT_EQ(gRecorded.begins, c.groups);
      EXPECT_EQ(gRecorded.ends, c.groups);
      // A filled primitive is replaced by its lines, so the bound draw call must not run as well.
      EXPECT_TRUE(gRecorded.passedModes.empty());

      gRecorded = {};
      // Values far from their positions show that the index contents, not the loop counter, reach
      // glArrayElement. Six entries cover the largest count in the table.
      const GLushort indices[] = {100, 101, 102, 103, 104, 105};
      glDrawElements(c.mode, c.count, GL_UNSIGNED_SHORT, indices);
      expected.clear();
      for (GLint v : c.segments)
         expected.push_back(100 + v);
      EXPECT_EQ(gRecorded.vertices, expected) << "mode " << c.mode << " count " << c.count;
   }

   // Element indices are read at the width of their type.
   gRecorded = {};
   const GLubyte bytes[] = {7, 8, 9};
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, bytes);
   EXPECT_EQ(gRecorded.vertices, (std::vector<GLint>{7, 8, 8, 9, 7, 9}));
   gRecorded = {};
   // These values need more than 16 bits: read as unsigned short, 70000 would arrive as 4464.
   const GLuint words[] = {70000, 70001, 70002};
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, words);
   EXPECT_EQ(gRecorded.vertices, (std::vector<GLint>{70000, 70001, 70001, 70002, 70000, 70002}));
}

TEST_F(GLDebugModes, OutlineReadsIndicesFromABoundElementBuffer)
{
   // The index pointer is then an offset into the buffer, not an address.
   plxgl_glGetIntegerv.bind(&answerElementBuffer);
   // Both fakes are needed: the first reports that a buffer is bound, the second supplies its
   // contents. The other tests bind neither, and their index pointers are read as memory.
   plxgl_glGetBufferSubData.bind(&readElementBuffer);
   GL_EnableOutline(true);
   // Three shorts make a byte offset of 6, so reading starts at the fourth index and yields 43, 44
   // and 45.
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, reinterpret_cast<const GLvoid*>(uintptr_t(3 * sizeof(GLushort))));
   EXPECT_EQ(gRecorded.vertices, (std::vector<GLint>{43, 44, 44, 45, 43, 45}));
}

TEST_F(GLDebugModes, OutlinePassesLinesAndPointsAndDrawsPolygonsAsLoops)
{
   GL_EnableOutline(true);
   const GLubyte indices[] = {0, 1, 2, 3};
   for (GLenum mode : {GLenum(GL_POINTS), GLenum(GL_LINES), GLenum(GL_LINE_LOOP), GLenum(GL_LINE_STRIP)})
   {
      gRecorded = {};
      glDrawArrays(mode, 0, 4);
      glDrawElements(mode, 4, GL_UNSIGNED_BYTE, indices);
      // One entry comes from each of the two draws, both with the mode unchanged.
      EXPECT_EQ(gRecorded.passedModes, (std::vector<GLenum>{mode, mode}));
      EXPECT_EQ(gRecorded.begins, 0);
   }
   gRecorded = {};
   glDrawArrays(GL_POLYGON, 0, 4);
   EXPECT_EQ(gRecorded.passedModes, (std::vector<GLenum>{GL_LINE_LOOP}));
}

TEST_F(GLDebugModes, OutlineSwapClearsTheFrameAndOffRestoresTheBoundCalls)
{
   GL_EnableOutline(true);
   EXPECT_TRUE(wglSwapBuffers(nullptr));
   // The clear is made by the swap wrapper, since the test itself never calls glClear. The
   // recording does not show whether it comes before or after the swap.
   EXPECT_EQ(gRecorded.cleared, GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

   GL_EnableOutline(false);
   EXPECT_FALSE(GL_IsOutlineEnabled());
   // call is the pointer that the GL names go through and bound is the driver's own. A mode
   // redirects call only, so switching off means making the two equal again.
   EXPECT_EQ(plxgl_glDrawArrays.call, plxgl_glDrawArrays.bound);
   EXPECT_EQ(plxgl_glDrawElements.call, plxgl_glDrawElements.bound);
   EXPECT_EQ(plxwgl_wglSwapBuffers.call, plxwgl_wglSwapBuffers.bound);
   gRecorded = {};
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(gRecorded.passedModes, (std::vector<GLenum>{GL_TRIANGLES}));
}

TEST_F(GLDebugModes, EachModeRefusesToStartWhileTheOtherIsOn)
{
   // The mode that is already on wins. Both would redirect the same draw calls, so each order is
   // tried.
   GL_EnableMetrics(true);
   GL_EnableOutline(true);
   EXPECT_FALSE(GL_IsOutlineEnabled());
   EXPECT_TRUE(GL_IsMetricsEnabled());
   GL_EnableMetrics(false);

   GL_EnableOutline(true);
   GL_EnableMetrics(true);
   EXPECT_FALSE(GL_IsMetricsEnabled());
   EXPECT_TRUE(GL_IsOutlineEnabled());
   // The outline wrappers stay in place.
   gRecorded = {};
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(gRecorded.begins, 1);
   GL_EnableOutline(false);
   GL_EnableMetrics(true);
   EXPECT_TRUE(GL_IsMetricsEnabled());
}

TEST_F(GLDebugModes, MetricsCountPrimitivesAndTrianglesInTheCurrentBucket)
{
   // The counters are global and switching a mode does not clear them, so they are zeroed by hand
   // before counting.
   for (S32 i = 0; i < GLMetrics::BucketCount; i++)
      GLMetrics::triCount[i] = GLMetrics::primCount[i] = 0;
   GLMetrics::bucket = 2;
   GL_EnableMetrics(true);
   const GLushort indices[8] = {};
   glDrawArrays(GL_TRIANGLES, 0, 7);                                 // 2 triangles
   glDrawElements(GL_TRIANGLE_STRIP, 5, GL_UNSIGNED_SHORT, indices); // 3
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);                              // 2
   glDrawArrays(GL_QUADS, 0, 8);                                     // none counted
   // All four draws count as primitives, the quads included, but quads add no triangles. Seven
   // vertices make two whole triangles and the seventh is dropped, a strip of five makes 5 - 2 = 3
   // and a fan of four makes 2, so the sum is 7.
   EXPECT_EQ(GLMetrics::primCount[2], 4);
   EXPECT_EQ(GLMetrics::triCount[2], 7);
   EXPECT_EQ(GLMetrics::primCount[0], 0);
   // Every call still reaches the driver.
   EXPECT_EQ(gRecorded.passedModes.size(), 4u);

   GLMetrics::bucket = 0;
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(GLMetrics::triCount[0], 1);

   // Switching off does not reset the counters.
   GL_EnableMetrics(false);
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(GLMetrics::triCount[0], 1);
   EXPECT_EQ(GLMetrics::triCount[2], 7);

   // A bucket index out of range counts nothing rather than writing past the counters.
   GL_EnableMetrics(true);
   GLMetrics::bucket = 4;
   glDrawArrays(GL_TRIANGLES, 0, 3);
   GLMetrics::bucket = -1;
   glDrawArrays(GL_TRIANGLES, 0, 3);
   // The sum is still the 7 from bucket 2 and the 1 from bucket 0; the two draws with a bad index
   // added nothing.
   EXPECT_EQ(GLMetrics::triCount[0] + GLMetrics::triCount[1] + GLMetrics::triCount[2] + GLMetrics::triCount[3], 8);
   GLMetrics::bucket = 0;
}

TEST_F(GLDebugModes, ScriptSwitchesTheModesAndReadsTheCounters)
{
   // The string table and the console live as long as the process and may already have been
   // started by another test, so each is created only when absent.
   if (!_StringTable)
      StringTable::create();
   if (!Con::isActive())
      Con::init();
   for (S32 i = 0; i < GLMetrics::BucketCount; i++)
      GLMetrics::triCount[i] = GLMetrics::primCount[i] = 0;
   GLMetrics::bucket = 1;

   Con::evaluate("GLEnableMetrics(true);");
   EXPECT_TRUE(GL_IsMetricsEnabled());
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
   // A strip of six vertices is 6 - 2 = 4 triangles in one primitive. It lands in bucket 1, and
   // bucket 0 stays at zero.
   EXPECT_STREQ(Con::evaluate("return $OpenGL::triCount1 SPC $OpenGL::primCount1 SPC $OpenGL::primCount0;"), "4 1 0");
   // Outline is refused while metrics is on, from script as well.
   Con::evaluate("GLEnableOutline(1);");
   EXPECT_FALSE(GL_IsOutlineEnabled());
   // The order of the two statements matters: outline would be refused if metrics were still on.
   Con::evaluate("GLEnableMetrics(false); GLEnableOutline(true);");
   EXPECT_FALSE(GL_IsMetricsEnabled());
   EXPECT_TRUE(GL_IsOutlineEnabled());
   Con::evaluate("GLEnableOutline(0);");
   EXPECT_FALSE(GL_IsOutlineEnabled());
   GLMetrics::bucket = 0;
}
