#pragma once
// Small pieces several container controls share: the first child control,
// the profile's image count, the platform cursor shape a control pushes, tab
// travel that stays inside a control, dragging a control inside its parent
// and re-parenting a control a container refuses.
#include "gui/guiControl.h"

class GFont;

namespace guiContainer
{
/// The first child that is a control, null when there is none.
GuiControl* firstChildControl(const GuiControl* control);

/// The number of sub-images of the profile's bitmap array, building the array
/// when the profile holds a bitmap (0 without a profile or a bitmap).
S32 bitmapImageCount(GuiControlProfile* profile);

/// Shows a platform cursor shape for the control under the pointer: pushes
/// it unless it is the shape already pushed (a different one is popped first).
/// A shape of -1 pops the shape a control pushed. The pushed shape is kept in
/// GuiControl::smCursorChanged, which GuiControl::getCursor also reads.
void showCursorShape(S32 shape);

/// Next (forward) or previous tab stop inside `self`, wrapping around within
/// it; the answer becomes `self`'s first responder. Null when `current` is
/// neither `self` nor inside it.
GuiControl* findTabableWithin(GuiControl* self, GuiControl* current, bool firstCall, bool forward);

/// Where a control moved by `delta` from `origin` lands when it must stay
/// inside a parent of `parentExtent`: at most parent - extent, at least 0.
Point2I clampedMove(const Point2I& origin, const Point2I& delta, const Point2I& extent, const Point2I& parentExtent);

/// Marks the control's present area for redrawing (in canvas coordinates,
/// through its parent), before a move or resize leaves it.
void markOldArea(GuiControl* control);

/// A control a container passes on: it goes to `newParent` when that exists,
/// else to the "GuiGroup" that keeps registered controls without a parent.
void passToParent(GuiControl* control, GuiControl* newParent);

/// Takes a position and an extent (raised to MinExtent) without the sizing
/// rules for the children, then tells the parent: for containers that place
/// their children themselves. False when script run by the parent deleted the control.
bool setOwnBounds(GuiControl* control, const Point2I& position, const Point2I& extent);

/// A header's size from the profile's first two images (the larger of them
/// per axis, at least the font's height); 20 x 20 without images.
Point2I headerSize(GuiControlProfile* profile, GFont* font);

/// The header bar of images 2, 3 and 4: left end at `left`, middle stretched
/// (one pixel in from each side of its image) up to the right end, which
/// sits at `right` less its width; `centreY` is the header's middle.
void drawHeaderBar(GuiControlProfile* profile, S32 left, S32 right, S32 centreY);

/// The pointer over a pressable header: `over` says whether it is over the
/// header; while the control holds the mouse the pressed look follows it.
void headerPointer(GuiControl* control, bool over, bool& mouseOver, bool& depressed);

/// Image `index` of the profile's bitmap array (no check: callers test the count).
inline const RectI& image(const GuiControlProfile* profile, S32 index) { return profile->bitmapArrayRects[U32(index)]; }
} // namespace guiContainer
