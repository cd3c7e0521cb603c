/*
 * Turns a few lists of function names into one dispatch table for GL and GLU. Each list applies a
 * macro X to its names; expanding it here declares one GLEntry per name, and the same list can be
 * expanded again with another X wherever the table is walked. A call goes from the usual GL name
 * through a rename macro to the entry's call pointer, and from there to the driver, a wrapper or
 * the stub. Order matters: GL headers first, declarations next, renames last. GL_EXT_Init fills
 * gGLState, which callers consult before they use anything beyond the core calls.
 */
#pragma once
// The GL and GLU entry points the engine calls. The program never links a GL
// library: every entry point is a pointer in a table that holds a stub until
// the platform binds the library, and again after it unbinds it. Engine code
// calls the usual GL names; the macros at the end route them to the table.
#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/types.h"

/// One entry of the GL tables. `call` is what the engine calls (normally equal
/// to `bound`; the outline and metrics modes put wrappers there), `bound` is
/// what the library gave or the stub, `stub` reports the missing function.
template <class F> struct GLEntry
{
   // A mode that wraps a function changes this pointer alone and reaches the real function through
   // bound. Going through call from inside the wrapper would re-enter the wrapper without end.
   F call;
   // Stays untouched while a wrapper is installed, so a mode is switched off by copying bound back
   // into call, with no new look-up in the library.
   F bound;
   // Being const, it has to be given when the entry is defined, and it removes the implicit
   // assignment operator: one entry cannot be assigned over another. Changes go through bind and
   // reset or through the two pointers, so the way back to the stub cannot be lost.
   const F stub;

   // Compares bound and not call, so the answer is the same with or without a wrapper. With call
   // on a wrapper and bound on the driver's function it gives true; with call on a wrapper and
   // bound still on the stub it gives false.
   bool isBound() const { return bound != stub; }
   // Also drops any wrapper, because call is overwritten together with bound. Afterwards all three
   // pointers are equal and isBound gives false.
   void reset() { call = bound = stub; }
   // Stores the pointer unchecked, so a failed look-up must not be passed in: a null differs from
   // the stub, isBound would give true and the next call would jump to address zero. It overwrites
   // call too, so a mode that is meant to stay active has to install its wrappers again after a
   // bind.
   void bind(F function) { call = bound = function; }
};

// Signatures of the vertex-array-range allocator, which has no GL header.
typedef void*(APIENTRYP PFNWGLALLOCATEMEMORYNVPROC)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency,
                                                    GLfloat priority);
// Takes a pointer that came from the matching allocation call. This memory belongs to the driver
// and must not be mixed with new, delete or malloc.
typedef void(APIENTRYP PFNWGLFREEMEMORYNVPROC)(void* pointer);

// clang-format off
// Core GL 1.1, in the order of binding.
#define PLX_GL_CORE_FUNCTIONS(X) \
   X(glAccum) X(glAlphaFunc) X(glAreTexturesResident) X(glArrayElement) X(glBegin) \
   X(glBindTexture) X(glBitmap) X(glBlendFunc) X(glCallList) X(glCallLists) \
   X(glClear) X(glClearAccum) X(glClearColor) X(glClearDepth) X(glClearIndex) \
   X(glClearStencil) X(glClipPlane) X(glColor3b) X(glColor3bv) X(glColor3d) \
   X(glColor3dv) X(glColor3f) X(glColor3fv) X(glColor3i) X(glColor3iv) \
   X(glColor3s) X(glColor3sv) X(glColor3ub) X(glColor3ubv) X(glColor3ui) \
   X(glColor3uiv) X(glColor3us) X(glColor3usv) X(glColor4b) X(glColor4bv) \
   X(glColor4d) X(glColor4dv) X(glColor4f) X(glColor4fv) X(glColor4i) \
   X(glColor4iv) X(glColor4s) X(glColor4sv) X(glColor4ub) X(glColor4ubv) \
   X(glColor4ui) X(glColor4uiv) X(glColor4us) X(glColor4usv) X(glColorMask) \
   X(glColorMaterial) X(glColorPointer) X(glCopyPixels) X(glCopyTexImage1D) X(glCopyTexImage2D) \
   X(glCopyTexSubImage1D) X(glCopyTexSubImage2D) X(glCullFace) X(glDeleteLists) X(glDeleteTextures) \
   X(glDepthFunc) X(glDepthMask) X(glDepthRange) X(glDisable) X(glDisableClientState) \
   X(glDrawArrays) X(glDrawBuffer) X(glDrawElements) X(glDrawPixels) X(glEdgeFlag) \
   X(glEdgeFlagPointer) X(glEdgeFlagv) X(glEnable) X(glEnableClientState) X(glEnd) \
   X(glEndList) X(glEvalCoord1d) X(glEvalCoord1dv) X(glEvalCoord1f) X(glEvalCoord1fv) \
   X(glEvalCoord2d) X(glEvalCoord2dv) X(glEvalCoord2f) X(glEvalCoord2fv) X(glEvalMesh1) \
   X(glEvalMesh2) X(glEvalPoint1) X(glEvalPoint2) X(glFeedbackBuffer) X(glFinish) \
   X(glFlush) X(glFogf) X(glFogfv) X(glFogi) X(glFogiv) \
   X(glFrontFace) X(glFrustum) X(glGenLists) X(glGenTextures) X(glGetBooleanv) \
   X(glGetClipPlane) X(glGetDoublev) X(glGetError) X(glGetFloatv) X(glGetIntegerv) \
   X(glGetLightfv) X(glGetLightiv) X(glGetMapdv) X(glGetMapfv) X(glGetMapiv) \
   X(glGetMaterialfv) X(glGetMaterialiv) X(glGetPixelMapfv) X(glGetPixelMapuiv) X(glGetPixelMapusv) \
   X(glGetPointerv) X(glGetPolygonStipple) X(glGetString) X(glGetTexEnvfv) X(glGetTexEnviv) \
   X(glGetTexGendv) X(glGetTexGenfv) X(glGetTexGeniv) X(glGetTexImage) X(glGetTexLevelParameterfv) \
   X(glGetTexLevelParameteriv) X(glGetTexParameterfv) X(glGetTexParameteriv) X(glHint) X(glIndexMask) \
   X(glIndexPointer) X(glIndexd) X(glIndexdv) X(glIndexf) X(glIndexfv) \
   X(glIndexi) X(glIndexiv) X(glIndexs) X(glIndexsv) X(glIndexub) \
   X(glIndexubv) X(glInitNames) X(glInterleavedArrays) X(glIsEnabled) X(glIsList) \
   X(glIsTexture) X(glLightModelf) X(glLightModelfv) X(glLightModeli) X(glLightModeliv) \
   X(glLightf) X(glLightfv) X(glLighti) X(glLightiv) X(glLineStipple) \
   X(glLineWidth) X(glListBase) X(glLoadIdentity) X(glLoadMatrixd) X(glLoadMatrixf) \
   X(glLoadName) X(glLogicOp) X(glMap1d) X(glMap1f) X(glMap2d) \
   X(glMap2f) X(glMapGrid1d) X(glMapGrid1f) X(glMapGrid2d) X(glMapGrid2f) \
   X(glMaterialf) X(glMaterialfv) X(glMateriali) X(glMaterialiv) X(glMatrixMode) \
   X(glMultMatrixd) X(glMultMatrixf) X(glNewList) X(glNormal3b) X(glNormal3bv) \
   X(glNormal3d) X(glNormal3dv) X(glNormal3f) X(glNormal3fv) X(glNormal3i) \
   X(glNormal3iv) X(glNormal3s) X(glNormal3sv) X(glNormalPointer) X(glOrtho) \
   X(glPassThrough) X(glPixelMapfv) X(glPixelMapuiv) X(glPixelMapusv) X(glPixelStoref) \
   X(glPixelStorei) X(glPixelTransferf) X(glPixelTransferi) X(glPixelZoom) X(glPointSize) \
   X(glPolygonMode) X(glPolygonOffset) X(glPolygonStipple) X(glPopAttrib) X(glPopClientAttrib) \
   X(glPopMatrix) X(glPopName) X(glPrioritizeTextures) X(glPushAttrib) X(glPushClientAttrib) \
   X(glPushMatrix) X(glPushName) X(glRasterPos2d) X(glRasterPos2dv) X(glRasterPos2f) \
   X(glRasterPos2fv) X(glRasterPos2i) X(glRasterPos2iv) X(glRasterPos2s) X(glRasterPos2sv) \
   X(glRasterPos3d) X(glRasterPos3dv) X(glRasterPos3f) X(glRasterPos3fv) X(glRasterPos3i) \
   X(glRasterPos3iv) X(glRasterPos3s) X(glRasterPos3sv) X(glRasterPos4d) X(glRasterPos4dv) \
   X(glRasterPos4f) X(glRasterPos4fv) X(glRasterPos4i) X(glRasterPos4iv) X(glRasterPos4s) \
   X(glRasterPos4sv) X(glReadBuffer) X(glReadPixels) X(glRectd) X(glRectdv) \
   X(glRectf) X(glRectfv) X(glRecti) X(glRectiv) X(glRects) \
   X(glRectsv) X(glRenderMode) X(glRotated) X(glRotatef) X(glScaled) \
   X(glScalef) X(glScissor) X(glSelectBuffer) X(glShadeModel) X(glStencilFunc) \
   X(glStencilMask) X(glStencilOp) X(glTexCoord1d) X(glTexCoord1dv) X(glTexCoord1f) \
   X(glTexCoord1fv) X(glTexCoord1i) X(glTexCoord1iv) X(glTexCoord1s) X(glTexCoord1sv) \
   X(glTexCoord2d) X(glTexCoord2dv) X(glTexCoord2f) X(glTexCoord2fv) X(glTexCoord2i) \
   X(glTexCoord2iv) X(glTexCoord2s) X(glTexCoord2sv) X(glTexCoord3d) X(glTexCoord3dv) \
   X(glTexCoord3f) X(glTexCoord3fv) X(glTexCoord3i) X(glTexCoord3iv) X(glTexCoord3s) \
   X(glTexCoord3sv) X(glTexCoord4d) X(glTexCoord4dv) X(glTexCoord4f) X(glTexCoord4fv) \
   X(glTexCoord4i) X(glTexCoord4iv) X(glTexCoord4s) X(glTexCoord4sv) X(glTexCoordPointer) \
   X(glTexEnvf) X(glTexEnvfv) X(glTexEnvi) X(glTexEnviv) X(glTexGend) \
   X(glTexGendv) X(glTexGenf) X(glTexGenfv) X(glTexGeni) X(glTexGeniv) \
   X(glTexImage1D) X(glTexImage2D) X(glTexParameterf) X(glTexParameterfv) X(glTexParameteri) \
   X(glTexParameteriv) X(glTexSubImage1D) X(glTexSubImage2D) X(glTranslated) X(glTranslatef) \
   X(glVertex2d) X(glVertex2dv) X(glVertex2f) X(glVertex2fv) X(glVertex2i) \
   X(glVertex2iv) X(glVertex2s) X(glVertex2sv) X(glVertex3d) X(glVertex3dv) \
   X(glVertex3f) X(glVertex3fv) X(glVertex3i) X(glVertex3iv) X(glVertex3s) \
   X(glVertex3sv) X(glVertex4d) X(glVertex4dv) X(glVertex4f) X(glVertex4fv) \
   X(glVertex4i) X(glVertex4iv) X(glVertex4s) X(glVertex4sv) X(glVertexPointer) \
   X(glViewport)

// The engine's own vertex-buffer calls: X(name, result, parameters). A library
// without them is not reported.
#define PLX_GL_VERTEX_BUFFER_FUNCTIONS(X) \
   X(glAvailableVertexBufferEXT, GLboolean, (void)) \
   X(glAllocateVertexBufferEXT, GLint, (GLsizei, GLint, GLboolean)) \
   X(glLockVertexBufferEXT, void*, (GLint, GLsizei)) \
   X(glUnlockVertexBufferEXT, void, (GLint)) \
   X(glSetVertexBufferEXT, void, (GLint)) \
   X(glOffsetVertexBufferEXT, void, (GLint, GLuint)) \
   X(glFillVertexBufferEXT, void, (GLint, GLint, GLsizei)) \
   X(glFreeVertexBufferEXT, void, (GLint))

// Extension calls, X(group bit, name, pointer type); a group is bound only
// when the driver's extension text offers it.
#define PLX_GL_EXTENSION_FUNCTIONS(X) \
   X(1, glActiveTextureARB, PFNGLACTIVETEXTUREARBPROC) \
   X(1, glClientActiveTextureARB, PFNGLCLIENTACTIVETEXTUREARBPROC) \
   X(1, glMultiTexCoord2fARB, PFNGLMULTITEXCOORD2FARBPROC) \
   X(1, glMultiTexCoord2fvARB, PFNGLMULTITEXCOORD2FVARBPROC) \
   X(2, glCompressedTexImage3DARB, PFNGLCOMPRESSEDTEXIMAGE3DARBPROC) \
   X(2, glCompressedTexImage2DARB, PFNGLCOMPRESSEDTEXIMAGE2DARBPROC) \
   X(2, glCompressedTexImage1DARB, PFNGLCOMPRESSEDTEXIMAGE1DARBPROC) \
   X(2, glCompressedTexSubImage3DARB, PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC) \
   X(2, glCompressedTexSubImage2DARB, PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC) \
   X(2, glCompressedTexSubImage1DARB, PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC) \
   X(2, glGetCompressedTexImageARB, PFNGLGETCOMPRESSEDTEXIMAGEARBPROC) \
   X(4, glLockArraysEXT, PFNGLLOCKARRAYSEXTPROC) \
   X(4, glUnlockArraysEXT, PFNGLUNLOCKARRAYSEXTPROC) \
   X(8, glFogCoordfEXT, PFNGLFOGCOORDFEXTPROC) \
   X(8, glFogCoordPointerEXT, PFNGLFOGCOORDPOINTEREXTPROC) \
   X(16, glColorTableEXT, PFNGLCOLORTABLEEXTPROC) \
   X(32, glVertexArrayRangeNV, PFNGLVERTEXARRAYRANGENVPROC) \
   X(32, glFlushVertexArrayRangeNV, PFNGLFLUSHVERTEXARRAYRANGENVPROC) \
   X(32, wglAllocateMemoryNV, PFNWGLALLOCATEMEMORYNVPROC) \
   X(32, wglFreeMemoryNV, PFNWGLFREEMEMORYNVPROC) \
   X(64, glBlendColorEXT, PFNGLBLENDCOLOREXTPROC) \
   X(128, glBlendEquationEXT, PFNGLBLENDEQUATIONEXTPROC)

// Shader calls, bound with the extensions whenever a context exists.
#define PLX_GL_SHADER_FUNCTIONS(X) \
   X(glCreateShader, PFNGLCREATESHADERPROC) \
   X(glCompileShader, PFNGLCOMPILESHADERPROC) \
   X(glAttachShader, PFNGLATTACHSHADERPROC) \
   X(glLinkProgram, PFNGLLINKPROGRAMPROC) \
   X(glUseProgram, PFNGLUSEPROGRAMPROC) \
   X(glCreateProgram, PFNGLCREATEPROGRAMPROC) \
   X(glShaderSource, PFNGLSHADERSOURCEPROC) \
   X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
   X(glUniform1f, PFNGLUNIFORM1FPROC) \
   X(glUniform2f, PFNGLUNIFORM2FPROC) \
   X(glUniform3f, PFNGLUNIFORM3FPROC) \
   X(glUniform4f, PFNGLUNIFORM4FPROC) \
   X(glUniform1i, PFNGLUNIFORM1IPROC) \
   X(glUniform2i, PFNGLUNIFORM2IPROC) \
   X(glUniform3i, PFNGLUNIFORM3IPROC) \
   X(glUniform4i, PFNGLUNIFORM4IPROC) \
   X(glUniform4fv, PFNGLUNIFORM4FVPROC) \
   X(glGetShaderiv, PFNGLGETSHADERIVPROC) \
   X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
   X(glGetProgramiv, PFNGLGETPROGRAMIVPROC) \
   X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
   X(glDeleteShader, PFNGLDELETESHADERPROC) \
   X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)

// Buffer-object calls, bound with the extensions whenever a context exists. A
// driver without them is not reported: `hasBufferObjects` stays off and
// callers keep drawing from client memory.
#define PLX_GL_BUFFER_FUNCTIONS(X) \
   X(glGenBuffers, PFNGLGENBUFFERSPROC) \
   X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC) \
   X(glIsBuffer, PFNGLISBUFFERPROC) \
   X(glBindBuffer, PFNGLBINDBUFFERPROC) \
   X(glBufferData, PFNGLBUFFERDATAPROC) \
   X(glBufferSubData, PFNGLBUFFERSUBDATAPROC) \
   X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC) \
   X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC) \
   X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC)

// Names alone are enough here, as in the core list, because glu.h declares the prototypes and the
// type can be taken from them. A name added to this list also needs a rename at the end of the
// header; without one, engine code would refer to the library's own symbol, which nothing links.
#define PLX_GL_GLU_FUNCTIONS(X) \
   X(gluOrtho2D) \
   X(gluPerspective) \
   X(gluPickMatrix) \
   X(gluLookAt) \
   X(gluProject) \
   X(gluUnProject) \
   X(gluScaleImage) \
   X(gluBuild1DMipmaps) \
   X(gluBuild2DMipmaps)

// clang-format on

/// Extension groups, one bit each, as requested from the binding.
enum GLExtensionGroup : U32
{
   // The extension list writes its group bits as plain numbers, so these values and that list have
   // to change together. This one is the 1 in front of the two texture-unit selectors and the two
   // glMultiTexCoord2f calls.
   GLExtMultitexture = BIT(0),
   // The 2 of the list: seven calls, which upload whole images or parts of them in one to three
   // dimensions and read one back.
   GLExtTextureCompression = BIT(1),
   // The 4 of the list: the lock and unlock pair, which is of use only when both are bound. One
   // bit for the two keeps them together.
   GLExtCompiledVertexArray = BIT(2),
   // The 8 of the list. It covers the immediate call as well as the array pointer, so fog
   // coordinates can be given either way once the group is bound.
   GLExtFogCoord = BIT(3),
   // The 16 of the list, with a single call, the one that loads a colour table.
   GLExtPalettedTexture = BIT(4),
   // The 32 of the list. It holds two gl calls and the two wgl memory calls, since a vertex array
   // range is normally placed in memory from that allocator; a mask with this bit asks for all
   // four.
   GLExtVertexArrayRange = BIT(5),
   // The 64 of the list. It is kept apart from the blend equation, so a driver that offers just
   // one of the two can still have that one bound.
   GLExtBlendColor = BIT(6),
   // The 128 of the list and the highest bit in use. A further group would take BIT(8), written as
   // 256 in the list.
   GLExtBlendMinmax = BIT(7),
};

// Takes the pointer type, calling convention included, from the header's own prototype. The
// operand of decltype is not evaluated, so naming the function creates no reference to the GL
// library. For glAlphaFunc it yields extern GLEntry<decltype(&::glAlphaFunc)> plxgl_glAlphaFunc.
// The name must still be the raw one at this point: after the renames the operand would read
// plxgl_glAlphaFunc.call and no longer name the prototype.
#define PLX_GL_DECLARE_ENTRY(n) extern GLEntry<decltype(&::n)> plxgl_##n;
// For functions without a prototype in the headers: r is the result and a the parameter list with
// its own parentheses, which keep the commas inside from splitting the macro argument.
// glLockVertexBufferEXT, void*, (GLint, GLsizei) gives the type void*(APIENTRYP)(GLint, GLsizei).
#define PLX_GL_DECLARE_TYPED_ENTRY(n, r, a) extern GLEntry<r(APIENTRYP) a> plxgl_##n;
// The group bit is dropped here, because an entry is declared whether or not the driver offers its
// group. Code that uses a missing extension therefore still compiles and links, and its call lands
// in the stub.
#define PLX_GL_DECLARE_EXT_ENTRY(bit, n, t) extern GLEntry<t> plxgl_##n;
// The form for lists of name and pointer type without a group bit. The shader list and the
// buffer-object list both go through it.
#define PLX_GL_DECLARE_SHADER_ENTRY(n, t) extern GLEntry<t> plxgl_##n;
// Every list needs its expansion here, above the renames. No semicolons follow because each
// declaring macro ends with its own. The entries are only declared, so each one that is used needs
// exactly one definition in the program, with the same type.
PLX_GL_CORE_FUNCTIONS(PLX_GL_DECLARE_ENTRY)
PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_GL_DECLARE_TYPED_ENTRY)
PLX_GL_EXTENSION_FUNCTIONS(PLX_GL_DECLARE_EXT_ENTRY)
PLX_GL_SHADER_FUNCTIONS(PLX_GL_DECLARE_SHADER_ENTRY)
PLX_GL_BUFFER_FUNCTIONS(PLX_GL_DECLARE_SHADER_ENTRY)
PLX_GL_GLU_FUNCTIONS(PLX_GL_DECLARE_ENTRY)
#undef PLX_GL_DECLARE_ENTRY
#undef PLX_GL_DECLARE_TYPED_ENTRY
#undef PLX_GL_DECLARE_EXT_ENTRY
#undef PLX_GL_DECLARE_SHADER_ENTRY

/// What the driver of the current context supports; written by GL_EXT_Init.
struct GLExtensionState
{
   // Goes with glColorTableEXT. Paletted textures hold indices into a colour table, so without
   // this flag such images have to be expanded to plain colours before the upload.
   bool hasPalettedTexture;
   // Goes with the lock and unlock calls. Locking only lets the driver reuse transformed vertices;
   // where the flag is off, the same arrays can be drawn without either call and give the same
   // picture.
   bool hasCompiledVertexArray;
   // Goes with the texture-unit calls. Without it a surface with two textures has to be drawn in
   // two blended passes instead of one.
   bool hasMultitexture;
   // Needed for blend factors that refer to a constant colour, not just for the call that sets
   // this colour.
   bool hasBlendColor;
   // Independent of hasBlendColor: one can be on while the other is off, so code that uses both
   // has to test both.
   bool hasBlendMinmax;
   // Lets fog depend on a value given per vertex in place of the distance from the eye, as layered
   // or height-based fog needs.
   bool hasFogCoord;
   // Concerns compressed formats and not entry points. The data still goes up through the
   // compressed-image calls, so uploading ready-made blocks takes this flag and
   // hasARBTextureCompression together.
   bool hasS3TC;
   // Covers the general calls for compressed images and says nothing about which formats the
   // driver accepts; hasS3TC and hasFXT1 are there for that.
   bool hasARBTextureCompression;
   // Goes with the range calls and their memory allocator. Vertices in such a range are read by
   // the hardware while the program runs on, so they must not be overwritten before the drawing
   // that uses them is complete.
   bool hasVertexArrayRange;
   // A second compressed format besides S3TC. Like that one it has no entry of its own in the
   // tables.
   bool hasFXT1;
   // Adds pixel types that pack several components into one value, such as 16-bit colours. Only
   // the arguments of the existing image calls change, so no function is bound for it.
   bool hasPackedPixels;
   // Adds a texture environment mode set through glTexEnvi, so there is no function to bind and
   // this flag is the only thing to test.
   bool hasTextureEnvCombine;
   // Adds a wrap mode that keeps samples inside the edge texels. Plain GL_CLAMP can mix in the
   // border colour under linear filtering, which shows as seams between neighbouring textures.
   bool hasEdgeClamp;
   // Adds the additive texture environment. It is tested apart from hasTextureEnvCombine because a
   // driver may offer either one alone.
   bool hasTextureEnvAdd;
   // Test this before using maxAnisotropy; the matching texture parameter is an invalid name for a
   // driver without the extension.
   bool hasAnisotropicFilter;
   // Tells whether the driver offers control of the swap interval. The call that sets it is not
   // among the entries declared here, so it cannot be reached through these tables.
   bool hasSwapControl;
   /// Vertex buffer objects with mapped ranges, every call of the buffer table bound.
   bool hasBufferObjects;
   /// Counts the contexts set up: GL objects kept across frames belong to one.
   U32 contextSerial;
   // Units are numbered from zero: with a value of 2, GL_TEXTURE0_ARB and GL_TEXTURE1_ARB can be
   // selected and the next one is an error. Selecting a unit at all also needs hasMultitexture.
   S32 maxTextureUnits;
   // A ratio and so a float, as GL reports it. A setting of 1 means ordinary filtering, and
   // requests should be held between 1 and this limit.
   F32 maxAnisotropy;
};
// One shared record for the whole program, describing the context of the last GL_EXT_Init. A flag
// copied elsewhere goes stale when a new context is set up; comparing a saved contextSerial with
// the current one shows that this has happened.
extern GLExtensionState gGLState;

/// Draw counters of the metrics mode, published to script as
/// "OpenGL::triCount0".."3" and "OpenGL::primCount0".."3"; `bucket` selects
/// the pair that is counted.
namespace GLMetrics
{
// Sizes both arrays and fits the script names, which end in 0 to 3. A larger count would also need
// further names published, or the new buckets would stay invisible to script.
constexpr S32 BucketCount = 4;
// Shares its index with primCount: with bucket at 2, the triangles go to triCount[2] and the
// primitives to primCount[2].
extern S32 triCount[BucketCount];
// Kept beside the triangle count because the two together show the batch size: 900 triangles in 3
// primitives is an average of 300 for each.
extern S32 primCount[BucketCount];
// Must stay within 0 to BucketCount - 1, since it is used as an index into both arrays and its
// type does not limit it. Code that switches it for one part of the scene should put the old value
// back, or later drawing is counted in the wrong pair.
extern S32 bucket;
} // namespace GLMetrics

/// Detects the extensions of the current context, binds their entry points and
/// publishes the result to script. Called after a context is made current.
bool GL_EXT_Init();

// Engine code calls GL through the table. The binding itself sees the raw
// names (it defines PLX_GL_NO_RENAME).
#ifndef PLX_GL_NO_RENAME
#define glAccum plxgl_glAccum.call
// The renames are object-like macros, so glAlphaFunc(GL_GREATER, 0.5f) becomes
// plxgl_glAlphaFunc.call(GL_GREATER, 0.5f) and the pointer is read afresh at each call; a bind, a
// reset or a new wrapper takes effect from the next call on. A GL name stored as a pointer keeps
// the old target. The preprocessor replaces the word wherever it stands, so other headers that
// declare GL functions have to be included before this one.
#define glAlphaFunc plxgl_glAlphaFunc.call
#define glAreTexturesResident plxgl_glAreTexturesResident.call
#define glArrayElement plxgl_glArrayElement.call
#define glBegin plxgl_glBegin.call
#define glBindTexture plxgl_glBindTexture.call
#define glBitmap plxgl_glBitmap.call
#define glBlendFunc plxgl_glBlendFunc.call
#define glCallList plxgl_glCallList.call
#define glCallLists plxgl_glCallLists.call
#define glClear plxgl_glClear.call
#define glClearAccum plxgl_glClearAccum.call
#define glClearColor plxgl_glClearColor.call
#define glClearDepth plxgl_glClearDepth.call
#define glClearIndex plxgl_glClearIndex.call
#define glClearStencil plxgl_glClearStencil.call
#define glClipPlane plxgl_glClipPlane.call
#define glColor3b plxgl_glColor3b.call
#define glColor3bv plxgl_glColor3bv.call
#define glColor3d plxgl_glColor3d.call
#define glColor3dv plxgl_glColor3dv.call
#define glColor3f plxgl_glColor3f.call
#define glColor3fv plxgl_glColor3fv.call
#define glColor3i plxgl_glColor3i.call
#define glColor3iv plxgl_glColor3iv.call
#define glColor3s plxgl_glColor3s.call
#define glColor3sv plxgl_glColor3sv.call
#define glColor3ub plxgl_glColor3ub.call
#define glColor3ubv plxgl_glColor3ubv.call
#define glColor3ui plxgl_glColor3ui.call
#define glColor3uiv plxgl_glColor3uiv.call
#define glColor3us plxgl_glColor3us.call
#define glColor3usv plxgl_glColor3usv.call
#define glColor4b plxgl_glColor4b.call
#define glColor4bv plxgl_glColor4bv.call
#define glColor4d plxgl_glColor4d.call
#define glColor4dv plxgl_glColor4dv.call
#define glColor4f plxgl_glColor4f.call
#define glColor4fv plxgl_glColor4fv.call
#define glColor4i plxgl_glColor4i.call
#define glColor4iv plxgl_glColor4iv.call
#define glColor4s plxgl_glColor4s.call
#define glColor4sv plxgl_glColor4sv.call
#define glColor4ub plxgl_glColor4ub.call
#define glColor4ubv plxgl_glColor4ubv.call
#define glColor4ui plxgl_glColor4ui.call
#define glColor4uiv plxgl_glColor4uiv.call
#define glColor4us plxgl_glColor4us.call
#define glColor4usv plxgl_glColor4usv.call
#define glColorMask plxgl_glColorMask.call
#define glColorMaterial plxgl_glColorMaterial.call
#define glColorPointer plxgl_glColorPointer.call
#define glCopyPixels plxgl_glCopyPixels.call
#define glCopyTexImage1D plxgl_glCopyTexImage1D.call
#define glCopyTexImage2D plxgl_glCopyTexImage2D.call
#define glCopyTexSubImage1D plxgl_glCopyTexSubImage1D.call
#define glCopyTexSubImage2D plxgl_glCopyTexSubImage2D.call
#define glCullFace plxgl_glCullFace.call
#define glDeleteLists plxgl_glDeleteLists.call
#define glDeleteTextures plxgl_glDeleteTextures.call
#define glDepthFunc plxgl_glDepthFunc.call
#define glDepthMask plxgl_glDepthMask.call
#define glDepthRange plxgl_glDepthRange.call
#define glDisable plxgl_glDisable.call
#define glDisableClientState plxgl_glDisableClientState.call
#define glDrawArrays plxgl_glDrawArrays.call
#define glDrawBuffer plxgl_glDrawBuffer.call
#define glDrawElements plxgl_glDrawElements.call
#define glDrawPixels plxgl_glDrawPixels.call
#define glEdgeFlag plxgl_glEdgeFlag.call
#define glEdgeFlagPointer plxgl_glEdgeFlagPointer.call
#define glEdgeFlagv plxgl_glEdgeFlagv.call
#define glEnable plxgl_glEnable.call
#define glEnableClientState plxgl_glEnableClientState.call
#define glEnd plxgl_glEnd.call
#define glEndList plxgl_glEndList.call
#define glEvalCoord1d plxgl_glEvalCoord1d.call
#define glEvalCoord1dv plxgl_glEvalCoord1dv.call
#define glEvalCoord1f plxgl_glEvalCoord1f.call
#define glEvalCoord1fv plxgl_glEvalCoord1fv.call
#define glEvalCoord2d plxgl_glEvalCoord2d.call
#define glEvalCoord2dv plxgl_glEvalCoord2dv.call
#define glEvalCoord2f plxgl_glEvalCoord2f.call
#define glEvalCoord2fv plxgl_glEvalCoord2fv.call
#define glEvalMesh1 plxgl_glEvalMesh1.call
#define glEvalMesh2 plxgl_glEvalMesh2.call
#define glEvalPoint1 plxgl_glEvalPoint1.call
#define glEvalPoint2 plxgl_glEvalPoint2.call
#define glFeedbackBuffer plxgl_glFeedbackBuffer.call
#define glFinish plxgl_glFinish.call
#define glFlush plxgl_glFlush.call
#define glFogf plxgl_glFogf.call
#define glFogfv plxgl_glFogfv.call
#define glFogi plxgl_glFogi.call
#define glFogiv plxgl_glFogiv.call
#define glFrontFace plxgl_glFrontFace.call
#define glFrustum plxgl_glFrustum.call
#define glGenLists plxgl_glGenLists.call
#define glGenTextures plxgl_glGenTextures.call
#define glGetBooleanv plxgl_glGetBooleanv.call
#define glGetClipPlane plxgl_glGetClipPlane.call
#define glGetDoublev plxgl_glGetDoublev.call
#define glGetError plxgl_glGetError.call
#define glGetFloatv plxgl_glGetFloatv.call
#define glGetIntegerv plxgl_glGetIntegerv.call
#define glGetLightfv plxgl_glGetLightfv.call
#define glGetLightiv plxgl_glGetLightiv.call
#define glGetMapdv plxgl_glGetMapdv.call
#define glGetMapfv plxgl_glGetMapfv.call
#define glGetMapiv plxgl_glGetMapiv.call
#define glGetMaterialfv plxgl_glGetMaterialfv.call
#define glGetMaterialiv plxgl_glGetMaterialiv.call
#define glGetPixelMapfv plxgl_glGetPixelMapfv.call
#define glGetPixelMapuiv plxgl_glGetPixelMapuiv.call
#define glGetPixelMapusv plxgl_glGetPixelMapusv.call
#define glGetPointerv plxgl_glGetPointerv.call
#define glGetPolygonStipple plxgl_glGetPolygonStipple.call
#define glGetString plxgl_glGetString.call
#define glGetTexEnvfv plxgl_glGetTexEnvfv.call
#define glGetTexEnviv plxgl_glGetTexEnviv.call
#define glGetTexGendv plxgl_glGetTexGendv.call
#define glGetTexGenfv plxgl_glGetTexGenfv.call
#define glGetTexGeniv plxgl_glGetTexGeniv.call
#define glGetTexImage plxgl_glGetTexImage.call
#define glGetTexLevelParameterfv plxgl_glGetTexLevelParameterfv.call
#define glGetTexLevelParameteriv plxgl_glGetTexLevelParameteriv.call
#define glGetTexParameterfv plxgl_glGetTexParameterfv.call
#define glGetTexParameteriv plxgl_glGetTexParameteriv.call
#define glHint plxgl_glHint.call
#define glIndexMask plxgl_glIndexMask.call
#define glIndexPointer plxgl_glIndexPointer.call
#define glIndexd plxgl_glIndexd.call
#define glIndexdv plxgl_glIndexdv.call
#define glIndexf plxgl_glIndexf.call
#define glIndexfv plxgl_glIndexfv.call
#define glIndexi plxgl_glIndexi.call
#define glIndexiv plxgl_glIndexiv.call
#define glIndexs plxgl_glIndexs.call
#define glIndexsv plxgl_glIndexsv.call
#define glIndexub plxgl_glIndexub.call
#define glIndexubv plxgl_glIndexubv.call
#define glInitNames plxgl_glInitNames.call
#define glInterleavedArrays plxgl_glInterleavedArrays.call
#define glIsEnabled plxgl_glIsEnabled.call
#define glIsList plxgl_glIsList.call
#define glIsTexture plxgl_glIsTexture.call
#define glLightModelf plxgl_glLightModelf.call
#define glLightModelfv plxgl_glLightModelfv.call
#define glLightModeli plxgl_glLightModeli.call
#define glLightModeliv plxgl_glLightModeliv.call
#define glLightf plxgl_glLightf.call
#define glLightfv plxgl_glLightfv.call
#define glLighti plxgl_glLighti.call
#define glLightiv plxgl_glLightiv.call
#define glLineStipple plxgl_glLineStipple.call
#define glLineWidth plxgl_glLineWidth.call
#define glListBase plxgl_glListBase.call
#define glLoadIdentity plxgl_glLoadIdentity.call
#define glLoadMatrixd plxgl_glLoadMatrixd.call
#define glLoadMatrixf plxgl_glLoadMatrixf.call
#define glLoadName plxgl_glLoadName.call
#define glLogicOp plxgl_glLogicOp.call
#define glMap1d plxgl_glMap1d.call
#define glMap1f plxgl_glMap1f.call
#define glMap2d plxgl_glMap2d.call
#define glMap2f plxgl_glMap2f.call
#define glMapGrid1d plxgl_glMapGrid1d.call
#define glMapGrid1f plxgl_glMapGrid1f.call
#define glMapGrid2d plxgl_glMapGrid2d.call
#define glMapGrid2f plxgl_glMapGrid2f.call
#define glMaterialf plxgl_glMaterialf.call
#define glMaterialfv plxgl_glMaterialfv.call
#define glMateriali plxgl_glMateriali.call
#define glMaterialiv plxgl_glMaterialiv.call
#define glMatrixMode plxgl_glMatrixMode.call
#define glMultMatrixd plxgl_glMultMatrixd.call
#define glMultMatrixf plxgl_glMultMatrixf.call
#define glNewList plxgl_glNewList.call
#define glNormal3b plxgl_glNormal3b.call
#define glNormal3bv plxgl_glNormal3bv.call
#define glNormal3d plxgl_glNormal3d.call
#define glNormal3dv plxgl_glNormal3dv.call
#define glNormal3f plxgl_glNormal3f.call
#define glNormal3fv plxgl_glNormal3fv.call
#define glNormal3i plxgl_glNormal3i.call
#define glNormal3iv plxgl_glNormal3iv.call
#define glNormal3s plxgl_glNormal3s.call
#define glNormal3sv plxgl_glNormal3sv.call
#define glNormalPointer plxgl_glNormalPointer.call
#define glOrtho plxgl_glOrtho.call
#define glPassThrough plxgl_glPassThrough.call
#define glPixelMapfv plxgl_glPixelMapfv.call
#define glPixelMapuiv plxgl_glPixelMapuiv.call
#define glPixelMapusv plxgl_glPixelMapusv.call
#define glPixelStoref plxgl_glPixelStoref.call
#define glPixelStorei plxgl_glPixelStorei.call
#define glPixelTransferf plxgl_glPixelTransferf.call
#define glPixelTransferi plxgl_glPixelTransferi.call
#define glPixelZoom plxgl_glPixelZoom.call
#define glPointSize plxgl_glPointSize.call
#define glPolygonMode plxgl_glPolygonMode.call
#define glPolygonOffset plxgl_glPolygonOffset.call
#define glPolygonStipple plxgl_glPolygonStipple.call
#define glPopAttrib plxgl_glPopAttrib.call
#define glPopClientAttrib plxgl_glPopClientAttrib.call
#define glPopMatrix plxgl_glPopMatrix.call
#define glPopName plxgl_glPopName.call
#define glPrioritizeTextures plxgl_glPrioritizeTextures.call
#define glPushAttrib plxgl_glPushAttrib.call
#define glPushClientAttrib plxgl_glPushClientAttrib.call
#define glPushMatrix plxgl_glPushMatrix.call
#define glPushName plxgl_glPushName.call
#define glRasterPos2d plxgl_glRasterPos2d.call
#define glRasterPos2dv plxgl_glRasterPos2dv.call
#define glRasterPos2f plxgl_glRasterPos2f.call
#define glRasterPos2fv plxgl_glRasterPos2fv.call
#define glRasterPos2i plxgl_glRasterPos2i.call
#define glRasterPos2iv plxgl_glRasterPos2iv.call
#define glRasterPos2s plxgl_glRasterPos2s.call
#define glRasterPos2sv plxgl_glRasterPos2sv.call
#define glRasterPos3d plxgl_glRasterPos3d.call
#define glRasterPos3dv plxgl_glRasterPos3dv.call
#define glRasterPos3f plxgl_glRasterPos3f.call
#define glRasterPos3fv plxgl_glRasterPos3fv.call
#define glRasterPos3i plxgl_glRasterPos3i.call
#define glRasterPos3iv plxgl_glRasterPos3iv.call
#define glRasterPos3s plxgl_glRasterPos3s.call
#define glRasterPos3sv plxgl_glRasterPos3sv.call
#define glRasterPos4d plxgl_glRasterPos4d.call
#define glRasterPos4dv plxgl_glRasterPos4dv.call
#define glRasterPos4f plxgl_glRasterPos4f.call
#define glRasterPos4fv plxgl_glRasterPos4fv.call
#define glRasterPos4i plxgl_glRasterPos4i.call
#define glRasterPos4iv plxgl_glRasterPos4iv.call
#define glRasterPos4s plxgl_glRasterPos4s.call
#define glRasterPos4sv plxgl_glRasterPos4sv.call
#define glReadBuffer plxgl_glReadBuffer.call
#define glReadPixels plxgl_glReadPixels.call
#define glRectd plxgl_glRectd.call
#define glRectdv plxgl_glRectdv.call
#define glRectf plxgl_glRectf.call
#define glRectfv plxgl_glRectfv.call
#define glRecti plxgl_glRecti.call
#define glRectiv plxgl_glRectiv.call
#define glRects plxgl_glRects.call
#define glRectsv plxgl_glRectsv.call
#define glRenderMode plxgl_glRenderMode.call
#define glRotated plxgl_glRotated.call
#define glRotatef plxgl_glRotatef.call
#define glScaled plxgl_glScaled.call
#define glScalef plxgl_glScalef.call
#define glScissor plxgl_glScissor.call
#define glSelectBuffer plxgl_glSelectBuffer.call
#define glShadeModel plxgl_glShadeModel.call
#define glStencilFunc plxgl_glStencilFunc.call
#define glStencilMask plxgl_glStencilMask.call
#define glStencilOp plxgl_glStencilOp.call
#define glTexCoord1d plxgl_glTexCoord1d.call
#define glTexCoord1dv plxgl_glTexCoord1dv.call
#define glTexCoord1f plxgl_glTexCoord1f.call
#define glTexCoord1fv plxgl_glTexCoord1fv.call
#define glTexCoord1i plxgl_glTexCoord1i.call
#define glTexCoord1iv plxgl_glTexCoord1iv.call
#define glTexCoord1s plxgl_glTexCoord1s.call
#define glTexCoord1sv plxgl_glTexCoord1sv.call
#define glTexCoord2d plxgl_glTexCoord2d.call
#define glTexCoord2dv plxgl_glTexCoord2dv.call
#define glTexCoord2f plxgl_glTexCoord2f.call
#define glTexCoord2fv plxgl_glTexCoord2fv.call
#define glTexCoord2i plxgl_glTexCoord2i.call
#define glTexCoord2iv plxgl_glTexCoord2iv.call
#define glTexCoord2s plxgl_glTexCoord2s.call
#define glTexCoord2sv plxgl_glTexCoord2sv.call
#define glTexCoord3d plxgl_glTexCoord3d.call
#define glTexCoord3dv plxgl_glTexCoord3dv.call
#define glTexCoord3f plxgl_glTexCoord3f.call
#define glTexCoord3fv plxgl_glTexCoord3fv.call
#define glTexCoord3i plxgl_glTexCoord3i.call
#define glTexCoord3iv plxgl_glTexCoord3iv.call
#define glTexCoord3s plxgl_glTexCoord3s.call
#define glTexCoord3sv plxgl_glTexCoord3sv.call
#define glTexCoord4d plxgl_glTexCoord4d.call
#define glTexCoord4dv plxgl_glTexCoord4dv.call
#define glTexCoord4f plxgl_glTexCoord4f.call
#define glTexCoord4fv plxgl_glTexCoord4fv.call
#define glTexCoord4i plxgl_glTexCoord4i.call
#define glTexCoord4iv plxgl_glTexCoord4iv.call
#define glTexCoord4s plxgl_glTexCoord4s.call
#define glTexCoord4sv plxgl_glTexCoord4sv.call
#define glTexCoordPointer plxgl_glTexCoordPointer.call
#define glTexEnvf plxgl_glTexEnvf.call
#define glTexEnvfv plxgl_glTexEnvfv.call
#define glTexEnvi plxgl_glTexEnvi.call
#define glTexEnviv plxgl_glTexEnviv.call
#define glTexGend plxgl_glTexGend.call
#define glTexGendv plxgl_glTexGendv.call
#define glTexGenf plxgl_glTexGenf.call
#define glTexGenfv plxgl_glTexGenfv.call
#define glTexGeni plxgl_glTexGeni.call
#define glTexGeniv plxgl_glTexGeniv.call
#define glTexImage1D plxgl_glTexImage1D.call
#define glTexImage2D plxgl_glTexImage2D.call
#define glTexParameterf plxgl_glTexParameterf.call
#define glTexParameterfv plxgl_glTexParameterfv.call
#define glTexParameteri plxgl_glTexParameteri.call
#define glTexParameteriv plxgl_glTexParameteriv.call
#define glTexSubImage1D plxgl_glTexSubImage1D.call
#define glTexSubImage2D plxgl_glTexSubImage2D.call
#define glTranslated plxgl_glTranslated.call
#define glTranslatef plxgl_glTranslatef.call
#define glVertex2d plxgl_glVertex2d.call
#define glVertex2dv plxgl_glVertex2dv.call
#define glVertex2f plxgl_glVertex2f.call
#define glVertex2fv plxgl_glVertex2fv.call
#define glVertex2i plxgl_glVertex2i.call
#define glVertex2iv plxgl_glVertex2iv.call
#define glVertex2s plxgl_glVertex2s.call
#define glVertex2sv plxgl_glVertex2sv.call
#define glVertex3d plxgl_glVertex3d.call
#define glVertex3dv plxgl_glVertex3dv.call
#define glVertex3f plxgl_glVertex3f.call
#define glVertex3fv plxgl_glVertex3fv.call
#define glVertex3i plxgl_glVertex3i.call
#define glVertex3iv plxgl_glVertex3iv.call
#define glVertex3s plxgl_glVertex3s.call
#define glVertex3sv plxgl_glVertex3sv.call
#define glVertex4d plxgl_glVertex4d.call
#define glVertex4dv plxgl_glVertex4dv.call
#define glVertex4f plxgl_glVertex4f.call
#define glVertex4fv plxgl_glVertex4fv.call
#define glVertex4i plxgl_glVertex4i.call
#define glVertex4iv plxgl_glVertex4iv.call
#define glVertex4s plxgl_glVertex4s.call
#define glVertex4sv plxgl_glVertex4sv.call
#define glVertexPointer plxgl_glVertexPointer.call
#define glViewport plxgl_glViewport.call
// These handles are signed GLint values from the engine's own vertex-buffer interface and have
// nothing to do with the buffer objects of glGenBuffers. GLExtensionState has no flag for them, so
// whether the library supplied them is learned from isBound on the entry.
#define glAvailableVertexBufferEXT plxgl_glAvailableVertexBufferEXT.call
#define glAllocateVertexBufferEXT plxgl_glAllocateVertexBufferEXT.call
#define glLockVertexBufferEXT plxgl_glLockVertexBufferEXT.call
#define glUnlockVertexBufferEXT plxgl_glUnlockVertexBufferEXT.call
#define glSetVertexBufferEXT plxgl_glSetVertexBufferEXT.call
#define glOffsetVertexBufferEXT plxgl_glOffsetVertexBufferEXT.call
#define glFillVertexBufferEXT plxgl_glFillVertexBufferEXT.call
#define glFreeVertexBufferEXT plxgl_glFreeVertexBufferEXT.call
// Only the names with the ARB suffix are in the table. The later core spelling, glActiveTexture,
// is not renamed and would bypass the table.
#define glActiveTextureARB plxgl_glActiveTextureARB.call
#define glClientActiveTextureARB plxgl_glClientActiveTextureARB.call
#define glMultiTexCoord2fARB plxgl_glMultiTexCoord2fARB.call
#define glMultiTexCoord2fvARB plxgl_glMultiTexCoord2fvARB.call
#define glCompressedTexImage3DARB plxgl_glCompressedTexImage3DARB.call
#define glCompressedTexImage2DARB plxgl_glCompressedTexImage2DARB.call
#define glCompressedTexImage1DARB plxgl_glCompressedTexImage1DARB.call
#define glCompressedTexSubImage3DARB plxgl_glCompressedTexSubImage3DARB.call
#define glCompressedTexSubImage2DARB plxgl_glCompressedTexSubImage2DARB.call
#define glCompressedTexSubImage1DARB plxgl_glCompressedTexSubImage1DARB.call
#define glGetCompressedTexImageARB plxgl_glGetCompressedTexImageARB.call
// Lock after the array pointers are set and unlock before the vertex data changes, because the
// driver may keep results computed from the locked range.
#define glLockArraysEXT plxgl_glLockArraysEXT.call
#define glUnlockArraysEXT plxgl_glUnlockArraysEXT.call
#define glFogCoordfEXT plxgl_glFogCoordfEXT.call
#define glFogCoordPointerEXT plxgl_glFogCoordPointerEXT.call
#define glColorTableEXT plxgl_glColorTableEXT.call
#define glVertexArrayRangeNV plxgl_glVertexArrayRangeNV.call
#define glFlushVertexArrayRangeNV plxgl_glFlushVertexArrayRangeNV.call
// Despite the wgl prefix these two use the same kind of entry as the gl calls and are bound with
// the vertex array range group.
#define wglAllocateMemoryNV plxgl_wglAllocateMemoryNV.call
#define wglFreeMemoryNV plxgl_wglFreeMemoryNV.call
#define glBlendColorEXT plxgl_glBlendColorEXT.call
#define glBlendEquationEXT plxgl_glBlendEquationEXT.call
// The shader calls have neither a group bit nor a flag in GLExtensionState. Code that can do
// without shaders asks isBound on the entries it needs, for example
// plxgl_glCreateShader.isBound().
#define glCreateShader plxgl_glCreateShader.call
#define glCompileShader plxgl_glCompileShader.call
#define glAttachShader plxgl_glAttachShader.call
#define glLinkProgram plxgl_glLinkProgram.call
#define glUseProgram plxgl_glUseProgram.call
#define glCreateProgram plxgl_glCreateProgram.call
#define glShaderSource plxgl_glShaderSource.call
#define glGetUniformLocation plxgl_glGetUniformLocation.call
#define glUniform1f plxgl_glUniform1f.call
#define glUniform2f plxgl_glUniform2f.call
#define glUniform3f plxgl_glUniform3f.call
#define glUniform4f plxgl_glUniform4f.call
#define glUniform1i plxgl_glUniform1i.call
#define glUniform2i plxgl_glUniform2i.call
#define glUniform3i plxgl_glUniform3i.call
#define glUniform4i plxgl_glUniform4i.call
#define glUniform4fv plxgl_glUniform4fv.call
#define glGetShaderiv plxgl_glGetShaderiv.call
#define glGetShaderInfoLog plxgl_glGetShaderInfoLog.call
#define glGetProgramiv plxgl_glGetProgramiv.call
#define glGetProgramInfoLog plxgl_glGetProgramInfoLog.call
#define glDeleteShader plxgl_glDeleteShader.call
#define glDeleteProgram plxgl_glDeleteProgram.call
// hasBufferObjects answers for this whole group down to glUnmapBuffer, so one test is enough
// before using it. Buffer names belong to the context that made them and are void once
// contextSerial has changed.
#define glGenBuffers plxgl_glGenBuffers.call
#define glDeleteBuffers plxgl_glDeleteBuffers.call
#define glIsBuffer plxgl_glIsBuffer.call
#define glBindBuffer plxgl_glBindBuffer.call
#define glBufferData plxgl_glBufferData.call
#define glBufferSubData plxgl_glBufferSubData.call
#define glGetBufferSubData plxgl_glGetBufferSubData.call
#define glMapBufferRange plxgl_glMapBufferRange.call
#define glUnmapBuffer plxgl_glUnmapBuffer.call
// The rename covers the engine's call into GLU but not what GLU does inside: the library issues
// its own GL calls directly, so wrappers placed in the gl entries do not see them.
#define gluOrtho2D plxgl_gluOrtho2D.call
#define gluPerspective plxgl_gluPerspective.call
#define gluPickMatrix plxgl_gluPickMatrix.call
#define gluLookAt plxgl_gluLookAt.call
#define gluProject plxgl_gluProject.call
#define gluUnProject plxgl_gluUnProject.call
#define gluScaleImage plxgl_gluScaleImage.call
#define gluBuild1DMipmaps plxgl_gluBuild1DMipmaps.call
#define gluBuild2DMipmaps plxgl_gluBuild2DMipmaps.call
#endif
