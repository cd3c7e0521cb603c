// Drawing meshes with GL vertex arrays: billboard orientation, merge blending
// between detail levels, the per-primitive material state machine, the object
// fade and the second pass that lays detail maps over the meshes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsMesh.h"
#include "shapes/tsRenderState.h"

// Draws shape meshes through fixed-function GL and keeps what it knows of the GL state in one
// global record, so that redundant state changes can be skipped. The detail-map method is chosen
// first, because setupMaterials reads it to configure the texture units; meshes are then drawn and
// resetMaterials undoes the set-up. While drawing, the mesh render methods point the arrays at a
// frame and call setMaterial when the material word differs from the recorded one. Detail maps go
// either on an extra texture unit during that drawing or through renderDetailMap, bracketed by its
// own set-up and reset. Since the state is global, passes can't be nested.
ShapeRenderState gShapeRenderState;

namespace
{
ShapeRenderState& rs() { return gShapeRenderState; }

// Keeps bits 0 to 28, the material index and the no-material flag. Dropping the type and indexed
// bits lets a strip and a triangle list of the same material share one setMaterial call.
constexpr U32 WordMask = (1u << 29) - 1;

void selectUnit(S32 unit) { glActiveTextureARB(GL_TEXTURE0_ARB + unit); }
void selectClientUnit(S32 unit) { glClientActiveTextureARB(GL_TEXTURE0_ARB + unit); }

bool detailMapOnUnit() { return rs().detailMapMethod == DetailMapSinglePass || rs().detailMapMethod == DetailMapFaded; }

void setCombine(GLenum rgbMode, GLenum alphaMode)
{
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, rgbMode);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, alphaMode);
}

void setRgbSource(S32 n, GLenum source, GLenum operand)
{
   // The ARB enumerants for sources and operands are consecutive for n from 0 to 2, which is what
   // makes adding n valid.
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB + n, source);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB + n, operand);
}

void setAlphaSource(S32 n, GLenum source, GLenum operand)
{
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB + n, source);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB + n, operand);
}

/// previous x primary colour, for the unit that brings the lighting in.
void modulateByPrimary()
{
   // Colour and alpha are both multiplied, so the fade held in the primary alpha reaches the
   // fragment together with the lighting.
   setCombine(GL_MODULATE, GL_MODULATE);
   setRgbSource(0, GL_PREVIOUS_ARB, GL_SRC_COLOR);
   setRgbSource(1, GL_PRIMARY_COLOR_ARB, GL_SRC_COLOR);
   setAlphaSource(0, GL_PREVIOUS_ARB, GL_SRC_ALPHA);
   setAlphaSource(1, GL_PRIMARY_COLOR_ARB, GL_SRC_ALPHA);
}

/// Makes a unit active (for its client array too) with its coordinates and texturing on.
void enableTexturingOn(S32 unit)
{
   selectUnit(unit);
   selectClientUnit(unit);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnable(GL_TEXTURE_2D);
}

/// previous x texture, doubled; the alpha taken from the given source.
void modulateDoubled(GLenum alphaSource)
{
   setCombine(GL_MODULATE, GL_REPLACE);
   setRgbSource(0, GL_PREVIOUS_ARB, GL_SRC_COLOR);
   setRgbSource(1, GL_TEXTURE, GL_SRC_COLOR);
   setAlphaSource(0, alphaSource, GL_SRC_ALPHA);
   // The scale is state of the unit and outlives a change of environment mode, so resetMaterials
   // has to set it back to 1 explicitly.
   glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2.0f);
}

// Scales the texture coordinates of whichever unit is active: with a scale of 4, a coordinate of
// 0.5 becomes 2.0 and the map repeats four times as often. The active unit must therefore be the
// detail-map unit when this is called. The modelview mode is selected again at the end because the
// billboard code pushes and pops without choosing a matrix mode.
void loadTextureScale(F32 scale)
{
   glMatrixMode(GL_TEXTURE);
   if (scale == 1.0f)
      glLoadIdentity();
   else
   {
      F32 m[16] = {};
      m[0] = m[5] = m[10] = scale;
      m[15] = 1.0f;
      glLoadMatrixf(m);
   }
   glMatrixMode(GL_MODELVIEW);
   rs().textureScale = scale;
}

/// Binds a material's detail map on the current unit; false when it has none.
bool bindDetailMap(U32 index, TSMaterialList* materials)
{
   // A null material list gives -1 here, so the test below returns before the list is
   // dereferenced.
   const S32 detail = materials ? materials->getDetailMap(index) : -1;
   if (detail < 0 || U32(detail) >= materials->getMaterialCount())
      return false;
   glBindTexture(GL_TEXTURE_2D, materials->getMaterial(U32(detail)).glTextureName());
   const F32 scale = materials->getDetailScale(index);
   // The recorded scale spares a matrix load when consecutive materials use the same scale. It
   // describes a single unit's matrix, which holds because one pass binds detail maps on one unit
   // only.
   if (std::fabs(scale - rs().textureScale) > 0.001f)
      loadTextureScale(scale);
   return true;
}

// Asked once per pass by the set-up functions, which store the answer, so a change of the
// preference takes effect from the next set-up and not between meshes.
bool useLockArrays()
{
   return dgl::hasCompiledVertexArrays() && !Con::getBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray");
}

// Only the top two bits select the mode. Zero means a triangle list, and the unused pattern with
// both bits set falls to the same default.
GLenum primitiveMode(U32 matIndex)
{
   switch (matIndex & MeshPrimitive::TypeMask)
   {
   case MeshPrimitive::Strip:
      return GL_TRIANGLE_STRIP;
   case MeshPrimitive::Fan:
      return GL_TRIANGLE_FAN;
   default:
      return GL_TRIANGLES;
   }
}

/// Turns the current modelview to face the viewer. Bit 29 keeps the mesh's
/// z axis and turns only about it.
void orientBillboard(U32 meshType)
{
   MatrixF m;
   dgl::readModelview(m);
   if (!(meshType & TSMesh::BillboardZAxis))
   {
      // An identity rotation lines the mesh axes up with the eye axes, while the translation
      // column stays, so the mesh keeps its place. Any scale in the old matrix is lost with the
      // rotation, and billboardScale is applied afterwards to supply one.
      for (U32 r = 0; r < 3; r++)
         for (U32 c = 0; c < 3; c++)
            m(r, c) = r == c ? 1.0f : 0.0f;
   }
   else
   {
      Point3F z;
      m.getColumn(2, &z);
      Point3F x, y;
      if (std::fabs(z.y) < 0.99f)
      {
         // This x is perpendicular to z, since z.x * z.z - z.z * z.x is 0, and has no y component.
         // The cross product then completes a right-handed frame: z = (0, 0, 1) gives x = (1, 0,
         // 0) and y = (0, 1, 0).
         x.set(z.z, 0.0f, -z.x);
         x.normalize();
         y = vectorCross(z, x);
      }
      else
      {
         // With z almost along the y axis the x vector of the other branch would shrink toward
         // zero and couldn't be normalised reliably, so y is built first. For z = (0, 1, 0) this
         // gives y = (0, 0, -1) and x = (1, 0, 0).
         y.set(0.0f, z.z, -z.y);
         y.normalize();
         x = vectorCross(y, z);
      }
      m.setColumn(0, x);
      m.setColumn(1, y);
   }
   dgl::loadTransform(m);
   if (rs().hasBillboardScale)
      glScalef(rs().billboardScale.x, rs().billboardScale.y, rs().billboardScale.z);
}

// With the array off GL uses the current normal for each vertex, so one has to be set here.
// Callers must switch the array on again after drawing, because later meshes expect it to be
// enabled.
void disableNormals()
{
   glDisableClientState(GL_NORMAL_ARRAY);
   glNormal3f(0.0f, 0.0f, 1.0f);
}

/// Whether a frame and material frame lie inside the mesh's arrays.
bool framesInRange(const TSMesh& mesh, S32 frame, S32 matFrame)
{
   // The 64-bit products can't wrap for 32-bit counts. Callers have already rejected a
   // vertsPerFrame of zero or less, which the cast relies on. With 100 vertices per frame and 300
   // in the array, frame 2 ends exactly at 300 and passes, while frame 3 fails.
   const U64 v = U64(mesh.vertsPerFrame);
   if (frame < 0 || matFrame < 0 || (U64(frame) + 1) * v > mesh.verts.size())
      return false;
   return mesh.tverts.empty() || (U64(matFrame) + 1) * v <= mesh.tverts.size();
}

/// Points the vertex, normal and texture-coordinate arrays at a frame; true
/// when the normal array had to be switched off.
bool setArrays(const TSMesh& mesh, S32 frame, S32 matFrame)
{
   // Expects framesInRange to have passed, since only the normals are measured again here. The
   // pointers start at the frame's first vertex, so the mesh's indices count from the start of a
   // frame and serve all frames unchanged.
   const U32 v = U32(mesh.vertsPerFrame);
   glVertexPointer(3, GL_FLOAT, 0, mesh.verts.address() + U64(frame) * v);
   // A mesh without float normals for this frame draws with the fixed normal.
   const bool noNormals = (U64(frame) + 1) * v > mesh.norms.size();
   if (noNormals)
      disableNormals();
   else
      glNormalPointer(GL_FLOAT, 0, mesh.norms.address() + U64(frame) * v);
   const Point2F* tv = mesh.tverts.empty() ? nullptr : mesh.tverts.address() + U64(matFrame) * v;
   if (tv)
      glTexCoordPointer(2, GL_FLOAT, 0, tv);
   if (tv && detailMapOnUnit())
   {
      // The detail map reuses the base coordinates, and its own repeat comes from the unit's
      // texture matrix. The client unit goes back to the base afterwards because later pointer
      // calls assume it is selected.
      selectClientUnit(rs().detailMapUnit);
      glTexCoordPointer(2, GL_FLOAT, 0, tv);
      selectClientUnit(rs().baseTextureUnit);
   }
   return noNormals;
}

// Start is an offset into the index array, not a vertex number. Both the material and the arrays
// must already be set.
void drawPrimitive(const TSMesh& mesh, const MeshPrimitive& p)
{
   glDrawElements(primitiveMode(p.matIndex), p.numElements, GL_UNSIGNED_SHORT, mesh.indices.address() + p.start);
}

/// Blends the last k normals of frame 0 toward their merge targets; the
/// originals go to the shared scratch so they can be put back.
void blendMergeNormals(TSMesh& mesh, F32 t)
{
   // The k merge vertices are the last ones of the frame, so entry j of mergeIndices belongs to
   // vertex v - k + j. A t of 1 leaves the normals as they are and 0 moves them fully onto their
   // targets.
   const U32 k = mesh.mergeIndices.size();
   const U32 v = U32(mesh.vertsPerFrame);
   if (!k || k > v || mesh.norms.size() < v)
      return;
   std::vector<Point3F>& saved = rs().mergeNorms;
   saved.resize(k);
   Point3F* normals = mesh.norms.address() + (v - k);
   std::memcpy(saved.data(), normals, k * sizeof(Point3F));
   for (U32 j = 0; j < k; j++)
   {
      const U32 target = mesh.mergeIndices[j];
      // A target inside the tail is read from the saved copy, because the loop may already have
      // overwritten it with a blended value. With v = 10 and k = 3 the tail is 7 to 9, so target 8
      // reads saved[1] and target 2 reads the mesh directly.
      const Point3F& other = target >= v - k ? saved[target - (v - k)] : mesh.norms[target];
      normals[j] = saved[j] * t + other * (1.0f - t);
   }
}

// Repeats the early-out tests of blendMergeNormals, so nothing is copied back when nothing was
// saved. The scratch holds one mesh's normals at a time, so this must run before another mesh
// blends.
void restoreMergeNormals(TSMesh& mesh)
{
   const U32 k = mesh.mergeIndices.size();
   const U32 v = U32(mesh.vertsPerFrame);
   if (!k || k > v || mesh.norms.size() < v || rs().mergeNorms.size() < k)
      return;
   std::memcpy(mesh.norms.address() + (v - k), rs().mergeNorms.data(), k * sizeof(Point3F));
}

/// A billboard mesh turns the modelview; the caller's matrix comes back after.
struct BillboardScope
{
   // Remembers whether a matrix was pushed, so that the pop in the destructor matches the
   // constructor on every way out of the drawing function.
   bool active;
   explicit BillboardScope(U32 meshType) : active((meshType & TSMesh::Billboard) != 0)
   {
      if (!active)
         return;
      glPushMatrix();
      orientBillboard(meshType);
   }
   ~BillboardScope()
   {
      if (active)
         glPopMatrix();
   }
};

// Locking promises GL that the array contents stay unchanged until the unlock. Blending and
// setting pointers must therefore come before it, and putting normals back must come after
// unlockArrays.
void lockArrays(S32 count, bool& locked)
{
   locked = rs().lockArrays && count > 0;
   if (locked)
      glLockArraysEXT(0, count);
}

void unlockArrays(bool locked)
{
   if (locked)
      glUnlockArraysEXT();
}
} // namespace

//------------------------------------------------------------------------------
// Capabilities

bool TSMeshRender::useMultitexture()
{
   return dgl::hasMultitexture() && !Con::getBoolVariable("$pref::OpenGL::disableARBMultitexture");
}

bool TSMeshRender::useTextureEnvCombine()
{
   return gGLState.hasTextureEnvCombine && !Con::getBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine");
}

// Picks how detail maps are drawn from the fade and the hardware. A fade of 1 with two units takes
// the single pass; 0.5 with three units takes the faded method, which moves the base texture to
// unit 1. A fade of 0.95 fits neither range and uses the second pass however many units there are,
// as does 0.5 with only two units.
void TSMeshRender::chooseDetailMapMethod(bool useDetailMap, F32 fade, bool multitexture, bool combine, S32 textureUnits)
{
   ShapeRenderState& s = rs();
   s.baseTextureUnit = 0;
   s.detailMapUnit = 0;
   s.detailMapFade = fade;
   s.environmentMapMethod = NoEnvironmentMap;
   s.fogMethod = NoFog;
   if (!useDetailMap)
      s.detailMapMethod = NoDetailMap;
   else if (!multitexture || !combine)
      s.detailMapMethod = DetailMapTwoPass;
   else if (fade > 0.99f && textureUnits >= 2)
   {
      s.detailMapMethod = DetailMapSinglePass;
      s.detailMapUnit = 1;
   }
   else if (fade <= 0.9f && textureUnits >= 3)
   {
      s.detailMapMethod = DetailMapFaded;
      s.baseTextureUnit = 1;
      s.detailMapUnit = 0;
   }
   else
      s.detailMapMethod = DetailMapTwoPass;
}

//------------------------------------------------------------------------------
// Alpha and object fade

void TSMeshRender::updateAlpha(bool force)
{
   ShapeRenderState& s = rs();
   // The separate causes of transparency are multiplied, so each can change without knowing the
   // others: an object fade of 0.5 with an instance fade of 0.5 gives an alpha of 0.25.
   const F32 alpha = s.objectFade * s.reflectionFactor * s.spareFactor * s.instanceFade;
   // Changes of up to 0.001 are skipped to save GL calls. The comparison is with the value last
   // sent, so slow drift still gets through once it adds up to more than the tolerance.
   if (!force && std::fabs(alpha - s.alpha) <= 0.001f)
      return;
   s.alpha = alpha;
   const F32 colour[4] = {1.0f, 1.0f, 1.0f, alpha};
   // Both are set because GL takes the alpha from the material when lighting is on and from the
   // current colour when it is off, and setMaterial switches lighting between materials.
   glColor4fv(colour);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
}

void TSMeshRender::setObjectFade(F32 visibility)
{
   rs().objectFade = visibility;
   // The alpha has a visible effect only with blending on; setMaterial reads this flag and treats
   // materials as translucent while it is set.
   rs().objectFading = true;
   updateAlpha();
}

void TSMeshRender::clearObjectFade()
{
   rs().objectFade = 1.0f;
   rs().objectFading = false;
   updateAlpha();
}

//------------------------------------------------------------------------------
// Material set-up and reset around a detail level

void TSMeshRender::setupMaterials()
{
   ShapeRenderState& s = rs();
   // Only the record is set, not the matrix. This is right as long as the preceding pass was
   // closed by its reset function, which loads the identity again.
   s.textureScale = 1.0f;
   s.objectFade = s.reflectionFactor = s.spareFactor = 1.0f;
   s.instanceFade = s.fadeValue;
   s.objectFading = false;
   s.materialChanges = 0;
   s.lockArrays = useLockArrays();

   const S32 d = s.detailMapUnit;
   if (s.detailMapMethod == DetailMapSinglePass)
   {
      // detail x previous, doubled, so a mid-grey detail map changes nothing.
      enableTexturingOn(d);
      modulateDoubled(GL_PREVIOUS_ARB);
   }
   else if (s.detailMapMethod == DetailMapFaded)
   {
      // Unit d fades the detail map toward mid-grey by the constant colour,
      // unit d + 1 (the base texture) multiplies it in doubled, unit d + 2
      // brings in the lighting.
      const F32 x = (1.0f - s.detailMapFade) * 0.5f;
      // The interpolation gives (1 - x) * T + x * (1 - T), which equals x + fade * T. With a fade
      // of 0.5, x is 0.25: a texel of 1 becomes 0.75, a texel of 0 becomes 0.25 and mid-grey stays
      // 0.5. At a fade of 0 everything is 0.5, which the doubling in the next unit turns into a
      // factor of 1.
      const F32 constant[4] = {x, x, x, 1.0f - x};
      enableTexturingOn(d);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
      setCombine(GL_INTERPOLATE_ARB, GL_REPLACE);
      setRgbSource(0, GL_CONSTANT_ARB, GL_SRC_ALPHA);
      setRgbSource(1, GL_CONSTANT_ARB, GL_SRC_COLOR);
      setRgbSource(2, GL_TEXTURE, GL_SRC_COLOR);
      setAlphaSource(0, GL_CONSTANT_ARB, GL_SRC_ALPHA);

      selectUnit(d + 1);
      glEnable(GL_TEXTURE_2D);
      // Alpha comes from the base texture here, not from the previous unit, whose alpha is only
      // the interpolation constant.
      modulateDoubled(GL_TEXTURE);

      // A unit whose texturing is off passes its input through untouched, so
      // this one carries a texture (the base texture, unused by its combiner)
      // or the fade and the lighting would never arrive.
      selectUnit(d + 2);
      glEnable(GL_TEXTURE_2D);
      modulateByPrimary();
   }
   if (detailMapOnUnit())
   {
      // From here on the base unit is the selected one, for server and client state alike. The
      // calls below, setMaterial and setArrays all assume this and return to it after touching
      // another unit.
      selectUnit(s.baseTextureUnit);
      selectClientUnit(s.baseTextureUnit);
   }

   // Marks the state as having no material, so the first textured material takes the path in
   // setMaterial that enables texturing, which is switched off at the end of this function.
   s.materialWord = ShapeRenderState::NoMaterialWord;
   s.materialFlags = 3;

   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // With the faded detail map the base unit's combiner was set above;
   // plain modulation would undo its doubling.
   if (s.detailMapMethod != DetailMapFaded)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   // Self-illuminating materials switch lighting off. This record tells setMaterial and
   // resetMaterials whether they may switch it on again.
   s.lightingWasOn = glIsEnabled(GL_LIGHTING);

   // Forced, because the recorded alpha may no longer match GL: resetDetailMapPass, for one, sets
   // the current colour without updating the record.
   updateAlpha(true);
   glDisable(GL_TEXTURE_2D);
}

void TSMeshRender::resetMaterials()
{
   ShapeRenderState& s = rs();
   const S32 d = s.detailMapUnit;
   if (detailMapOnUnit())
   {
      selectUnit(d);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glDisable(GL_TEXTURE_2D);
      // Must happen while the detail unit is still active, since each unit has its own texture
      // matrix.
      if (std::fabs(s.textureScale - 1.0f) > 0.001f)
         loadTextureScale(1.0f);
      if (s.detailMapMethod == DetailMapFaded)
      {
         const F32 zero[4] = {0, 0, 0, 0};
         glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
         selectUnit(d + 1);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
         glDisable(GL_TEXTURE_2D);
         glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
         selectUnit(d + 2);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glDisable(GL_TEXTURE_2D);
         // Back to the detail unit, so that the scale reset below applies to it in both methods;
         // unit d + 1 has already had its own reset.
         selectUnit(d);
      }
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f);
      selectClientUnit(d);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      selectClientUnit(s.baseTextureUnit);
   }
   if (useMultitexture())
      selectUnit(s.baseTextureUnit);

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   if (s.lightingWasOn && !glIsEnabled(GL_LIGHTING))
      glEnable(GL_LIGHTING);

   // The faded method leaves unit 1 selected. Code outside this pass that doesn't choose a unit
   // would otherwise work on the wrong one.
   if (s.baseTextureUnit != 0)
   {
      selectUnit(0);
      selectClientUnit(0);
   }
}

//------------------------------------------------------------------------------
// One material

void TSMeshRender::setMaterial(U32 word, TSMaterialList* materials)
{
   ShapeRenderState& s = rs();
   s.materialChanges++;
   // Texturing only has to be switched when one of the two words carries the no-material flag.
   // Between two textured materials it is already on.
   if ((s.materialWord | word) & ShapeRenderState::NoMaterialWord)
   {
      if (word & ShapeRenderState::NoMaterialWord)
      {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
         // Blending has just been turned off, so the recorded flag is cleared with it. Otherwise a
         // following translucent material would look unchanged and be drawn without blending.
         s.materialFlags &= ~U32(TSMaterialList::Translucent);
         s.materialWord = word;
         return;
      }
      glEnable(GL_TEXTURE_2D);
   }

   const U32 index = word & MeshPrimitive::MaterialMask;
   U32 flags = materials ? materials->getFlags(index) : 0;
   // A fading object needs blending even for opaque materials, or its alpha would have no effect.
   if (s.fading || s.objectFading)
      flags |= TSMaterialList::Translucent;
   // The exclusive or leaves just the flags that differ, so the blocks below touch only the state
   // that must change. NeverEnvMap is masked out because it only affects the reflection factor,
   // which is worked out every time.
   const U32 changed = (s.materialFlags ^ flags) & ~U32(TSMaterialList::NeverEnvMap);
   s.materialFlags = flags;
   s.materialWord = word;

   const bool known = materials && index < materials->getMaterialCount();
   const U32 texture = known ? materials->getMaterial(index).glTextureName() : 0;
   // An index outside the list binds texture 0 instead of keeping the previous material's texture.
   glBindTexture(GL_TEXTURE_2D, texture);
   if (s.detailMapMethod == DetailMapFaded)
   {
      // The lighting unit's combiner ignores the texture, but the unit needs one bound to take
      // part at all.
      selectUnit(s.baseTextureUnit + 1);
      glBindTexture(GL_TEXTURE_2D, texture);
      selectUnit(s.baseTextureUnit);
   }

   if (changed)
   {
      if (flags & TSMaterialList::Translucent)
      {
         glEnable(GL_BLEND);
         glDepthMask(GL_FALSE);
      }
      else
      {
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
      }
      if (changed & (TSMaterialList::Additive | TSMaterialList::Subtractive))
      {
         if (flags & TSMaterialList::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         else if (flags & TSMaterialList::Subtractive)
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
         else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      if (changed & TSMaterialList::SelfIlluminating)
      {
         // With the faded detail map the lighting unit keeps multiplying by
         // the primary colour: unlit, that is the plain colour with the fade,
         // while plain modulation there would multiply by its texture again.
         const bool selfLit = (flags & TSMaterialList::SelfIlluminating) != 0;
         if (!selfLit && s.lightingWasOn)
            glEnable(GL_LIGHTING);
         else
            glDisable(GL_LIGHTING);
      }
   }

   // Wrap modes belong to the texture object and not to the unit, so they are set after each bind
   // and while the base unit is active. Two materials with different wrap flags may share one
   // texture.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & TSMaterialList::S_Wrap) ? GL_REPEAT : GL_CLAMP);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & TSMaterialList::T_Wrap) ? GL_REPEAT : GL_CLAMP);

   if (detailMapOnUnit())
   {
      selectUnit(s.detailMapUnit);
      if (bindDetailMap(index, materials))
         glEnable(GL_TEXTURE_2D);
      else
         glDisable(GL_TEXTURE_2D);
      selectUnit(s.baseTextureUnit);
   }

   // The environment-map strength is 1 here.
   s.reflectionFactor =
       (flags & TSMaterialList::NeverEnvMap) || !materials ? 1.0f : materials->getReflectionAmount(index);
   updateAlpha();
}

//------------------------------------------------------------------------------
// Merge vertices

void TSMeshRender::saveMergeAndBlend(TSMesh& mesh, F32 t)
{
   const U32 k = mesh.mergeIndices.size();
   const U32 v = U32(mesh.vertsPerFrame);
   ShapeRenderState& s = rs();
   const U64 start = U64(mesh.mergeBufferStart);
   if (!k || k > v || mesh.verts.size() < v || start + k > s.mergeVerts.size())
      return;
   const U32 first = v - k;
   Point3F* saved = s.mergeVerts.data() + start;
   std::memcpy(saved, mesh.verts.address() + first, k * sizeof(Point3F));
   const bool hasTVerts = mesh.tverts.size() >= v && start + k <= s.mergeTVerts.size();
   Point2F* savedT = hasTVerts ? s.mergeTVerts.data() + start : nullptr;
   if (savedT)
      std::memcpy(savedT, mesh.tverts.address() + first, k * sizeof(Point2F));
   for (U32 j = 0; j < k; j++)
   {
      const U32 target = mesh.mergeIndices[j];
      const bool inRange = target >= first;
      // As with the normals, targets within the tail come from the saved originals, so the result
      // doesn't depend on the order of the loop.
      const Point3F& p = inRange ? saved[target - first] : mesh.verts[target];
      mesh.verts[first + j] = saved[j] * t + p * (1.0f - t);
      if (savedT)
      {
         const Point2F& q = inRange ? savedT[target - first] : mesh.tverts[target];
         mesh.tverts[first + j] = savedT[j] * t + q * (1.0f - t);
      }
   }
}

void TSMeshRender::restoreMerge(TSMesh& mesh)
{
   const U32 k = mesh.mergeIndices.size();
   const U32 v = U32(mesh.vertsPerFrame);
   ShapeRenderState& s = rs();
   const U64 start = U64(mesh.mergeBufferStart);
   // The same conditions as in saveMergeAndBlend, so a mesh that was skipped there is skipped here
   // too. They hold only if the array sizes and the buffers don't change between the two calls.
   if (!k || k > v || mesh.verts.size() < v || start + k > s.mergeVerts.size())
      return;
   std::memcpy(mesh.verts.address() + (v - k), s.mergeVerts.data() + start, k * sizeof(Point3F));
   if (mesh.tverts.size() >= v && start + k <= s.mergeTVerts.size())
      std::memcpy(mesh.tverts.address() + (v - k), s.mergeTVerts.data() + start, k * sizeof(Point2F));
}

//------------------------------------------------------------------------------
// Drawing

void TSMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   const S32 v = vertsPerFrame;
   if (v <= 0 || !framesInRange(*this, frame, matFrame))
      return;
   BillboardScope billboard(meshType);

   // Only the normals are blended here; positions and texture coordinates are handled by
   // saveMergeAndBlend. It has to precede setArrays and the lock, so GL sees the finished values.
   blendMergeNormals(*this, rs().intraDetail);
   const bool noNormals = setArrays(*this, frame, matFrame);
   bool locked;
   lockArrays(v, locked);
   for (const MeshPrimitive& p : primitives)
   {
      // The recorded word survives from mesh to mesh, so consecutive meshes with the same material
      // share one set-up.
      if ((p.matIndex & WordMask) != (rs().materialWord & WordMask))
         TSMeshRender::setMaterial(p.matIndex & WordMask, materials);
      drawPrimitive(*this, p);
   }
   unlockArrays(locked);
   // The float normals are always kept, so they are always put back: blended
   // normals left in place would drift further every frame.
   restoreMergeNormals(*this);
   if (noNormals)
      glEnableClientState(GL_NORMAL_ARRAY);
}

void TSSkinMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   // The skinned vertices must be rebuilt before the base class checks and reads the arrays. The
   // scratch arrays are shared, so the mesh is drawn at once, before another skin can replace
   // them.
   updateSkin(rs().nodeTransforms, rs().nodeTransformCount);
   TSMesh::render(frame, matFrame, materials);
}

void TSSortedMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (frame < 0 || U32(frame) >= startCluster.size() || U32(frame) >= firstVerts.size() ||
       U32(frame) >= numVerts.size())
      return;
   // Material frame 0 means the coordinates follow the geometry frame: frame 3 with material frame
   // 0 uses firstTVerts[3], while material frame 2 uses firstTVerts[2].
   const S32 tframe = matFrame ? matFrame : frame;
   if (tframe < 0 || U32(tframe) >= firstTVerts.size())
      return;
   // Frames of a sorted mesh may differ in vertex count, so each has its own start and count in
   // place of a multiple of vertsPerFrame.
   const S32 first = firstVerts[frame], count = numVerts[frame], firstT = firstTVerts[tframe];
   if (first < 0 || count <= 0 || U64(first) + U64(count) > verts.size() || firstT < 0 ||
       (!tverts.empty() && U64(firstT) + U64(count) > tverts.size()))
      return;
   BillboardScope billboard(meshType);

   // The translation of the inverted modelview is the eye's position in mesh space, the space of
   // the cluster planes. It is read after the billboard turn, so it matches the orientation that
   // is drawn.
   MatrixF toMesh;
   dgl::readModelview(toMesh);
   toMesh.inverse();
   const Point3F camera = toMesh.getPosition();

   glVertexPointer(3, GL_FLOAT, 0, verts.address() + first);
   const bool noNormals = U64(first) + U64(count) > norms.size();
   if (noNormals)
      disableNormals();
   else
      glNormalPointer(GL_FLOAT, 0, norms.address() + first);
   if (!tverts.empty())
   {
      glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + firstT);
      if (detailMapOnUnit())
      {
         selectClientUnit(rs().detailMapUnit);
         glTexCoordPointer(2, GL_FLOAT, 0, tverts.address() + firstT);
         selectClientUnit(rs().baseTextureUnit);
      }
   }
   bool locked;
   lockArrays(count, locked);
   // Needed before the loop as well, because the first primitive may share the current material
   // and so never reach setMaterial.
   if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);

   // Clusters were checked for cycles when read; the walk also stops after
   // visiting each cluster once.
   U32 visits = 0;
   for (S32 c = startCluster[frame]; c >= 0 && U32(c) < clusters.size() && visits <= clusters.size();
        c = nextCluster(c, camera))
   {
      visits++;
      const Cluster& cluster = clusters[c];
      // The primitive range is half open: a cluster from 4 to 7 draws 4, 5 and 6.
      for (S32 i = std::max(cluster.startPrimitive, 0); i < cluster.endPrimitive && U32(i) < primitives.size(); i++)
      {
         const MeshPrimitive& p = primitives[i];
         if ((p.matIndex & WordMask) != (rs().materialWord & WordMask))
         {
            TSMeshRender::setMaterial(p.matIndex & WordMask, materials);
            // A translucent material has just switched depth writing off in setMaterial.
            if (alwaysWriteDepth)
               glDepthMask(GL_TRUE);
         }
         drawPrimitive(*this, p);
      }
   }
   unlockArrays(locked);
   // Brings the depth mask back in line with the recorded flags. The next mesh may use the same
   // material, skip setMaterial and rely on that state.
   if (alwaysWriteDepth && (rs().materialFlags & TSMaterialList::Translucent))
      glDepthMask(GL_FALSE);
   if (noNormals)
      glEnableClientState(GL_NORMAL_ARRAY);
}

//------------------------------------------------------------------------------
// Detail-map pass

void TSMeshRender::setupDetailMapPass()
{
   ShapeRenderState& s = rs();
   s.textureScale = 1.0f;
   s.lockArrays = useLockArrays();
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glDepthMask(GL_TRUE);
   // The sum of source * destination and destination * source is twice their product, so a source
   // of 0.5 leaves the picture unchanged.
   glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // The blend environment mixes the primary colour x and the constant 1 - x by the texel, giving
   // x + fade * T as the faded single-pass method does. With a fade of 0.5, x is 0.25 and a
   // mid-grey texel yields 0.5, which the frame blending turns into a factor of 1.
   const F32 x = (1.0f - s.detailMapFade) * 0.5f;
   const F32 envColour[4] = {1.0f - x, 1.0f - x, 1.0f - x, 1.0f};
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColour);
   glColor4f(x, x, x, 1.0f);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
   // Lighting would replace the primary colour x that the formula depends on.
   glDisable(GL_LIGHTING);
}

void TSMeshRender::resetDetailMapPass()
{
   ShapeRenderState& s = rs();
   glEnable(GL_LIGHTING);
   if (std::fabs(s.textureScale - 1.0f) > 0.001f)
      loadTextureScale(1.0f);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   const F32 zero[4] = {0, 0, 0, 0};
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Draws the mesh again, but only the primitives whose material has a detail map. It tracks the
// material word locally and leaves the recorded one alone, since only the detail texture is bound
// here. Expects setupDetailMapPass to have run.
void TSMeshRender::renderDetailMap(TSMesh& mesh, S32 frame, S32 matFrame, TSMaterialList* materials)
{
   const S32 v = mesh.vertsPerFrame;
   if (v <= 0 || !framesInRange(mesh, frame, matFrame))
      return;
   BillboardScope billboard(mesh.meshType);
   const bool noNormals = setArrays(mesh, frame, matFrame);
   bool locked;
   lockArrays(v, locked);
   // No masked word can equal this value, because masking clears the top three bits, so the first
   // primitive always looks up its detail map.
   U32 lastWord = ~0u;
   bool hasDetail = false;
   for (const MeshPrimitive& p : mesh.primitives)
   {
      const U32 word = p.matIndex & WordMask;
      if (word != lastWord)
      {
         lastWord = word;
         hasDetail =
             !(word & ShapeRenderState::NoMaterialWord) && bindDetailMap(word & MeshPrimitive::MaterialMask, materials);
      }
      if (hasDetail)
         drawPrimitive(mesh, p);
   }
   unlockArrays(locked);
   if (noNormals)
      glEnableClientState(GL_NORMAL_ARRAY);
}
