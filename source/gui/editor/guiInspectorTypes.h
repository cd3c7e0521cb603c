/*
 * Declares the rows that replace the plain text edit for particular console types. Most differ
 * from GuiInspectorField just in how buildEditor makes the control, while the enum row also
 * replaces reading, showing and storing. Rows with an onClassInit are tied to a console type
 * there, whereas the datablock row is created directly with a class name.
 */
#pragma once
// Inspector rows chosen by a field's console type: drop-downs for
// enumerations, GUI profiles and datablocks, a check box for booleans, and a
// text edit with a browse button for file names and colours.
#include "gui/editor/guiInspector.h"

class GuiButtonCtrl;

class GuiInspectorTypeEnum : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   GuiControl* buildEditor() override;
   void showValue(const char* value) override;
   void storeValue(const char* value) override;
   const char* readValue() override;

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
};

// Derives from the enum row to share its value handling. What changes is where the choices come
// from and the command that applies them.
class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
 public:
   typedef GuiInspectorTypeEnum Parent;

   GuiControl* buildEditor() override;

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   GuiControl* buildEditor() override;

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
};

class GuiInspectorTypeFileName : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   // Filled in by buildEditor and null when no button was made, so layout code has to test it.
   SimObjectPtr<GuiButtonCtrl> mBrowseButton;

   GuiControl* buildEditor() override;
   using Parent::setBounds;
   // The using-declaration above keeps the parent's other setBounds overloads visible, which this
   // override would otherwise hide.
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
};

// Common base for the colour rows. It has no onClassInit, so it is not tied to a console type
// itself.
class GuiInspectorTypeColor : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   // Name of the script function the browse button calls. Null here until a derived constructor
   // sets it, which must happen before buildEditor formats the command.
   StringTableEntry mColorFunction;
   SimObjectPtr<GuiButtonCtrl> mBrowseButton;

   GuiInspectorTypeColor();

   GuiControl* buildEditor() override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;

   DECLARE_CONOBJECT(GuiInspectorTypeColor);
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
 public:
   typedef GuiInspectorTypeColor Parent;

   GuiInspectorTypeColorI();

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
 public:
   typedef GuiInspectorTypeColor Parent;

   GuiInspectorTypeColorF();

   static void onClassInit();
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
};

class GuiInspectorDatablockField : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   // Filter for the listed datablocks; null until setClassName finds a match.
   AbstractClassRep* mDesiredClass;

   GuiInspectorDatablockField();
   // The name is resolved at once through setClassName, so the class must already be in the class
   // list.
   explicit GuiInspectorDatablockField(const char* className);

   void setClassName(const char* className);
   GuiControl* buildEditor() override;

   DECLARE_CONOBJECT(GuiInspectorDatablockField);
};
