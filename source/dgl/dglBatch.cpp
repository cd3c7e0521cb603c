#include "dgl/dglBatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dgl/dglGuard.h"
#include "dgl/glBufferObject.h"
#include "platform/platformGL.h"
#include "platformWin32/winGLBinding.h"

#ifndef GL_CURRENT_PROGRAM
#define GL_CURRENT_PROGRAM 0x8B8D
#endif

namespace dgl::batch
{
namespace
{
GLboolean(APIENTRY* gIsProgram)(GLuint) = nullptr;

GLuint compileShader(GLenum kind, const char* source)
{
   const GLuint shader = glCreateShader(kind);
   glShaderSource(shader, 1, &source, nullptr);
   glCompileShader(shader);
   GLint ok = GL_FALSE;
   glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
   if (ok != GL_TRUE)
   {
      glDeleteShader(shader);
      return 0;
   }
   return shader;
}
} // namespace

U32 linkProgram(const char* vertexSource, const char* fragmentSource)
{
   if (!gIsProgram)
      gIsProgram = reinterpret_cast<GLboolean(APIENTRY*)(GLuint)>(dwglGetProcAddress("glIsProgram"));
   const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
   const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
   GLuint program = 0;
   if (vs && fs && gIsProgram)
   {
      program = glCreateProgram();
      glAttachShader(program, vs);
      glAttachShader(program, fs);
      glLinkProgram(program);
      GLint ok = GL_FALSE;
      glGetProgramiv(program, GL_LINK_STATUS, &ok);
      if (ok != GL_TRUE)
      {
         glDeleteProgram(program);
         program = 0;
      }
   }
   if (vs)
      glDeleteShader(vs);
   if (fs)
      glDeleteShader(fs);
   return program;
}

bool isAlphaOnly(U32 texture)
{
   if (texture == 0)
      return false;
   GLint format = 0;
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
   switch (format)
   {
   case GL_ALPHA:
   case GL_ALPHA4:
   case GL_ALPHA8:
   case GL_ALPHA12:
   case GL_ALPHA16:
      return true;
   default:
      return false;
   }
}

namespace
{
// One corner as the vertex, colour and texture-coordinate arrays read it. The
// third texture coordinate is 1 for textured quads and 0 for plain ones, so
// both kinds share a draw under the batch program; fixed-function texturing
// of 2D textures ignores it.
struct Vertex
{
   F32 x, y;
   F32 s, t, textured;
   U8 colour[4];
};
static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, s) == 8 && offsetof(Vertex, colour) == 20);

// Consecutive quads of one look.
struct Run
{
   U32 first;
   U32 count;
   U32 texture;
   TexMode mode;
   ColorI envColour;
};

// Where the waiting quads live: in window pixels, clipped here, drawn with a
// projection over the whole window (after a clip rectangle was set and before
// anything else touched GL), or in whatever space GL's matrices and viewport
// define (drawn as they are).
enum class Space
{
   Window,
   GL,
};

constexpr U32 MaxVertices = 6 * 4096;

std::vector<Vertex> gVertices;
std::vector<Run> gRuns;
Space gSpace = Space::GL;
bool gClipPending = false;
RectI gClip;
S32 gWindowWidth = 0, gWindowHeight = 0;
bool gLeavesBlend = true;
TexMode gLastMode = Untextured;
ColorI gLastColour(255, 255, 255, 255);
Stats gStats;
bool gProgramEnabled = true;

// --- The batch program --------------------------------------------------------

const char* const VertexSource = "#version 130\n"
                                 "out vec4 colour;\n"
                                 "out vec2 coord;\n"
                                 "out float textured;\n"
                                 "void main()\n"
                                 "{\n"
                                 "   gl_Position = ftransform();\n"
                                 "   colour = gl_Color;\n"
                                 "   coord = gl_MultiTexCoord0.xy;\n"
                                 "   textured = gl_MultiTexCoord0.z;\n"
                                 "}\n";
// GL_MODULATE: colour times texel; an alpha texture reads as (0, 0, 0, a) here
// but tints only the alpha in fixed function, so its colour counts as white.
const char* const FragmentSource = "#version 130\n"
                                   "uniform sampler2D batchImage;\n"
                                   "uniform float batchAlphaOnly;\n"
                                   "in vec4 colour;\n"
                                   "in vec2 coord;\n"
                                   "in float textured;\n"
                                   "void main()\n"
                                   "{\n"
                                   "   vec4 texel = texture2D(batchImage, coord);\n"
                                   "   texel.rgb = mix(texel.rgb, vec3(1.0), batchAlphaOnly);\n"
                                   "   gl_FragColor = colour * mix(vec4(1.0), texel, step(0.5, textured));\n"
                                   "}\n";

// A program kept for the context it was linked in, with its image uniform.
struct Program
{
   HGLRC context = nullptr;
   U32 contextSerial = 0;
   bool tried = false;
   GLuint id = 0;
   GLint image = -1;
   // The unit last given to the image uniform, -1 before any.
   GLint imageUnit = -1;
   GLint alphaOnly = -1;
   // The value last given to the alpha-only uniform, -1 before any.
   S32 alphaOnlyValue = -1;
};

// The program of the current context, built on first use. GL is asked
// whether the program is still there only after a context was made again: a
// new context made at a deleted one's address no longer knows the name, or
// has its image uniform elsewhere.
template <class Build> GLuint contextProgram(Program& program, const char* imageUniform, Build build)
{
   const HGLRC context = dwglGetCurrentContext();
   if (context != program.context)
   {
      program = Program{};
      program.context = context;
      program.contextSerial = glContextGeneration();
   }
   else if (program.contextSerial != glContextGeneration())
   {
      program.contextSerial = glContextGeneration();
      if (program.id &&
          (!gIsProgram(program.id) || glGetUniformLocation(program.id, imageUniform) != program.image))
         program = Program{context, program.contextSerial};
   }
   if (!program.tried)
   {
      program.tried = true;
      program.id = 0;
      build(program);
   }
   return program.id;
}

Program gProgram;

/// Whether the entry points a program is built and set up with are bound.
bool programEntriesBound() { return plxgl_glCreateShader.isBound() && plxgl_glGetUniformLocation.isBound(); }

bool glslAvailable()
{
   if (!programEntriesBound())
      return false;
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   return version && version[0] >= '3' && version[0] <= '9' && version[1] == '.';
}

void build(Program& built)
{
   if (!glslAvailable())
      return;
   const GLuint program = linkProgram(VertexSource, FragmentSource);
   if (!program)
      return;
   built.id = program;
   built.image = glGetUniformLocation(program, "batchImage");
   built.alphaOnly = glGetUniformLocation(program, "batchAlphaOnly");
}

GLuint currentProgram() { return contextProgram(gProgram, "batchImage", &build); }

// --- Fixed function's modulate as a program ---------------------------------------

const char* const ModulateVertexSource = "#version 120\n"
                                         "void main()\n"
                                         "{\n"
                                         "   gl_Position = ftransform();\n"
                                         "   gl_FrontColor = gl_Color;\n"
                                         "   gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
                                         "}\n";
const char* const ModulateFragmentSource =
   "#version 120\n"
   "uniform sampler2D modulateImage;\n"
   "void main() { gl_FragColor = texture2DProj(modulateImage, gl_TexCoord[0]) * gl_Color; }\n";
// With a texture matrix whose last row is (0, 0, 0, 1) and two-component
// coordinates, q is exactly 1 everywhere and the projective divide changes
// nothing: the lookup without it reads the same texels for less work a pixel.
const char* const ModulateAffineFragmentSource =
   "#version 120\n"
   "uniform sampler2D modulateImage;\n"
   "void main() { gl_FragColor = texture2D(modulateImage, gl_TexCoord[0].st) * gl_Color; }\n";
// Modulating by a colour of exactly 1 leaves every texel as it is: quads of
// that colour skip reading and multiplying it.
const char* const ModulateWhiteFragmentSource =
   "#version 120\n"
   "uniform sampler2D modulateImage;\n"
   "void main() { gl_FragColor = texture2D(modulateImage, gl_TexCoord[0].st); }\n";

Program gModulate;
Program gModulateAffine;
Program gModulateWhite;
bool gModulateEnabled = true;

void buildModulateFrom(Program& built, const char* fragmentSource)
{
   if (!programEntriesBound())
      return;
   const GLuint program = linkProgram(ModulateVertexSource, fragmentSource);
   if (!program)
      return;
   built.id = program;
   built.image = glGetUniformLocation(program, "modulateImage");
   GLint outside = 0;
   glGetIntegerv(GL_CURRENT_PROGRAM, &outside);
   glUseProgram(program);
   glUniform1i(built.image, 0);
   glUseProgram(GLuint(outside));
}

void buildModulate(Program& built) { buildModulateFrom(built, ModulateFragmentSource); }

void buildModulateAffine(Program& built) { buildModulateFrom(built, ModulateAffineFragmentSource); }

void buildModulateWhite(Program& built) { buildModulateFrom(built, ModulateWhiteFragmentSource); }

/// Whether the active unit's texture matrix leaves q at 1 for two-component
/// coordinates: its last row is (0, 0, 0, 1).
bool textureMatrixKeepsQ()
{
   GLfloat m[16];
   glGetFloatv(GL_TEXTURE_MATRIX, m);
   return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}
} // namespace

U32 modulateProgram(bool white)
{
   if (!gModulateEnabled)
      return 0;
   if (textureMatrixKeepsQ())
   {
      if (white)
         if (const GLuint plain = contextProgram(gModulateWhite, "modulateImage", &buildModulateWhite))
            return plain;
      if (const GLuint affine = contextProgram(gModulateAffine, "modulateImage", &buildModulateAffine))
         return affine;
   }
   return contextProgram(gModulate, "modulateImage", &buildModulate);
}

void setModulateProgramEnabled(bool enabled) { gModulateEnabled = enabled; }

bool modulateProgramReads(U32 texture)
{
   if (texture == 0 || isAlphaOnly(texture))
      return false;
   GLint width = 0;
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
   return width > 0;
}

namespace
{
// --- Drawing ----------------------------------------------------------------------

void applyClipToGL()
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(gClip.point.x, gClip.point.x + gClip.extent.x, gClip.extent.y, 0, 0, 1);
   glTranslatef(0.0f, F32(-gClip.point.y), 0.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glViewport(gClip.point.x, gWindowHeight - gClip.point.y - gClip.extent.y, gClip.extent.x, gClip.extent.y);
}

void setFixedLook(const Run& run)
{
   if (run.mode == Untextured)
   {
      glDisable(GL_TEXTURE_2D);
      return;
   }
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, run.texture);
   if (run.mode == EnvBlend)
   {
      const ColorF c = run.envColour.toColorF();
      const GLfloat colour[4] = {c.red, c.green, c.blue, c.alpha};
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
   }
   else
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void draw(U32 first, U32 count)
{
   if (count == 0)
      return;
   glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
   gStats.draws++;
   gStats.quads += count / 6;
}

// Whether the first quad of the batch is an opaque, untextured fill of the
// whole window that GL would draw plainly: nothing under it shows through, so
// a clear gives the same pixels without shading every one of them.
bool startsWithWindowFill(GLint outsideProgram)
{
   if (gSpace != Space::Window || outsideProgram != 0 || gRuns.empty() || gRuns.front().mode != Untextured ||
       gRuns.front().count < 6)
      return false;
   const Vertex* v = gVertices.data() + gRuns.front().first;
   if (v->colour[3] != 255)
      return false;
   const F32 w = F32(gWindowWidth), h = F32(gWindowHeight);
   F32 minX = v->x, maxX = v->x, minY = v->y, maxY = v->y;
   for (U32 i = 0; i < 6; i++)
   {
      if ((v[i].x != 0.0f && v[i].x != w) || (v[i].y != 0.0f && v[i].y != h))
         return false;
      minX = std::min(minX, v[i].x);
      maxX = std::max(maxX, v[i].x);
      minY = std::min(minY, v[i].y);
      maxY = std::max(maxY, v[i].y);
   }
   if (minX != 0.0f || maxX != w || minY != 0.0f || maxY != h)
      return false;
   // Tests that could reject or change the fill's fragments.
   for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_FOG, GL_COLOR_LOGIC_OP})
      if (glIsEnabled(test))
         return false;
   return true;
}

// The window fill as a clear (scissor and colour mask apply to both alike).
void clearInsteadOfFill()
{
   const Vertex& v = gVertices[gRuns.front().first];
   GLfloat saved[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
   glClearColor(F32(v.colour[0]) / 255.0f, F32(v.colour[1]) / 255.0f, F32(v.colour[2]) / 255.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glClearColor(saved[0], saved[1], saved[2], saved[3]);
   gRuns.front().first += 6;
   gRuns.front().count -= 6;
   gStats.quads++;
}

void clearBatch()
{
   gVertices.clear();
   gRuns.clear();
}

void submit()
{
   if (gRuns.empty())
      return;
   guard::Suspend suspend;
   if (guard::tablesChanged())
   {
      // The context the quads were meant for is gone.
      clearBatch();
      return;
   }
   if (gSpace == Space::Window && (gWindowWidth <= 0 || gWindowHeight <= 0))
   {
      // No window to draw into: the clip rectangle lies outside every pixel.
      clearBatch();
      return;
   }
   if (gSpace == Space::Window)
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, gWindowWidth, gWindowHeight, 0, 0, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glViewport(0, 0, gWindowWidth, gWindowHeight);
   }

   // Another program in use (the mask program) draws the quads, as it would
   // draw any other fixed-function drawing.
   GLuint program = gProgramEnabled ? currentProgram() : 0;
   GLint outside = 0;
   if (program || (gSpace == Space::Window && plxgl_glCreateShader.isBound()))
      glGetIntegerv(GL_CURRENT_PROGRAM, &outside);
   if (outside != 0)
      program = 0;
   if (startsWithWindowFill(outside))
      clearInsteadOfFill();

   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   const Vertex* v = gVertices.data();
   glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
   glTexCoordPointer(3, GL_FLOAT, sizeof(Vertex), &v->s);
   glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &v->colour[0]);

   bool programOn = false;
   const size_t runCount = gRuns.size();
   for (size_t i = 0; i < runCount;)
   {
      const Run& run = gRuns[i];
      // A run the clear took whole draws nothing and needs no state.
      if (run.count == 0)
      {
         i++;
         continue;
      }
      if (program && run.mode != EnvBlend)
      {
         // Plain quads join the textured quads around them; a second texture
         // starts another draw.
         U32 texture = run.mode == Modulate ? run.texture : 0;
         U32 end = run.first + run.count;
         size_t j = i + 1;
         for (; j < runCount; j++)
         {
            const Run& next = gRuns[j];
            if (next.mode == EnvBlend || (next.mode == Modulate && texture != 0 && next.texture != texture))
               break;
            if (next.mode == Modulate)
               texture = next.texture;
            end = next.first + next.count;
         }
         if (!programOn)
         {
            glUseProgram(program);
            GLint unit = GL_TEXTURE0;
            glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
            if (unit - GL_TEXTURE0 != gProgram.imageUnit)
               glUniform1i(gProgram.image, unit - GL_TEXTURE0);
            gProgram.imageUnit = unit - GL_TEXTURE0;
            programOn = true;
         }
         if (texture)
         {
            glBindTexture(GL_TEXTURE_2D, texture);
            const S32 alpha = isAlphaOnly(texture) ? 1 : 0;
            if (alpha != gProgram.alphaOnlyValue)
               glUniform1f(gProgram.alphaOnly, F32(alpha));
            gProgram.alphaOnlyValue = alpha;
         }
         draw(run.first, end - run.first);
         i = j;
         continue;
      }
      if (programOn)
      {
         glUseProgram(0);
         programOn = false;
      }
      setFixedLook(run);
      draw(run.first, run.count);
      if (run.mode == EnvBlend)
      {
         const GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
         glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
      }
      i++;
   }
   if (programOn)
      glUseProgram(GLuint(outside));

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   // The state the last drawing function documents: texturing off, blending
   // left on by fills and lines and off by blits and text.
   if (gLastMode == Modulate && program)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_TEXTURE_2D);
   if (!gLeavesBlend)
      glDisable(GL_BLEND);
   glColor4ub(gLastColour.red, gLastColour.green, gLastColour.blue, gLastColour.alpha);
   clearBatch();
}

// Quads can no longer be clipped here (a turned quad): draw what waits and
// let GL clip from now on.
void enterGLSpace()
{
   submit();
   if (gClipPending)
   {
      guard::Suspend suspend;
      if (!guard::tablesChanged())
         applyClipToGL();
      gClipPending = false;
   }
   gSpace = Space::GL;
}

Run& runFor(const Look& look)
{
   if (!gRuns.empty())
   {
      Run& last = gRuns.back();
      if (last.mode == look.mode &&
          (look.mode == Untextured ||
           (last.texture == look.texture && (look.mode != EnvBlend || last.envColour == look.envColour))))
         return last;
   }
   gRuns.push_back(Run{U32(gVertices.size()), 0, look.texture, look.mode, look.envColour});
   return gRuns.back();
}

/// Puts the guard over the tables bound now. Tables bound or reset since it
/// went in replaced its wrappers, so GL calls would no longer release the
/// batch: it goes in again, and quads meant for tables that are gone go.
void guardCurrentTables()
{
   if (guard::isInstalled() && !guard::wrappersInPlace())
   {
      if (guard::tablesChanged())
         clearBatch();
      guard::uninstall();
   }
   if (!guard::isInstalled())
      guard::install();
}

void emit(const Corner c[4], const Look& given)
{
   if (gVertices.size() + 6 > MaxVertices)
      submit();
   guardCurrentTables();
   Look look = given;
   // The default texture object has no image: GL draws such a quad untextured.
   if (look.texture == 0)
      look.mode = Untextured;
   Run& run = runFor(look);
   const F32 textured = look.mode == Untextured ? 0.0f : 1.0f;
   for (U32 k : {0u, 1u, 2u, 0u, 2u, 3u})
      gVertices.push_back(Vertex{c[k].x,
                                 c[k].y,
                                 c[k].s,
                                 c[k].t,
                                 textured,
                                 {look.colour.red, look.colour.green, look.colour.blue, look.colour.alpha}});
   run.count += 6;
   gLeavesBlend = look.leavesBlend;
   gLastMode = look.mode;
   gLastColour = look.colour;
}
} // namespace

void addRect(F32 x0, F32 y0, F32 x1, F32 y1, F32 s0, F32 t0, F32 s1, F32 t1, const Look& look)
{
   if (x1 < x0)
   {
      std::swap(x0, x1);
      std::swap(s0, s1);
   }
   if (y1 < y0)
   {
      std::swap(y0, y1);
      std::swap(t0, t1);
   }
   if (gSpace == Space::Window)
   {
      // Clipping moves an edge and its texture coordinate along the same line,
      // so the pixels inside keep the texels GL would give them.
      const F32 cx0 = F32(gClip.point.x), cy0 = F32(gClip.point.y);
      const F32 cx1 = cx0 + F32(gClip.extent.x), cy1 = cy0 + F32(gClip.extent.y);
      if (x0 >= cx1 || x1 <= cx0 || y0 >= cy1 || y1 <= cy0 || cx1 <= cx0 || cy1 <= cy0)
         return;
      const F32 w = x1 - x0, h = y1 - y0;
      const F32 ds = s1 - s0, dt = t1 - t0;
      if (x0 < cx0)
      {
         s0 += ds * (cx0 - x0) / w;
         x0 = cx0;
      }
      if (x1 > cx1)
      {
         s1 -= ds * (x1 - cx1) / w;
         x1 = cx1;
      }
      if (y0 < cy0)
      {
         t0 += dt * (cy0 - y0) / h;
         y0 = cy0;
      }
      if (y1 > cy1)
      {
         t1 -= dt * (y1 - cy1) / h;
         y1 = cy1;
      }
   }
   if (x1 <= x0 || y1 <= y0)
      return;
   const Corner corners[4] = {{x0, y1, s0, t1}, {x1, y1, s1, t1}, {x1, y0, s1, t0}, {x0, y0, s0, t0}};
   emit(corners, look);
}

void addQuad(const Corner corners[4], const Look& look)
{
   if (gSpace == Space::Window)
      enterGLSpace();
   emit(corners, look);
}

void setClip(const RectI& clip, S32 windowWidth, S32 windowHeight)
{
   // Quads placed in GL's own space are drawn before that space changes.
   if (gSpace == Space::GL)
      submit();
   gClip = clip;
   gWindowWidth = windowWidth;
   gWindowHeight = windowHeight;
   gSpace = Space::Window;
   gClipPending = true;
   guardCurrentTables();
}

void release()
{
   guard::uninstall();
   submit();
   if (gClipPending)
   {
      if (!guard::tablesChanged())
         applyClipToGL();
      gClipPending = false;
   }
   gSpace = Space::GL;
}

Stats& stats() { return gStats; }

void setProgramEnabled(bool enabled)
{
   release();
   gProgramEnabled = enabled;
}
} // namespace dgl::batch
