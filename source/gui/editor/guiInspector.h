#pragma once
// The object inspector: a column of collapsible groups of rows, one row per
// persistent field of an object (grouped as its class groups them) and one
// per dynamic field, each with a caption and an edit control that writes
// the field back.
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiStackCtrl.h"

class GuiInspectorGroup;
class GuiInspectorField;
struct DynamicFieldEntry;

class GuiInspector : public GuiStackControl
{
 public:
   typedef GuiStackControl Parent;

   std::vector<GuiInspectorGroup*> mGroups;
   SimObjectPtr<SimObject> mTarget;

   GuiInspector();
   ~GuiInspector() override;

   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRemove() override;

   void inspectObject(SimObject* object);
   void clearGroups();
   SimObject* getInspectObject() const { return mTarget; }
   /// The group of that name (without regard to case), null when none.
   GuiInspectorGroup* findExistentGroup(const char* name) const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiInspector);

 private:
   /// Registers a made group, adds it to the list and as a child; false (and
   /// the group is gone) when it would not register.
   bool adoptGroup(GuiInspectorGroup* group);
};

class GuiInspectorGroup : public GuiRolloutCtrl
{
 public:
   typedef GuiRolloutCtrl Parent;

   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mParent;
   std::vector<GuiInspectorField*> mChildren;
   GuiStackControl* mStack;

   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* parent);

   bool onAdd() override;
   void onRemove() override;

   // Added operations, in their slot order.
   virtual GuiInspectorField* makeEditorForType(S32 type);
   virtual GuiInspectorField* findEditor(const char* name);
   virtual bool inspectGroup();
   virtual void refit();
   virtual bool buildStack();

   const char* getGroupName() const { return mCaption; }
   SimObject* getTarget() const { return mTarget; }
   GuiInspector* getInspector() const { return mParent; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiInspectorGroup);

 protected:
   /// Registers a new row, lists it and stacks it; false when it would not register.
   bool adoptRow(GuiInspectorField* row);
};

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
 public:
   typedef GuiInspectorGroup Parent;

   GuiControl* mAddCtrl;

   GuiInspectorDynamicGroup();
   GuiInspectorDynamicGroup(SimObject* target, const char* groupName, GuiInspector* parent);

   bool onAdd() override;
   bool inspectGroup() override;
   bool buildStack() override;

   /// The target's dynamic field of that name (without regard to case), null when none.
   virtual DynamicFieldEntry* findDynamicEntry(const char* name);
   void addDynamicField();

   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);
};

class GuiInspectorField : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mCaption;
   GuiInspectorGroup* mParent;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mField;
   StringTableEntry mFieldArrayIndex;
   GuiControl* mEdit;

   GuiInspectorField();
   GuiInspectorField(GuiInspectorGroup* parent, SimObject* target, const AbstractClassRep::Field* field);

   bool onAdd() override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onRemove() override;

   // Added operations, in their slot order.
   virtual void bindTarget(SimObject* object) { mTarget = object; }
   virtual void bindGroup(GuiInspectorGroup* group) { mParent = group; }
   virtual void bindFieldRecord(const AbstractClassRep::Field* field, const char* arrayIndex);
   virtual GuiControl* buildEditor();
   virtual void showValue(const char* value);
   virtual StringTableEntry displayName();
   virtual void storeValue(const char* value);
   virtual const char* readValue();

   /// The caption column's width: half the row.
   S32 captionWidth() const { return S32(mExtent.x * 0.5f); }
   GuiControl* getEdit() const { return mEdit; }
   GuiInspectorGroup* getGroup() const { return mParent; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiInspectorField);

 protected:
   /// Registers an edit control under the row's "IE_<class>_<target>_<caption>_<suffix>" name.
   void registerEditName(GuiControl* edit, const char* caption, const char* suffix);
   /// Places the edit control in the value column.
   void layoutEdit();
};

class GuiInspectorDynamicField : public GuiInspectorField
{
 public:
   typedef GuiInspectorField Parent;

   /// The field's name; the entry itself is looked up on each use, so a field
   /// removed behind the row's back is never reached through a stale entry.
   StringTableEntry mDynFieldName;
   SimObjectPtr<GuiControl> mRenameCtrl;
   SimObjectPtr<GuiControl> mDeleteButton;

   GuiInspectorDynamicField();
   GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target, DynamicFieldEntry* entry);

   bool onAdd() override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;

   StringTableEntry displayName() override;
   void storeValue(const char* value) override;
   const char* readValue() override;

   DynamicFieldEntry* entry() const;
   void renameField(const char* newName);
   /// The delete button's command: clears the field and rebuilds the group.
   std::string deleteCommand();

   DECLARE_CONOBJECT(GuiInspectorDynamicField);
};

namespace GuiInspectorSupport
{
/// The profile object of that name, null when there is none.
GuiControlProfile* profileNamed(const char* name);
/// Sets the control's profile to the named one when it exists.
void useProfile(GuiControl* control, const char* name);
/// printf-style formatting into a string (script commands are short).
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
/// Text as a quoted script string literal, every special character escaped.
std::string quoted(const char* text);
} // namespace GuiInspectorSupport
