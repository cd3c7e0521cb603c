// GUI profiles, cursors and the console type that holds profile references.
#include "gui/guiTypes.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"
#include "sim/simSet.h"

#include "dgl/dgl.h"
#include "dgl/gFont.h"

namespace
{
// Holds the look that controls share. Script fields fill a cursor or profile, onAdd files it in
// GuiDataGroup, and a TypeGuiProfile field then takes a reference on a profile: the first
// reference loads font and bitmap, dropping the last one frees them. loadResources has to read the
// cache folder before the font and load the bitmap before splitting it, because reloadFont passes
// that folder on and the split reads those pixels. New profiles copy GuiDefaultProfile while they
// are constructed, so it must be registered before the profiles that are to inherit from it.
const EnumTable::Enums justifyEnums[] = {
    {GuiControlProfile::LeftJustify, "left"},
    {GuiControlProfile::CenterJustify, "center"},
    {GuiControlProfile::RightJustify, "right"},
};

const EnumTable::Enums charsetEnums[] = {
    {0, "ANSI"},        {1, "SYMBOL"},      {2, "SHIFTJIS"}, {3, "HANGEUL"},     {4, "HANGUL"},
    {5, "GB2312"},      {6, "CHINESEBIG5"}, {7, "OEM"},      {8, "JOHAB"},       {9, "HEBREW"},
    {10, "ARABIC"},     {11, "GREEK"},      {12, "TURKISH"}, {13, "VIETNAMESE"}, {14, "THAI"},
    {15, "EASTEUROPE"}, {16, "RUSSIAN"},    {17, "MAC"},     {18, "BALTIC"},
};

/// Puts a registered object into the global group that owns GUI data.
void addToGuiDataGroup(SimObject* object)
{
   // dynamic_cast gives null both for a missing group and for an object of that name that is no
   // group; the object then stays registered but ungrouped.
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::lookupObject("GuiDataGroup")))
      group->addObject(object);
}

GuiControlProfile* findProfile(const char* text)
{
   // Null text is caught before the lookup, and an object of another class comes back as null, so
   // callers need only one test.
   return text ? dynamic_cast<GuiControlProfile*>(Sim::lookupObject(text)) : nullptr;
}
} // namespace

// The header declares both tables extern; without that, a const at namespace scope would be
// private to this source file. The count comes from the array size, so a new entry needs no second
// edit.
const EnumTable gGuiJustifyTable(S32(sizeof(justifyEnums) / sizeof(justifyEnums[0])), justifyEnums);
const EnumTable gGuiFontCharsetTable(S32(sizeof(charsetEnums) / sizeof(charsetEnums[0])), charsetEnums);

//------------------------------------------------------------------------------
// GuiCursor

IMPLEMENT_CONOBJECT(GuiCursor);

// The extent stays 1 by 1 until render has loaded the bitmap, so getExtent gives the real size
// only after that.
GuiCursor::GuiCursor() : bitmapName(StringTable_insert("")), hotSpot(0, 0), renderOffset(0.0f, 0.0f), extent(1, 1) {}

GuiCursor::~GuiCursor() { texture.release(); }

void GuiCursor::declareFields()
{
   addField("hotSpot", TypePoint2I, Offset(hotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, Offset(renderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, Offset(bitmapName, GuiCursor));
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   addToGuiDataGroup(this);
   return true;
}

// Shifts the position by renderOffset as a share of the bitmap size: a 32 by 32 bitmap with an
// offset of 0.5, 0.5 drawn at 100, 100 lands at 84, 84. hotSpot is not applied here, so the
// position passed in must already allow for it.
void GuiCursor::render(const Point2I& position)
{
   // Only an empty texture triggers a load, so a new bitmapName does not show while the old
   // texture is still held.
   if (texture.isNull() && bitmapName && bitmapName[0])
   {
      // A failed load is tried again on the next frame.
      if (!texture.load(bitmapName, TexBitmap, false))
         return;
      extent.set(S32(texture.getEntry()->bitmapWidth), S32(texture.getEntry()->bitmapHeight));
   }
   if (texture.isNull())
      return;

   const TextureEntry* entry = texture.getEntry();
   Point2I at = position;
   at.x -= S32(renderOffset.x * F32(entry->bitmapWidth));
   at.y -= S32(renderOffset.y * F32(entry->bitmapHeight));
   // The modulation colour is shared drawing state; without the reset the cursor could take on the
   // tint of whatever was drawn before it.
   dgl::resetModulationColor();
   dgl::blitAt(texture, at);
}

//------------------------------------------------------------------------------
// GuiControlProfile

IMPLEMENT_CONOBJECT(GuiControlProfile);

// Null until the first loadResources call and refreshed only there, so reloading a font by itself
// goes on using the folder read last.
StringTableEntry GuiControlProfile::sFontCacheDirectory = nullptr;

GuiControlProfile::GuiControlProfile()
    : refCount(0), tab(false), canKeyFocus(false), modal(true), opaque(false), border(0), borderThickness(1),
      fontType(StringTable_insert("")), fontSize(0), fontCharset(0), justify(LeftJustify), autoSizeWidth(false),
      autoSizeHeight(false), returnTab(false), numbersOnly(false), mouseOverSelected(false), textOffset(0, 0),
      bitmapName(nullptr), soundButtonDown(nullptr), soundButtonOver(nullptr), profileForChildren(nullptr)
{
   // Every later profile starts as a copy of the default one; the script's
   // own fields are applied on top of this afterwards.
   GuiControlProfile* def = findProfile("GuiDefaultProfile");
   // With no default to be found the initialiser values stand, so a new member needs a start value
   // up there as well as a copy below.
   if (!def)
      return;
   // refCount, font, textureHandle and bitmapArrayRects are not copied: they are the run-time
   // state of one profile, and a copied count above 0 would keep the first incRefCount from
   // loading anything. mouseOverSelected is not taken over either.
   tab = def->tab;
   canKeyFocus = def->canKeyFocus;
   opaque = def->opaque;
   fillColor = def->fillColor;
   fillColorSEL = def->fillColorSEL;
   fillColorHL = def->fillColorHL;
   fillColorNA = def->fillColorNA;
   border = def->border;
   borderThickness = def->borderThickness;
   borderColor = def->borderColor;
   borderColorHL = def->borderColorHL;
   borderColorNA = def->borderColorNA;
   bevelColorHL = def->bevelColorHL;
   bevelColorLL = def->bevelColorLL;
   fontType = def->fontType;
   fontSize = def->fontSize;
   fontCharset = def->fontCharset;
   for (U32 i = 0; i < NumFontColors; i++)
      fontColors[i] = def->fontColors[i];
   bitmapName = def->bitmapName;
   textOffset = def->textOffset;
   soundButtonDown = def->soundButtonDown;
   soundButtonOver = def->soundButtonOver;
   modal = def->modal;
   justify = def->justify;
   autoSizeWidth = def->autoSizeWidth;
   autoSizeHeight = def->autoSizeHeight;
   returnTab = def->returnTab;
   numbersOnly = def->numbersOnly;
   cursorColor = def->cursorColor;
   profileForChildren = def->profileForChildren;
}

GuiControlProfile::~GuiControlProfile()
{
   // Resources go whatever refCount says, so fields that still refer to this profile have to let
   // go of it first.
   font.unlock();
   textureHandle.release();
   bitmapArrayRects.clear();
}

void GuiControlProfile::declareFields()
{
   addField("tab", TypeBool, Offset(tab, GuiControlProfile));
   addField("canKeyFocus", TypeBool, Offset(canKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, Offset(mouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, Offset(modal, GuiControlProfile));
   addField("opaque", TypeBool, Offset(opaque, GuiControlProfile));
   addField("fillColor", TypeColorI, Offset(fillColor, GuiControlProfile));
   addField("fillColorSEL", TypeColorI, Offset(fillColorSEL, GuiControlProfile));
   addField("fillColorHL", TypeColorI, Offset(fillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, Offset(fillColorNA, GuiControlProfile));
   addField("border", TypeS32, Offset(border, GuiControlProfile));
   addField("borderThickness", TypeS32, Offset(borderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, Offset(borderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, Offset(borderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, Offset(borderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, Offset(bevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, Offset(bevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, Offset(fontType, GuiControlProfile));
   addField("fontSize", TypeS32, Offset(fontSize, GuiControlProfile));
   addField("fontCharset", TypeEnum, Offset(fontCharset, GuiControlProfile), 1, &gGuiFontCharsetTable);
   // The single-colour fields below share memory with this array: fontColorSEL is entry 3, so
   // writing it and writing fontColors[3] change the same value, and the later write wins.
   const U32 colors = Offset(fontColors, GuiControlProfile);
   addField("fontColors", TypeColorI, colors, NumFontColors);
   // Single-entry aliases of the first six colours of the table.
   addField("fontColor", TypeColorI, colors + ColorBase * U32(sizeof(ColorI)));
   addField("fontColorHL", TypeColorI, colors + ColorHL * U32(sizeof(ColorI)));
   addField("fontColorNA", TypeColorI, colors + ColorNA * U32(sizeof(ColorI)));
   addField("fontColorSEL", TypeColorI, colors + ColorSEL * U32(sizeof(ColorI)));
   addField("fontColorLink", TypeColorI, colors + ColorUser0 * U32(sizeof(ColorI)));
   addField("fontColorLinkHL", TypeColorI, colors + ColorUser1 * U32(sizeof(ColorI)));
   addField("justify", TypeEnum, Offset(justify, GuiControlProfile), 1, &gGuiJustifyTable);
   addField("textOffset", TypePoint2I, Offset(textOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, Offset(autoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, Offset(autoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, Offset(returnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, Offset(numbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, Offset(cursorColor, GuiControlProfile));
   addField("bitmap", TypeFilename, Offset(bitmapName, GuiControlProfile));
   addField("soundButtonDown", TypeAudioProfilePtr, Offset(soundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeAudioProfilePtr, Offset(soundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeSimObjectPtr, Offset(profileForChildren, GuiControlProfile));
}

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   addToGuiDataGroup(this);
   return true;
}

GFont* GuiControlProfile::getFont() const { return font.getObject(); }

GuiControlProfile* GuiControlProfile::getProfileForChildren() const
{
   // The field accepts any SimObject, so the cast yields null when it is unset or names something
   // that is no profile.
   return dynamic_cast<GuiControlProfile*>(profileForChildren);
}

void GuiControlProfile::incRefCount()
{
   // Only the step from 0 to 1 loads; later references share what is there. Each call needs one
   // matching decRefCount.
   if (refCount++ == 0)
      loadResources();
}

void GuiControlProfile::decRefCount()
{
   // A surplus release is ignored, which keeps the count from going negative and the next
   // incRefCount from missing its step from 0.
   if (refCount == 0)
      return;
   if (--refCount == 0)
      releaseResources();
}

void GuiControlProfile::loadResources()
{
   sFontCacheDirectory = StringTable_insert(Con::getVariable("$GUI::fontCacheDirectory"));
   reloadFont();

   if (bitmapName && bitmapName[0])
   {
      // TexBitmapKeep is asked for because splitBitmapArray reads pixels from entry->bitmap and
      // returns 0 without it. A failed load is only reported; the profile goes on without an
      // image.
      if (!textureHandle.load(bitmapName, TexBitmapKeep, false))
         Con::printError("Failed to load profile bitmap (%s)", bitmapName);
   }

   // These two border values are the ones that need the bitmap cut into sub-images at load time.
   if (border == -1 || border == -2)
      constructBitmapArray();
}

void GuiControlProfile::releaseResources()
{
   // The rectangles stay in bitmapArrayRects, so after the next load constructBitmapArray returns
   // them without reading the bitmap again.
   font.unlock();
   textureHandle.release();
}

void GuiControlProfile::reloadFont()
{
   // The old font is dropped first, so an empty fontType or a failed load leaves the profile with
   // no font rather than the former one.
   font.unlock();
   if (fontType && fontType[0])
      font = GFont::findOrCreate(fontType, U32(fontSize), sFontCacheDirectory, 0);
   if (!font.getResourceObject())
      Con::printError("Failed to load/create profile font (%s/%d)", fontType ? fontType : "", fontSize);
}

S32 GuiControlProfile::constructBitmapArray()
{
   // A filled list is the sign that the split was done; callers may ask again at no cost and get
   // the same count.
   if (!bitmapArrayRects.empty())
      return S32(bitmapArrayRects.size());
   return splitBitmapArray(textureHandle.getEntry(), bitmapArrayRects, bitmapName, getName());
}

// Works in bands. Column 0 tells where a band starts and ends, and the band's first row tells
// where its images lie. Take a bitmap 9 wide and 5 high with rows 0 and 4 all separator and, in
// between, a separator at x 4 only: rectangles start at (0, 1) and (5, 1), both 3 high, and the
// result is 2.
S32 splitBitmapArray(const TextureEntry* entry, Vector<RectI>& rects, const char* bitmapName, const char* ownerName)
{
   if (!entry || !entry->bitmap)
      return 0;
   const GBitmap* bitmap = entry->bitmap;
   // The caller's list may already hold rectangles; the result counts only the ones added here.
   const U32 before = rects.size();

   ColorI separator;
   if (!bitmap->readPixel(0, 0, separator))
   {
      Con::printError("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                      bitmapName ? bitmapName : "", ownerName ? ownerName : "");
      return 0;
   }

   const S32 width = getMax(S32(entry->bitmapWidth), 1);
   const S32 height = getMax(S32(entry->bitmapHeight), 1);

   // A top-left pixel that is not a pure enough red means one whole image.
   if (separator.red < 250 || (separator.green > 0 && separator.blue > 0))
   {
      rects.push_back(RectI(0, 0, width, height));
      return 1;
   }

   const auto isSeparator = [&](S32 x, S32 y)
   {
      ColorI color;
      // A pixel that cannot be read counts as image, so the loops below rely on their own width
      // and height limits to stop.
      return bitmap->readPixel(U32(x), U32(y), color) && color == separator;
   };

   S32 y = 0;
   while (y < height)
   {
      while (y < height && isSeparator(0, y))
         y++;
      if (y >= height)
         break;

      S32 x = 0;
      while (x < width)
      {
         if (isSeparator(x, y))
         {
            x++;
            continue;
         }
         const S32 x0 = x;
         S32 x1 = x0;
         while (x1 < width && !isSeparator(x1, y))
            x1++;
         S32 y1 = y;
         // The height is measured down the image's left column only, so images in one band may
         // differ in height.
         while (y1 < height && !isSeparator(x0, y1))
            y1++;
         rects.push_back(RectI(x0, y, x1 - x0 - 1, y1 - y));
         x = x1;
      }

      // Skips the rest of the band. Row y itself is no separator in column 0, so y moves on by at
      // least one and the outer loop ends.
      while (y < height && !isSeparator(0, y))
         y++;
   }
   return S32(rects.size() - before);
}

ConsoleMethod(GuiControlProfile, updateFont, void, 2, 2, "() Reloads the font from fontType and fontSize.")
{
   object->reloadFont();
}

ConsoleMethod(GuiControlProfile, setFont, void, 3, 4, "(fontType [, fontSize]) Sets and reloads the font.")
{
   // The first script argument is argv[2]. The name goes into the string table because fontType
   // holds a table entry, not a copy of its own.
   object->fontType = StringTable_insert(argv[2]);
   object->fontSize = argc > 3 ? platformAtoi(argv[3]) : 0;
   object->reloadFont();
}

//------------------------------------------------------------------------------
// TypeGuiProfile: a field holding a profile by name, with one reference on it.

ConsoleType(TypeGuiProfile, TypeGuiProfile, sizeof(GuiControlProfile*), "GuiProfile") ConsoleSetType(TypeGuiProfile)
{
   (void)tbl, (void)flag;
   // An unknown name, or more than one value, falls back to the default profile; if that is
   // missing too, the field becomes null.
   GuiControlProfile* profile = argc == 1 ? findProfile(argv[0]) : nullptr;
   if (!profile)
      profile = findProfile("GuiDefaultProfile");

   GuiControlProfile** slot = static_cast<GuiControlProfile**>(dptr);
   // Setting the same profile again must not touch the count: releasing a sole reference first
   // would unload the font and bitmap just to load them again.
   if (*slot == profile)
      return;
   if (*slot)
      (*slot)->decRefCount();
   *slot = profile;
   if (profile)
      profile->incRefCount();
}

ConsoleGetType(TypeGuiProfile)
{
   (void)tbl, (void)flag;
   GuiControlProfile* profile = *static_cast<GuiControlProfile**>(dptr);
   if (!profile)
      return "";
   // An unnamed profile is written out by its id instead.
   if (profile->getName() && profile->getName()[0])
      return Con::copyToReturnBuffer(profile->getName());
   return Con::copyToReturnBuffer(profile->getIdText());
}
