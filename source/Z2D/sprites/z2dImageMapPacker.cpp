// Packing an image map's frames into texture pages: for each page a search
// over power-of-two heights and halving widths, each size tried with a
// split-node packer, the best kept by the map's policy; then the page
// bitmaps with their one-texel borders and the upload.
#include <algorithm>
#include <cstring>

#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

namespace
{
// One rectangle in the binary tree that divides a page. A leaf has both children at -1; a split
// sets both at once, and the two children exactly cover their parent. Only a leaf that matches a
// frame's padded size is ever marked used.
struct z2dImageMapPackNode
{
   // Equals the node's position in the pool; children are linked by these positions, not by
   // pointers, since the pool can move.
   U32 index;
   bool used;
   S32 x, y, width, height;
   S32 firstChild, secondChild;
};

// One tree shared by trials and final placement, so each reset discards the previous layout. Node
// indices must be used before the next reset.
Vector<z2dImageMapPackNode>& nodePool()
{
   static Vector<z2dImageMapPackNode> pool;
   return pool;
}

Vector<z2dImageMapFrameInput>& leftovers()
{
   static Vector<z2dImageMapFrameInput> list;
   return list;
}

// Leaves a single free leaf covering the page. It lands at index 0, which is why callers start
// insertFrame at 0.
void resetNodes(S32 width, S32 height)
{
   Vector<z2dImageMapPackNode>& pool = nodePool();
   pool.clear();
   pool.push_back({0, false, 0, 0, width, height, -1, -1});
}

S32 newNode(S32 x, S32 y, S32 width, S32 height)
{
   Vector<z2dImageMapPackNode>& pool = nodePool();
   pool.push_back({pool.size(), false, x, y, width, height, -1, -1});
   return S32(pool.size() - 1);
}

// Finds a free leaf for a w by h rectangle and returns its index, or -1 if none fits. A leaf is
// split only after the size check passes, and the search then ends in success, so a -1 leaves the
// tree unchanged. For example, 18x10 in an empty 64x64 page first cuts off a 64x10 strip, then an
// 18x10 node from that strip, leaving 64x54 and 46x10 free.
S32 insertFrame(S32 nodeIndex, S32 w, S32 h)
{
   Vector<z2dImageMapPackNode>& pool = nodePool();
   for (;;)
   {
      // Copies: the pool can grow (and move) while a node is split.
      const z2dImageMapPackNode node = pool[U32(nodeIndex)];
      // Only the first child is searched by recursion; the second is taken by looping, so the
      // stack does not grow along chains of second children.
      if (node.firstChild >= 0)
      {
         const S32 placed = insertFrame(node.firstChild, w, h);
         if (placed >= 0)
            return placed;
         nodeIndex = node.secondChild;
         continue;
      }
      // Compared as unsigned, so a negative size becomes huge and is refused instead of fitting
      // everywhere.
      if (node.used || U32(node.width) < U32(w) || U32(node.height) < U32(h))
         return -1;
      if (node.width == w && node.height == h)
      {
         pool[U32(nodeIndex)].used = true;
         return nodeIndex;
      }
      const S32 dw = node.width - w;
      const S32 dh = node.height - h;
      S32 first, second;
      // The cut goes across the axis with more room to spare, which keeps the larger leftover in
      // one piece. At least one of dw and dh is above zero here, and the larger one sizes the
      // second child, so that child is never empty.
      if (dw > dh)
      {
         first = newNode(node.x, node.y, w, node.height);
         second = newNode(node.x + w, node.y, dw, node.height);
      }
      else
      {
         first = newNode(node.x, node.y, node.width, h);
         second = newNode(node.x, node.y + h, node.width, dh);
      }
      pool[U32(nodeIndex)].firstChild = first;
      pool[U32(nodeIndex)].secondChild = second;
      // The first child already matches the frame on one axis, so at most one more split gives an
      // exact fit.
      nodeIndex = first;
   }
}

// Smallest power of two not below n: 20 gives 32, 32 stays 32, and zero or less gives 1. The cap
// at 2^30 keeps the shift from overflowing.
S32 nextPow2(S32 n)
{
   S32 p = 1;
   while (p < n && p < (1 << 30))
      p <<= 1;
   return p;
}

// A quick lower bound that spares hopeless trials. Inputs must be sorted tallest first. If the two
// shortest cannot be stacked within the height, no two can, so the widths of all inputs add up;
// otherwise the bound is just the shortest input's width. With heights 40, 30 and 20, height 32
// sums all three widths, while height 64 stops after the first (20 + 30 = 50).
U32 minimumPageWidth(const Vector<z2dImageMapFrameInput>& inputs, S32 height)
{
   U32 sum = 0;
   for (S32 i = S32(inputs.size()) - 1; i >= 0; i--)
   {
      sum += U32(inputs[U32(i)].paddedWidth);
      if (i == 0 || inputs[U32(i - 1)].paddedHeight + inputs[U32(i)].paddedHeight <= height)
         break;
   }
   return sum;
}

// Packs into the shared tree without recording frames, to score a page size. Inputs go in from the
// back, shortest first, the same order placeFrames uses, so the chosen size gives the same result
// when packed for real. Border texels count as used, not as waste.
void trialPack(const Vector<z2dImageMapFrameInput>& inputs, S32 width, S32 height, U32& waste, U32& placed)
{
   resetNodes(width, height);
   waste = U32(width) * U32(height);
   placed = 0;
   for (S32 i = S32(inputs.size()) - 1; i >= 0; i--)
   {
      const z2dImageMapFrameInput& in = inputs[U32(i)];
      if (insertFrame(0, in.paddedWidth, in.paddedHeight) >= 0)
      {
         waste -= U32(in.paddedWidth) * U32(in.paddedHeight);
         placed++;
      }
   }
}

void copyPixel(const GBitmap& src, S32 sx, S32 sy, GBitmap& dst, S32 dx, S32 dy, U32 bpp)
{
   std::memcpy(dst.pixelAddress(U32(dx), U32(dy)), src.pixelAddress(U32(sx), U32(sy)), bpp);
}
} // namespace

struct z2dImageMapPacker
{
   z2dImageMapDatablock& map;

   // Packs for real at the size chosen in findPageSize. Inputs that fit are consumed and become
   // frames; the others stay in the list for the next page. Returns the page's unused texels.
   U32 placeFrames(Vector<z2dImageMapFrameInput>& inputs, z2dImageMapPage& page)
   {
      Vector<z2dImageMapFrameInput>& rest = leftovers();
      rest.clear();
      const F32 sx = 1.0f / F32(page.width);
      const F32 sy = 1.0f / F32(page.height);
      resetNodes(S32(page.width), S32(page.height));
      U32 waste = page.width * page.height;
      page.frameCount = 0;
      while (!inputs.empty())
      {
         const z2dImageMapFrameInput in = inputs.last();
         inputs.pop_back();
         const S32 nodeIndex = insertFrame(0, in.paddedWidth, in.paddedHeight);
         if (nodeIndex < 0)
         {
            rest.push_back(in);
            continue;
         }
         waste -= U32(in.paddedWidth) * U32(in.paddedHeight);
         const z2dImageMapPackNode& node = nodePool()[U32(nodeIndex)];
         // The node includes the border, the frame does not: an 18x18 node at (0,0) with padding
         // gives a 16x16 frame at (1,1), and the texture coordinates cover only that inner part.
         const S32 pad = map.mFilterPad ? 1 : 0;
         z2dImageMapFrame frame{};
         frame.index = U32(in.index);
         frame.page = page.index;
         frame.srcX = in.x;
         frame.srcY = in.y;
         frame.srcWidth = in.width;
         frame.srcHeight = in.height;
         frame.pageX = node.x + pad;
         frame.pageY = node.y + pad;
         frame.width = node.width - 2 * pad;
         frame.height = node.height - 2 * pad;
         frame.setTexCoords(sx, sy);
         map.mFrames.push_back(frame);
         page.frameCount++;
      }
      // Leftovers were collected shortest first; moving them back from the end restores the
      // tallest-first order.
      while (!rest.empty())
      {
         inputs.push_back(rest.last());
         rest.pop_back();
      }
      return waste;
   }

   // Needs at least one input, since it reads the last one. Width starts at the limit and only
   // halves, height starts at the shortest input's power of two and only doubles, so each pass
   // moves one of them and the search must end. Sizes that cannot hold every input are still tried
   // in full when they pass the quick checks, and what does not fit goes to a further page.
   void findPageSize(Vector<z2dImageMapFrameInput>& inputs, z2dImageMapPage& page)
   {
      // Stable, so frames of equal height keep their acquisition order and the
      // layout is the same on every run.
      std::stable_sort(inputs.begin(), inputs.end(),
                       [](const z2dImageMapFrameInput& a, const z2dImageMapFrameInput& b)
                       { return a.paddedHeight > b.paddedHeight; });
      const S32 maxSize = map.mMaxTextureSize;
      S32 height = nextPow2(inputs.last().paddedHeight);
      S32 width = maxSize;
      U64 area = 0;
      S32 widest = 0;
      for (const z2dImageMapFrameInput& in : inputs)
      {
         area += U64(in.paddedWidth) * U64(in.paddedHeight);
         widest = getMax(widest, in.paddedWidth);
      }
      // These stand only if no trial runs at all; the page then takes the largest size.
      S32 bestWidth = maxSize, bestHeight = maxSize;
      U32 bestFrames = 0;
      U64 bestWaste = U64(maxSize) * U64(maxSize);
      S32 bestSquare = maxSize;
      U32 trials = 0;
      // Differs from the starting height, so the first size to pass the area check computes its
      // minimum width.
      S32 lastHeight = height - 1;
      U32 minWidth = 0;
      do
      {
         map.mIterations++;
         // Too small even with perfect packing. The continue jumps to the loop condition, so the
         // doubled height is checked against the limit before it is used.
         if (U64(width) * U64(height) < area)
         {
            height *= 2;
            continue;
         }
         if (height != lastHeight)
         {
            minWidth = minimumPageWidth(inputs, height);
            lastHeight = height;
         }
         if (U32(width) < minWidth || minWidth > U32(maxSize))
         {
            height *= 2;
            continue;
         }
         U32 waste = 0, placed = 0;
         trialPack(inputs, width, height, waste, placed);
         const S32 square = width > height ? width - height : height - width;
         bool better;
         // With mPreferPerf the number of frames placed decides first, which favours fewer pages;
         // a tie goes to a squarer or less wasteful size. Otherwise the least waste decides, and a
         // tie goes to a squarer size or one holding more frames.
         if (trials == 0)
            better = true;
         else if (map.mPreferPerf)
            better = placed > bestFrames || (placed == bestFrames && (square < bestSquare || waste < bestWaste));
         else
            better = waste < bestWaste || (waste == bestWaste && (square < bestSquare || placed > bestFrames));
         trials++;
         if (better)
         {
            bestWidth = width;
            bestHeight = height;
            bestFrames = placed;
            bestWaste = waste;
            bestSquare = square;
         }
         width /= 2;
      } while (height <= maxSize && width >= widest);
      page.width = U32(bestWidth);
      page.height = U32(bestHeight);
      map.mUnusedTexels += placeFrames(inputs, page);
   }
};

// Drains the shared frame inputs page by page, so they are empty afterwards unless a page took
// nothing. The zero owner fields mark each page as the map's own.
bool z2dImageMapDatablock::packFrames()
{
   Vector<z2dImageMapFrameInput>& inputs = z2dImageMapFrameInputs();
   z2dImageMapPacker packer{*this};
   U32 pageNumber = 0;
   while (!inputs.empty())
   {
      z2dImageMapPage page{nullptr, nullptr, pageNumber, 0, 0, 0, 0, 0, 0};
      const U32 before = inputs.size();
      packer.findPageSize(inputs, page);
      mTotalTexels += page.width * page.height;
      mPages.push_back(page);
      pageNumber++;
      // Every page takes at least its smallest input; stop rather than spin if not.
      if (inputs.size() == before)
         break;
   }
   // Placement follows height, not numbering; sorting puts the frames back in index order for
   // lookups by position in mFrames.
   if (mFrames.size() >= 2)
      std::sort(mFrames.begin(), mFrames.end(),
                [](const z2dImageMapFrame& a, const z2dImageMapFrame& b) { return a.index < b.index; });
   return true;
}

// Returns true without setting mLoaded when there is no display, so success here does not mean
// that textures exist.
bool z2dImageMapDatablock::uploadTextures()
{
   if (!loadSourceBitmap())
      return false;
   // Without a display there is nothing to upload to: the map keeps its
   // frames and draws nothing.
   if (!TextureManager::isCreated() || !plxgl_glTexImage2D.isBound())
      return true;
   if (mDirectTexture)
   {
      if (!mPages.empty())
      {
         // The texture manager keeps the bitmap it is given: hand it a copy so
         // that the map's own source stays loaded.
         TextureEntry* entry = TextureManager::registerBitmap(mImageName, new GBitmap(*mSourceBitmap), true);
         mPages[0].texture = new TextureRef();
         *mPages[0].texture = entry;
      }
   }
   else
   {
      const GBitmap& source = *mSourceBitmap;
      const U32 bpp = source.getBytesPerPixel();
      for (z2dImageMapPage& page : mPages)
      {
         delete page.bitmap;
         page.bitmap = new GBitmap(page.width, page.height, false, source.getFormat());
      }
      for (const z2dImageMapFrame& frame : mFrames)
      {
         GBitmap& dst = *mPages[frame.page].bitmap;
         const S32 x = frame.srcX, y = frame.srcY, w = frame.srcWidth, h = frame.srcHeight;
         const S32 px = frame.pageX, py = frame.pageY;
         for (S32 r = 0; r < h; r++)
         {
            std::memcpy(dst.pixelAddress(U32(px), U32(py + r)), source.pixelAddress(U32(x), U32(y + r)), U32(w) * bpp);
            // The border repeats the frame's edge pixels, so that filtering at the edge blends
            // with the same colour and not with a neighbouring frame.
            if (mFilterPad)
            {
               copyPixel(source, x, y + r, dst, px - 1, py + r, bpp);
               copyPixel(source, x + w - 1, y + r, dst, px + w, py + r, bpp);
            }
         }
         if (mFilterPad)
         {
            std::memcpy(dst.pixelAddress(U32(px), U32(py - 1)), source.pixelAddress(U32(x), U32(y)), U32(w) * bpp);
            std::memcpy(dst.pixelAddress(U32(px), U32(py + h)), source.pixelAddress(U32(x), U32(y + h - 1)),
                        U32(w) * bpp);
            // Corners are copied from the side columns already written to the page, so this must
            // come after the row loop.
            copyPixel(dst, px - 1, py, dst, px - 1, py - 1, bpp);
            copyPixel(dst, px + w, py, dst, px + w, py - 1, bpp);
            copyPixel(dst, px - 1, py + h - 1, dst, px - 1, py + h, bpp);
            copyPixel(dst, px + w, py + h - 1, dst, px + w, py + h, bpp);
         }
      }
      // The page bitmaps now hold every pixel needed; the source reference above must not be used
      // past this point.
      freeSourceBitmap();
      const bool dump = Con::getBoolVariable("$pref::Z2D::imageMapDumpTextures");
      for (z2dImageMapPage& page : mPages)
      {
         if (dump)
         {
            char path[256];
            platformSprintf(path, sizeof(path), "imageMapDump/%s_Page_%d.png", getName() ? getName() : "",
                            S32(page.index));
            // The engine writes only below the user's preferences folder; a
            // map name that would climb out of it gets no dump.
            StringTableEntry target = getPrefsPath(path);
            FileStream stream;
            if (target && ResourceManager && ResourceManager->openFileForWrite(stream, target))
               page.bitmap->encodePng(stream, false);
            stream.close();
         }
         GBitmap* bitmap = page.bitmap;
         // Cleared before the hand-over, so the map no longer holds a pointer to a bitmap it has
         // given away.
         page.bitmap = nullptr;
         TextureEntry* entry = TextureManager::registerBitmap(nullptr, bitmap, true);
         page.texture = new TextureRef();
         *page.texture = entry;
         // Modulate multiplies the texture by the current colour, which lets drawing code tint or
         // fade a frame.
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      }
   }
   setTextureFilter(mFilterMode);
   mLoaded = true;
   return true;
}

void z2dImageMapDatablock::printPackingReport() const
{
   for (const z2dImageMapFrame& f : mFrames)
      Con::printMessage("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                        "Page %.4d)",
                        S32(f.index), f.width, f.height, f.srcX, f.srcY, f.pageX, f.pageY, S32(f.page));
   for (const z2dImageMapPage& p : mPages)
      Con::printMessage("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", S32(p.index), S32(p.width),
                        S32(p.height), S32(p.frameCount));
   Con::printMessage("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
                     S32(mPages.size()), S32(mIterations), S32(mTotalTexels), S32(mUnusedTexels));
   // Avoids dividing by zero when no page was made. With 4096 texels in total and 1024 unused, the
   // fit is 75%.
   const F32 total = mTotalTexels ? F32(mTotalTexels) : 1.0f;
   Con::printMessage("Fit Percentage is therefore %0.2f%%", 100.0f - (100.0f / total) * F32(mUnusedTexels));
   // The baseline is the source rounded up to powers of two: a 100x60 bitmap counts as 128x64, or
   // 8192 texels.
   const F32 original = F32(nextPow2(mSourceHeight)) * F32(nextPow2(mSourceWidth));
   Con::printMessage("Percentage change from original is %0.2f%%", (100.0f / (original > 0 ? original : 1.0f)) * total);
   Con::printMessage("Total Time Taken: %0.3f sec(s)\n", mCompileTime);
}
