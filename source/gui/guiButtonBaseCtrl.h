#pragma once
// What every button shares: the caption, push/toggle/radio behaviour, the
// pressed, hovered and on states, mouse, key and accelerator handling, and
// the click that runs the command. It draws nothing of its own.
#include "gui/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum ButtonType : S32
   {
      ButtonTypePush = 0,
      ButtonTypeCheck = 1, ///< "ToggleButton"
      ButtonTypeRadio = 2
   };

   StringTableEntry mButtonText;   ///< text
   StringTableEntry mButtonTextID; ///< textID
   bool mDepressed;
   bool mMouseOver;
   bool mStateOn;
   S32 mButtonType;      ///< buttonType
   S32 mRadioGroup;      ///< groupNum
   bool mUseMouseEvents; ///< useMouseEvents

   GuiButtonBaseCtrl();

   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void acceleratorKeyPress(U32 index) override;
   void acceleratorKeyRelease(U32 index) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   bool onKeyUp(const GuiInputEvent& event) override;
   void onAction() override;
   void onMessage(GuiControl* sender, S32 msg) override;

   void setText(const char* text);
   /// Reads the string id from the named script variable; -1 when it is unset.
   S32 setTextID(const char* id);
   void setTextID(S32 id);
   const char* getText() const { return mButtonText; }
   void setStateOn(bool on);
   bool getStateOn() const { return mStateOn; }
   bool isDepressed() const { return mDepressed; }
   bool isMouseOver() const { return mMouseOver; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiButtonBaseCtrl);

 protected:
   /// The profile's button sound, when one is set.
   void playSound(SimObject* profile);
   /// Raises the script callback when the object defines it.
   void callIfDefined(const char* method);
};

extern const EnumTable gButtonTypeTable;
