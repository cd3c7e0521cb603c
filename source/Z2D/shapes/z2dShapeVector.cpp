// The vector shape: its polygon in unit space and in object space, its
// outline, fill and textured draws, its stream block and its script methods.
#include "Z2D/shapes/z2dShapeVector.h"

#include <cmath>
#include <string>

#include "Z2D/base/z2dStreamChain.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

// Keeps a polygon in two forms and draws it as a plain outline, a fill or a textured area.
// mPolygon holds the points in unit space, and rebuild derives mRenderPolygon from it using the
// object's half size, flip and polygon scale. renderObject draws only the derived points, so code
// that changes one of those inputs must call rebuild afterwards. Script methods, console fields
// and the stream reader feed the same members, and the setters and the reader check their whole
// input before they change the polygon.
IMPLEMENT_CONOBJECT(z2dShapeVector);

// The table is a function-local static, so it is built on the first call and later calls return
// the same one.
z2dStreamBlockTable<z2dShapeVector>& z2dShapeVector::getStreamTable()
{
   static z2dStreamBlockTable<z2dShapeVector> table("z2dShapeVector", "2DSV", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

namespace
{
bool loadVersion1(z2dShapeVector* shape, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return shape->readBody(stream);
}
bool saveVersion1(z2dShapeVector* shape, Stream& stream, U32, U32) { return shape->writeBody(stream); }
// Ties version 1 to this load and save pair. Both sides must agree on the byte layout, so a change
// to writeBody needs the same change in readBody.
z2dStreamHandlerRegistration<z2dShapeVector> gShapeVectorVersion1(1, &loadVersion1, &saveVersion1);

bool colourFromText(const char* text, ColorF& out)
{
   const U32 words = stringWordCount(text);
   // Too few words leave the output colour untouched. Alpha is optional and words after the fourth
   // are ignored, so "1 0 0" gives (1, 0, 0, 1).
   if (words < 3)
      return false;
   auto word = [&](S32 i) { return F32(platformAtof(stringWordAt(text, i))); };
   out.set(word(0), word(1), word(2), words >= 4 ? word(3) : 1.0f);
   return true;
}

/// Point counts beyond this are refused: a stored count is checked before
/// anything is allocated for it.
constexpr U32 MaxPoints = 65536;
} // namespace

// No polygon is set here, so renderObject returns at once until a setter or a stream supplies
// points.
z2dShapeVector::z2dShapeVector()
    : mLineColour(1.0f, 1.0f, 1.0f, 1.0f), mFillColour(0.5f, 0.5f, 0.5f, 1.0f), mFillMode(false), mPolyScaleX(1.0f),
      mPolyScaleY(1.0f), mStages("z2dShapeVector", z2dSpriteStages::VectorShapeStages, 3),
      mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
}

bool z2dShapeVector::setPolyListField(void* object, const char* data)
{
   // The count is derived from the text itself. With an odd number of words the halving drops one,
   // so 5 words give a count of 2, and setPolyCustom refuses the text because it expects 4.
   static_cast<z2dShapeVector*>(object)->setPolyCustom(stringWordCount(data) / 2, data);
   return false;
}

bool z2dShapeVector::setLineColourField(void* object, const char* data)
{
   static_cast<z2dShapeVector*>(object)->setLineColourString(data);
   return false;
}

bool z2dShapeVector::setFillColourField(void* object, const char* data)
{
   static_cast<z2dShapeVector*>(object)->setFillColourString(data);
   return false;
}

void z2dShapeVector::declareFields()
{
   // The polygon needs a setter because a direct write to mPolygon would skip both the range check
   // and rebuild. FillMode can be a plain field because no derived data depends on it.
   addSingleAccessorField("PolyList", TypePoint2FVector, Offset(mPolygon, z2dShapeVector), &setPolyListField, nullptr);
   addSingleAccessorField("LineColor", TypeColorF, Offset(mLineColour, z2dShapeVector), &setLineColourField, nullptr);
   addSingleAccessorField("FillColor", TypeColorF, Offset(mFillColour, z2dShapeVector), &setFillColourField, nullptr);
   addField("FillMode", TypeBool, Offset(mFillMode, z2dShapeVector));
   Parent::declareFields();
}

//------------------------------------------------------------------------------
// Polygon

void z2dShapeVector::rebuild()
{
   if (mPolygon.empty())
      return;
   // Unit space runs from -1 to 1 across the object, so half the size converts it to object space.
   // With a half size of (10, 5), scales of 0.5 and the x flip on, the point (1, -1) becomes (-5,
   // -2.5).
   const z2dVector& half = getHalfSize();
   const F32 fx = getFlipX() ? -1.0f : 1.0f;
   const F32 fy = getFlipY() ? -1.0f : 1.0f;
   mRenderPolygon.clear();
   for (const Point2F& p : mPolygon)
      mRenderPolygon.push_back(Point2F(half.x * mPolyScaleX * p.x * fx, half.y * mPolyScaleY * p.y * fy));
}

void z2dShapeVector::setFlip(bool flipX, bool flipY)
{
   // The parent has to take the new flip first, because rebuild reads it back through getFlipX and
   // getFlipY.
   Parent::setFlip(flipX, flipY);
   rebuild();
}

void z2dShapeVector::setSize(const z2dVector& size)
{
   // The parent goes first here too: rebuild multiplies by getHalfSize, which must already reflect
   // the new size.
   Parent::setSize(size);
   rebuild();
}

bool z2dShapeVector::setPolyScale(const char* text)
{
   const U32 words = stringWordCount(text);
   if (words == 0)
   {
      Con::printWarning("z2dShapeVector::setPolyScale() - Invalid number of parameters!");
      return false;
   }
   const F32 x = F32(platformAtof(stringWordAt(text, 0)));
   // A single word scales both axes, so "0.5" means 0.5 by 0.5. Both values are checked before
   // either is stored, and a refused call keeps the old scale.
   const F32 y = words > 1 ? F32(platformAtof(stringWordAt(text, 1))) : x;
   if (x <= 0.0f || y <= 0.0f)
   {
      Con::printWarning("z2dShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", x, y);
      return false;
   }
   // With unit points between -1 and 1, a scale of at most 1 keeps the polygon inside the object's
   // rectangle.
   if (x > 1.0f || y > 1.0f)
   {
      Con::printWarning("z2dShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", x, y);
      return false;
   }
   mPolyScaleX = x;
   mPolyScaleY = y;
   rebuild();
   return true;
}

bool z2dShapeVector::setPolyPrimitive(U32 count)
{
   if (count == 0)
   {
      Con::printWarning("z2dShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return false;
   }
   // This refusal prints no warning. It also catches a negative count from script, which wraps to
   // a huge unsigned value.
   if (count > MaxPoints)
      return false;
   mPolygon.clear();
   if (count == 1)
      mPolygon.push_back(Point2F(0.0f, 0.0f));
   else if (count == 4)
   {
      // Four points get their own case so that the square reaches the corners of the unit space.
      // The formula below would put its corners on the unit circle, at about 0.707 on each axis.
      mPolygon.push_back(Point2F(-1.0f, -1.0f));
      mPolygon.push_back(Point2F(1.0f, -1.0f));
      mPolygon.push_back(Point2F(1.0f, 1.0f));
      mPolygon.push_back(Point2F(-1.0f, 1.0f));
   }
   else
   {
      const F32 pi = 3.1415927f;
      for (U32 i = 0; i < count; i++)
      {
         // Spaces the points evenly on the unit circle, offset by half a step. For a count of 3
         // the angles are 180, 300 and 420 degrees, giving about (-1, 0), (0.5, -0.866) and (0.5,
         // 0.866).
         const F32 a = pi / F32(count) + F32(i + 1) * 2.0f * pi / F32(count);
         mPolygon.push_back(Point2F(std::cos(a), std::sin(a)));
      }
   }
   rebuild();
   return true;
}

bool z2dShapeVector::setPolyCustom(U32 count, const char* text)
{
   if (count == 0)
   {
      Con::printWarning("z2dShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return false;
   }
   const U32 words = stringWordCount(text);
   // The word count must match exactly, so 3 points need 6 words. The limit is tested first, which
   // keeps 2 * count from overflowing in the comparison.
   if (count > MaxPoints || words != 2 * count)
   {
      Con::printWarning("z2dShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                        S32(words), S32(2 * count));
      return false;
   }
   // Points are collected in a local list, so one out-of-range coordinate refuses the whole call
   // and leaves the current polygon as it was.
   Vector<Point2F> points;
   for (U32 i = 0; i < count; i++)
   {
      const Point2F p(F32(platformAtof(stringWordAt(text, S32(2 * i)))),
                      F32(platformAtof(stringWordAt(text, S32(2 * i + 1)))));
      if (p.x < -1.0f || p.x > 1.0f || p.y < -1.0f || p.y > 1.0f)
      {
         Con::printWarning(
             "z2dShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'", p.x,
             p.y);
         return false;
      }
      points.push_back(p);
   }
   mPolygon = points;
   rebuild();
   return true;
}

std::string z2dShapeVector::getPoly() const
{
   std::string text;
   char pair[64];
   for (const Point2F& p : mPolygon)
   {
      // Five decimals are kept, so a polygon that passes through this text, as in copyStateTo, is
      // rounded to that precision.
      platformSprintf(pair, sizeof(pair), "%0.5f %0.5f ", p.x, p.y);
      text += pair;
   }
   return text;
}

bool z2dShapeVector::setLineColourString(const char* text)
{
   // On failure colourFromText has not touched mLineColour, so the old colour stays.
   if (colourFromText(text, mLineColour))
      return true;
   Con::printWarning("z2dShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
   return false;
}

bool z2dShapeVector::setFillColourString(const char* text)
{
   if (colourFromText(text, mFillColour))
      return true;
   Con::printWarning("z2dShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
   return false;
}

//------------------------------------------------------------------------------
// Drawing

void z2dShapeVector::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // Stage 0 decides how the shape is drawn: enabled means textured, otherwise the plain path with
   // its outline is used. An enabled stage without a texture object draws nothing.
   const bool staged = mStages.getEnabled(0);
   if (mRenderPolygon.empty() || (staged && !mStages.getTextureObject(0)))
      return;
   MaskShader* cache = MaskShader::getInstance();
   const z2dVector& size = getSize();
   const z2dVector& half = getHalfSize();
   z2dSpriteFrame frames[3];
   ColorF colours[3] = {ColorF(1, 1, 1, 1), ColorF(1, 1, 1, 1), ColorF(1, 1, 1, 1)};
   F32 sx[3] = {}, sy[3] = {};
   S32 mode = 0;
   if (staged)
   {
      bool have[3] = {false, false, false};
      for (U32 s = 0; s < 3; s++)
      {
         if (!mStages.getEnabled(s))
            continue;
         // Each stage is set up with its own texture unit active, so unit 0 has to be selected
         // again after the loop.
         glActiveTextureARB(GL_TEXTURE0_ARB + s);
         have[s] = mStages.setupStage(this, s, frames[s], colours[s]);
         // Texture units per unit of object space. If the frame spans 0.25 to 0.75 and the width
         // is 20, this is 0.025, and x values of -10, 0 and 10 map to 0.25, 0.5 and 0.75. A zero
         // size gives 0 instead of a division by zero.
         sx[s] = size.x != 0.0f ? (frames[s].rect[2] - frames[s].rect[0]) / size.x : 0.0f;
         sy[s] = size.y != 0.0f ? (frames[s].rect[3] - frames[s].rect[1]) / size.y : 0.0f;
      }
      glActiveTextureARB(GL_TEXTURE0_ARB);
      // Stage 0 is the picture: without one there is nothing to draw.
      if (!have[0])
         return;
      // Stage 2 counts only together with stage 1: both give mode 6, stage 1 alone gives 9, and
      // stage 2 alone leaves mode 0. The same value later decides how many texture coordinates
      // each vertex gets.
      mode = have[1] ? (have[2] ? 6 : 9) : 0;
      cache->applyRenderMode(U32(mode), frames[0].texture, frames[1].texture, mStages.getRepeat(1), frames[2].texture,
                             mStages.getRepeat(2), 0, true, 0, true, colours[0], colours[1], colours[2],
                             ColorF(1, 1, 1, 1));
   }
   else
   {
      // The plain path may follow a textured draw, so it drops the bound program and turns
      // texturing off on unit 0.
      if (cache->currentProgram)
         cache->unbindProgram();
      glActiveTextureARB(GL_TEXTURE0_ARB);
      cache->disableTexture2D(0);
   }

   glPushMatrix();
   const z2dVector& position = getPhysics().getRenderPosition();
   // OpenGL applies the last transform first, so the points turn about the object's own centre and
   // are then moved into place. Swapping the two calls would swing the shape around the origin.
   glTranslatef(position.x, position.y, 0.0f);
   glRotatef(getPhysics().getRenderRotation(), 0.0f, 0.0f, 1.0f);
   setBlendOptions();
   if (staged && mode == 0)
   {
      // In mode 0 the stage colour tints the blend colour by multiplication: a red of 0.5 with a
      // stage red of 0.8 gives 0.4.
      const ColorF& blend = getBlendColour();
      cache->setColor(ColorF(blend.red * colours[0].red, blend.green * colours[0].green, blend.blue * colours[0].blue,
                             blend.alpha * colours[0].alpha));
   }
   if (mFillMode)
   {
      // GL_POLYGON follows the current polygon mode, so fill is selected explicitly. OpenGL
      // guarantees a correct fill only for convex polygons whose points are given in outline
      // order.
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glBegin(GL_POLYGON);
      for (const Point2F& p : mRenderPolygon)
      {
         if (staged)
         {
            auto coord = [&](U32 s, F32& u, F32& v)
            {
               // Shifting by the half size makes the polygon's coordinates start at the object's
               // edge, so the texture frame spans the object's rectangle and the polygon cuts its
               // shape out of it.
               u = (p.x + half.x) * sx[s] + frames[s].rect[0];
               v = (p.y + half.y) * sy[s] + frames[s].rect[1];
            };
            F32 u, v;
            if (mode == 0)
            {
               coord(0, u, v);
               glTexCoord2f(u, v);
            }
            else
            {
               // Three units are fed in both multitexture modes. Mode 6 uses stages 0, 1 and 2,
               // while mode 9 has no stage 2 and repeats the coordinates of stage 1 on the last
               // unit.
               const U32 sources[3] = {0, 1, mode == 6 ? 2u : 1u};
               for (U32 unit = 0; unit < 3; unit++)
               {
                  coord(sources[unit], u, v);
                  glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, u, v);
               }
            }
         }
         // glVertex2f emits the vertex with the current texture coordinates, so it must come after
         // them.
         glVertex2f(p.x, p.y);
      }
      glEnd();
   }
   if (staged)
   {
      // The matrix mode must be back on modelview before glPopMatrix below, or the pop would hit
      // the texture stack instead of the matrix pushed above.
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
   }
   else
   {
      // The outline belongs to the plain path alone and is drawn after the fill, so it lies on
      // top.
      cache->setColor(mLineColour);
      glBegin(GL_LINES);
      const U32 n = mRenderPolygon.size();
      for (U32 i = 1; i <= n; i++)
      {
         const Point2F& a = mRenderPolygon[i - 1];
         // The modulo closes the outline: with 4 points the last line runs from point 3 back to
         // point 0.
         const Point2F& b = mRenderPolygon[i % n];
         glVertex2f(a.x, a.y);
         glVertex2f(b.x, b.y);
      }
      glEnd();
   }
   glPopMatrix();
   Parent::renderObject(viewPort, viewIntersection);
}

//------------------------------------------------------------------------------
// Copies and streams

void z2dShapeVector::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   // A target of another class keeps what the parent copied and gets nothing more.
   z2dShapeVector* shape = dynamic_cast<z2dShapeVector*>(target);
   if (!shape)
      return;
   shape->mFillMode = mFillMode;
   shape->mFillColour = mFillColour;
   shape->mLineColour = mLineColour;
   // setPolyCustom rebuilds the target's render polygon from the target's own size, flip and
   // scale. An empty polygon is skipped because a count of zero would be refused with a warning.
   if (!mPolygon.empty())
      shape->setPolyCustom(mPolygon.size(), getPoly().c_str());
}

bool z2dShapeVector::writeBody(Stream& stream)
{
   // The count comes first so that the reader knows how many pairs follow. The chain of && stops
   // at the first failed write, and the loop does not start after a failure.
   bool ok = stream.write(U32(mPolygon.size())) && stream.write(mPolyScaleX) && stream.write(mPolyScaleY) &&
             stream.write(U8(mFillMode ? 1 : 0)) && stream.writeColorF(mFillColour) && stream.writeColorF(mLineColour);
   for (U32 i = 0; ok && i < mPolygon.size(); i++)
      ok = stream.write(mPolygon[i].x) && stream.write(mPolygon[i].y);
   return ok;
}

bool z2dShapeVector::readBody(Stream& stream)
{
   U32 count = 0;
   F32 scaleX = 1.0f, scaleY = 1.0f;
   U8 fill = 0;
   ColorF fillColour, lineColour;
   if (!stream.read(&count) || !stream.read(&scaleX) || !stream.read(&scaleY) || !stream.read(&fill) ||
       !stream.readColorF(&fillColour) || !stream.readColorF(&lineColour))
      return false;
   // The count comes from the file: check it against what the stream holds.
   if (count > MaxPoints || U64(count) * 8u > U64(stream.getStreamSize() - stream.getPosition()))
      return false;
   // A point takes 8 bytes, two F32 values, so a count of 100 has passed the check above only if
   // at least 800 bytes remain. The product is formed in 64 bits and cannot overflow.
   Vector<Point2F> points;
   for (U32 i = 0; i < count; i++)
   {
      Point2F p;
      if (!stream.read(&p.x) || !stream.read(&p.y))
         return false;
      points.push_back(p);
   }
   // Members change only once every read has succeeded, so a truncated stream leaves the shape as
   // it was. The render polygon is not stored and has to be rebuilt here.
   mPolyScaleX = scaleX;
   mPolyScaleY = scaleY;
   mFillMode = fill != 0;
   mFillColour = fillColour;
   mLineColour = lineColour;
   mPolygon = points;
   rebuild();
   return true;
}

bool z2dShapeVector::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dShapeVector, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dShapeVector::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dShapeVector, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dShapeVector, setPolyScale, void, 3, 3, "(\"x [y]\") Scales the polygon within the object.")
{
   // The result is dropped, so script learns of a refused scale only from the console warning.
   object->setPolyScale(argv[2]);
}

ConsoleMethod(z2dShapeVector, setPolyPrimitive, void, 3, 3, "(count) A regular polygon.")
{
   object->setPolyPrimitive(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dShapeVector, setPolyCustom, void, 4, 4, "(count, \"x y ...\") A polygon of unit-space points.")
{
   // The count is passed separately and must agree with the text: 3 goes with "0 -1 1 1 -1 1".
   object->setPolyCustom(U32(platformAtoi(argv[2])), argv[3]);
}

ConsoleMethod(z2dShapeVector, getPoly, const char*, 2, 2, "() The unit-space points.")
{
   return Con::copyToReturnBuffer(object->getPoly().c_str());
}

ConsoleMethod(z2dShapeVector, setLineColour, void, 3, 3, "(\"r g b [a]\") The outline colour.")
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(z2dShapeVector, setLineColor, void, 3, 3, "(\"r g b [a]\") The outline colour.")
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(z2dShapeVector, getLineColor, const char*, 2, 2, "() The outline colour.")
{
   const ColorF& c = object->getLineColour();
   // All four components are written, so the text can be passed straight back to setLineColor.
   return Con::formatToReturnBuffer("%0.5f %0.5f %0.5f %0.5f", c.red, c.green, c.blue, c.alpha);
}

ConsoleMethod(z2dShapeVector, setLineAlpha, void, 3, 3, "(alpha) The outline alpha.")
{
   object->setLineAlpha(F32(platformAtof(argv[2])));
}

ConsoleMethod(z2dShapeVector, setFillColour, void, 3, 3, "(\"r g b [a]\") The fill colour.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(z2dShapeVector, setFillColor, void, 3, 3, "(\"r g b [a]\") The fill colour.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(z2dShapeVector, getFillColor, const char*, 2, 2, "() The fill colour.")
{
   const ColorF& c = object->getFillColour();
   return Con::formatToReturnBuffer("%0.5f %0.5f %0.5f %0.5f", c.red, c.green, c.blue, c.alpha);
}

ConsoleMethod(z2dShapeVector, setFillAlpha, void, 3, 3, "(alpha) The fill alpha.")
{
   object->setFillAlpha(F32(platformAtof(argv[2])));
}

ConsoleMethod(z2dShapeVector, setFillMode, void, 3, 3, "(fill) Draws the filled polygon.")
{
   // Needs no rebuild: the mode only selects what renderObject does with the existing points.
   object->setFillMode(platformAtob(argv[2]));
}

ConsoleMethod(z2dShapeVector, getFillMode, bool, 2, 2, "() Whether the polygon is filled.")
{
   return object->getFillMode();
}

Z2D_SPRITE_STAGE_METHODS(z2dShapeVector, 4)
