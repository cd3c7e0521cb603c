/*
 * Copies rectangles of the back buffer into textures and keeps three process-wide lists of copies
 * that are refreshed together. A rectangle must be set before a capture has any effect; it arrives
 * in top-left window coordinates and is stored flipped into the bottom-left ones GL uses. update
 * runs the whole sequence: save what lies underneath, draw the owner, capture, draw the saved
 * pixels back. The textures are nameless, so each copy listens to texture manager events and makes
 * its own again after a drop.
 */
#include "dgl/gScreenCopyTexture.h"

#include <algorithm>
#include <vector>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "platformWin32/winWindow.h"

namespace
{
// The lists hold plain pointers and own nothing; the destructor takes a copy out of all three.
std::vector<ScreenCopyTexture*> gAttached;
std::vector<ScreenCopyTexture*> gSecondList;
std::vector<ScreenCopyTexture*> gQueue;

void removeFrom(std::vector<ScreenCopyTexture*>& list, ScreenCopyTexture* copy)
{
   list.erase(std::remove(list.begin(), list.end(), copy), list.end());
}
} // namespace

// The manager stores this pointer, so the object must not move and has to unregister with
// eventKey. The other constructors delegate here and so register just once.
ScreenCopyTexture::ScreenCopyTexture() { eventKey = TextureManager::addEventCallback(&onTextureEvent, this); }

ScreenCopyTexture::ScreenCopyTexture(const RectI& rect) : ScreenCopyTexture()
{
   // With the extent stored first, setScreenRect finds it unchanged after making the texture and
   // does not make it a second time.
   screenRect = rect;
   setScreenRect(rect);
}

ScreenCopyTexture::ScreenCopyTexture(const RectI& inOwnerBounds, OwnerRender render) : ScreenCopyTexture()
{
   attach(inOwnerBounds, std::move(render));
}

ScreenCopyTexture::~ScreenCopyTexture()
{
   TextureManager::removeEventCallback(eventKey);
   // No list keeps a pointer to a copy that is gone.
   removeFrom(gAttached, this);
   removeFrom(gSecondList, this);
   removeFrom(gQueue, this);
   delete texture;
   delete secondCopy;
}

void ScreenCopyTexture::makeTexture(S32 w, S32 h)
{
   delete texture;
   texture = nullptr;
   // Recorded even when no texture can be made now, because the rebuild event passes these values
   // back in.
   width = w;
   height = h;
   // A nameless texture made while the textures are dropped could not be
   // rebuilt by name: the rebuild's event makes it instead.
   if (TextureManager::areTexturesDropped())
      return;
   GBitmap* bitmap = new GBitmap(U32(std::max(w, 1)), U32(std::max(h, 1)), false, GBitmap::RGBA);
   texture = new TextureRef(nullptr, bitmap, TexBitmapKeep, true);
}

void ScreenCopyTexture::setScreenRect(const RectI& r)
{
   rectSet = true;
   if (!texture)
      makeTexture(r.extent.x, r.extent.y);
   if (secondCopy)
      secondCopy->setScreenRect(r);

   // Flips the origin: in a window 600 high, a rectangle at y 100 with height 50 gets GL y 600 -
   // 100 - 50 = 450.
   const RectI gl(r.point.x, Platform::windowExtent().height - r.point.y - r.extent.y, r.extent.x, r.extent.y);
   if (gl.extent == screenRect.extent && texture)
   {
      screenRect.point = gl.point;
      return;
   }
   screenRect = gl;
   TextureEntry* entry = texture ? texture->getEntry() : nullptr;
   // A texture that is large enough is kept, and only the size of its used part changes.
   if (entry && S64(entry->uploadedWidth) >= gl.extent.x && S64(entry->uploadedHeight) >= gl.extent.y)
   {
      entry->bitmapWidth = U32(std::max(gl.extent.x, 1));
      entry->bitmapHeight = U32(std::max(gl.extent.y, 1));
      return;
   }
   makeTexture(gl.extent.x, gl.extent.y);
}

void ScreenCopyTexture::capture()
{
   if (!rectSet || !texture || texture->glTextureName() == 0 || screenRect.extent.x <= 0 || screenRect.extent.y <= 0)
      return;
   // The back buffer: the front one reads back as black on some drivers.
   glReadBuffer(GL_BACK);
   glBindTexture(GL_TEXTURE_2D, texture->glTextureName());
   // Writes into storage that already exists, so the texture must be at least as large as the
   // rectangle; setScreenRect sees to that.
   glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screenRect.point.x, screenRect.point.y, screenRect.extent.x,
                       screenRect.extent.y);
}

TextureRef ScreenCopyTexture::getTextureRef() const { return texture ? *texture : TextureRef(); }

void ScreenCopyTexture::enableSecondCopy(bool enable)
{
   // Passing false only clears the flag; a second copy already made is kept.
   useSecondCopy = enable;
   if (enable && !secondCopy)
   {
      secondCopy = new ScreenCopyTexture();
      if (rectSet)
      {
         // The same rectangle, given back in GUI window coordinates.
         const S32 guiY = Platform::windowExtent().height - screenRect.point.y - screenRect.extent.y;
         secondCopy->setScreenRect(RectI(screenRect.point.x, guiY, screenRect.extent.x, screenRect.extent.y));
      }
   }
}

void ScreenCopyTexture::captureSecond()
{
   if (secondCopy)
      secondCopy->capture();
}

void ScreenCopyTexture::drawSecond()
{
   if (!secondCopy)
      return;
   dgl::resetModulationColor();
   // The stored rectangle counts rows from the bottom; drawing is in GUI
   // coordinates, rows from the top, so the copy lands back where it was taken.
   const S32 guiY = Platform::windowExtent().height - screenRect.point.y - screenRect.extent.y;
   // The captured rows run bottom-up, hence the vertical flip.
   dgl::blitStretch(secondCopy->getTextureRef(),
                    RectI(screenRect.point.x, guiY, screenRect.extent.x, screenRect.extent.y), dgl::FlipY);
}

void ScreenCopyTexture::attach(const RectI& inOwnerBounds, OwnerRender render)
{
   if (!render)
      return;
   // Removed first, so attaching again moves the copy to the end of the list instead of entering
   // it twice.
   removeFrom(gAttached, this);
   gAttached.push_back(this);
   ownerBounds = inOwnerBounds;
   ownerRender = std::move(render);
}

void ScreenCopyTexture::update(const RectI& inOwnerBounds, bool withSecondCopy, OwnerRender render)
{
   if (render)
      ownerRender = std::move(render);
   if (!ownerRender)
      return;
   ownerBounds = inOwnerBounds;
   // A local copy, so all steps use the same rectangle even if the render callback changes
   // ownerBounds.
   const RectI bounds = ownerBounds;
   setScreenRect(bounds);
   if (withSecondCopy)
   {
      // Must happen before the owner draws, or the saved pixels would already contain the owner.
      enableSecondCopy(true);
      captureSecond();
   }
   dgl::applyClipRect(bounds);
   ownerRender(bounds);
   capture();
   if (withSecondCopy)
   {
      dgl::applyClipRect(bounds);
      drawSecond();
   }
}

// The drop event arrives before the manager deletes its GL names, so releasing the texture here
// takes the entry out of the list in time. On the rebuild event uploads are possible again.
void ScreenCopyTexture::onTextureEvent(U32 event, void* userData)
{
   ScreenCopyTexture* self = static_cast<ScreenCopyTexture*>(userData);
   if (event == TextureManager::EventDrop)
   {
      delete self->texture;
      self->texture = nullptr;
   }
   else if (event == TextureManager::EventRebuildDone)
      self->makeTexture(self->width, self->height);
}

void ScreenCopyTexture::updateAttached()
{
   // Looped over as a snapshot, since the owner's drawing may attach copies and change the list.
   const std::vector<ScreenCopyTexture*> copies = gAttached;
   for (ScreenCopyTexture* copy : copies)
      copy->update(copy->ownerBounds, false);
}

void ScreenCopyTexture::captureSecondList()
{
   for (ScreenCopyTexture* copy : gSecondList)
      copy->capture();
}

void ScreenCopyTexture::captureQueued()
{
   // The queue is emptied before the captures, so each request is served once.
   const std::vector<ScreenCopyTexture*> queued = std::move(gQueue);
   gQueue.clear();
   for (ScreenCopyTexture* copy : queued)
      copy->capture();
}

void ScreenCopyTexture::queueCapture(ScreenCopyTexture* copy)
{
   if (copy)
      gQueue.push_back(copy);
}

void ScreenCopyTexture::addToSecondList(ScreenCopyTexture* copy)
{
   if (copy && std::find(gSecondList.begin(), gSecondList.end(), copy) == gSecondList.end())
      gSecondList.push_back(copy);
}

void ScreenCopyTexture::removeFromSecondList(ScreenCopyTexture* copy) { removeFrom(gSecondList, copy); }
