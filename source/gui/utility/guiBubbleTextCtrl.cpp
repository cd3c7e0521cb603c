// Opening and closing the bubble.
#include "gui/utility/guiBubbleTextCtrl.h"

#include "console/console.h"
#include "gui/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

namespace
{
/// A new control of the named class with a few fields set by name; null when
/// the class is not a control class of this program.
GuiControl* makeControl(const char* className, std::initializer_list<std::pair<const char*, const char*>> fields)
{
   GuiControl* control = dynamic_cast<GuiControl*>(AbstractClassRep::createByClassName(className));
   if (!control)
      return nullptr;
   for (const auto& [name, value] : fields)
      control->setRegisteredField(name, value);
   return control;
}

/// Registers the control; a control that cannot be registered is deleted and nulled.
bool registerControl(GuiControl*& control)
{
   if (!control || control->addToSim())
      return true;
   delete control;
   control = nullptr;
   return false;
}
} // namespace

GuiBubbleTextCtrl::GuiBubbleTextCtrl() : mInAction(false) {}

void GuiBubbleTextCtrl::onRemove()
{
   // The bubble's controls go with the control that opened them.
   if (mInAction)
      popBubble();
   Parent::onRemove();
}

void GuiBubbleTextCtrl::popBubble()
{
   mInAction = false;
   mouseUnlock();
   if (mDlg && Canvas)
      Canvas->popDialogControl(mDlg.get());
   if (mPopup && mMLText)
      mPopup->removeObject(mMLText);
   if (mDlg && mPopup)
      mDlg->removeObject(mPopup);
   for (SimObjectPtr<GuiControl>* made : {&mMLText, &mPopup, &mDlg})
   {
      if (*made)
         (*made)->deleteFromSim();
      *made = nullptr;
   }
}

void GuiBubbleTextCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (mInAction)
   {
      popBubble();
      return;
   }

   GuiControl* dlg = makeControl("GuiControl", {{"profile", "GuiModelessDialogProfile"},
                                                {"horizSizing", "width"},
                                                {"vertSizing", "height"},
                                                {"extent", "640 480"}});
   GuiControl* popup = makeControl("GuiControl", {{"profile", "GuiBubblePopupProfile"}});
   // The markup text control belongs to a later part of the GUI; without it the
   // bubble opens empty, and says why once.
   GuiControl* text =
       makeControl("GuiMLTextCtrl", {{"profile", "GuiBubbleTextProfile"}, {"position", "2 2"}, {"extent", "296 51"}});
   if (text)
      text->setScriptValue(mText);
   else
   {
      static bool warned = false;
      if (!warned)
         Con::printWarning("GuiBubbleTextCtrl::onMouseDown - there is no GuiMLTextCtrl class to show the text in.");
      warned = true;
   }

   bool registered = registerControl(dlg);
   registered = registerControl(popup) && registered;
   registered = registerControl(text) && registered;
   if (!registered || !dlg || !popup)
   {
      Con::printError("GuiBubbleTextCtrl::onMouseDown - the bubble's controls could not be registered.");
      for (GuiControl* made : {text, popup, dlg})
         if (made)
            made->deleteFromSim();
      return;
   }
   mDlg = dlg;
   mPopup = popup;
   mMLText = text;
   if (text)
      popup->addObject(text);
   dlg->addObject(popup);
   popup->setBounds(event.mousePoint, Point2I(300, 55));

   if (Canvas)
      Canvas->pushDialogControl(dlg, 0);
   mouseLock();
   mInAction = true;
}
