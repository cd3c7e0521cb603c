#pragma once
// Shared GUI types: the input record handed to every control, the profile
// that gives controls their look, and the cursor object the canvas draws.
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "sim/simBase.h"

class GFont;

/// The event the canvas fills and hands to the mouse and key handlers.
struct GuiInputEvent
{
   U16 character = 0;      ///< typed character of a key event, 0 when none
   U8 modifier = 0;        ///< modifier bits (shift 0x03, control 0x0C, alt 0x30)
   U8 keyCode = 0;         ///< platform key code of a key event
   Point2I mousePoint;     ///< cursor position in canvas coordinates
   U8 mouseClickCount = 0; ///< 1 single click, 2 double click, ...
};

/// A cursor: a bitmap and the point of it that marks the cursor position.
class GuiCursor : public SimObject
{
 public:
   typedef SimObject Parent;

   StringTableEntry bitmapName;
   Point2I hotSpot;
   /// Fraction of the bitmap size the image is moved up and left by.
   Point2F renderOffset;
   Point2I extent;
   TextureRef texture;

   GuiCursor();
   ~GuiCursor() override;

   bool onAdd() override;

   const Point2I& getHotSpot() const { return hotSpot; }
   const Point2I& getExtent() const { return extent; }
   /// Draws the bitmap with its top-left at position (less the render offset);
   /// the bitmap is loaded on first use.
   void render(const Point2I& position);

   static void declareFields();
   DECLARE_CONOBJECT(GuiCursor);
};

/// The shared look of controls. Font and bitmap are loaded while the
/// reference count is above 0.
class GuiControlProfile : public SimObject
{
 public:
   typedef SimObject Parent;

   enum Justification : S32
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2
   };

   /// Indexes of fontColors with a field name of their own.
   enum FontColorIndex : U32
   {
      ColorBase = 0,
      ColorHL = 1,
      ColorNA = 2,
      ColorSEL = 3,
      ColorUser0 = 4, ///< fontColorLink
      ColorUser1 = 5, ///< fontColorLinkHL
      NumFontColors = 10
   };

   S32 refCount;
   bool tab;
   bool canKeyFocus;
   bool modal;
   bool opaque;
   ColorI fillColor;
   ColorI fillColorSEL;
   ColorI fillColorHL;
   ColorI fillColorNA;
   S32 border;
   S32 borderThickness;
   ColorI borderColor;
   ColorI borderColorHL;
   ColorI borderColorNA;
   ColorI bevelColorHL;
   ColorI bevelColorLL;
   StringTableEntry fontType;
   S32 fontSize;
   ColorI fontColors[NumFontColors];
   S32 fontCharset;
   Resource<GFont> font;
   S32 justify;
   bool autoSizeWidth;
   bool autoSizeHeight;
   bool returnTab;
   bool numbersOnly;
   bool mouseOverSelected;
   ColorI cursorColor;
   Point2I textOffset;
   StringTableEntry bitmapName; ///< the field "bitmap"
   TextureRef textureHandle;
   Vector<RectI> bitmapArrayRects;
   SimObject* soundButtonDown; ///< audio profiles
   SimObject* soundButtonOver;
   SimObject* profileForChildren;

   /// The font cache folder read at the last load.
   static StringTableEntry sFontCacheDirectory;

   GuiControlProfile();
   ~GuiControlProfile() override;

   bool onAdd() override;

   void incRefCount();
   void decRefCount();
   S32 getRefCount() const { return refCount; }
   /// Builds the sub-image rectangles from the kept bitmap once; their count.
   S32 constructBitmapArray();
   /// Drops the current font and loads fontType/fontSize again.
   void reloadFont();

   GFont* getFont() const;
   const ColorI& fontColor() const { return fontColors[ColorBase]; }
   const ColorI& fontColorHL() const { return fontColors[ColorHL]; }
   const ColorI& fontColorNA() const { return fontColors[ColorNA]; }
   const ColorI& fontColorSEL() const { return fontColors[ColorSEL]; }
   GuiControlProfile* getProfileForChildren() const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiControlProfile);

 private:
   void loadResources();
   void releaseResources();
};

/// Splits a bitmap into the sub-images that lines of its separator colour (the
/// top-left pixel, when it is red enough) mark off, or takes it whole; appends
/// their rectangles and returns how many were appended. The names go into the
/// error report of a bitmap whose first pixel cannot be read.
S32 splitBitmapArray(const TextureEntry* entry, Vector<RectI>& rects, const char* bitmapName, const char* ownerName);

/// The justification table of the profile's field, also used by text controls.
extern const EnumTable gGuiJustifyTable;
/// The character set names of the profile's fontCharset field.
extern const EnumTable gGuiFontCharsetTable;
