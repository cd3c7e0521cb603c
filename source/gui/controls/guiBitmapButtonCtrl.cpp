// Loading the state images and drawing the bitmap buttons.
#include "gui/controls/guiBitmapButtonCtrl.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

// Loads up to four state images for a button and draws the one that fits its current state.
// setBitmap fills the four textures and the shared list of source rectangles, but only while the
// control is awake, and onWake calls it again with the stored name. drawState picks the state,
// which renderStateImage uses as an index into both the textures and the rectangles. If no image
// can be drawn, rendering falls back to the parent class.
IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(StringTable_insert("")) { mExtent.set(140, 30); }

void GuiBitmapButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

void GuiBitmapButtonCtrl::releaseTextures()
{
   mTextureNormal.release();
   mTextureHilight.release();
   mTextureDepressed.release();
   mTextureInactive.release();
}

TextureRef GuiBitmapButtonCtrl::loadStateTexture(const char* suffix)
{
   const std::string name = std::string(mBitmapName) + suffix;
   TextureRef texture;
   if (TextureManager::textureExists(name.c_str(), TexBitmapKeep, true) &&
       texture.load(name.c_str(), TexBitmapKeep, true))
   {
      splitBitmapArray(texture.getEntry(), mStateRects, name.c_str(), getName());
      return texture;
   }
   // Without a suffixed file the state borrows the normal texture, and that image is split into
   // the same rectangle list again.
   splitBitmapArray(mTextureNormal.getEntry(), mStateRects, mBitmapName, getName());
   return mTextureNormal;
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   // A null name counts as empty. While asleep only the name is kept, and waking loads the images.
   mBitmapName = StringTable_insert(name ? name : "");
   if (!mAwake)
      return;
   if (!mBitmapName[0])
   {
      releaseTextures();
      setUpdate();
      return;
   }

   const std::string withSuffix = std::string(mBitmapName) + "_n";
   // The plain name wins over the one ending in "_n", which is tried only when the first does not
   // exist.
   if (TextureManager::textureExists(mBitmapName, TexBitmapKeep, true))
      mTextureNormal.load(mBitmapName, TexBitmapKeep, true);
   else if (TextureManager::textureExists(withSuffix.c_str(), TexBitmapKeep, true))
      mTextureNormal.load(withSuffix.c_str(), TexBitmapKeep, true);
   else
      Con::printError("GuiBitmapButtonCtrl::setBitmap: we have a button without a normal texture: %s",
                      withSuffix.c_str());

   // One file may hold the state images side by side, split by the separator colour.
   mStateRects.clear();
   splitBitmapArray(mTextureNormal.getEntry(), mStateRects, mBitmapName, getName());
   // The list size is tested anew before each state because loadStateTexture passes the same list
   // on to be filled. A file with three sub-images serves normal, hover and pressed from one
   // texture, and only "_i" is looked up.
   mTextureHilight = mStateRects.size() < 2 ? loadStateTexture("_h") : mTextureNormal;
   mTextureDepressed = mStateRects.size() < 3 ? loadStateTexture("_d") : mTextureHilight;
   mTextureInactive = mStateRects.size() < 4 ? loadStateTexture("_i") : mTextureDepressed;
   setUpdate();
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   releaseTextures();
   GuiControl::onSleep();
}

void GuiBitmapButtonCtrl::postInspectApply()
{
   GuiControl::postInspectApply();
   const TextureEntry* entry = mTextureNormal.getEntry();
   // Only an extent of exactly 0 by 0 takes the image's size; other sizes are kept and the image
   // is stretched.
   if (mExtent == Point2I(0, 0) && entry)
      mExtent.set(S32(entry->bitmapWidth), S32(entry->bitmapHeight));
}

S32 GuiBitmapButtonCtrl::drawState() const
{
   // The order of the tests sets the priority: an inactive button never looks pressed, and a
   // pressed one ignores the hover.
   if (!mActive)
      return StateInactive;
   if (mDepressed || mStateOn)
      return StatePressed;
   if (mMouseOver)
      return StateHover;
   return StateNormal;
}

bool GuiBitmapButtonCtrl::renderStateImage(Point2I offset)
{
   const S32 state = drawState();
   const TextureRef* textures[4] = {&mTextureNormal, &mTextureHilight, &mTextureDepressed, &mTextureInactive};
   const TextureRef* texture = textures[state];
   // Hover and inactive may fall back to the normal image. A pressed state without a texture makes
   // this return false instead.
   if ((state == StateHover || state == StateInactive) && texture->isNull())
      texture = &mTextureNormal;
   const TextureEntry* entry = texture->getEntry();
   if (!entry)
      return false;

   // A state beyond the end of the list uses the whole bitmap as its source.
   const RectI source = S32(mStateRects.size()) > state
                            ? mStateRects[U32(state)]
                            : RectI(0, 0, S32(entry->bitmapWidth), S32(entry->bitmapHeight));
   dgl::resetModulationColor();
   dgl::blitStretchSubRect(*texture, RectI(offset, mExtent), source);
   return true;
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!renderStateImage(offset))
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   renderChildControls(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile || !renderStateImage(offset))
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   const S32 state = drawState();
   ColorI color = mProfile->fontColor();
   if (state == StateInactive)
      color = mProfile->fontColorNA();
   else if (state == StateHover)
      color = mProfile->fontColorHL();
   Point2I textPos = offset + mProfile->textOffset;
   // Only a button being held down shifts its caption by a pixel; one that is merely switched on
   // shows the pressed image with the caption in place.
   if (mDepressed)
      textPos += Point2I(1, 1);
   dgl::setModulationColor(color);
   renderJustifiedText(textPos, mExtent, mButtonText);
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(string name) Loads the button's images.")
{
   object->setBitmap(argv[2]);
}
