// Chunked pictures: the datablock that loads and cuts one, and the sprite
// that draws it chunk by chunk, its stream block and its script methods.
#include "Z2D/sprites/z2dChunkedSprite.h"

#include "Z2D/base/z2dStreamChain.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Shows a large picture that is held as a grid of separate textures. The datablock loads the
// picture and counts as valid once that succeeds; the sprite refers to it by name and draws it
// once or as a grid of repeats. renderObject divides the sprite's world corners among the repeats,
// and drawChunkedImage lays the chunks out within one of them, returning the number of quads
// drawn. The stream handlers store the datablock's name and the repeat counts, not the picture.
IMPLEMENT_CO_DATABLOCK_V1(z2dChunkedImageDatablock);
IMPLEMENT_CONOBJECT(z2dChunkedSprite);

//------------------------------------------------------------------------------
// The datablock

z2dChunkedImageDatablock::z2dChunkedImageDatablock() : mImageName(StringTable_insert("")) {}

void z2dChunkedImageDatablock::declareFields()
{
   Parent::declareFields();
   addField("imageName", TypeFilename, Offset(mImageName, z2dChunkedImageDatablock));
}

bool z2dChunkedImageDatablock::calculateChunkedImage()
{
   // Cleared first, so a failed load leaves the datablock invalid even if an earlier one had
   // succeeded.
   mValid = false;
   mChunkedTexture = ChunkedTextureRef(TextureManager::loadChunkedTexture(mImageName));
   if (mChunkedTexture.isNull())
   {
      Con::printWarning("z2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      return false;
   }
   mValid = true;
   return true;
}

bool z2dChunkedImageDatablock::onAdd()
{
   // A picture that cannot be loaded makes onAdd fail before the base class is reached.
   if (!calculateChunkedImage())
      return false;
   return Parent::onAdd();
}

// Both are empty, so the image name is neither sent nor received through a bit stream.
void z2dChunkedImageDatablock::packToBitStream(BitStream*) {}
void z2dChunkedImageDatablock::unpackFromBitStream(BitStream*) {}

//------------------------------------------------------------------------------
// The sprite

z2dStreamBlockTable<z2dChunkedSprite>& z2dChunkedSprite::getStreamTable()
{
   static z2dStreamBlockTable<z2dChunkedSprite> table("z2dChunkedSprite", "2DCS", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

namespace
{
bool loadVersion1(z2dChunkedSprite* sprite, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   U8 hasImage = 0;
   if (!stream.read(&hasImage))
      return false;
   char name[256] = {};
   if (hasImage)
   {
      stream.readString(name);
      if (stream.getStatus() != Stream::StreamOk)
         return false;
   }
   // The repeat counts are read before the sprite is touched, so a block that breaks off early
   // changes nothing. A name that no longer resolves gives a warning and the load goes on.
   U32 x = 0, y = 0;
   if (!stream.read(&x) || !stream.read(&y))
      return false;
   if (hasImage)
      sprite->setChunkedImage(name);
   // Counts past the limit (a damaged file) are brought within it.
   sprite->setRepeat(S32(getMin(x, z2dChunkedSprite::MaxRepeat)), S32(getMin(y, z2dChunkedSprite::MaxRepeat)));
   return true;
}

bool saveVersion1(z2dChunkedSprite* sprite, Stream& stream, U32, U32)
{
   z2dChunkedImageDatablock* image = sprite->getChunkedImage();
   // The flag byte tells the reader whether a name follows; the repeat counts are written in
   // either case.
   if (!stream.write(U8(image ? 1 : 0)))
      return false;
   if (image)
      stream.writeString(image->getName() ? image->getName() : "");
   return stream.write(sprite->getRepeatX()) && stream.write(sprite->getRepeatY());
}

z2dStreamHandlerRegistration<z2dChunkedSprite> gChunkedSpriteVersion1(1, &loadVersion1, &saveVersion1);
} // namespace

z2dChunkedSprite::z2dChunkedSprite()
    : mRepeatX(1), mRepeatY(1), mLastSerialiseKey(Z2DStream::UnwrittenKey), mLastQuadCount(0)
{
}

// An empty, unknown or unusable name returns false and keeps the image shown so far.
bool z2dChunkedSprite::setChunkedImage(const char* name)
{
   if (!name || !*name)
      return false;
   z2dChunkedImageDatablock* image = dynamic_cast<z2dChunkedImageDatablock*>(Sim::lookupObject(name));
   if (!z2dBaseDatablock::isUsable(image))
   {
      // The name asked for tells the user what went wrong.
      Con::printWarning("z2dChunkedSprite::setChunkedImage() - z2dChunkedImageDatablock Datablock is invalid! (%s)",
                        name);
      return false;
   }
   mChunkedImage = image;
   return true;
}

void z2dChunkedSprite::setRepeat(S32 x, S32 y)
{
   if (x < 1 || y < 1)
      Con::printWarning("z2dChunkedSprite::setRepeat() - Repeats cannot be less than one!");
   // The test for less than one is made on the signed value: cast first, -3 would become a huge
   // number and end up as MaxRepeat. The axes are corrected separately, so (0, 5) gives 1 across
   // and, limit permitting, 5 down.
   mRepeatX = x < 1 ? 1u : U32(getMin(U32(x), MaxRepeat));
   mRepeatY = y < 1 ? 1u : U32(getMin(U32(y), MaxRepeat));
}

// Draws one copy in the parallelogram with its origin at q0, its width along q1 and its height
// along q3. The opposite corner follows from these three, so the third parameter is not used.
U32 z2dChunkedSprite::drawChunkedImage(const z2dVector& q0, const z2dVector& q1, const z2dVector&, const z2dVector& q3)
{
   z2dChunkedImageDatablock* image = mChunkedImage;
   if (!image)
      return 0;
   const ChunkedTextureRef texture = image->getChunkedTexture();
   const U32 columns = texture.getChunksAcross();
   const U32 rows = texture.getChunksDown();
   const F32 width = F32(texture.getWidth());
   const F32 height = F32(texture.getHeight());
   // Also protects the divisions by width and height and the columns - 1 and rows - 1 below.
   if (columns == 0 || rows == 0 || width <= 0.0f || height <= 0.0f)
      return 0;
   const F32 chunk = F32(ChunkedTexture::ChunkSize);
   // World distance per picture pixel along each side: 300 pixels drawn 60 units wide give 0.2 a
   // pixel. Being vectors, they carry the sprite's rotation and flips.
   const z2dVector ex = (q1 - q0) / width;
   const z2dVector ey = (q3 - q0) / height;
   // The last column and row are narrower: their bitmaps fill part of their textures.
   const TextureRef lastColumn = texture.getChunk(columns - 1, 0);
   const TextureRef lastRow = texture.getChunk(0, rows - 1);
   if (lastColumn.isNull() || lastRow.isNull())
      return 0;
   // One chunk stands for its whole column or row, since the chunks of the last column share a
   // width and those of the last row a height.
   const TextureEntry* columnEntry = lastColumn.getEntry();
   const TextureEntry* rowEntry = lastRow.getEntry();
   const z2dVector lastWidth = ex * F32(columnEntry->bitmapWidth);
   const z2dVector lastHeight = ey * F32(rowEntry->bitmapHeight);
   // The share of the last texture that holds picture. If chunks were 256 pixels, a 300 pixel
   // width would leave 44 for the second column; in a texture 64 wide that is 44 / 64 = 0.6875.
   // The padding beyond it must not be drawn.
   const F32 lastU = (width - F32(columns - 1) * chunk) / F32(getMax(columnEntry->texWidth, 1u));
   const F32 lastV = (height - F32(rows - 1) * chunk) / F32(getMax(rowEntry->texHeight, 1u));
   MaskShader* cache = MaskShader::getInstance();
   U32 quads = 0;
   for (U32 r = 0; r < rows; r++)
      for (U32 c = 0; c < columns; c++)
      {
         // A missing chunk leaves a gap and is not counted; the others keep their places because
         // positions come from the column and row.
         const TextureRef piece = texture.getChunk(c, r);
         if (piece.isNull())
            continue;
         // Each chunk is its own texture, so the bind has to come before its glBegin and one batch
         // cannot cover the grid.
         cache->bindTexture(0, piece.glTextureName(), false);
         cache->setTexEnvMode(0, GL_MODULATE);
         // Continuing the 300 pixel example at 0.2 units a pixel, column 1 starts 51.2 units along
         // and is 8.8 wide, which ends exactly at 60.
         const z2dVector o = q0 + ex * (F32(c) * chunk) + ey * (F32(r) * chunk);
         // With a single column the first is also the last, so it takes the narrower size too.
         const z2dVector w = c + 1 == columns ? lastWidth : ex * chunk;
         const z2dVector h = r + 1 == rows ? lastHeight : ey * chunk;
         const F32 u = c + 1 == columns ? lastU : 1.0f;
         const F32 v = r + 1 == rows ? lastV : 1.0f;
         // The corners run origin, across, opposite, down, so texture coordinate (0, 0) falls on
         // q0.
         glBegin(GL_QUADS);
         glTexCoord2f(0.0f, 0.0f);
         glVertex2f(o.x, o.y);
         glTexCoord2f(u, 0.0f);
         glVertex2f(o.x + w.x, o.y + w.y);
         glTexCoord2f(u, v);
         glVertex2f(o.x + w.x + h.x, o.y + w.y + h.y);
         glTexCoord2f(0.0f, v);
         glVertex2f(o.x + h.x, o.y + h.y);
         glEnd();
         quads++;
      }
   return quads;
}

void z2dChunkedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // Reset before the early return, so the count reads 0 when nothing is drawn.
   mLastQuadCount = 0;
   z2dChunkedImageDatablock* image = mChunkedImage;
   if (!image || image->getChunkedTexture().isNull() || image->getChunkedTexture().getChunksAcross() == 0 ||
       image->getChunkedTexture().getChunksDown() == 0)
      return;
   MaskShader* cache = MaskShader::getInstance();
   // Texturing is enabled only after the checks, so the early return has no state to undo.
   cache->enableTexture2D(0);
   setBlendOptions();
   const z2dVector c0 = getWorldClipCorner(0);
   const z2dVector c1 = getWorldClipCorner(1);
   const z2dVector c2 = getWorldClipCorner(2);
   const z2dVector c3 = getWorldClipCorner(3);
   if (mRepeatX == 1 && mRepeatY == 1)
      mLastQuadCount = drawChunkedImage(c0, c1, c2, c3);
   else
   {
      // The side vectors of one copy. A 60 by 40 sprite repeated 3 by 2 has copies of 20 by 20,
      // and the one at j = 2, i = 1 starts 40 across and 20 down from corner 0.
      const z2dVector tx = (c1 - c0) / F32(mRepeatX);
      const z2dVector ty = (c3 - c0) / F32(mRepeatY);
      for (U32 i = 0; i < mRepeatY; i++)
         for (U32 j = 0; j < mRepeatX; j++)
         {
            const z2dVector o = c0 + tx * F32(j) + ty * F32(i);
            // Quads add up over the copies: 6 copies of a two-chunk picture count 12.
            mLastQuadCount += drawChunkedImage(o, o + tx, o + tx + ty, o + ty);
         }
   }
   // Texturing is switched off before the base class draws, so its drawing does not pick up the
   // last chunk's texture.
   cache->disableTexture2D(0);
   Parent::renderObject(viewPort, viewIntersection);
}

bool z2dChunkedSprite::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dChunkedSprite, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dChunkedSprite::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dChunkedSprite, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dChunkedSprite, setChunkedImage, bool, 3, 3, "(chunkedImage) Shows a chunked image datablock.")
{
   return object->setChunkedImage(argv[2]);
}

ConsoleMethod(z2dChunkedSprite, setRepeat, void, 3, 4, "(x y) or (x, y) Whole copies across the width and height.")
{
   // Accepts one argument holding two words or two separate arguments. Any other form gives a
   // warning and leaves the repeats unchanged.
   if (argc == 3 && stringWordCount(argv[2]) == 2)
      object->setRepeat(platformAtoi(stringWordAt(argv[2], 0)), platformAtoi(stringWordAt(argv[2], 1)));
   else if (argc == 4)
      object->setRepeat(platformAtoi(argv[2]), platformAtoi(argv[3]));
   else
      Con::printWarning("z2dChunkedSprite::setRepeat() - Invalid number of parameters!");
}
