// Drawing a tile layer: only the tiles that overlap the visible area, through
// the shared quad batch, clipped to the layer's area; each cell's script
// fires the first time the cell is drawn; the editor aids and the collision
// outlines come on top.
#include <cmath>

#include "Z2D/base/z2dGeometry.h"
#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/tiles/z2dTileGrid.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"

namespace
{
// Draws the cells of a tile grid as textured quads through one shared batch. renderObject sends a
// turned layer to renderRotated, an unturned one to renderAxisAligned when the scene has a render
// window, and otherwise to renderPlain. Each path walks the cells in rows and calls drawPicture;
// the first two also call drawCellExtras for icons, scripts and outlines. A DrawState travels
// along the walk and saves repeated lookups. Queued quads must be flushed before direct GL drawing
// or a call to outside code, and the state forgotten after such a call. When drawCellExtras
// returns false, the path must return without touching the layer again.
enum : U32
{
   // Bit 5, the value 32, tested against the combined debug mask. The other constants are frame
   // numbers in the layer's icon image map; frameOf clamps them, so an icon map with a single
   // frame shows that frame for all of them.
   DebugCollisionBounds = 1u << 5,
   IconCustomData = 0,
   IconScript = 1,
   IconCursor = 3,
};

/// A quad's corners TL, TR, BR, BL from an axis-aligned rectangle.
void rectQuad(F32 x0, F32 y0, F32 x1, F32 y1, F32 quad[8])
{
   // The corners run round the rectangle, so elements 0 and 1 hold one corner and elements 4 and 5
   // the opposite one. addQuad and drawCellExtras rely on this order.
   const F32 q[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
   for (U32 i = 0; i < 8; i++)
      quad[i] = q[i];
}

/// An axis-aligned textured rectangle cut to a clip rectangle, its texture
/// coordinates cut in step; false when nothing is left.
bool clipRect(F32& x0, F32& y0, F32& x1, F32& y1, F32 uv[4], const RectF& clip)
{
   const F32 cx0 = clip.point.x, cy0 = clip.point.y;
   const F32 cx1 = cx0 + clip.extent.x, cy1 = cy0 + clip.extent.y;
   // Merely touching the clip edge counts as outside. The rectangle must have a non-zero width and
   // height, because both are divisors below.
   if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1)
      return false;
   const F32 w = x1 - x0, h = y1 - y0;
   const F32 du = uv[2] - uv[0], dv = uv[3] - uv[1];
   F32 nx0 = mathMaxF(x0, cx0), nx1 = mathMinF(x1, cx1), ny0 = mathMaxF(y0, cy0), ny1 = mathMinF(y1, cy1);
   // The starting coordinates are saved because uv[0] and uv[1] are overwritten before uv[2] and
   // uv[3] are worked out from them. Example: x from 0 to 32 with u from 0 to 0.5 and a clip
   // starting at 8 gives uv[0] = 0 + 0.5 * 8 / 32 = 0.125, while uv[2] stays 0.5 if the right edge
   // is not cut.
   const F32 u0 = uv[0];
   const F32 v0 = uv[1];
   uv[0] = u0 + du * (nx0 - x0) / w;
   uv[2] = u0 + du * (nx1 - x0) / w;
   uv[1] = v0 + dv * (ny0 - y0) / h;
   uv[3] = v0 + dv * (ny1 - y0) / h;
   x0 = nx0;
   x1 = nx1;
   y0 = ny0;
   y1 = ny1;
   return true;
}

/// The page and texture rectangle of an image map frame, past the last frame
/// the last one.
bool frameOf(z2dImageMapDatablock* map, U32 frame, U32& texture, F32 uv[4])
{
   // An empty map has to leave here: the count is unsigned, and the clamp below would turn 0 - 1
   // into a huge frame number.
   if (!map || !map->getFrameCount())
      return false;
   if (frame >= map->getFrameCount())
      frame = map->getFrameCount() - 1;
   texture = map->getFrameTexture(frame);
   // The call gets room for six values, of which the first four are used as the rectangle.
   F32 coords[6];
   map->getFrameTexCoords(frame, coords);
   for (U32 i = 0; i < 4; i++)
      uv[i] = coords[i];
   // Texture name 0 counts as no picture. By then texture and uv have already been written, so a
   // caller must not use them after false.
   return texture != 0;
}
} // namespace

/// Whether a cell has anything for drawCellExtras: custom data, a script or
/// collision.
static bool hasExtras(const z2dTileLayer::cTileCell& cell)
{
   // An empty string counts as absent, just like null. Active collision passes even with the debug
   // bit off; drawCellExtras tests the bit itself.
   return (cell.mCustomData && *cell.mCustomData) || (cell.mScript && *cell.mScript) || cell.mCollisionActive;
}

/// Kept across the tiles of one draw: the layer's look and the picture of the
/// last static node drawn (neighbouring cells mostly share a few nodes).
/// Anything a script or an active tile runs may change either, so both are
/// forgotten after such a call.
struct z2dTileLayer::DrawState
{
   // While false, the blend fields of look are stale and get read from the layer again at the next
   // quad.
   bool lookKnown = false;
   z2dQuadBatch::Look look;
   // Key for texture and uv below, which are valid only while this is not null. It is compared by
   // address and never dereferenced through this field.
   const z2dTileMap::cRootTileNode* node = nullptr;
   U32 texture = 0;
   F32 uv[4] = {0, 0, 0, 0};

   void forget()
   {
      // Dropping the flag and the key is enough; the old values stay behind but are not read until
      // they have been refilled.
      lookKnown = false;
      node = nullptr;
   }
};

// Static helpers that turn a tile or an icon into a batched quad. They keep nothing between calls
// except what they store in the DrawState handed to them.
class z2dTileLayerRenderer
{
 public:
   /// The look of the layer's quads with a texture.
   static const z2dQuadBatch::Look& look(const z2dTileLayer& layer, z2dTileLayer::DrawState& state, U32 texture)
   {
      // The blend settings are read from the layer once per draw, and again after forget(). The
      // texture differs from quad to quad and is set every time. The returned reference points
      // into the state, so the next call changes what it shows.
      if (!state.lookKnown)
      {
         state.look.blend = layer.getBlendingEnabled();
         state.look.srcFactor = U32(layer.getSrcBlendFactor());
         state.look.dstFactor = U32(layer.getDstBlendFactor());
         state.look.colour = layer.getBlendColour();
         state.lookKnown = true;
      }
      state.look.texture = texture;
      return state.look;
   }

   /// A textured quad, cut to clip when one is given (axis-aligned quads only).
   static void addQuad(const z2dTileLayer& layer, z2dTileLayer::DrawState& state, U32 texture, const F32 quad[8],
                       const F32 uvIn[4], const RectF* clip)
   {
      z2dQuadBatch* batch = z2dQuadBatch::getSpriteBatch();
      // Takes two opposite corners as the whole rectangle, which holds only for an unturned quad.
      // renderRotated therefore passes a null clip and its quads go in unchanged.
      F32 x0 = quad[0], y0 = quad[1], x1 = quad[4], y1 = quad[5];
      // Most tiles lie wholly inside the clip and go in as they are.
      if (!clip || (x0 >= clip->point.x && y0 >= clip->point.y && x1 <= clip->point.x + clip->extent.x &&
                    y1 <= clip->point.y + clip->extent.y))
      {
         batch->addQuad(quad, look(layer, state, texture), uvIn[0], uvIn[1], uvIn[2], uvIn[3]);
         return;
      }
      // Clipping works on a copy, so the caller's coordinates stay whole.
      F32 uv[4] = {uvIn[0], uvIn[1], uvIn[2], uvIn[3]};
      if (!clipRect(x0, y0, x1, y1, uv, *clip))
         return;
      F32 cut[8];
      rectQuad(x0, y0, x1, y1, cut);
      batch->addQuad(cut, look(layer, state, texture), uv[0], uv[1], uv[2], uv[3]);
   }

   /// An icon frame over part of a tile: from corner a, along the tile's x
   /// and y steps scaled by the fractions.
   static void addIcon(const z2dTileLayer& layer, z2dTileLayer::DrawState& state, U32 frame, const z2dVector& a,
                       const z2dVector& x, const z2dVector& y, const RectF* clip)
   {
      U32 texture = 0;
      F32 uv[4];
      // With no icon map, or no texture for the frame, the icon is left out and the tile itself is
      // unaffected.
      if (!frameOf(layer.mTileIcons, frame, texture, uv))
         return;
      // x and y are vectors, not lengths, so the icon follows a rotated tile. The corners come in
      // the same round order as a tile quad.
      const F32 quad[8] = {a.x, a.y, a.x + x.x, a.y + x.y, a.x + x.x + y.x, a.y + x.y + y.y, a.x + y.x, a.y + y.y};
      addQuad(layer, state, texture, quad, uv, clip);
   }
};

// Finds a texture and its rectangle according to the kind of node, applies the cell's flips and
// queues one quad. An active tile draws itself instead and skips the flips and the clip. The
// cell's node is read at once, so it must not be null. A cell without a usable picture draws
// nothing.
void z2dTileLayer::drawPicture(DrawState& state, cTileCell* cell, const F32 quad[8], const RectF& viewPort,
                               const RectF& visible, const RectF* clip)
{
   z2dTileMap::cRootTileNode* node = cell->mpTileNode;
   U32 texture = 0;
   F32 uv[4];
   switch (node->mNodeType)
   {
   case z2dTileMap::StaticNode:
   {
      // A run of cells showing the same static node does the datablock checks and the frame lookup
      // once.
      if (node != state.node)
      {
         z2dTileMap::cStaticTileNode* s = static_cast<z2dTileMap::cStaticTileNode*>(node);
         z2dImageMapDatablock* map = s->mImageMap.get();
         // A frame past the end draws nothing here, although frameOf alone would have clamped it.
         // The cache has not been touched yet and still fits the earlier node.
         if (!z2dBaseDatablock::isUsable(map) || s->mFrame >= map->getFrameCount())
            return;
         // frameOf writes straight into the cache, so on failure the key must go; otherwise a
         // later cell with the earlier node could get the wrong texture.
         if (!frameOf(map, s->mFrame, state.texture, state.uv))
         {
            state.node = nullptr;
            return;
         }
         state.node = node;
      }
      texture = state.texture;
      // Copied because the flips below swap the values; swapping them in the cache would mirror
      // the next cell that shares the node.
      for (U32 i = 0; i < 4; i++)
         uv[i] = state.uv[i];
      break;
   }
   case z2dTileMap::AnimationNode:
   {
      z2dAnimationController* controller = static_cast<z2dTileMap::cAnimationTileNode*>(node)->mAnimationController;
      // The controller has no picture to give until it has both an image map and a frame texture.
      if (!controller->getImageMap() || controller->getFrameTexture().isNull())
         return;
      texture = controller->getFrameTexture().glTextureName();
      for (U32 i = 0; i < 4; i++)
         uv[i] = controller->getFrameTexCoords()[i];
      break;
   }
   case z2dTileMap::ActiveNode:
      if (z2dActiveTile* tile = static_cast<z2dTileMap::cActiveTileNode*>(node)->mActiveTile)
      {
         // The queued tiles go out first, so that the active tile's own drawing lands in its
         // proper order among them. Afterwards the blend settings are applied again, since the
         // tile may have left others.
         z2dQuadBatch::flushPending();
         tile->render(viewPort, visible, quad);
         state.forget();
         setBlendOptions();
      }
      return;
   default:
      return;
   }
   if (!texture)
      return;
   // A flip swaps the two ends of the texture range and leaves the quad alone. It has to come
   // before clipping, so the cut takes the right part of the mirrored picture: u from 0.25 to 0.5
   // becomes 0.5 to 0.25, and cutting the left quarter of the tile gives 0.5 - 0.25 * 0.25 =
   // 0.4375 as the new start.
   if (cell->mFlipX)
   {
      const F32 t = uv[0];
      uv[0] = uv[2];
      uv[2] = t;
   }
   if (cell->mFlipY)
   {
      const F32 t = uv[1];
      uv[1] = uv[3];
      uv[3] = t;
   }
   z2dTileLayerRenderer::addQuad(*this, state, texture, quad, uv, clip);
}

// Adds the icons, fires a script not yet run and collects the collision outline for one cell.
// Returns false only when the script callback deleted the layer or replaced or resized its grid;
// the caller must then leave at once. The cell must exist on entry.
bool z2dTileLayer::drawCellExtras(DrawState& state, U32 column, U32 row, const F32 quad[8], const RectF* clip)
{
   cTileCell* cell = gridEntry(column, row);
   // Corner 0 and the edges to corners 1 and 3 describe the tile, so everything below also works
   // for a rotated quad.
   const z2dVector a(quad[0], quad[1]);
   const z2dVector x(quad[2] - quad[0], quad[3] - quad[1]);
   const z2dVector y(quad[6] - quad[0], quad[7] - quad[1]);
   const bool icons = mTileIcons.get() != nullptr;
   // This icon fills the quarter at the far end of x: on a 32 by 32 tile at (0, 0) it spans (16,
   // 0) to (32, 16). The script icon takes the quarter at the origin, so the two do not overlap.
   if (cell->mCustomData && *cell->mCustomData && mCustomIconActive && icons)
      z2dTileLayerRenderer::addIcon(*this, state, IconCustomData, a + x * 0.5f, x * 0.5f, y * 0.5f, clip);
   if (cell->mScript && *cell->mScript)
   {
      if (!cell->mScriptActioned)
      {
         // Set before the call, so a draw started from inside the callback does not fire the
         // script a second time.
         cell->mScriptActioned = true;
         z2dTileMap* owner = mOwner;
         if (owner)
         {
            // The callback may change this layer's grid or delete the layer:
            // drawing stops for this frame unless both are as they were.
            const z2dObjectWatch self(this);
            cTileCell** grid = mTileGrid;
            const U32 countX = mTileCountX, countY = mTileCountY;
            char id[16], position[32];
            platformSprintf(id, sizeof(id), "%d", S32(getId()));
            platformSprintf(position, sizeof(position), "%d %d", S32(column), S32(row));
            const StringTableEntry script = cell->mScript;
            // Quads queued so far are drawn before script code can change the images or drawing
            // state they depend on.
            z2dQuadBatch::flushPending();
            Con::executeMethodArgs(owner, 4, "onTileScript", id, position, script);
            // alive() must be tested first, because the members after it can be read only while
            // the layer exists.
            if (!self.alive() || mTileGrid != grid || mTileCountX != countX || mTileCountY != countY)
               return false;
            // The script may have released nodes, and a new node could reuse the address held as
            // the cache key.
            state.forget();
            setBlendOptions();
            // The grid is the same but this cell may have been emptied or refilled. An emptied
            // cell has nothing more to add, and the walk can go on, hence true.
            cell = gridEntry(column, row);
            if (!cell)
               return true;
         }
      }
      // Tested again because the callback may have changed the cell's script.
      if (cell->mScript && *cell->mScript && mScriptIconActive && icons)
         z2dTileLayerRenderer::addIcon(*this, state, IconScript, a, x * 0.5f, y * 0.5f, clip);
   }
   if (cell->mCollisionActive && (getCombinedDebugMask() & DebugCollisionBounds))
   {
      // Outlined at the tile without moving the cell's own body: drawing
      // never changes what collides where.
      z2dPhysics outline = *cell->mpPhysics;
      // The centre of the tile, half of each edge away from corner 0. The copies are drawn after
      // the walk, so that later tiles do not cover them.
      outline.setPosition(a + x * 0.5f + y * 0.5f);
      outline.setRotation(getPhysics().getRenderRotation());
      mCollisionDebugList.push_back(outline);
   }
   return true;
}

void z2dTileLayer::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   z2dSceneGraph* scene = getSceneGraph();
   // A walk ended by a script callback returns before its outlines are drawn, so old entries can
   // remain from an earlier frame.
   mCollisionDebugList.clear();
   // Written as a negated comparison so that a NaN size is refused together with zero and negative
   // ones.
   if (!scene || !mTileGrid || !mOwner || !(mTileSizeX > 0.0f) || !(mTileSizeY > 0.0f))
      return;
   // Rotation is tested first, so a turned layer takes renderRotated with or without a render
   // window.
   if (!Z2D::isZero(getPhysics().getRenderRotation()))
      renderRotated(viewPort, viewIntersection);
   else if (scene->getCurrentRenderWindow())
      renderAxisAligned(viewPort, viewIntersection);
   else
      renderPlain();
}

namespace
{
void drawOutlines(std::vector<z2dPhysics>& list)
{
   if (list.empty())
      return;
   // Tiles still in the batch would otherwise be drawn over the outlines.
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   cache->disableTexture2D(0);
   cache->disableBlend();
   cache->setColor(ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   for (const z2dPhysics& body : list)
      body.renderCollisionBounds();
   list.clear();
}

// Leaves texturing and blending off and the colour dark blue, so the caller has to end with
// restoreDrawing.
void gridColour()
{
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   cache->disableTexture2D(0);
   cache->disableBlend();
   cache->setColor(ColorF(0.0f, 0.0f, 0.5f, 1.0f));
}

// Puts back white and texturing only. Blending is set by setBlendOptions at the start of each
// path.
void restoreDrawing()
{
   MaskShader* cache = MaskShader::getInstance();
   cache->setColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   cache->enableTexture2D(0);
}
} // namespace

void z2dTileLayer::renderAxisAligned(const RectF& viewPort, const RectF& visible)
{
   setBlendOptions();
   const RectF clip = getWorldClipRect();
   const z2dVector pan = mRenderPan;
   // Pan moves the picture under the layer. The offset is how far the first tile reaches in before
   // the visible edge: with an offset of 6, left lies 6 units ahead of that edge, and the column
   // count has to cover the visible width plus those 6.
   const Z2DTiles::AxisStart sx = Z2DTiles::axisStart(visible.point.x - clip.point.x + pan.x, mTileSizeX, mTileCountX);
   const Z2DTiles::AxisStart sy = Z2DTiles::axisStart(visible.point.y - clip.point.y + pan.y, mTileSizeY, mTileCountY);
   const U32 columns = Z2DTiles::stepCount(F64(visible.extent.x) + sx.offset, mTileSizeX);
   const U32 rows = Z2DTiles::stepCount(F64(visible.extent.y) + sy.offset, mTileSizeY);
   // Half-open ranges of steps to visit for cells, depending on whether the axis wraps. The grid
   // lines further down use the full column and row counts instead.
   U32 c0, c1, r0, r1;
   Z2DTiles::gridSteps(sx.base, columns, mTileCountX, mWrapX, c0, c1);
   Z2DTiles::gridSteps(sy.base, rows, mTileCountY, mWrapY, r0, r1);
   const F32 left = visible.point.x - sx.offset;
   const F32 top = visible.point.y - sy.offset;
   const bool cursor = mCursorIconActive && mCursorShown && mTileIcons.get();

   DrawState state;
   // Wrapped indices step along with the unwrapped ones, back to 0 at the count.
   const U32 firstColumn = Z2DTiles::wrapIndex(S64(sx.wrapped) + c0, mTileCountX);
   U32 row = Z2DTiles::wrapIndex(S64(sy.wrapped) + r0, mTileCountY);
   // With 10 rows and a start at 8 the wrapped index runs 8, 9, 0, 1, while r keeps counting up
   // and gives the position on screen.
   for (U32 r = r0; r < r1; r++, row = row + 1 == mTileCountY ? 0 : row + 1)
   {
      const S64 unwrappedRow = sy.base + r;
      // Worked out from the step number rather than by adding up sizes, so rounding errors do not
      // grow across the layer.
      const F32 y0 = top + F32(r) * mTileSizeY;
      const F32 y1 = y0 + mTileSizeY;
      U32 column = firstColumn;
      for (U32 c = c0; c < c1; c++, column = column + 1 == mTileCountX ? 0 : column + 1)
      {
         const F32 x0 = left + F32(c) * mTileSizeX;
         F32 quad[8];
         rectQuad(x0, y0, x0 + mTileSizeX, y1, quad);
         if (cTileCell* cell = gridEntry(column, row))
         {
            drawPicture(state, cell, quad, viewPort, visible, &clip);
            // Leaves at once, without the grid, the outlines or the parent's drawing, because the
            // layer may no longer exist.
            if (hasExtras(*cell) && !drawCellExtras(state, column, row, quad, &clip))
               return;
         }
         // Compared by unwrapped position, so on a wrapping layer the cursor marks one place and
         // not every repeat of its cell. It stands outside the cell test so that empty cells can
         // show it too.
         if (cursor && sx.base + c == S64(mCursorX) && unwrappedRow == S64(mCursorY))
            z2dTileLayerRenderer::addIcon(*this, state, IconCursor, z2dVector(quad[0], quad[1]),
                                          z2dVector(mTileSizeX, 0), z2dVector(0, mTileSizeY), &clip);
      }
   }

   if (mGridActive)
   {
      gridColour();
      // The lines are cut to the clip by hand, since they do not go through addQuad.
      const F32 bottom = mathMinF(top + F32(rows) * mTileSizeY, clip.point.y + clip.extent.y);
      const F32 right = mathMinF(left + F32(columns) * mTileSizeX, clip.point.x + clip.extent.x);
      const F32 gTop = mathMaxF(top, clip.point.y);
      const F32 gLeft = mathMaxF(left, clip.point.x);
      glBegin(GL_LINES);
      for (U32 c = 0; c < columns; c++)
      {
         const F32 x = left + F32(c) * mTileSizeX;
         // The first tile may begin before the clip, and its leading edge is then left out.
         if (x < clip.point.x)
            continue;
         glVertex2f(x, gTop);
         glVertex2f(x, bottom);
      }
      for (U32 r = 0; r < rows; r++)
      {
         const F32 y = top + F32(r) * mTileSizeY;
         if (y < clip.point.y)
            continue;
         glVertex2f(gLeft, y);
         glVertex2f(right, y);
      }
      glEnd();
   }
   drawOutlines(mCollisionDebugList);
   // Needed even after the calls above: with the grid off and no outlines, nothing has flushed the
   // tiles yet. It must come before the colour is reset and the parent draws.
   z2dQuadBatch::flushPending();
   restoreDrawing();
   Parent::renderObject(viewPort, visible);
}

// Fits the whole grid into the layer's rectangle, ignoring pan, wrapping and tile size: 10 columns
// in a width of 320 are drawn 32 wide. No icons are drawn and no cell scripts fire on this path.
void z2dTileLayer::renderPlain()
{
   setBlendOptions();
   const RectF clip = getWorldClipRect();
   const F32 w = clip.extent.x / F32(mTileCountX);
   const F32 h = clip.extent.y / F32(mTileCountY);
   DrawState state;
   for (U32 y = 0; y < mTileCountY; y++)
      for (U32 x = 0; x < mTileCountX; x++)
         if (cTileCell* cell = gridEntry(x, y))
         {
            F32 quad[8];
            const F32 x0 = clip.point.x + F32(x) * w, y0 = clip.point.y + F32(y) * h;
            rectQuad(x0, y0, x0 + w, y0 + h, quad);
            // The cells exactly fill the rectangle, so no clip is needed.
            drawPicture(state, cell, quad, clip, clip, nullptr);
         }
   z2dQuadBatch::flushPending();
}

void z2dTileLayer::renderRotated(const RectF& viewPort, const RectF& visible)
{
   setBlendOptions();
   // Starts from the pan alone: this walk covers the whole layer, and each tile is tested against
   // the view port inside the loop.
   const Z2DTiles::AxisStart sx = Z2DTiles::axisStart(mRenderPan.x, mTileSizeX, mTileCountX);
   const Z2DTiles::AxisStart sy = Z2DTiles::axisStart(mRenderPan.y, mTileSizeY, mTileCountY);
   z2dVector xAxis = getWorldClipCorner(1) - getWorldClipCorner(0);
   z2dVector yAxis = getWorldClipCorner(3) - getWorldClipCorner(0);
   const F32 lx = xAxis.length(), ly = yAxis.length();
   // Both lengths are divisors below; a layer collapsed to a line has nothing to draw.
   if (!(lx > 0.0f) || !(ly > 0.0f))
      return;
   U32 columns = Z2DTiles::stepCount(F64(lx) + sx.offset + 0.5, mTileSizeX);
   U32 rows = Z2DTiles::stepCount(F64(ly) + sy.offset + 0.5, mTileSizeY);
   // A walk that starts exactly on a tile edge needs one step less. Testing the count first keeps
   // the unsigned value from wrapping below zero.
   if (sx.offset == 0.0f && columns)
      columns--;
   if (sy.offset == 0.0f && rows)
      rows--;
   U32 c0, c1, r0, r1;
   Z2DTiles::gridSteps(sx.base, columns, mTileCountX, mWrapX, c0, c1);
   Z2DTiles::gridSteps(sy.base, rows, mTileCountY, mWrapY, r0, r1);
   // One tile step along the layer's edge: for an edge 200 long and tiles of 32 the factor is
   // 0.16, which gives a vector 32 long.
   const z2dVector X = xAxis * (mTileSizeX / lx);
   const z2dVector Y = yAxis * (mTileSizeY / ly);
   // Moved back by the part of a tile that the pan has already passed, so the first tile can start
   // outside the layer.
   const z2dVector first = getWorldClipCorner(0) - (X * sx.fraction + Y * sy.fraction);
   const z2dMatrix2x2& rotation = getPhysics().getRotationMatrix();
   const Point2F viewMax = viewPort.point + viewPort.extent;
   z2dVector viewRotated[4] = {z2dVector(viewPort.point.x, viewPort.point.y), z2dVector(viewMax.x, viewPort.point.y),
                               z2dVector(viewMax.x, viewMax.y), z2dVector(viewPort.point.x, viewMax.y)};
   // Turned once here with the same matrix the tile corners get below, so that both are compared
   // in one frame.
   for (U32 k = 0; k < 4; k++)
      viewRotated[k] = viewRotated[k].mulMatrix(rotation);
   const bool cursor = mCursorIconActive && mCursorShown && mTileIcons.get();

   DrawState state;
   for (U32 r = r0; r < r1; r++)
   {
      const S64 unwrappedRow = sy.base + r;
      const U32 row = Z2DTiles::wrapIndex(S64(sy.wrapped) + r, mTileCountY);
      for (U32 c = c0; c < c1; c++)
      {
         const S64 unwrappedColumn = sx.base + c;
         const U32 column = Z2DTiles::wrapIndex(S64(sx.wrapped) + c, mTileCountX);
         const z2dVector s = first + X * F32(c) + Y * F32(r);
         const z2dVector corners[4] = {s, s + X, s + X + Y, s + Y};
         bool seen = false;
         // Finds a tile with a corner inside the view or an edge crossing it. The mask closes the
         // outline: after corner 3 comes corner 0.
         for (U32 k = 0; k < 4 && !seen; k++)
            seen = Z2DGeometry::isPointInBox(corners[k], viewPort.point, viewMax) ||
                   Z2DGeometry::segmentIntersectsBox(corners[k], corners[(k + 1) & 3], viewPort.point, viewMax);
         // What remains is a view lying wholly inside one large tile, where no tile corner is
         // inside and no edge crosses. The view's corners are then tested against the tile.
         if (!seen)
         {
            const z2dVector a = corners[0].mulMatrix(rotation), b = corners[2].mulMatrix(rotation);
            for (U32 k = 0; k < 4 && !seen; k++)
               seen = Z2DGeometry::isPointInBox(viewRotated[k], a, b);
         }
         if (!seen)
            continue;
         const F32 quad[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                              corners[2].x, corners[2].y, corners[3].x, corners[3].y};
         if (cTileCell* cell = gridEntry(column, row))
         {
            // No clip here, as clipRect handles only unturned rectangles; a tile on the border is
            // drawn whole.
            drawPicture(state, cell, quad, viewPort, visible, nullptr);
            if (hasExtras(*cell) && !drawCellExtras(state, column, row, quad, nullptr))
               return;
         }
         if (cursor && unwrappedColumn == S64(mCursorX) && unwrappedRow == S64(mCursorY))
            z2dTileLayerRenderer::addIcon(*this, state, IconCursor, s, X, Y, nullptr);
      }
   }
   if (mGridActive)
   {
      gridColour();
      glBegin(GL_LINES);
      for (U32 c = 0; c < columns; c++)
      {
         // Every line spans the full walked range in the layer's own directions and, like the
         // tiles here, is not cut at the border.
         const z2dVector a = first + X * F32(c);
         const z2dVector b = a + Y * F32(rows);
         glVertex2f(a.x, a.y);
         glVertex2f(b.x, b.y);
      }
      for (U32 r = 0; r < rows; r++)
      {
         const z2dVector a = first + Y * F32(r);
         const z2dVector b = a + X * F32(columns);
         glVertex2f(a.x, a.y);
         glVertex2f(b.x, b.y);
      }
      glEnd();
   }
   drawOutlines(mCollisionDebugList);
   z2dQuadBatch::flushPending();
   restoreDrawing();
   Parent::renderObject(viewPort, visible);
}
