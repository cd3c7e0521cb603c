// The inspector's rows by console type and the choice between them.
#include "gui/editor/guiInspectorTypes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/guiButtonCtrl.h"
#include "gui/guiCheckBoxCtrl.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"

// Turns a field's console type into an inspector row and builds that row's edit control. The
// onClassInit methods record a row class name on a console type, and makeEditorForType later reads
// that name back to create the row, with datablock types handled apart. Each buildEditor then
// creates a control showing readValue and gives it a script command that writes the user's choice
// back, either through the row's apply or by assigning the field directly. Commands are plain text
// holding object ids, so the controls involved must be registered before the text is formatted.
IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

using namespace GuiInspectorSupport;

namespace
{
// Does nothing when the type id is not registered. The name is looked up again in
// makeEditorForType, so it must match a class that AbstractClassRep can create.
void setEditorClass(S32 typeId, const char* className)
{
   if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
      type->setInspectorFieldType(className);
}

// Maps a null object to 0, so ids can be formatted into names and commands without a separate null
// test.
S32 idOf(SimObject* object) { return object ? S32(object->getId()) : 0; }

/// A drop-down with the shared look of the inspector's choice rows, named and
/// showing the field's current text; null when it cannot be registered.
GuiPopUpMenuCtrl* makeDropDown(GuiInspectorField* row, const char* caption, const char* value)
{
   // The menu is owned here until addToSimNamed succeeds. On failure it is deleted and the caller
   // gets null, so a returned menu is registered and has an id to use in commands.
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
   useProfile(menu, "InspectorTypeEnumProfile");
   menu->setText(value);
   char name[512];
   // The target id and caption keep rows of different objects and fields apart: target 1234 with
   // caption "mass" gives a name ending in "_1234_mass_Field". Longer names are limited to the
   // buffer.
   platformSprintf(name, sizeof(name), "IE_%s_%d_%s_Field", menu->getClassName(), idOf(row->mTarget), caption);
   if (!menu->addToSimNamed(name))
   {
      delete menu;
      return nullptr;
   }
   return menu;
}

/// The command that sets a static field by script and refreshes the inspector.
std::string setFieldAndReinspect(GuiInspectorField* row, GuiControl* menu)
{
   // The ids are written in when the text is built, so the menu has to be registered first. For
   // target 12, field "mode", menu 40 and inspector 7 the result is "12.mode =
   // 40.getText();7.inspect(12);". Inspecting again rebuilds the rows from the object's new state.
   SimObject* target = row->mTarget;
   GuiInspector* inspector = row->getGroup() ? row->getGroup()->getInspector() : nullptr;
   return format("%d.%s = %d.getText();%d.inspect(%d);", idOf(target), row->mField ? row->mField->pFieldname : "",
                 idOf(menu), idOf(inspector), idOf(target));
}

/// The text edit plus browse button shared by the file name and colour rows.
GuiControl* buildBrowseRow(GuiInspectorField* row, const std::string& buttonCommand,
                           SimObjectPtr<GuiButtonCtrl>& browse, GuiControl* edit)
{
   // Passing the edit as an argument lets callers hand over Parent::buildEditor() directly, and a
   // failure there ends the row before a button is made.
   if (!edit)
      return nullptr;
   GuiButtonCtrl* button = new GuiButtonCtrl;
   button->setConsoleCommand(buttonCommand.c_str());
   button->setText("...");
   useProfile(button, "GuiInspectorTypeFileNameProfile");
   // A button that cannot be registered is dropped, and the row still works as a plain text edit.
   // In that case the browse reference is left as it was.
   if (!button->addToSim())
   {
      delete button;
      return edit;
   }
   row->addObject(button);
   // The button is 20 wide and starts 26 from the right edge, which leaves a gap of 6. The same
   // numbers appear in layoutBrowseRow and must change together.
   button->setBounds(Point2I(row->getWidth() - 26, 2), Point2I(20, row->getHeight() - 4));
   browse = button;
   return edit;
}

// Run after the parent's setBounds, so that it overrides the parent's placement using the new
// size. At width 200, c is 98: the edit starts at 99 and is 77 wide, while the button starts at
// 174.
void layoutBrowseRow(GuiInspectorField* row, GuiButtonCtrl* button)
{
   GuiControl* edit = row->getEdit();
   const S32 w = row->getWidth();
   const S32 h = row->getHeight();
   const S32 c = S32(0.5f * w) - 2;
   // The edit is moved only while it is a direct child of the row, because the bounds are in the
   // row's coordinates.
   if (edit && edit->getParentControl() == row)
      edit->setBounds(Point2I(c + 1, 0), Point2I(w - c - 25, h));
   if (button)
      button->setBounds(Point2I(w - 26, 2), Point2I(20, h - 4));
}
} // namespace

//------------------------------------------------------------------------------
// The choice of row

GuiInspectorField* GuiInspectorGroup::makeEditorForType(S32 typeId)
{
   // Returns null for an unknown type, a type without a row class, or a class name that cannot be
   // created, so the caller must be ready for that. A returned row is new and not yet registered
   // here.
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return nullptr;
   // Datablock types are tested first because their row needs the class name to filter by, which
   // creation by name through AbstractClassRep could not pass on.
   if (type->isDatablock())
      return new GuiInspectorDatablockField(type->getTypeClassName());
   const char* editorClass = type->getInspectorFieldType();
   if (!editorClass || !editorClass[0])
      return nullptr;
   ConsoleObject* made = AbstractClassRep::create(editorClass);
   if (!made)
      return nullptr;
   // The name is free text on the type, so the created object may be of another class. Such an
   // object is deleted below instead of being returned.
   if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(made))
      return row;
   delete made;
   return nullptr;
}

//------------------------------------------------------------------------------
// Enumerations

void GuiInspectorTypeEnum::onClassInit() { setEditorClass(TypeEnum, "GuiInspectorTypeEnum"); }

// Entries come from the field's enum table, with each label paired with its table index. Without a
// table the menu still shows the current text but has no entries.
GuiControl* GuiInspectorTypeEnum::buildEditor()
{
   GuiPopUpMenuCtrl* menu = makeDropDown(this, mCaption, readValue());
   if (!menu)
      return nullptr;
   // The command needs the menu's id, which exists because makeDropDown has already registered it.
   menu->setConsoleCommand(setFieldAndReinspect(this, menu).c_str());
   if (mField && mField->table)
      for (S32 i = 0; i < mField->table->size; i++)
         menu->addEntry(mField->table->table[i].label, mField->table->table[i].index, 0);
   return menu;
}

// Sets the text alone and does not write to the target. If the edit is missing or is not a
// drop-down, the call has no effect.
void GuiInspectorTypeEnum::showValue(const char* value)
{
   if (GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit))
      menu->setText(value);
}

// Writes the target's field first and then updates the menu. Rows derived from this class inherit
// the same path.
void GuiInspectorTypeEnum::storeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mField)
      return;
   // The text is copied because value may point into storage that setting the field changes, and
   // it is needed again for showValue. Null is stored as an empty string.
   std::string text = value ? value : "";
   target->setFieldText(mField->pFieldname, nullptr, text.c_str());
   showValue(text.c_str());
}

// Gives an empty string when the target is gone or the row has no field. Otherwise the pointer
// comes from the target and is not owned by the caller.
const char* GuiInspectorTypeEnum::readValue()
{
   SimObject* target = mTarget;
   if (!target || !mField)
      return "";
   return target->getFieldText(mField->pFieldname, nullptr);
}

//------------------------------------------------------------------------------
// GUI profiles

void GuiInspectorTypeGuiProfile::onClassInit() { setEditorClass(TypeGuiProfile, "GuiInspectorTypeGuiProfile"); }

// Offers the named profiles found in GuiDataGroup. Unlike the enum row, the command goes through
// this row's apply with the menu's text, so no inspector refresh is part of the command.
GuiControl* GuiInspectorTypeGuiProfile::buildEditor()
{
   GuiPopUpMenuCtrl* menu = makeDropDown(this, mCaption, readValue());
   if (!menu)
      return nullptr;
   menu->setConsoleCommand(format("%d.apply(%d.getText());", idOf(this), idOf(menu)).c_str());
   std::vector<std::string> names;
   SimSet* profiles = nullptr;
   // Without the group the menu is still returned, showing the current value with no choices.
   // Profiles without a name are skipped, since the name is what the menu hands to apply.
   if (Sim::findObjectAsSet("GuiDataGroup", profiles) && profiles)
      for (U32 i = 0; i < profiles->size(); i++)
         if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(profiles->at(i)))
            if (profile->getName())
               names.push_back(profile->getName());
   // Sorted without regard to case, so "button" comes before "Window" although its first letter
   // has the higher character code.
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return platformStricmp(a.c_str(), b.c_str()) < 0; });
   for (const std::string& name : names)
      menu->addEntry(name.c_str(), 0, 0);
   return menu;
}

//------------------------------------------------------------------------------
// Booleans

void GuiInspectorTypeCheckBox::onClassInit() { setEditorClass(TypeBool, "GuiInspectorTypeCheckBox"); }

// The value is loaded before the command is attached, so filling in the box cannot run apply.
GuiControl* GuiInspectorTypeCheckBox::buildEditor()
{
   GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl;
   useProfile(box, "InspectorTypeCheckboxProfile");
   box->setText("");
   box->mIndent = 4;
   box->setScriptValue(readValue());
   registerEditName(box, mCaption, "Field");
   // registerEditName's outcome is read from the object itself. A box that was not registered is
   // still owned here and must be deleted.
   if (!box->isProperlyAdded())
   {
      delete box;
      return nullptr;
   }
   box->setConsoleCommand(format("%d.apply(%d.getValue());", idOf(this), idOf(box)).c_str());
   return box;
}

//------------------------------------------------------------------------------
// File names

void GuiInspectorTypeFileName::onClassInit() { setEditorClass(TypeFilename, "GuiInspectorTypeFileName"); }

// The parent supplies the text edit. The button's script passes "<row id>.apply" as the callback,
// so a chosen file reaches the row's apply like a typed value. The current value is read when the
// row is built.
GuiControl* GuiInspectorTypeFileName::buildEditor()
{
   // The current value goes in as a quoted literal, never as script.
   return buildBrowseRow(this,
                         format("getLoadFilename(\"*.*\", \"%d.apply\", %s);", idOf(this), quoted(readValue()).c_str()),
                         mBrowseButton, Parent::buildEditor());
}

// The parent goes first because layoutBrowseRow reads the row's width and height after the change.
void GuiInspectorTypeFileName::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::setBounds(newPosition, newExtent);
   layoutBrowseRow(this, mBrowseButton);
}

//------------------------------------------------------------------------------
// Colours

GuiInspectorTypeColor::GuiInspectorTypeColor() : mColorFunction(nullptr) {}

// Derived rows supply the picker's name. For row 31 with mColorFunction "getColorI" the command is
// getColorI(<quoted value>, "31.apply"); so here the value comes before the callback, the reverse
// of the file row.
GuiControl* GuiInspectorTypeColor::buildEditor()
{
   return buildBrowseRow(
       this,
       format("%s(%s, \"%d.apply\");", mColorFunction ? mColorFunction : "", quoted(readValue()).c_str(), idOf(this)),
       mBrowseButton, Parent::buildEditor());
}

void GuiInspectorTypeColor::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::setBounds(newPosition, newExtent);
   layoutBrowseRow(this, mBrowseButton);
}

// The name goes into the string table because mColorFunction is a StringTableEntry that is kept
// for the life of the row.
GuiInspectorTypeColorI::GuiInspectorTypeColorI() { mColorFunction = StringTable_insert("getColorI"); }

void GuiInspectorTypeColorI::onClassInit() { setEditorClass(TypeColorI, "GuiInspectorTypeColorI"); }

GuiInspectorTypeColorF::GuiInspectorTypeColorF() { mColorFunction = StringTable_insert("getColorF"); }

void GuiInspectorTypeColorF::onClassInit() { setEditorClass(TypeColorF, "GuiInspectorTypeColorF"); }

//------------------------------------------------------------------------------
// Datablocks

GuiInspectorDatablockField::GuiInspectorDatablockField() : mDesiredClass(nullptr) {}

GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className) : mDesiredClass(nullptr)
{
   setClassName(className);
}

// Compares class names without regard to case and stops at the first match. With no match, or a
// null name, mDesiredClass keeps its earlier value and a warning is printed.
void GuiInspectorDatablockField::setClassName(const char* className)
{
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (className && !platformStricmp(rep->getClassName(), className))
      {
         mDesiredClass = rep;
         return;
      }
   Con::printWarning("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

// Lists the named datablocks whose class passes isClass for mDesiredClass. While mDesiredClass is
// null the list stays empty, though the menu still shows the current value.
GuiControl* GuiInspectorDatablockField::buildEditor()
{
   GuiPopUpMenuCtrl* menu = makeDropDown(this, mCaption, readValue());
   if (!menu)
      return nullptr;
   menu->setConsoleCommand(setFieldAndReinspect(this, menu).c_str());
   std::vector<std::string> names;
   if (SimSet* blocks = Sim::getDataBlockGroup(); blocks && mDesiredClass)
      for (U32 i = 0; i < blocks->size(); i++)
         if (SimDataBlock* block = dynamic_cast<SimDataBlock*>(blocks->at(i)))
            if (block->getClassRep() && block->getClassRep()->isClass(mDesiredClass) && block->getName())
               names.push_back(block->getName());
   // The comparison is the reverse of the one in the profile row, so names are added from Z to A.
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return platformStricmp(a.c_str(), b.c_str()) > 0; });
   for (const std::string& name : names)
      menu->addEntry(name.c_str(), 0, 0);
   return menu;
}
