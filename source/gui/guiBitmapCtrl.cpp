// The bitmap control.
#include "gui/guiBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/dgl.h"
#include "platform/platform.h"

// Draws one texture, either stretched over the control or repeated as tiles, with the child
// controls on top. The name outlives the texture: onSleep releases the texture, and onWake loads
// it again from the stored name. The script field, the console method and onWake all go through
// setBitmap, so the name and the texture change together.
IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

GuiBitmapCtrl::GuiBitmapCtrl() : mBitmapName(_StringTable->insert("")), mStartPoint(0, 0), mWrap(false) {}

bool GuiBitmapCtrl::setBitmapProperty(void* object, const char* data)
{
   // setBitmap stores the interned name itself.
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(data);
   return false;
}

void GuiBitmapCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiBitmapCtrl");
   addAccessorField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapProperty,
                    &defaultProtectedGetFn);
   addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
   endFieldGroup("GuiBitmapCtrl");
}

void GuiBitmapCtrl::setBitmap(const char* name)
{
   mBitmapName = _StringTable->insert(name ? name : "");
   if (mBitmapName[0])
      mTextureHandle.load(mBitmapName, TexBitmap, true);
   else
      mTextureHandle.release();
   setUpdate();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // Half the bitmap's size is added before the reduction. With a 64 pixel wide bitmap, x = -42
   // becomes -10 and is stored as 246. With no texture loaded, x and y are reduced as given.
   if (TextureEntry* entry = mTextureHandle.getEntry())
   {
      x += S32(entry->bitmapWidth / 2);
      y += S32(entry->bitmapHeight / 2);
   }
   // Reduced into 0..255, also for negative values.
   mStartPoint.set(((x % 256) + 256) % 256, ((y % 256) + 256) % 256);
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTextureHandle.release();
   Parent::onSleep();
}

void GuiBitmapCtrl::postInspectApply()
{
   Parent::postInspectApply();
   TextureEntry* entry = mTextureHandle.getEntry();
   // Only a control of zero size in both directions takes the bitmap's size, so a size that was
   // set by hand survives an edit in the inspector.
   if (!mWrap && mExtent.x == 0 && mExtent.y == 0 && entry)
      setExtent(Point2I(S32(entry->bitmapWidth), S32(entry->bitmapHeight)));
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   TextureEntry* entry = mTextureHandle.getEntry();
   if (entry)
   {
      dgl::setModulationColor(mBlendColor);
      if (mWrap)
      {
         const S32 tw = S32(entry->bitmapWidth);
         const S32 th = S32(entry->bitmapHeight);
         if (tw > 0 && th > 0)
         {
            // The first tile starts up to one tile left of the control, and the + 1.0f in the
            // loops makes up for it. For a width of 100, 64 pixel tiles and a shift of 40, i runs
            // over 0, 1 and 2, covering -40 to 152.
            const S32 xshift = mStartPoint.x % tw;
            const S32 yshift = mStartPoint.y % th;
            for (S32 j = 0; F32(j) < F32(mExtent.y) / F32(th) + 1.0f; j++)
               for (S32 i = 0; F32(i) < F32(mExtent.x) / F32(tw) + 1.0f; i++)
               {
                  const RectI dst(offset.x + i * tw - xshift, offset.y + j * th - yshift, tw, th);
                  dgl::blitStretch(mTextureHandle, dst, dgl::FlipNone, -mRotation);
               }
         }
      }
      else
         dgl::blitStretch(mTextureHandle, RectI(offset, mExtent), dgl::FlipNone, -mRotation);
   }

   // Without a texture the outline is drawn even for a profile with no border, so an empty control
   // can still be seen.
   if (mProfile->border != 0 || !entry)
      dgl::strokeRect(RectI(offset, mExtent), mProfile->borderColor);

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int x, int y) Sets the tiling start point.")
{
   object->setValue(platformAtoi(argv[2]), platformAtoi(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3, "(string fileName) Shows the image.")
{
   object->setBitmap(argv[2]);
}
