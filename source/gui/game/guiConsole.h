#pragma once
// The console window's three views: the log (one cell per entry, coloured by
// level, following new entries when it was at the bottom), the input line
// (tab completion of script names, Page Up/Down passed to the log's scroll
// control) and a readout of a script expression evaluated every frame.
#include "core/resManager.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiArrayCtrl.h"

class GFont;
class GuiScrollCtrl;

class GuiConsole : public GuiArrayCtrl
{
 public:
   typedef GuiArrayCtrl Parent;

   GuiConsole();

   void onPreRender() override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   DECLARE_CONOBJECT(GuiConsole);
};

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
 public:
   typedef GuiTextEditCtrl Parent;

   bool mUseSiblingScroller; ///< useSiblingScroller
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;

   GuiConsoleEditCtrl();

   bool onKeyDown(const GuiInputEvent& event) override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiConsoleEditCtrl);

 private:
   void completeName(bool forward);
};

class GuiConsoleTextCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mConsoleExpression; ///< expression
   std::string mResult;
   Resource<GFont> mFont;

   GuiConsoleTextCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   // Added operation.
   virtual void setExpression(const char* expression);

   static void declareFields();
   DECLARE_CONOBJECT(GuiConsoleTextCtrl);
};
