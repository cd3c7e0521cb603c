#pragma once
// Views that grow at the bottom (chat lines, the console log) follow new
// content only when the reader was already looking at the bottom.
#include "gui/containers/guiScrollCtrl.h"

namespace guiScrollFollow
{
/// The control's parent when it is a scroll control, else null.
inline GuiScrollCtrl* parentScroll(const GuiControl* control)
{
   return control ? dynamic_cast<GuiScrollCtrl*>(control->getParentControl()) : nullptr;
}

/// True when the control's bottom is at or above the bottom of its scroll
/// control's view; false without a scroll control.
inline bool atBottom(const GuiControl* control)
{
   GuiScrollCtrl* scroll = parentScroll(control);
   if (!scroll)
      return false;
   return control->getTop() + control->getHeight() <= scroll->mContentPos.y + scroll->mContentExt.y;
}
} // namespace guiScrollFollow
