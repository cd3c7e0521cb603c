#pragma once
// The standard looks drawn from a profile: bevelled boxes, filled borders,
// the profile border styles and the bitmap frames cut from a profile's
// bitmap array. Rectangles are in canvas coordinates.
#include "math/mColor.h"
#include "math/mRect.h"

class GuiControlProfile;

void drawRaisedBevel(const RectI& bounds, const GuiControlProfile* profile);
void drawSlightlyRaisedBevel(const RectI& bounds, const GuiControlProfile* profile);
void drawLoweredBevel(const RectI& bounds, const GuiControlProfile* profile);
void drawSlightlyLoweredBevel(const RectI& bounds, const GuiControlProfile* profile);

void drawFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor);
void drawFilledBorder(const RectI& bounds, const GuiControlProfile* profile);

/// Nine-piece set n (n >= 1) uses images 9n - 9 .. 9n - 1; nothing without them.
void drawNinePieceBitmap(const RectI& bounds, S32 set, GuiControlProfile* profile);
void drawNinePieceBitmapAt(const RectI& bounds, S32 firstImage, GuiControlProfile* profile);
/// Three-piece set n (n >= 1) uses images 3n - 3 .. 3n - 1; nothing without them.
void drawThreePieceBitmap(const RectI& bounds, S32 set, GuiControlProfile* profile);
void drawThreePieceBitmapAt(const RectI& bounds, S32 firstImage, GuiControlProfile* profile);

/// The border style chosen by the profile's border value.
void drawProfileBorder(const RectI& bounds, GuiControlProfile* profile);
