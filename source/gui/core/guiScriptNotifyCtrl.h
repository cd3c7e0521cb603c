#pragma once
// A control that tells script about changes of its children, of its own size
// and of its keyboard focus. Each callback is switched on by a field of the
// same name, so a GUI file asks only for the callbacks it handles.
#include "gui/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool mOnChildAdded;
   bool mOnChildRemoved;
   bool mOnResize;
   bool mOnChildResized;
   bool mOnParentResized;
   bool mOnLoseFirstResponder;
   bool mOnGainFirstResponder;

   GuiScriptNotifyCtrl();

   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   using Parent::setBounds;
   void childResized(GuiControl* child) override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void setFirstResponder() override;
   void setFirstResponder(GuiControl* firstResponder) override;
   void onLoseFirstResponder() override;
   void onDialogPush() override;
   void onDialogPop() override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);

 private:
   /// Calls the script method when its switch is on and the object defines it.
   void notify(bool enabled, const char* method, GuiControl* about = nullptr);
};
