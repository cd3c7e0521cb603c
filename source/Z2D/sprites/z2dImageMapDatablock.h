#pragma once
// The 2D layer's source of pictures: one bitmap file cut into numbered frames
// (the whole bitmap, frames between key-colour separators, a grid of cells,
// or the frames of other image maps joined), packed into texture pages and
// uploaded while something draws from the map. Drawing code asks a frame for
// its page and texture coordinates. The page packer is in
// z2dImageMapPacker.cpp.
#include "Z2D/base/z2dBaseDatablock.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "math/mRect.h"

class GBitmap;

struct z2dImageMapFrame
{
   U32 index;
   U32 page;
   S32 srcX, srcY, srcWidth, srcHeight;
   S32 pageX, pageY, width, height;
   F32 minU, minV, maxU, maxV;
   F32 texWidth, texHeight;

   /// The texture coordinates of the page rectangle on a page of 1/sx by 1/sy texels.
   void setTexCoords(F32 sx, F32 sy)
   {
      minU = F32(pageX) * sx;
      minV = F32(pageY) * sy;
      texWidth = F32(width) * sx;
      texHeight = F32(height) * sy;
      maxU = minU + texWidth;
      maxV = minV + texHeight;
   }
};

struct z2dImageMapPage
{
   /// Owned by the map; null on a page a LINK map borrows (see ownerId).
   TextureRef* texture;
   /// Handed to the texture manager at upload.
   GBitmap* bitmap;
   U32 index;
   U32 frameCount;
   U32 width, height;
   /// A borrowed page names the map that owns it (0 on the map's own pages),
   /// its index there and that map's layout serial when it was borrowed: the
   /// texture is looked up there each time, never kept.
   U32 ownerId;
   U32 ownerPage;
   U32 ownerSerial;
};

struct z2dImageMapFrameInput
{
   S32 index;
   S32 x, y, width, height;
   S32 copyX, copyY;
   S32 paddedWidth, paddedHeight;
};

class z2dImageMapDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   enum ImageMode : S32
   {
      ModeFull = 0,
      ModeKey,
      ModeCell,
      ModeLink
   };
   enum FilterMode : S32
   {
      FilterNone = 0,
      FilterSmooth
   };
   enum ErrorCode : S32
   {
      ErrorNone = 0,
      ErrorInvalidMode,
      ErrorInvalidBitmap,
      ErrorFrameWidthHardware,
      ErrorFrameHeightHardware,
      ErrorPaddedWidthHardware,
      ErrorPaddedHeightHardware,
      ErrorFrameWidthLimit,
      ErrorFrameHeightLimit,
      ErrorPaddedWidthLimit,
      ErrorPaddedHeightLimit,
      ErrorHardwareSize,
      ErrorFixedSizeTooLarge,
      ErrorCellOffsetX,
      ErrorCellOffsetY,
      ErrorCellDimension,
      ErrorCellQuantity,
      ErrorCellCapture,
      ErrorSeparatorColour,
      ErrorNoFrames,
      ErrorFrameCount,
      ErrorNoLinks,
      ErrorTooFewLinks,
      ErrorInvalidLink,
      ErrorCodeCount
   };

   z2dImageMapDatablock();
   ~z2dImageMapDatablock() override;

   bool onAdd() override;
   void onRemove() override;
   /// A LINK map lets go of every frame when one of its linked maps is deleted.
   void onWatchedDeleted(SimObject* object) override;
   void packToBitStream(BitStream*) override {}
   void unpackFromBitStream(BitStream*) override {}

   bool compile();
   bool calculateImageMap();
   void clearImageMap();
   void lockImageMap();
   void unlockImageMap();
   bool validateFrames();
   void setTextureFilter(S32 mode);
   void setTextureClamp(bool clampX, bool clampY);

   const z2dImageMapFrame& getFrame(U32 index) const { return mFrames[index]; }
   /// The page rectangle of a frame; an index past the end means the last frame.
   RectI getFrameArea(U32 index) const;
   /// minU, minV, maxU, maxV, texWidth, texHeight; same clamping.
   void getFrameTexCoords(U32 index, F32 out[6]) const;
   const z2dImageMapPage& getPage(U32 index) const { return mPages[index]; }
   /// A page's texture, looked up in the map that owns it for a borrowed page;
   /// null when not uploaded, or when the owner has since rebuilt or dropped it.
   TextureRef* getPageTexture(U32 index) const;
   /// The GL name of the page holding a frame; 0 when not uploaded.
   U32 getFrameTexture(U32 index) const;
   /// The page texture holding a frame; null when not uploaded.
   TextureRef* getFrameTextureRef(U32 index) const;
   U32 getFrameCount() const { return mFrames.size(); }
   U32 getPageCount() const { return mPages.size(); }
   bool getIsLoaded() const { return mLoaded; }
   U32 getLockCount() const { return mLockCount; }
   S32 getSourceWidth() const { return mSourceWidth; }
   S32 getSourceHeight() const { return mSourceHeight; }
   S32 getImageMode() const { return mImageMode; }
   S32 getFilterMode() const { return mFilterMode; }
   bool getFilterPad() const { return mFilterPad; }
   const char* getImageName() const { return mImageName; }
   U32 getUnusedTexels() const { return mUnusedTexels; }
   U32 getTotalTexels() const { return mTotalTexels; }
   U32 getIterations() const { return mIterations; }

   /// The process-wide outcome of the last compile step and its text.
   static S32 getErrorCode() { return smErrorCode; }
   static const char* getErrorText(S32 code);
   /// The graphics device's largest texture side; without a display (a
   /// server, a headless test) the size most drivers offer.
   static S32 deviceMaxTextureSize();
   static const char* getModeName(S32 mode);
   static const char* getFilterName(S32 mode);

   static void declareFields();
   DECLARE_CONOBJECT(z2dImageMapDatablock);

 private:
   friend struct z2dImageMapPacker;

   bool fail(S32 code)
   {
      smErrorCode = code;
      return false;
   }
   bool loadSourceBitmap();
   void freeSourceBitmap();
   bool acquireFrames();
   bool calculateFullImageMap();
   bool calculateKeyImageMap();
   bool calculateCellImageMap();
   bool calculateLinkImageMap();
   void layOutDirectTexture();
   /// Whether this map joins `target`, directly or through LINK maps it joins.
   bool joins(const z2dImageMapDatablock* target, Vector<U32>& seen) const;
   /// The compile; script callbacks run only when asked for.
   bool compileMap(bool callbacks);
   /// Tells every LINK map that joins this one that its pages changed: each
   /// joins its maps again, or, when `deleted` is a map that went away, lets
   /// go of its frames; and so on to the LINK maps that join those.
   void tellLinkingMaps(SimObject* deleted);
   void letGoOfFrames(SimObject* deleted);
   void unloadTextures();
   void printPackingReport() const;

   // Packing and upload (z2dImageMapPacker.cpp).
   bool packFrames();
   bool uploadTextures();

   StringTableEntry mImageName;
   S32 mImageMode;
   S32 mFrameCount;
   S32 mFilterMode;
   bool mFilterPad;
   bool mPreferPerf;
   bool mCellRowOrder;
   S32 mCellOffsetX, mCellOffsetY;
   S32 mCellStrideX, mCellStrideY;
   S32 mCellCountX, mCellCountY;
   S32 mCellWidth, mCellHeight;
   StringTableEntry mLinkImageMaps;
   bool mPreload;
   bool mAllowUnload;

   GBitmap* mSourceBitmap;
   S32 mSourceWidth, mSourceHeight;
   S32 mMaxTextureSize;
   bool mFixedMaxTextureSize;
   /// The maps a LINK map joins, each watched for deletion: their pages and
   /// textures are borrowed.
   Vector<U32> mLinkedIds;
   /// Changes whenever the frames and pages are laid out anew (process-wide
   /// count), so that pages borrowed from an older layout are known stale.
   U32 mPagesSerial;
   /// Some LINK map has joined this one: only then are LINK maps told of changes.
   bool mJoined;
   /// Set while this LINK map joins its maps again.
   bool mRelinking;
   bool mLoaded;
   U32 mLockCount;
   Vector<z2dImageMapFrame> mFrames;
   Vector<z2dImageMapPage> mPages;
   U32 mAcquiredFrames;
   U32 mUnusedTexels;
   U32 mTotalTexels;
   F32 mCompileTime;
   U32 mIterations;
   bool mDirectTexture;

   static S32 smErrorCode;
   static U32 smPagesSerial;
};

/// The frame inputs of the compile in progress (one compile runs at a time).
Vector<z2dImageMapFrameInput>& z2dImageMapFrameInputs();
