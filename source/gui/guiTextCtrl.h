#pragma once
// A single line of text in the profile's font: captions and labels. It keeps
// its own copy of the text, can follow a script variable or a language-table
// id, and can size itself to the text. Text editing and several other
// controls derive from it.
#include "core/resManager.h"
#include "gui/guiControl.h"

class GFont;

class GuiTextCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum Constants : U32
   {
      MaxStringLength = 1024
   };

   StringTableEntry mInitialText;   ///< text
   StringTableEntry mInitialTextID; ///< textID
   S32 mMaxStrLen;                  ///< maxLength
   UTF8 mText[MaxStringLength + 1];
   Resource<GFont> mFont;

   GuiTextCtrl();

   bool onAdd() override;
   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   // Added operations, in their slot order.
   virtual void setText(const char* text);
   virtual void setTextID(const char* id);
   virtual void setTextID(S32 id);

   const char* getText() const { return mText; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiTextCtrl);

 protected:
   /// Resizes to the text by the profile's autosize flags; widthScale applies to width-only sizing.
   void autoSize(F32 widthScale);
   static bool setTextProperty(void* object, const char* data);
   static const char* getTextProperty(void* object, const char* data);
};
