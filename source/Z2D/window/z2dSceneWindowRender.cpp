// The scene window's drawing: attaching a scene graph, the per-frame render
// with the camera's projection and rotation, the statistics banner, the debug
// font, and the mapping of points between window pixels, world units and
// canvas pixels.
#include <cmath>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/guiCanvas.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"

namespace
{
const char* const DefaultDebugFont = "Lucida Console";
constexpr S32 DefaultDebugFontSize = 12;

// Returns a null resource for a missing or empty name or a size below 1, so callers test the
// result with isNull. The size is checked while it is still signed, because a size of -1 cast to
// U32 would ask for 4294967295.
Resource<GFont> findFont(const char* name, S32 size)
{
   if (!name || !*name || size <= 0)
      return Resource<GFont>();
   return GFont::findOrCreate(name, U32(size), Con::getVariable("$GUI::fontCacheDirectory"), 0);
}
} // namespace

//------------------------------------------------------------------------------
// Scene attachment

z2dSceneGraph* z2dSceneWindow::getSceneGraph() const { return mSceneGraph; }

void z2dSceneWindow::setSceneGraph(z2dSceneGraph* scene)
{
   // The old scene is let go first, even when the new one is null or the same scene, and any
   // camera mount ends with it. A mount therefore has to be set up after the scene is attached.
   resetSceneGraph();
   // These objects were picked in the old scene. If they stayed, the next object mouse event would
   // send them onMouseLeave with a point of the new scene.
   mPickedObjects.removeAllObjects();
   if (!scene)
      return;
   scene->attachSceneWindow(this);
   mSceneGraph = scene;
}

void z2dSceneWindow::resetSceneGraph()
{
   // The pointer is already null when the scene has been deleted, so only a living scene is told.
   // A second call in a row finds nothing to detach.
   if (z2dSceneGraph* scene = mSceneGraph)
   {
      scene->detachSceneWindow(this);
      // Detached from inside its own draw (the scene's script): the scene
      // must not go on naming this window as the one drawing it.
      if (scene->getCurrentRenderWindow() == this)
         scene->setCurrentRenderWindow(nullptr);
   }
   if (mCameraMounted)
      dismount();
   mSceneGraph = nullptr;
}

// The object is hidden only during this window's own render pass, so other windows on the same
// scene can still draw it.
void z2dSceneWindow::setDontRenderObject(z2dSceneObject* object) { mDontRenderObject = object; }

z2dSceneObject* z2dSceneWindow::getDontRenderObject() const { return mDontRenderObject; }

//------------------------------------------------------------------------------
// Frame render

void z2dSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   // Without a scene the whole render is skipped, child controls included.
   z2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return;

   PROFILE_START(Z2D_z2dSceneWindow_onRender);
   scene->setCurrentRenderWindow(this);

   // Calculated anew each frame, so changes to area, zoom, limits or extent show at once. The
   // point mapping functions read the same results.
   calculateCamera(mCurrentCamera);
   const CameraState& camera = mCurrentCamera;
   // An extent of zero counts as one pixel, which keeps the divisions below defined.
   const F32 windowWidth = F32(getExtent().x > 0 ? getExtent().x : 1);
   const F32 windowHeight = F32(getExtent().y > 0 ? getExtent().y : 1);
   const F32 sx = (camera.worldMax.x - camera.worldMin.x) / windowWidth;
   const F32 sy = (camera.worldMax.y - camera.worldMin.y) / windowHeight;

   // Both matrices are pushed here and popped after the scene is drawn. The matrix stack does not
   // hold the viewport, so that is saved by hand and put back at the end.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   const RectI savedViewport = dgl::currentViewport();

   // The magnitude is the full width of the shake in pixels, half to each side. With a magnitude
   // of 8 and a view of 100 units over 800 pixels, mx is 8 * 0.125 * 0.5 = 0.5 units, or 4 pixels
   // either way. A new offset is drawn each frame, not each tick.
   if (mShakeOn && updateRect.extent.x > 0 && updateRect.extent.y > 0)
   {
      const F32 mx = mShakeMagnitude * (camera.viewRect.extent.x / F32(updateRect.extent.x)) * 0.5f;
      const F32 my = mShakeMagnitude * (camera.viewRect.extent.y / F32(updateRect.extent.y)) * 0.5f;
      mShakeOffset.set(gSceneRandom.randF(-mx, mx), gSceneRandom.randF(-my, my));
   }
   else
      mShakeOffset.set(0.0f, 0.0f);

   // The projection covers only the part of the control in updateRect. With offset.x 100,
   // updateRect.point.x 300 and 0.125 units per pixel, left lies 25 units right of worldMin.x.
   // Right and bottom build on left and top, so the shake shifts the picture without scaling it.
   const F64 left = camera.worldMin.x + F32(updateRect.point.x - offset.x) * sx + mShakeOffset.x;
   const F64 right = left + F32(updateRect.extent.x) * sx;
   const F64 top = camera.worldMin.y + F32(updateRect.point.y - offset.y) * sy + mShakeOffset.y;
   const F64 bottom = top + F32(updateRect.extent.y) * sy;
   // Bottom is the larger y value, so world y grows down the window, as pixel rows do.
   glOrtho(left, right, bottom, top, 0.0, 32.0);

   dgl::applyViewport(updateRect);

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   glEnable(GL_ALPHA_TEST);
   // Fully transparent pixels are dropped. With the depth test off, what is drawn later lies on
   // top.
   glAlphaFunc(GL_GREATER, 0.0f);
   glDisable(GL_DEPTH_TEST);

   // OpenGL applies these steps last to first: the area's centre goes to the origin, the view
   // turns, and the centre goes back. At 90 degrees around (50, 50), the point (60, 50) ends at
   // (50, 60), which is clockwise on screen.
   const Point2F centre(camera.area.point.x + camera.area.extent.x * 0.5f,
                        camera.area.point.y + camera.area.extent.y * 0.5f);
   glTranslatef(centre.x, centre.y, 0.0f);
   glRotatef(mCameraRotation, 0.0f, 0.0f, 1.0f);
   glTranslatef(-centre.x, -centre.y, 0.0f);

   z2dSceneObject* hidden = mDontRenderObject;
   // Remembers whether the object was visible, so that one which was already invisible is not
   // switched on after the pass.
   const bool hide = hidden && hidden->getVisible();
   if (hide)
      hidden->setVisible(false);
   // The scene receives viewRect, which takes the camera rotation into account, while the
   // projection above is built from worldMin and worldMax, which do not.
   scene->renderView(camera.viewRect, mRenderLayerMask, mRenderGroupMask, scene->getDebugStats());
   // The render pass runs scripts: the hidden object may be gone now.
   if (hide && (hidden = mDontRenderObject) != nullptr)
      hidden->setVisible(true);

   glDisable(GL_ALPHA_TEST);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   // Leaves the modelview matrix selected, with the caller's transforms back in force for the
   // banner and the child controls.
   glMatrixMode(GL_MODELVIEW);

   // The scene script can have detached or deleted the scene meanwhile.
   scene = mSceneGraph;
   if (scene && scene->getDebugOn(0))
      renderDebugBanner(updateRect);
   if (scene)
      scene->setCurrentRenderWindow(nullptr);

   // A window deleted by the scene's script draws no more.
   if (!isRemoved())
   {
      renderChildControls(offset, updateRect);
      setUpdate();
   }

   // Reached even when the window was deleted during the pass. It uses only the local copy of the
   // viewport and closes the profiler block opened above.
   dgl::applyViewport(savedViewport);
   PROFILE_END();
}

void z2dSceneWindow::renderDebugBanner(const RectI& updateRect)
{
   GFont* font = mDebugFont;
   z2dSceneGraph* scene = mSceneGraph;
   if (!font || !scene)
      return;
   const S32 x = updateRect.point.x;
   const S32 y = updateRect.point.y;
   const S32 fh = S32(font->getHeight());

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // Relies on ColorF holding its four F32 components one after another.
   glColor4fv(reinterpret_cast<const GLfloat*>(&mDebugBannerColour));
   glBegin(GL_QUADS);
   glVertex2i(x, y);
   glVertex2i(x + updateRect.extent.x, y);
   glVertex2i(x + updateRect.extent.x, y + 10 * fh + 16);
   glVertex2i(x, y + 10 * fh + 16);
   glEnd();
   glDisable(GL_BLEND);

   dgl::setModulationColor(mDebugTextColour);
   const z2dSceneDebugStats& stats = scene->getDebugStats();
   const CameraState& camera = mCurrentCamera;
   // Reads 0 while the variable is unset. A negative minimum means no sample yet, so a first
   // reading of 60 sets both extremes to 60; a later 45 lowers the minimum and makes the delta 15.
   const F32 realFps = Con::getFloatVariable("fps::real", 0.0f);
   // The extremes of the frame rate seen while the banner is shown.
   if (mDebugFpsMin < 0.0f || realFps < mDebugFpsMin)
      mDebugFpsMin = realFps;
   if (realFps > mDebugFpsMax)
      mDebugFpsMax = realFps;
   const F32 minFps = mDebugFpsMin;
   const F32 maxFps = mDebugFpsMax;
   // All lines share the one text buffer, so each must be drawn before the next is formatted.
   auto line = [&](S32 k) { dgl::drawText(font, Point2I(x + 8, y + 8 + k * fh), mDebugText, nullptr, 9, 0.0f); };
   const S32 count = S32(scene->getSceneObjectCount());
   platformSprintf(mDebugText, sizeof(mDebugText), "TotalObj : %7.1d /", count);
   line(2);
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "SceneTime: %7.1f / ActualFPS: %7.1f /    MinFPS: %7.1f  /    MaxFPS: %7.1f / DeltaFPS: %7.1f /",
                   scene->getSceneTime(), realFps, minFps, maxFps, maxFps - minFps);
   line(3);
   // Position and size come from the camera area before zoom and view limits. An area at (0, 0) of
   // 100 by 75 shows the position 50.0 and 37.5 at any zoom.
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
                   camera.area.point.x + camera.area.extent.x * 0.5f, camera.area.point.y + camera.area.extent.y * 0.5f,
                   camera.area.extent.x, camera.area.extent.y, camera.zoom);
   line(4);
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /", camera.area.point.x,
                   camera.area.point.y, camera.area.point.x + camera.area.extent.x,
                   camera.area.point.y + camera.area.extent.y);
   line(5);
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
                   S32(stats.objectsBinRelocations), S32(scene->getMaxBinRelocations()),
                   S32(stats.objectsBinCollisions), S32(scene->getMaxBinCollisions()), S32(stats.objectsBinSearches));
   line(6);
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                   S32(stats.objectsPotentialCollisions), S32(stats.objectsActualCollisions),
                   stats.objectsHitPercCollisions, S32(stats.objectsContacts));
   line(7);
   platformSprintf(mDebugText, sizeof(mDebugText),
                   "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
                   S32(stats.objectsPotentialRender), S32(stats.objectsActualRendered), stats.objectsHitPercRendered,
                   S32(stats.objectsLayerSorted));
   line(8);
   platformSprintf(mDebugText, sizeof(mDebugText), "ParFree  : %7.1d / ParUsed  : %7.1d /", S32(stats.particlesFree),
                   S32(stats.particlesUsed));
   line(9);
   dgl::resetModulationColor();
}

void z2dSceneWindow::setDebugFont(const char* fontName, S32 size, const ColorF& textColour, const ColorF& bannerColour)
{
   Resource<GFont> font = findFont(fontName, size);
   // A failed request falls back to the default font, and the given colours are still applied. If
   // the default cannot be loaded either, the font stays null and the banner is skipped.
   if (font.isNull())
   {
      font = findFont(DefaultDebugFont, DefaultDebugFontSize);
      Con::printWarning("z2dSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)",
                        fontName ? fontName : "", size);
   }
   mDebugFont = font;
   mDebugTextColour = textColour;
   mDebugBannerColour = bannerColour;
}

void z2dSceneWindow::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The base takes the new bounds before script hears of them. The callback runs on every call,
   // even for a pure move, and gets the requested numbers as one string such as "10 20 640 480".
   Parent::setBounds(newPosition, newExtent);
   char text[64];
   platformSprintf(text, sizeof(text), "%d %d %d %d", newPosition.x, newPosition.y, newExtent.x, newExtent.y);
   Con::executeMethodArgs(this, 2, "onExtentChange", text);
}

//------------------------------------------------------------------------------
// Point mapping

Point2F z2dSceneWindow::windowToWorldPoint(const Point2F& windowPoint) const
{
   // Takes a point local to the control and uses the camera as last calculated, so calculateCamera
   // must have run since the last change. Neither rotation nor shake is applied. With worldMin
   // (-50, -37.5) and 0.125 units per pixel, pixel (400, 300) maps to (0, 0).
   const CameraState& camera = mCurrentCamera;
   return Point2F(camera.worldMin.x + windowPoint.x * camera.unitsPerPixel.x,
                  camera.worldMin.y + windowPoint.y * camera.unitsPerPixel.y);
}

Point2F z2dSceneWindow::worldToWindowPoint(const Point2F& worldPoint) const
{
   const CameraState& camera = mCurrentCamera;
   // Inverse of windowToWorldPoint; a scale of zero is replaced by 1 to avoid dividing by zero.
   const F32 ux = camera.unitsPerPixel.x != 0.0f ? camera.unitsPerPixel.x : 1.0f;
   const F32 uy = camera.unitsPerPixel.y != 0.0f ? camera.unitsPerPixel.y : 1.0f;
   return Point2F((worldPoint.x - camera.worldMin.x) / ux, (worldPoint.y - camera.worldMin.y) / uy);
}

Point2F z2dSceneWindow::getMousePosition()
{
   calculateCamera(mCurrentCamera);
   GuiCanvas* canvas = getCanvas();
   if (!canvas)
      return Point2F(0.0f, 0.0f);
   const Point2I cursor = canvas->getCursorPos();
   const Point2I canvasCentre(canvas->getPosition().x + canvas->getExtent().x / 2,
                              canvas->getPosition().y + canvas->getExtent().y / 2);
   // Turns the cursor back around the canvas centre, since windowToWorldPoint knows no rotation.
   // With the centre at (400, 300) and the camera at 90 degrees, a cursor at (400, 310) becomes
   // (410, 300).
   const F32 radians = -mCameraRotation * F32(M_PI) / 180.0f;
   const F32 c = std::cos(radians);
   const F32 s = std::sin(radians);
   const F32 dx = F32(cursor.x - canvasCentre.x);
   const F32 dy = F32(cursor.y - canvasCentre.y);
   // Adding 0.5 before the cast rounds coordinates of zero or more to the nearest pixel instead of
   // cutting them off.
   const Point2I rotated(S32(F32(canvasCentre.x) + dx * c - dy * s + 0.5f),
                         S32(F32(canvasCentre.y) + dx * s + dy * c + 0.5f));
   const Point2I local = globalToLocalCoord(rotated);
   const Point2F localPoint(F32(local.x), F32(local.y));
   return mSceneGraph ? windowToWorldPoint(localPoint) : localPoint;
}

void z2dSceneWindow::setMousePosition(const Point2F& worldPoint)
{
   GuiCanvas* canvas = getCanvas();
   if (!canvas)
      return;
   if (!mSceneGraph)
   {
      Con::printWarning("z2dSceneWindow::setMousePosition() - Cannot set the mouse position without a scene!");
      return;
   }
   const Point2F window = worldToWindowPoint(worldPoint);
   canvas->setCursorPos(localToGlobalCoord(Point2I(S32(window.x), S32(window.y))));
}

bool z2dSceneWindow::getIsWindowPoint(const Point2F& worldPoint) const
{
   const Point2F window = worldToWindowPoint(worldPoint);
   // Floor rather than a plain cast: -0.4 would be cut to 0 and count as inside, while floor gives
   // -1. A window 800 pixels wide accepts x from 0 to 799.
   const S32 x = S32(std::floor(window.x));
   const S32 y = S32(std::floor(window.y));
   return x >= 0 && y >= 0 && x < getExtent().x && y < getExtent().y;
}
