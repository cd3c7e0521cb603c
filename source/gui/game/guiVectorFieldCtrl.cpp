// The vector field test control.
#include "gui/game/guiVectorFieldCtrl.h"

#include <cmath>

#include "console/consoleRegistration.h"
#include "dgl/gWarpMeshGrid.h"
#include "platform/platformGL.h"

// Ties a warp grid, a test texture and a screen copy to the control's lifetime and bounds. onAdd
// builds them, each bounds change moves the capture rectangle and recomputes the swirled grid, and
// each tick queues a capture. onRender uses none of the three and draws a single blended
// rectangle.
IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

GuiVectorFieldCtrl::GuiVectorFieldCtrl() : mGrid(nullptr), mBorderColor{1.0f, 0.0f, 0.0f, 1.0f} {}

GuiVectorFieldCtrl::~GuiVectorFieldCtrl() { delete mGrid; }

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mGrid = new WarpMeshGrid(WarpMeshGrid::MinCount, 1.0f, 1.0f);
   mGrid->allocate(GridColumns, GridRows);
   mGrid->computeVertices(1.0f, 1.0f, 0, nullptr);
   mTestTexture = TextureRef(TextureManager::loadTexture("common/TestMap", 0, true));
   mScreenCopy.setScreenRect(getBounds());
   mBorderColor[0] = 1.0f;
   mBorderColor[1] = mBorderColor[2] = 0.0f;
   mBorderColor[3] = 1.0f;
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   delete mGrid;
   // Nulled so that the destructor's delete does nothing and a later setBounds skips the rebuild.
   mGrid = nullptr;
   mTestTexture = TextureRef();
   Parent::onRemove();
}

// The angle grows with distance: 8 columns from the centre it is 8 * pi / 64, or 22.5 degrees,
// which takes (1.0, 0.5) to about (0.96, 0.69). Both results come from the saved u and v, so
// writing x does not disturb y.
void GuiVectorFieldCtrl::swirl(S32 column, S32 row, WarpMeshGrid* grid, F32, F32, Point2F& texCoord)
{
   const F32 dx = F32(column - grid->getColumnCount() / 2);
   const F32 dy = F32(row - grid->getRowCount() / 2);
   const F32 angle = std::sqrt(dx * dx + dy * dy) * F32(M_PI) / 64.0f;
   const F32 u = texCoord.x - 0.5f, v = texCoord.y - 0.5f;
   const F32 c = std::cos(angle), s = std::sin(angle);
   texCoord.x = u * c - v * s + 0.5f;
   texCoord.y = u * s + v * c + 0.5f;
}

void GuiVectorFieldCtrl::rebuildGrid()
{
   // The bounds can be set while no grid exists, before onAdd or after onRemove.
   if (!mGrid)
      return;
   // The used part of the power-of-two texture.
   F32 extentX = 1.0f, extentY = 1.0f;
   if (TextureEntry* entry = mTestTexture.getEntry())
      if (entry->texWidth && entry->texHeight)
      {
         // A bitmap 200 wide in a texture 256 wide gives about 0.78.
         extentX = F32(entry->bitmapWidth) / F32(entry->texWidth);
         extentY = F32(entry->bitmapHeight) / F32(entry->texHeight);
      }
   mGrid->computeVertices(extentX, extentY, 0, &swirl);
}

void GuiVectorFieldCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Comes first because getBounds must return the new rectangle below.
   Parent::setBounds(newPosition, newExtent);
   mScreenCopy.setScreenRect(getBounds());
   rebuildGrid();
}

void GuiVectorFieldCtrl::interpolateTick(F32) {}

void GuiVectorFieldCtrl::advanceTime(F32) {}

void GuiVectorFieldCtrl::processTick() { ScreenCopyTexture::queueCapture(&mScreenCopy); }

void GuiVectorFieldCtrl::onRender(Point2I offset, const RectI&)
{
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, mBorderColor);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   if (gGLState.hasBlendColor)
   {
      if (gGLState.hasBlendMinmax)
         glBlendEquationEXT(GL_FUNC_ADD);
      glBlendColorEXT(0.1f, 0.1f, 0.1f, 0.0f);
      // Scales the source by the constant colour and adds it to the screen, so a green of 128
      // contributes about 13.
      glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
   }
   else
      glBlendFunc(GL_ZERO, GL_ONE); // no constant colour: leave the screen as it is
   glColor4ub(0, 128, 0, 255);
   glRecti(offset.x, offset.y, offset.x + mExtent.x, offset.y + mExtent.y);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   // Back to the usual blend for the controls drawn after this one.
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
