// The fade-in, chunked and placeholder bitmap controls.
#include "gui/game/guiFadeinBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformTimer.h"

// Draws images whose look depends on time or size. The fading control stamps a start time on
// waking, asks for a redraw each frame and, in onRender, covers the bitmap with black whose
// opacity overlayAlpha works out from the elapsed time; that same call sets the done flag, so the
// flag advances only while the control is drawn. The chunked control holds its texture only while
// awake and maps each chunk to its own screen rectangle. The last control just carries a flag.
IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);
IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);
IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

namespace
{
U32 now() { return PlatformClock::get().tickCount(); }
} // namespace

//------------------------------------------------------------------------------
// Fade-in

GuiFadeinBitmapCtrl::GuiFadeinBitmapCtrl()
    : mStartTime(0), mFadeinTime(1000), mWaitTime(2000), mFadeoutTime(1000), mDone(false)
{
}

void GuiFadeinBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
   addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
}

// Restarts the whole sequence on every wake, so a control shown a second time fades in again.
bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mStartTime = now();
   mDone = false;
   return true;
}

// The overlay changes with the clock and not through a setter, so the redraw has to be requested
// each frame.
void GuiFadeinBitmapCtrl::onPreRender()
{
   Parent::onPreRender();
   setUpdate();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiInputEvent&) { Con::executeMethodArgs(this, 1, "click"); }

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiInputEvent&)
{
   Con::executeMethodArgs(this, 1, "click");
   return true;
}

// Shortens or stretches the wait so that it ends at this moment. With a fade-in of 1000, a call at
// 1500 sets the wait to 500, and the fade-out starts at 1000 + 500. A call at 400 gives -600,
// which overlayAlpha takes as 0: the fade-in finishes first and the fade-out follows directly.
void GuiFadeinBitmapCtrl::fadeOut() { mWaitTime = S32(now() - mStartTime) - mFadeinTime; }

// With the default times of 1000, 2000 and 1000, an elapsed 250 gives 191, 1500 gives 0, 3500
// gives 127, and from 4000 on the result is 255. The sums are 64-bit so that large field values
// cannot wrap. A phase of zero length never enters its branch, which also keeps its division from
// seeing 0.
U32 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed)
{
   // Negative times (a fade-out called during the fade-in) count as 0.
   const U64 fadeIn = U64(getMax(mFadeinTime, 0));
   const U64 wait = U64(getMax(mWaitTime, 0));
   const U64 fadeOutTime = U64(getMax(mFadeoutTime, 0));
   const U64 t = elapsed;
   if (t < fadeIn)
      return U32(255.0f - F32(t) / F32(fadeIn) * 255.0f);
   if (t < fadeIn + wait)
      return 0;
   if (t < fadeIn + wait + fadeOutTime)
      return U32((t - wait - fadeIn) * 255 / fadeOutTime);
   mDone = true;
   // With no fade-out time the image stays visible at the end instead of turning black.
   return fadeOutTime ? 255 : 0;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   const U32 alpha = overlayAlpha(now() - mStartTime);
   if (alpha)
      dgl::fillRect(RectI(offset, mExtent), ColorI(0, 0, 0, U8(alpha)));
}

ConsoleMethod(GuiFadeinBitmapCtrl, fadeOut, void, 2, 2, "() Starts fading out now.") { object->fadeOut(); }

//------------------------------------------------------------------------------
// Chunked

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl() : mBitmapName(StringTable_insert("")), mUseVariable(false), mTile(false) {}

void GuiChunkedBitmapCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiChunkedBitmapCtrl");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
   endFieldGroup("GuiChunkedBitmapCtrl");
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The variable or the field is read only here, so a change to either shows at the next wake or
   // through setBitmap.
   const char* name = mUseVariable ? getVariable() : mBitmapName;
   if (name && name[0])
      mTexture = ChunkedTextureRef(TextureManager::loadChunkedTexture(name));
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   mTexture = ChunkedTextureRef();
   Parent::onSleep();
}

// Goes through onSleep and onWake to release the old texture and load the new one, so the name
// must be stored between the two. A sleeping control only stores it and loads on waking.
void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   const bool awake = mAwake;
   if (awake)
      onSleep();
   mBitmapName = StringTable_insert(name ? name : "");
   if (awake)
      onWake();
   setUpdate();
}

// Both edges are computed from the image origin, not from a rounded chunk size, so neighbours meet
// without gaps, and the last column and row end exactly on the target's edge. If ChunkSize were
// 256, an image 600 wide drawn 300 wide would give columns 0 to 128, 128 to 256 and 256 to 300.
RectI GuiChunkedBitmapCtrl::chunkRect(const Point2I& position, const Point2I& size, U32 column, U32 row) const
{
   const F32 sx = F32(size.x) / F32(mTexture.getWidth());
   const F32 sy = F32(size.y) / F32(mTexture.getHeight());
   const U32 chunk = ChunkedTexture::ChunkSize;
   const U32 chunkWidth = getMin(chunk, mTexture.getWidth() - column * chunk);
   const U32 chunkHeight = getMin(chunk, mTexture.getHeight() - row * chunk);
   const S32 left = position.x + S32(sx * F32(chunk * column));
   const S32 top = position.y + S32(sy * F32(chunk * row));
   const S32 right = column + 1 == mTexture.getChunksAcross() ? position.x + size.x
                                                              : position.x + S32(sx * F32(chunk * column + chunkWidth));
   const S32 bottom = row + 1 == mTexture.getChunksDown() ? position.y + size.y
                                                          : position.y + S32(sy * F32(chunk * row + chunkHeight));
   return RectI(left, top, right - left, bottom - top);
}

void GuiChunkedBitmapCtrl::renderRegion(const Point2I& position, const Point2I& size)
{
   if (!mTexture.getChunksAcross() || !mTexture.getChunksDown())
      return;
   dgl::setModulationColor(ColorI(255, 255, 255, 255));
   for (U32 row = 0; row < mTexture.getChunksDown(); row++)
      for (U32 column = 0; column < mTexture.getChunksAcross(); column++)
      {
         const TextureRef chunk = mTexture.getChunk(column, row);
         if (!chunk.isNull())
            dgl::blitStretch(chunk, chunkRect(position, size, column, row));
      }
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTexture.isNull())
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   if (!mTile)
      renderRegion(offset, mExtent);
   else
   {
      const S32 w = S32(mTexture.getWidth()), h = S32(mTexture.getHeight());
      // Tiles keep the image's own size, the last ones included. The tests on h and w stop a zero
      // step from looping forever.
      for (S32 y = 0; h > 0 && y < mExtent.y; y += h)
         for (S32 x = 0; w > 0 && x < mExtent.x; x += w)
            renderRegion(offset + Point2I(x, y), Point2I(w, h));
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string name) Shows another image.")
{
   object->setBitmap(argv[2]);
}

//------------------------------------------------------------------------------
// Placeholder

GuiAviBitmapCtrl::GuiAviBitmapCtrl() : mDone(true) {}

// The flag is true from construction and this class does not change it afterwards.
void GuiAviBitmapCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiAviBitmapCtrl");
   addField("done", TypeBool, Offset(mDone, GuiAviBitmapCtrl));
   endFieldGroup("GuiAviBitmapCtrl");
}
