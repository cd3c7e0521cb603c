#pragma once
// A texture holding a copy of a rectangle of the frame buffer, refreshed on
// demand from the back buffer. It can also have its owner (a GUI control, say)
// render into the back buffer, grab the result and put back what was
// underneath from a second copy. Its texture is made again after a
// display-device change.
#include <functional>

#include "dgl/gTexManager.h"
#include "math/mRect.h"

class ScreenCopyTexture
{
 public:
   /// Draws the owner into the back buffer over its bounds (GUI window coordinates).
   typedef std::function<void(const RectI& bounds)> OwnerRender;

   ScreenCopyTexture();
   /// The rectangle in GUI window coordinates (origin top left).
   explicit ScreenCopyTexture(const RectI& rect);
   /// Attached to an owner with these bounds.
   ScreenCopyTexture(const RectI& ownerBounds, OwnerRender render);
   ~ScreenCopyTexture();
   ScreenCopyTexture(const ScreenCopyTexture&) = delete;
   ScreenCopyTexture& operator=(const ScreenCopyTexture&) = delete;

   /// Sets the copied rectangle (GUI window coordinates); the texture only grows.
   void setScreenRect(const RectI& rect);
   /// Copies the rectangle of the back buffer into the top left of the texture
   /// (rows bottom-up); nothing before a rectangle is set.
   void capture();
   TextureRef getTextureRef() const;
   void enableSecondCopy(bool enable);
   void captureSecond();
   /// Draws the second copy back over the rectangle.
   void drawSecond();
   /// Keeps the owner's bounds and drawing, and joins the attached copies.
   void attach(const RectI& ownerBounds, OwnerRender render);
   /// Renders the owner into the back buffer over its bounds and captures it;
   /// with the second copy, what was underneath is saved first and put back
   /// after. A render given here becomes the owner's; without one the stored
   /// owner is drawn, and without either nothing happens.
   void update(const RectI& ownerBounds, bool withSecondCopy, OwnerRender render = nullptr);

   /// The copied rectangle in GL window coordinates (origin bottom left).
   const RectI& getScreenRect() const { return screenRect; }
   S32 getWidth() const { return width; }
   S32 getHeight() const { return height; }
   ScreenCopyTexture* getSecondCopy() const { return secondCopy; }

   // The process-wide lists.
   static void updateAttached();
   static void captureSecondList();
   static void captureQueued();
   static void queueCapture(ScreenCopyTexture* copy);
   static void addToSecondList(ScreenCopyTexture* copy);
   static void removeFromSecondList(ScreenCopyTexture* copy);

 private:
   static void onTextureEvent(U32 event, void* userData);
   void makeTexture(S32 w, S32 h);

   TextureRef* texture = nullptr;
   S32 width = 0, height = 0;
   U32 eventKey = 0;
   RectI screenRect;
   bool useSecondCopy = false;
   bool rectSet = false;
   RectI ownerBounds;
   OwnerRender ownerRender;
   ScreenCopyTexture* secondCopy = nullptr;
};
