// The notify control's callbacks.
#include "gui/core/guiScriptNotifyCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Passes control events on to script. The overrides hand notify the callback's switch, its name
// and, for child events, the child, after the parent class has acted where they call it. The
// switches are plain bools that declareFields exposes as fields. Because a handler may delete the
// control, the two resize paths hold a guarded pointer across the parent call.
IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

GuiScriptNotifyCtrl::GuiScriptNotifyCtrl()
    : mOnChildAdded(false), mOnChildRemoved(false), mOnResize(false), mOnChildResized(false), mOnParentResized(false),
      mOnLoseFirstResponder(false), mOnGainFirstResponder(false)
{
}

void GuiScriptNotifyCtrl::declareFields()
{
   beginFieldGroup("Callbacks");
   // The name and offset tie a script field to its bool, the same one the matching override gives
   // to notify.
   addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endFieldGroup("Callbacks");
   Parent::declareFields();
}

void GuiScriptNotifyCtrl::notify(bool enabled, const char* method, GuiControl* about)
{
   // A callback that is switched on but has no script method is passed over quietly.
   if (!enabled || !isMethod(method))
      return;
   // The count includes the method name, so a child raises it from 1 to 2; script gets the child's
   // id as text.
   if (about)
      Con::executeMethodArgs(this, 2, method, about->getIdText());
   else
      Con::executeMethodArgs(this, 1, method);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   // Script hears of the removal only once the parent class has dealt with it.
   Parent::onChildRemoved(child);
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The children's scripts may delete this control while it resizes.
   SimObjectPtr<GuiScriptNotifyCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   // Sent after every setBounds call the control survives, even one that changes only the
   // position.
   if (!self.isNull())
      notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // Its own "onResize" may have deleted it.
   SimObjectPtr<GuiScriptNotifyCtrl> self(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (!self.isNull())
      notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   setUpdate();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   // Focus is checked after the request, so only a control that really holds it reports a gain.
   if (isFirstResponder())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponder(GuiControl* firstResponder)
{
   Parent::setFirstResponder(firstResponder);
   if (isFirstResponder())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::onDialogPush() { Parent::onDialogPush(); }

void GuiScriptNotifyCtrl::onDialogPop() { Parent::onDialogPop(); }
