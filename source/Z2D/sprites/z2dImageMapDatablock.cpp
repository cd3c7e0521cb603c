// The image map datablock: its fields, frame acquisition in the four modes,
// validation against the texture-size limit, locking and unloading, the
// compile with its script callbacks and error reporting, and its script
// methods.
#include "Z2D/sprites/z2dImageMapDatablock.h"

#include <chrono>
#include <cstring>

#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

IMPLEMENT_CO_DATABLOCK_V1(z2dImageMapDatablock);

// One code shared by all image maps: calculateImageMap resets it and a failing step sets it, so it
// tells the outcome of the latest compile of whichever map ran last. tellLinkingMaps has to save
// and restore it because the nested compiles write it too.
S32 z2dImageMapDatablock::smErrorCode = z2dImageMapDatablock::ErrorNone;
// Counts clears over all maps together, so no two clears get the same serial until the counter
// wraps. Borrowed pages compare it with their owner's to see whether the owner's page list is
// still the one they copied.
U32 z2dImageMapDatablock::smPagesSerial = 0;

// One scratch list serves every image map: acquireFrames refills it and clearImageMap empties it,
// whichever map is cleared. Its contents therefore hold only within a single compile; clearing or
// compiling another map in the middle would take them away.
Vector<z2dImageMapFrameInput>& z2dImageMapFrameInputs()
{
   static Vector<z2dImageMapFrameInput> inputs;
   return inputs;
}

namespace
{
// getModeName uses the mode as an index into this array, so the rows must stay in the order of the
// mode values, from 0 to 3. The row count is given again to the table below and in getModeName's
// range test.
const EnumTable::Enums imageModeEnums[] = {{z2dImageMapDatablock::ModeFull, "FULL"},
                                           {z2dImageMapDatablock::ModeKey, "KEY"},
                                           {z2dImageMapDatablock::ModeCell, "CELL"},
                                           {z2dImageMapDatablock::ModeLink, "LINK"}};
const EnumTable imageModeTable(4, imageModeEnums);
// Indexed by mode value like the table above, both in getFilterName and in the script method
// setFilterMode, which passes the row number on as the mode.
const EnumTable::Enums filterModeEnums[] = {{z2dImageMapDatablock::FilterNone, "NONE"},
                                            {z2dImageMapDatablock::FilterSmooth, "SMOOTH"}};
const EnumTable filterModeTable(2, filterModeEnums);

// Indexed directly by error code, so a new code needs its text at the same position. The four
// texts on the selected limit must stay exactly four places after the four on the hardware limit,
// because validateFrames adds 4 to turn one kind into the other.
const char* const errorTexts[z2dImageMapDatablock::ErrorCodeCount] = {
    "OK",
    "Invalid Mode; must be FULL, KEY, CELL or LINK!",
    "Invalid Bitmap File!",
    "Frame Width Too Big; Unsupported by current hardware!",
    "Frame Height Too Big; Unsupported by current hardware!",
    "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
    "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
    "Frame Width Too Big; Larger than selected limit!",
    "Frame Height Too Big; Larger than selected limit!",
    "Filter-Padded Frame Width Too Big; Larger than selected limit!",
    "Filter-Padded Frame Height Too Big; Larger than selected limit!",
    "Reported Maximum Hardware Texture Size is invalid!",
    "Selected Maximum Texture-Size is larger than the current hardware limit!",
    "Invalid CELL Offset X!",
    "Invalid CELL Offset Y!",
    "Invalid CELL Dimension!",
    "Invalid CELL Quantity!",
    "Invalid CELL Capture!",
    "Failed to get separator color!",
    "No frames have been acquired!",
    "Number of frames acquired differs from that specified!",
    "No LINK mode image-maps selected!",
    "Not enough LINK mode image-maps selected; Must be at least two!",
    "Invalid LINK mode image-map selected!",
};
const char* const UndefinedError = "Undefined ImageMap Error; please report this problem!";

// Compares all four channels, so a pixel of the same colour but another alpha does not match. A
// pixel that cannot be read counts as different, which is why callers test their bounds before
// asking.
bool samePixel(const GBitmap& bitmap, S32 x, S32 y, const ColorI& colour)
{
   ColorI c;
   if (!bitmap.readPixel(U32(x), U32(y), c))
      return false;
   return c.red == colour.red && c.green == colour.green && c.blue == colour.blue && c.alpha == colour.alpha;
}

constexpr GLint HeadlessMaxTextureSize = 2048;

// A power of two has a single bit set, so taking one away clears it and sets those below: 64 & 63
// is 0, while 96 & 95 is 64. The first test keeps out zero, which would otherwise pass.
bool isPow2(S32 n) { return n > 0 && (n & (n - 1)) == 0; }

// Gives null both when no object has the name and when the object found is of another class.
z2dImageMapDatablock* findImageMap(const char* name)
{
   return dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name));
}
} // namespace

const char* z2dImageMapDatablock::getErrorText(S32 code)
{
   return code >= 0 && code < ErrorCodeCount ? errorTexts[code] : UndefinedError;
}

const char* z2dImageMapDatablock::getModeName(S32 mode)
{
   return mode >= 0 && mode < 4 ? imageModeEnums[mode].label : UndefinedError;
}

const char* z2dImageMapDatablock::getFilterName(S32 mode)
{
   return mode >= 0 && mode < 2 ? filterModeEnums[mode].label : UndefinedError;
}

// A count of -1 means no fixed number: cell counts are then worked out from the bitmap and
// frameCount is not checked. A stride of 0 stands for the cell's own size. The three settings made
// in the body are defaults as well, two of them read from preferences at construction.
z2dImageMapDatablock::z2dImageMapDatablock()
    : mImageName(StringTable_insert("")), mImageMode(ModeCell), mFrameCount(-1), mFilterMode(FilterSmooth),
      mPreferPerf(true), mCellRowOrder(true), mCellOffsetX(0), mCellOffsetY(0), mCellStrideX(0), mCellStrideY(0),
      mCellCountX(-1), mCellCountY(-1), mCellWidth(0), mCellHeight(0), mLinkImageMaps(StringTable_insert("")),
      mSourceBitmap(nullptr), mSourceWidth(0), mSourceHeight(0), mMaxTextureSize(0), mFixedMaxTextureSize(false),
      mPagesSerial(0), mJoined(false), mRelinking(false), mLoaded(false), mLockCount(0), mAcquiredFrames(0),
      mUnusedTexels(0), mTotalTexels(0), mCompileTime(0.0f), mIterations(0), mDirectTexture(false)
{
   mFilterPad = mFilterMode == FilterSmooth;
   mPreload = Con::getBoolVariable("$pref::Z2D::imageMapPreloadDefault", true);
   mAllowUnload = Con::getBoolVariable("$pref::Z2D::imageMapAllowUnloadDefault", false);
}

z2dImageMapDatablock::~z2dImageMapDatablock() { clearImageMap(); }

// Writing a field only stores the value. Those describing the picture and its cutting take effect
// at the next compile, while preload is read in onAdd and allowUnload whenever the last lock is
// given back.
void z2dImageMapDatablock::declareFields()
{
   Parent::declareFields();
   addField("imageName", TypeFilename, Offset(mImageName, z2dImageMapDatablock));
   addField("imageMode", TypeEnum, Offset(mImageMode, z2dImageMapDatablock), 1, &imageModeTable);
   addField("frameCount", TypeS32, Offset(mFrameCount, z2dImageMapDatablock));
   addField("filterMode", TypeEnum, Offset(mFilterMode, z2dImageMapDatablock), 1, &filterModeTable);
   addField("filterPad", TypeBool, Offset(mFilterPad, z2dImageMapDatablock));
   addField("preferPerf", TypeBool, Offset(mPreferPerf, z2dImageMapDatablock));
   addField("cellRowOrder", TypeBool, Offset(mCellRowOrder, z2dImageMapDatablock));
   addField("cellOffsetX", TypeS32, Offset(mCellOffsetX, z2dImageMapDatablock));
   addField("cellOffsetY", TypeS32, Offset(mCellOffsetY, z2dImageMapDatablock));
   addField("cellStrideX", TypeS32, Offset(mCellStrideX, z2dImageMapDatablock));
   addField("cellStrideY", TypeS32, Offset(mCellStrideY, z2dImageMapDatablock));
   addField("cellCountX", TypeS32, Offset(mCellCountX, z2dImageMapDatablock));
   addField("cellCountY", TypeS32, Offset(mCellCountY, z2dImageMapDatablock));
   addField("cellWidth", TypeS32, Offset(mCellWidth, z2dImageMapDatablock));
   addField("cellHeight", TypeS32, Offset(mCellHeight, z2dImageMapDatablock));
   addField("linkImageMaps", TypeString, Offset(mLinkImageMaps, z2dImageMapDatablock));
   addField("preload", TypeBool, Offset(mPreload, z2dImageMapDatablock));
   addField("allowUnload", TypeBool, Offset(mAllowUnload, z2dImageMapDatablock));
}

// Compiles before the parent's onAdd, and only when an image name is set. A map without one, a
// LINK map included, is added but stays invalid until compile() is called. A failed compile does
// not stop the object from being added.
bool z2dImageMapDatablock::onAdd()
{
   // This lock must be taken before the compile, since calculateImageMap uploads textures only
   // when the lock count is above zero. It also keeps later pairs of lock and unlock from bringing
   // the count down to zero and unloading.
   if (mPreload)
      mLockCount = 1;
   bool valid = false;
   if (mImageName && *mImageName)
   {
      const size_t length = std::strlen(mImageName);
      // Only the last three characters are compared, and their case matters. Such a picture is
      // used as its own single page by layOutDirectTexture instead of being packed.
      mDirectTexture = length >= 3 && std::strcmp(mImageName + length - 3, "tpl") == 0;
      valid = compile();
   }
   if (!Parent::onAdd())
      return false;
   // Written after the parent's onAdd so that the compile's result is the one that stands.
   mValid = valid;
   return true;
}

void z2dImageMapDatablock::onRemove()
{
   clearImageMap();
   Parent::onRemove();
}

// An object can be watched for other reasons than a link, so the frames are dropped only when its
// id is among the joined maps.
void z2dImageMapDatablock::onWatchedDeleted(SimObject* object)
{
   if (mLinkedIds.contains(object->getId()))
      letGoOfFrames(object);
   Parent::onWatchedDeleted(object);
}

// Clears this map and passes the same deleted object on to the LINK maps joining this one, so the
// loss travels up a whole chain. Each map empties its list of linked ids before telling the
// others, and so is not found again as a joiner.
void z2dImageMapDatablock::letGoOfFrames(SimObject* deleted)
{
   // Every frame number counts the frames of all the joined maps, the deleted
   // one's too (directly or through a LINK map joined here): none holds any more.
   Con::printWarning("z2dImageMapDatablock::onWatchedDeleted() - Linked ImageMap '%s' of LINK imageMap '%s' was "
                     "deleted; its frames are cleared until it is compiled again!",
                     deleted->getName() ? deleted->getName() : deleted->getIdText(), getName() ? getName() : "");
   clearImageMap();
   mValid = false;
   tellLinkingMaps(deleted);
}

// With a deleted object the maps joining this one drop their frames; with null they compile again
// and copy the new ones. That compile ends in this same method, so a change reaches LINK maps of
// LINK maps step by step.
void z2dImageMapDatablock::tellLinkingMaps(SimObject* deleted)
{
   // Set by calculateLinkImageMap when a LINK map takes this one in. Maps that were never joined
   // are spared the walk through all datablocks.
   if (!mJoined)
      return;
   // Telling one may re-link, clear or (through its warning) reach others:
   // walk a snapshot of ids and ask each again whether it still joins this map.
   const U32 self = getId();
   auto linking = [self](SimObject* object)
   {
      z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(object);
      return map && map->getId() != self && map->mLinkedIds.contains(self) ? map : nullptr;
   };
   SimSet& set = getDatablockSet();
   Vector<U32> ids;
   for (U32 i = 0; i < set.size(); i++)
      if (linking(set.at(i)))
         ids.push_back(set.at(i)->getId());
   // The outcome of the compile that changed this map stays the one reported.
   const S32 code = smErrorCode;
   for (U32 id : ids)
   {
      z2dImageMapDatablock* map = linking(Sim::lookupObjectById(id));
      if (!map)
         continue;
      if (deleted)
         map->letGoOfFrames(deleted);
      else if (!map->mRelinking)
      {
         // Joins are kept free of loops, so this is only a guard.
         map->mRelinking = true;
         // Relinking runs without the script callbacks, as the script asked for a compile of
         // another map and not of this one.
         map->compileMap(false);
         map->mRelinking = false;
      }
   }
   smErrorCode = code;
}

//------------------------------------------------------------------------------
// Compile

bool z2dImageMapDatablock::compile() { return compileMap(true); }

// Runs the script callbacks around calculateImageMap, then either marks the map valid or clears
// whatever was half built. The map counts as invalid for the whole of the compile, so a script
// called in between does not see it as ready. The lock count is left alone, so a locked map
// uploads again on its next successful compile.
bool z2dImageMapDatablock::compileMap(bool callbacks)
{
   mValid = false;
   // The callbacks may delete the map: the compile stops there and fails,
   // leaving the map as its removal cleared it.
   const char* name = getName() ? getName() : "";
   if (callbacks && Con::isFunction("onImageMapPackStart"))
   {
      Con::executeFunctionArgs(2, "onImageMapPackStart", name);
      if (isRemoved())
         return false;
   }
   calculateImageMap();
   if (callbacks && Con::isFunction("onImageMapPackEnd"))
   {
      Con::executeFunctionArgs(2, "onImageMapPackEnd", name);
      if (isRemoved())
         return false;
   }
   const S32 code = smErrorCode;
   if (code == ErrorNone)
      mValid = true;
   else
   {
      clearImageMap();
      const char* text = getErrorText(code);
      if (callbacks && Con::isFunction("onImageMapError"))
      {
         // Sixteen characters hold any 32-bit number: the longest, -2147483648, takes eleven and
         // the terminator one more.
         char codeText[16];
         platformSprintf(codeText, sizeof(codeText), "%d", code);
         Con::executeFunctionArgs(4, "onImageMapError", name, codeText, text);
         if (isRemoved())
            return false;
      }
      if (Con::getBoolVariable("$pref::Z2D::imageMapEchoErrors", true))
         Con::printError("ImageMap(%s)SrcBitmap(%s) Error: '%s' (%d)", name, mImageName ? mImageName : "", text, code);
   }
   // The LINK maps joining this one show the new frames, or none.
   tellLinkingMaps(nullptr);
   return code == ErrorNone;
}

// Clears the old result, cuts the source into frame inputs, checks them against the size limit,
// then lays them out on pages and uploads these if the map is locked. The order matters:
// validation needs the padded sizes set by acquireFrames, and layout relies on no frame being
// larger than the limit. Failing steps record their code through fail, and compileMap does the
// cleaning up.
bool z2dImageMapDatablock::calculateImageMap()
{
   clearImageMap();
   smErrorCode = ErrorNone;
   if (mImageMode < ModeFull || mImageMode > ModeLink)
      return fail(ErrorInvalidMode);
   // A LINK map has no bitmap of its own. It copies the layout of maps that are already compiled,
   // so packing, size validation and upload do not apply to it.
   if (mImageMode == ModeLink)
      return calculateLinkImageMap();

   const auto started = std::chrono::steady_clock::now();
   if (!acquireFrames())
      return false;

   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   if (Con::getBoolVariable("$pref::Z2D::imageMapShowPacking"))
   {
      Con::printMessage("\n********* Packing ImageMap: '%s' *********", getName() ? getName() : "");
      for (const z2dImageMapFrameInput& in : inputs)
      {
         if (mFilterPad)
            Con::printMessage("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                              "%.4d(h)",
                              in.index, in.x, in.y, in.width, in.height, in.paddedWidth, in.paddedHeight);
         else
            Con::printMessage("Frame Input: %.4d is %.4d(w) x %.4d(h)", in.index, in.width, in.height);
      }
   }
   // Must come before any layout, since it also chooses mMaxTextureSize.
   if (!validateFrames())
      return false;
   if (mDirectTexture)
      layOutDirectTexture();
   else
      packFrames();
   // Without a lock only the layout is kept, and the textures wait for the first lockImageMap.
   if (mLockCount > 0)
   {
      if (mLoaded)
         unloadTextures();
      if (!uploadTextures())
         return fail(ErrorInvalidBitmap);
   }
   mCompileTime = std::chrono::duration<F32>(std::chrono::steady_clock::now() - started).count();
   if (Con::getBoolVariable("$pref::Z2D::imageMapShowPacking"))
      printPackingReport();
   return true;
}

// Loads the bitmap once and keeps it until freeSourceBitmap; a second call returns at once. The
// name is replaced by its expanded path, so getImageName gives that path from then on.
bool z2dImageMapDatablock::loadSourceBitmap()
{
   if (mSourceBitmap)
      return true;
   char path[1024];
   if (!Con::expandFilename(path, sizeof(path), mImageName ? mImageName : ""))
      return false;
   mImageName = StringTable_insert(path);
   mSourceBitmap = TextureManager::findBitmap(mImageName, false);
   if (!mSourceBitmap)
      return false;
   // The sizes are held at 1 or more because layOutDirectTexture divides by them.
   mSourceWidth = getMax(S32(mSourceBitmap->getWidth()), 1);
   mSourceHeight = getMax(S32(mSourceBitmap->getHeight()), 1);
   return true;
}

// The pointer must be reset, because loadSourceBitmap takes a pointer that is not null as a bitmap
// already loaded.
void z2dImageMapDatablock::freeSourceBitmap()
{
   delete mSourceBitmap;
   mSourceBitmap = nullptr;
}

// Fills the shared input list from the source bitmap by the current mode, then adds the values
// common to all modes. The cutting methods leave the copy position and padded size at zero, so
// they have to be set here before validation and packing.
bool z2dImageMapDatablock::acquireFrames()
{
   if (!loadSourceBitmap())
      return fail(ErrorInvalidBitmap);
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   inputs.clear();
   bool ok = false;
   switch (mImageMode)
   {
   case ModeFull:
      ok = calculateFullImageMap();
      break;
   case ModeKey:
      ok = calculateKeyImageMap();
      break;
   // CELL is the only mode left here when called from calculateImageMap, which has refused unknown
   // modes and sent LINK elsewhere.
   default:
      ok = calculateCellImageMap();
      break;
   }
   if (!ok)
      return false;
   mAcquiredFrames = inputs.size();
   for (z2dImageMapFrameInput& in : inputs)
   {
      in.copyX = in.x;
      in.copyY = in.y;
      // Padding adds two texels to each dimension, so a 32 x 32 frame asks for 34 x 34 on its
      // page. The frame's own width and height stay as they were cut.
      in.paddedWidth = in.width + (mFilterPad ? 2 : 0);
      in.paddedHeight = in.height + (mFilterPad ? 2 : 0);
   }
   return true;
}

bool z2dImageMapDatablock::calculateFullImageMap()
{
   z2dImageMapFrameInputs().push_back({0, 0, 0, mSourceWidth, mSourceHeight, 0, 0, 0, 0});
   // A power-of-two bitmap fills its page exactly; a border would only double it.
   if (mFilterPad && isPow2(mSourceWidth) && isPow2(mSourceHeight))
      mFilterPad = false;
   return true;
}

// Cuts out the areas separated by the colour of the top left pixel. Say rows 0 and 5 and column 4
// of a bitmap 9 wide and 6 high have that colour: the frames are then 4 x 4 at (0,1) and 4 x 4 at
// (5,1). Frames are numbered from left to right, then downwards.
bool z2dImageMapDatablock::calculateKeyImageMap()
{
   const GBitmap& bitmap = *mSourceBitmap;
   ColorI key;
   if (!bitmap.readPixel(0, 0, key))
      return fail(ErrorSeparatorColour);
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   const S32 width = mSourceWidth;
   const S32 height = mSourceHeight;
   S32 y = 0;
   while (y < height)
   {
      // Only column 0 is looked at to tell a separator row, so frames must touch the left edge. A
      // bitmap whose whole first column has the separator colour gives no frames, and
      // validateFrames then fails the compile.
      if (samePixel(bitmap, 0, y, key))
      {
         y++;
         continue;
      }
      S32 x = 0;
      while (x < width)
      {
         if (samePixel(bitmap, x, y, key))
         {
            x++;
            continue;
         }
         const S32 startX = x;
         while (x < width && !samePixel(bitmap, x, y, key))
            x++;
         // The height is measured down the frame's first column only, and the width along its top
         // row, so frames are taken to be full rectangles.
         S32 endY = y;
         while (endY < height && !samePixel(bitmap, startX, endY, key))
            endY++;
         inputs.push_back({S32(inputs.size()), startX, y, x - startX, endY - y, 0, 0, 0, 0});
      }
      // Moves on by the height of the frame in column 0, which sets the height of the whole row.
      // Frames further right may be measured shorter or taller without changing where the next row
      // starts.
      while (y < height && !samePixel(bitmap, 0, y, key))
         y++;
   }
   return true;
}

// Checks the cell size first, as the default stride comes from it, then the offsets, the counts
// and finally the area the whole grid covers. No input is added until every cell is known to lie
// inside the bitmap.
bool z2dImageMapDatablock::calculateCellImageMap()
{
   static const char* const prefix = "z2dImageMapDatablock::calculateCellImageMap() - ";
   if (mCellWidth < 1 || mCellWidth > mSourceWidth)
   {
      Con::printWarning("%sInvalid Cell Width of %d.", prefix, mCellWidth);
      return fail(ErrorCellDimension);
   }
   if (mCellHeight < 1 || mCellHeight > mSourceHeight)
   {
      Con::printWarning("%sInvalid Cell Height of %d.", prefix, mCellHeight);
      return fail(ErrorCellDimension);
   }
   if (mCellOffsetX < 0 || mCellOffsetX >= mSourceWidth)
   {
      Con::printWarning("%sInvalid Cell OffsetX of %d.", prefix, mCellOffsetX);
      return fail(ErrorCellOffsetX);
   }
   if (mCellOffsetY < 0 || mCellOffsetY >= mSourceHeight)
   {
      Con::printWarning("%sInvalid Cell OffsetY of %d.", prefix, mCellOffsetY);
      return fail(ErrorCellOffsetY);
   }
   // A zero stride becomes the cell size, already known to be at least 1, so the divisions below
   // never meet a zero. A negative stride is allowed and walks left or up from the offset.
   const S32 strideX = mCellStrideX ? mCellStrideX : mCellWidth;
   const S32 strideY = mCellStrideY ? mCellStrideY : mCellHeight;
   // With size 128, offset 0 and stride 32 the count is 128 / 32 = 4. With offset 96 and stride
   // -32 it is 96 / 32 + 1 = 4, for cells at 96, 64, 32 and 0; the extra one is the starting cell
   // itself.
   auto countFor = [](S32 count, S32 offset, S32 stride, S32 size)
   {
      if (count != -1)
         return count;
      return stride > 0 ? (size - offset) / stride : offset / -stride + 1;
   };
   const S32 countX = countFor(mCellCountX, mCellOffsetX, strideX, mSourceWidth);
   const S32 countY = countFor(mCellCountY, mCellOffsetY, strideY, mSourceHeight);
   if (countX <= 0 || countY <= 0)
   {
      Con::printWarning("%sInvalid Cell CountX/Y of (%d,%d).", prefix, countX, countY);
      return fail(ErrorCellQuantity);
   }
   // 64-bit spans: a huge count times a stride must not wrap into range.
   const S64 lastX = S64(mCellOffsetX) + S64(countX - 1) * strideX;
   const S64 lastY = S64(mCellOffsetY) + S64(countY - 1) * strideY;
   // The first and last cells are the extremes whichever way the stride runs, so the smaller of
   // the two is tested here and the larger below. From offset 96 with stride -32, four cells end
   // at 0 and pass, while five would end at -32 and fail.
   if (getMin(S64(mCellOffsetX), lastX) < 0)
   {
      Con::printWarning("%sInvalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap left-hand-side.", prefix,
                        mCellOffsetX, mCellWidth, countX);
      return fail(ErrorCellCapture);
   }
   if (getMax(S64(mCellOffsetX), lastX) + mCellWidth > mSourceWidth)
   {
      Con::printWarning("%sInvalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap right-hand-side.", prefix,
                        mCellOffsetX, mCellWidth, countX);
      return fail(ErrorCellCapture);
   }
   if (getMin(S64(mCellOffsetY), lastY) < 0)
   {
      Con::printWarning("%sInvalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap top-side.", prefix, mCellOffsetY,
                        mCellHeight, countY);
      return fail(ErrorCellCapture);
   }
   if (getMax(S64(mCellOffsetY), lastY) + mCellHeight > mSourceHeight)
   {
      Con::printWarning("%sInvalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap bottom-side.", prefix,
                        mCellOffsetY, mCellHeight, countY);
      return fail(ErrorCellCapture);
   }
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   // Decides only the numbering. In a grid of 3 columns and 2 rows, frame 1 is column 1 of row 0
   // in row order, but column 0 of row 1 otherwise.
   const S32 outer = mCellRowOrder ? countY : countX;
   const S32 inner = mCellRowOrder ? countX : countY;
   for (S32 o = 0; o < outer; o++)
      for (S32 i = 0; i < inner; i++)
      {
         const S32 column = mCellRowOrder ? i : o;
         const S32 row = mCellRowOrder ? o : i;
         inputs.push_back({S32(inputs.size()), mCellOffsetX + column * strideX, mCellOffsetY + row * strideY,
                           mCellWidth, mCellHeight, 0, 0, 0, 0});
      }
   return true;
}

// Joins the named maps in the order of their names: first the ids are gathered, each once, then
// the pages and frames are copied one map after another. It relies on clearImageMap having emptied
// the lists. The joined maps are not compiled here, so one without frames simply adds none.
bool z2dImageMapDatablock::calculateLinkImageMap()
{
   if (!mLinkImageMaps || !*mLinkImageMaps)
      return fail(ErrorNoLinks);
   const U32 words = stringWordCount(mLinkImageMaps);
   if (words < 2)
      return fail(ErrorTooFewLinks);
   for (U32 i = 0; i < words; i++)
   {
      const char* word = stringWordAt(mLinkImageMaps, S32(i));
      z2dImageMapDatablock* map = findImageMap(word);
      if (!map)
         return fail(ErrorInvalidLink);
      // A map that holds this one would hold its own frames: refused, so that
      // joins never loop.
      Vector<U32> seen;
      if (map == this || map->joins(this, seen))
      {
         Con::printWarning("z2dImageMapDatablock::calculateLinkImageMap() - Linked ImageMap '%s' (index %d) holds "
                           "imageMap '%s' itself!",
                           word, S32(i), getName() ? getName() : "");
         return fail(ErrorInvalidLink);
      }
      bool duplicate = false;
      for (U32 k = 0; k < mLinkedIds.size();)
      {
         z2dImageMapDatablock* linked = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObjectById(mLinkedIds[k]));
         if (!linked)
         {
            // The last id fills the gap, so k must stay where it is for the moved id to be looked
            // at too.
            mLinkedIds[k] = mLinkedIds.last();
            mLinkedIds.pop_back();
            continue;
         }
         if (linked == map)
         {
            Con::printWarning("z2dImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index "
                              "%d) in imageMap '%s'.",
                              word, S32(i), getName() ? getName() : "");
            duplicate = true;
            break;
         }
         k++;
      }
      if (!duplicate)
      {
         mLinkedIds.push_back(map->getId());
         map->mJoined = true;
         // The watch brings onWatchedDeleted when the joined map goes. clearImageMap ends it for
         // each id in the list, so an id and its watch belong together.
         watchDeletion(map);
      }
   }
   // Tested again because duplicates are dropped: the same name given twice passes the word count
   // but leaves a single map.
   if (mLinkedIds.size() < 2)
      return fail(ErrorTooFewLinks);
   // Page numbers of each map are moved up by the pages before it. If the first map has 2 pages,
   // page 0 of the second becomes page 2, and its frames are moved by the same amount.
   U32 pageBase = 0;
   for (U32 id : mLinkedIds)
   {
      z2dImageMapDatablock* linked = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObjectById(id));
      if (!linked)
         continue;
      for (U32 k = 0; k < linked->mPages.size(); k++)
      {
         z2dImageMapPage copy = linked->mPages[k];
         copy.index += pageBase;
         // The pages stay their owner's, named rather than pointed at: a page
         // a joined LINK map borrowed keeps naming its owner.
         if (!copy.ownerId)
         {
            // With both pointers null, unloading this map deletes nothing that belongs to the
            // owner. The texture is looked up through owner id, page and serial in getPageTexture
            // instead.
            copy.texture = nullptr;
            copy.bitmap = nullptr;
            copy.ownerId = linked->getId();
            copy.ownerPage = k;
            copy.ownerSerial = linked->mPagesSerial;
         }
         mPages.push_back(copy);
      }
      for (const z2dImageMapFrame& frame : linked->mFrames)
      {
         z2dImageMapFrame copy = frame;
         copy.page += pageBase;
         mFrames.push_back(copy);
      }
      pageBase += linked->mPages.size();
   }
   mAcquiredFrames = mFrames.size();
   if (mFrameCount != -1 && S32(mAcquiredFrames) != mFrameCount)
   {
      Con::printWarning("z2dImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of "
                        "imageMap frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                        mFrameCount, S32(mAcquiredFrames), S32(mLinkedIds.size()));
      return fail(ErrorFrameCount);
   }
   return true;
}

// Checks the number of frames, chooses the texture-size limit and holds every frame against it.
// With hardware at 4096, a fixed size of 1024 gives a limit of 1024, while 8192 is an error or, if
// the preference turns that error off, falls back to 4096.
bool z2dImageMapDatablock::validateFrames()
{
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   if (mAcquiredFrames == 0)
      return fail(ErrorNoFrames);
   if (mFrameCount != -1 && S32(mAcquiredFrames) != mFrameCount)
   {
      Con::printWarning("z2dImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap "
                        "frames! (Expected:%d / Found:%d)",
                        mFrameCount, S32(mAcquiredFrames));
      return fail(ErrorFrameCount);
   }
   // A run without a display has no GL to ask: the frames are still cut and
   // packed, for the size most drivers offer.
   const S32 hardware = deviceMaxTextureSize();
   const S32 fixed = Con::getIntVariable("$pref::Z2D::imageMapFixedMaxTextureSize", 0);
   mFixedMaxTextureSize = false;
   if (fixed == 0)
   {
      if (hardware < 1)
         return fail(ErrorHardwareSize);
      mMaxTextureSize = hardware;
   }
   else if (fixed > hardware)
   {
      if (Con::getIntVariable("$pref::Z2D::imageMapFixedMaxTextureError", 1) != 0)
         return fail(ErrorFixedSizeTooLarge);
      Con::printWarning("z2dImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                        "hardware limit! (%s)",
                        getName() ? getName() : "");
      Con::printWarning("Using Hardware Size Limit of %d instead of specified size: %d", S32(hardware), fixed);
      mMaxTextureSize = hardware;
   }
   else
   {
      mMaxTextureSize = fixed;
      mFixedMaxTextureSize = true;
   }
   const S32 limit = mMaxTextureSize;
   // Picks the error texts: 0 blames the hardware limit, 4 the limit selected by the preference.
   const S32 shift = mFixedMaxTextureSize ? 4 : 0;
   for (const z2dImageMapFrameInput& in : inputs)
   {
      if (in.width > limit)
         return fail(ErrorFrameWidthHardware + shift);
      if (in.height > limit)
         return fail(ErrorFrameHeightHardware + shift);
      // The plain size is tested first so that padding is blamed only when it makes the
      // difference. At a limit of 1024, a padded frame 1023 wide passes the first test and fails
      // here with 1025.
      if (in.paddedWidth > limit)
         return fail(ErrorPaddedWidthHardware + shift);
      if (in.paddedHeight > limit)
         return fail(ErrorPaddedHeightHardware + shift);
   }
   return true;
}

// The picture itself is the only page, so each frame has the same position on the page as in the
// source, and padding plays no part in the layout. The page's owner id is 0, which marks it as
// this map's own.
void z2dImageMapDatablock::layOutDirectTexture()
{
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   const F32 sx = 1.0f / F32(mSourceWidth);
   const F32 sy = 1.0f / F32(mSourceHeight);
   for (const z2dImageMapFrameInput& in : inputs)
   {
      z2dImageMapFrame frame{};
      frame.index = U32(in.index);
      frame.page = 0;
      frame.srcX = frame.pageX = in.x;
      frame.srcY = frame.pageY = in.y;
      frame.srcWidth = frame.width = in.width;
      frame.srcHeight = frame.height = in.height;
      frame.setTexCoords(sx, sy);
      mFrames.push_back(frame);
   }
   mPages.push_back({nullptr, nullptr, 0, mFrames.size(), U32(mSourceWidth), U32(mSourceHeight), 0, 0, 0});
   inputs.clear();
}

//------------------------------------------------------------------------------
// Locking, unloading, clearing

void z2dImageMapDatablock::lockImageMap()
{
   mLockCount++;
   // Borrowed pages (a LINK map's, whatever its mode now) are uploaded by their owners.
   if (!mLoaded && mLockCount == 1 && !mPages.empty() && !mPages[0].ownerId)
      uploadTextures();
}

// An unlock without a lock is ignored, so the count cannot fall below zero. Textures go with the
// last lock only if allowUnload is set; otherwise they stay for the next user.
void z2dImageMapDatablock::unlockImageMap()
{
   if (mLockCount == 0)
      return;
   mLockCount--;
   if (mLockCount == 0 && mAllowUnload)
      unloadTextures();
}

// Drops the textures but keeps frames and pages, so sizes and coordinates can still be asked for
// and a later first lock can upload again. A direct texture keeps its source bitmap here;
// clearImageMap frees that one.
void z2dImageMapDatablock::unloadTextures()
{
   if (!mDirectTexture)
      freeSourceBitmap();
   // A borrowed page holds neither (whatever the mode has been set to since).
   for (z2dImageMapPage& page : mPages)
   {
      delete page.texture;
      page.texture = nullptr;
      // A bitmap not yet handed to the texture manager is still ours.
      delete page.bitmap;
      page.bitmap = nullptr;
   }
   mLoaded = false;
}

// Returns the map to its state before a compile, keeping the fields and the lock count. It runs at
// the start of each compile, after a failed one, and on removal and destruction, so it must work
// on a map that is already empty.
void z2dImageMapDatablock::clearImageMap()
{
   unloadTextures();
   if (mDirectTexture)
      freeSourceBitmap();
   z2dImageMapFrameInputs().clear();
   mFrames.clear();
   mPages.clear();
   // The new serial makes every page borrowed from this map out of date at once, before the LINK
   // maps have been told.
   mPagesSerial = ++smPagesSerial;
   for (U32 id : mLinkedIds)
      if (SimObject* linked = Sim::lookupObjectById(id); linked && linked != this)
         unwatchDeletion(linked);
   mLinkedIds.clear();
   mSourceWidth = mSourceHeight = 0;
   mIterations = mUnusedTexels = mTotalTexels = mAcquiredFrames = 0;
}

//------------------------------------------------------------------------------
// Frame access and texture state

RectI z2dImageMapDatablock::getFrameArea(U32 index) const
{
   const z2dImageMapFrame& f = mFrames[getMin(index, mFrames.size() - 1)];
   return RectI(f.pageX, f.pageY, f.width, f.height);
}

// Fills six values: the minimum u and v, the maximum u and v, then the width and height in texture
// space. The index is limited as in getFrameArea, and here too there must be a frame.
void z2dImageMapDatablock::getFrameTexCoords(U32 index, F32 out[6]) const
{
   const z2dImageMapFrame& f = mFrames[getMin(index, mFrames.size() - 1)];
   out[0] = f.minU;
   out[1] = f.minV;
   out[2] = f.maxU;
   out[3] = f.maxV;
   out[4] = f.texWidth;
   out[5] = f.texHeight;
}

TextureRef* z2dImageMapDatablock::getFrameTextureRef(U32 index) const
{
   if (mFrames.empty())
      return nullptr;
   return getPageTexture(mFrames[getMin(index, mFrames.size() - 1)].page);
}

// Follows a borrowed page to its owner at each call and keeps no pointer. It gives null when the
// owner is gone, has been cleared or compiled since the copy was made, or has no such page, so
// callers must expect null even for a valid index.
TextureRef* z2dImageMapDatablock::getPageTexture(U32 index) const
{
   if (index >= mPages.size())
      return nullptr;
   const z2dImageMapPage& page = mPages[index];
   if (!page.ownerId)
      return page.texture;
   const z2dImageMapDatablock* owner = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObjectById(page.ownerId));
   if (!owner || owner->mPagesSerial != page.ownerSerial || page.ownerPage >= owner->mPages.size())
      return nullptr;
   return owner->mPages[page.ownerPage].texture;
}

// Follows the links downwards to find out whether this map holds the target, directly or through
// others. The list of seen ids makes sure each map is entered once: if two joined maps both join a
// third, the third is searched only the first time.
bool z2dImageMapDatablock::joins(const z2dImageMapDatablock* target, Vector<U32>& seen) const
{
   for (U32 id : mLinkedIds)
   {
      if (id == target->getId())
         return true;
      if (seen.contains(id))
         continue;
      seen.push_back(id);
      const z2dImageMapDatablock* linked = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObjectById(id));
      if (linked && linked->joins(target, seen))
         return true;
   }
   return false;
}

U32 z2dImageMapDatablock::getFrameTexture(U32 index) const
{
   const TextureRef* texture = getFrameTextureRef(index);
   return texture ? texture->glTextureName() : 0;
}

// Changes the textures now in place and leaves the filterMode field alone, so getFilterMode still
// reports the field. For a LINK map the textures are the owners', whose own sprites change with
// them. Pages without a texture are skipped.
void z2dImageMapDatablock::setTextureFilter(S32 mode)
{
   const GLint filter = mode == FilterNone ? GL_NEAREST : GL_LINEAR;
   for (U32 i = 0; i < mPages.size(); i++)
   {
      TextureRef* texture = getPageTexture(i);
      if (!texture || texture->isNull())
         continue;
      texture->getEntry()->filterNearest = filter == GL_NEAREST;
      glBindTexture(GL_TEXTURE_2D, texture->glTextureName());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
   }
}

// Like the filter, this acts on the owners' textures for borrowed pages. The older GL_CLAMP is
// used only where clamping to the edge is not supported.
void z2dImageMapDatablock::setTextureClamp(bool clampX, bool clampY)
{
   const GLint clamp = gGLState.hasEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   for (U32 i = 0; i < mPages.size(); i++)
   {
      TextureRef* texture = getPageTexture(i);
      if (!texture || texture->isNull())
         continue;
      glBindTexture(GL_TEXTURE_2D, texture->glTextureName());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? clamp : GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? clamp : GL_REPEAT);
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dImageMapDatablock, compile, bool, 2, 2, "() Recompiles the image map.") { return object->compile(); }

// The name is matched without regard to case, and an unknown one changes nothing but prints a
// warning.
ConsoleMethod(z2dImageMapDatablock, setFilterMode, void, 3, 3, "(NONE|SMOOTH) Filters the current page textures.")
{
   for (S32 mode = 0; mode < 2; mode++)
      if (platformStricmp(argv[2], filterModeEnums[mode].label) == 0)
      {
         object->setTextureFilter(mode);
         return;
      }
   Con::printWarning("z2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

ConsoleMethod(z2dImageMapDatablock, getFilterMode, const char*, 2, 2, "() The filterMode field's name.")
{
   return z2dImageMapDatablock::getFilterName(object->getFilterMode());
}

ConsoleMethod(z2dImageMapDatablock, getImageMapMode, const char*, 2, 2, "() The imageMode field's name.")
{
   return z2dImageMapDatablock::getModeName(object->getImageMode());
}

ConsoleMethod(z2dImageMapDatablock, getSrcBitmapName, const char*, 2, 2, "() The source bitmap file.")
{
   return object->getImageName() ? object->getImageName() : "";
}

ConsoleMethod(z2dImageMapDatablock, getSrcBitmapSize, const char*, 2, 2, "() Source width and height.")
{
   return Con::formatToReturnBuffer("%d %d", object->getSourceWidth(), object->getSourceHeight());
}

ConsoleMethod(z2dImageMapDatablock, getFrameCount, S32, 2, 2, "() The number of frames.")
{
   return S32(object->getFrameCount());
}

namespace
{
// The signed comparison refuses negative numbers before the callers turn the frame into an
// unsigned index. An empty map refuses every frame.
bool validFrame(z2dImageMapDatablock* map, S32 frame)
{
   if (frame >= 0 && frame < S32(map->getFrameCount()))
      return true;
   Con::printWarning("z2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d",
                     S32(map->getFrameCount()) - 1);
   return false;
}
bool validPage(z2dImageMapDatablock* map, S32 page, const char* method, const char* what)
{
   if (page >= 0 && page < S32(map->getPageCount()))
      return true;
   Con::printWarning("z2dImageMapDatablock::%s() - Invalid %s; Allowed range is 0 to %d", method, what,
                     S32(map->getPageCount()) - 1);
   return false;
}
} // namespace

ConsoleMethod(z2dImageMapDatablock, getFrameSize, const char*, 3, 3, "(frame) Width and height of a frame.")
{
   const S32 frame = platformAtoi(argv[2]);
   if (!validFrame(object, frame))
      return "";
   const z2dImageMapFrame& f = object->getFrame(U32(frame));
   return Con::formatToReturnBuffer("%d %d", f.width, f.height);
}

ConsoleMethod(z2dImageMapDatablock, getFrameTexturePage, S32, 3, 3, "(frame) The page holding a frame.")
{
   const S32 frame = platformAtoi(argv[2]);
   // An invalid frame gives 0, which is also the number of the first page; only the printed
   // warning tells them apart.
   return validFrame(object, frame) ? S32(object->getFrame(U32(frame)).page) : 0;
}

ConsoleMethod(z2dImageMapDatablock, getTexturePageCount, S32, 2, 2, "() The number of texture pages.")
{
   return S32(object->getPageCount());
}

ConsoleMethod(z2dImageMapDatablock, getTexturePageSize, const char*, 3, 3, "(page) Width and height of a page.")
{
   const S32 page = platformAtoi(argv[2]);
   if (!validPage(object, page, "getImageMapTextureSize", "Texture Page"))
      return "";
   const z2dImageMapPage& p = object->getPage(U32(page));
   return Con::formatToReturnBuffer("%d %d", S32(p.width), S32(p.height));
}

ConsoleMethod(z2dImageMapDatablock, getTexturePageFrameCount, S32, 3, 3, "(page) The frames on a page.")
{
   const S32 page = platformAtoi(argv[2]);
   return validPage(object, page, "getTexturePageFrameCount", "Texture Page")
              ? S32(object->getPage(U32(page)).frameCount)
              : 0;
}

// The value starts at 0, so a query that leaves it unset reports no usable size, which
// validateFrames refuses unless a fixed size is set.
S32 z2dImageMapDatablock::deviceMaxTextureSize()
{
   if (!plxgl_glGetIntegerv.isBound())
      return HeadlessMaxTextureSize;
   GLint hardware = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &hardware);
   return S32(hardware);
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "() Recompiles every image map.")
{
   SimSet& set = z2dBaseDatablock::getDatablockSet();
   // Compiling runs script callbacks: walk a snapshot of ids.
   Vector<U32> ids;
   for (U32 i = 0; i < set.size(); i++)
      if (dynamic_cast<z2dImageMapDatablock*>(set.at(i)))
         ids.push_back(set.at(i)->getId());
   for (U32 id : ids)
      if (z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObjectById(id)))
         map->compile();
}
