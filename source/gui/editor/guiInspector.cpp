// The object inspector: groups, rows, dynamic fields and their commands.
//
// Rows talk back to themselves through script commands on their edit
// controls. Those commands name objects by id only; wherever a field name or
// a value must appear in the text it goes in as an escaped string literal, so
// that a crafted field name or value can never run script on a click.
#include "gui/editor/guiInspector.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "console/scanner.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiIconButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

// Turns an object's field list and dynamic fields into rows of edit controls, and writes edits
// back to the object. Inspecting builds groups; a group's registration builds its stack and then
// its rows, and a row's registration builds its edit control and shows the current value. Edits
// return through script commands that call apply or renameField on the row by id, which set the
// field on the target. Raw lists of groups and rows are shared between owner and member, so
// members erase themselves as they are removed. Because script can run at many of these steps,
// code here rechecks its object pointers before going on.
IMPLEMENT_CONOBJECT(GuiInspector);
IMPLEMENT_CONOBJECT(GuiInspectorGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);
IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);

namespace GuiInspectorSupport
{
// An object of that name that is not a GuiControlProfile gives null too, through the dynamic_cast.
GuiControlProfile* profileNamed(const char* name) { return dynamic_cast<GuiControlProfile*>(Sim::lookupObject(name)); }

void useProfile(GuiControl* control, const char* name)
{
   // A missing profile leaves the control with the one it already has, so callers need not check
   // for it.
   if (GuiControlProfile* profile = profileNamed(name))
      control->setProfile(profile);
}

// The result is cut at 2047 characters, since vsnprintf stops at the buffer's end. A long quoted
// name passed in here counts towards that limit.
std::string format(const char* pattern, ...)
{
   char buffer[2048];
   va_list args;
   va_start(args, pattern);
   vsnprintf(buffer, sizeof(buffer), pattern, args);
   va_end(args);
   return buffer;
}

// Null is treated as empty text and gives a pair of quotes. The surrounding quotes are part of the
// result, so a pattern uses a bare %s: the text a"b becomes "a\"b".
std::string quoted(const char* text)
{
   const char* source = text ? text : "";
   // The buffer is sized from the source length for the escaped form, which can be longer than the
   // source; the resize below then drops what the expansion did not use, so no null characters end
   // up inside the literal.
   std::string escaped(expandedEscapeSize(U32(std::strlen(source))), '\0');
   expandEscapeSequences(escaped.data(), source);
   escaped.resize(std::strlen(escaped.c_str()));
   return "\"" + escaped + "\"";
}
} // namespace GuiInspectorSupport

using namespace GuiInspectorSupport;

namespace
{
// Old rows can be replaced from inside a command of one of their own controls
// (the delete button's): they are parked, and deleted once that command is over.
class DeleteParkedEvent : public SimEvent
{
 public:
   void process(SimObject* object) override { object->deleteFromSim(); }
};

// Moves the control into another group, which takes it out of its present parent, and leaves the
// deletion to an event. Until that event is processed the control is still registered and its id
// still resolves, so a running command that names it can finish.
void parkAndDelete(GuiControl* control)
{
   SimGroup* park = dynamic_cast<SimGroup*>(Sim::lookupObject("GuiGroup"));
   // The root group stands in when GuiGroup is missing or is not a SimGroup, so the control has
   // somewhere to go in either case.
   if (!park)
      park = Sim::getRootGroup();
   park->addObject(control);
   Sim::queueEvent(control, new DeleteParkedEvent);
}

} // namespace

//------------------------------------------------------------------------------
// GuiInspector

GuiInspector::GuiInspector() { mPadding = 1; }

GuiInspector::~GuiInspector() = default;

void GuiInspector::declareFields() { Parent::declareFields(); }

void GuiInspector::onRemove()
{
   // Emptied before the base class runs, so that a group removed from here on searches an empty
   // list in its own onRemove instead of changing one that is being taken down.
   mGroups.clear();
   Parent::onRemove();
}

void GuiInspector::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // Inside a scroll control the width follows the parent directly, and the base class resizing is
   // skipped. With a new parent width of 300 and a scroll bar thickness of 16 the inspector
   // becomes 300 - 16 - 4 = 280 wide.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll)
   {
      Parent::parentResized(oldParentExtent, newParentExtent);
      return;
   }
   setWidth(newParentExtent.x - scroll->mScrollBarThickness - 4);
}

void GuiInspector::clearGroups()
{
   // Dropped first, so script run by the removals below finds no inspected object.
   mTarget = nullptr;
   // Until the list is empty: a group's rows run script as they go, which may
   // delete other groups or inspect again, and the groups that adds go too.
   // A group leaves the list before it is deleted, so its own removal finds
   // nothing to take out, and a deleted group has taken itself out already.
   SimObjectPtr<GuiInspector> self(this);
   while (!self.isNull() && !mGroups.empty())
   {
      GuiInspectorGroup* group = mGroups.front();
      mGroups.erase(mGroups.begin());
      if (!group->isRemoved())
         group->deleteFromSim();
   }
}

// The first match wins. inspectObject uses this to make one group for a name that the field list
// opens several times.
GuiInspectorGroup* GuiInspector::findExistentGroup(const char* name) const
{
   for (GuiInspectorGroup* group : mGroups)
      if (!platformStricmp(group->getGroupName(), name))
         return group;
   return nullptr;
}

// Takes ownership: when registration fails the group is deleted here, and the caller must not
// touch its pointer again. Registration runs the group's onAdd, so its rows already exist when it
// is listed.
bool GuiInspector::adoptGroup(GuiInspectorGroup* group)
{
   if (!group->addToSim())
   {
      delete group;
      return false;
   }
   mGroups.push_back(group);
   addObject(group);
   return true;
}

void GuiInspector::inspectObject(SimObject* object)
{
   // Rebuilding or refreshing rows can take the keyboard focus, so the present holder is
   // remembered through a pointer that turns null if it is deleted, and gets the focus back only
   // while it is still awake.
   SimObjectPtr<GuiControl> focus = smCanvas ? smCanvas->getFirstResponder() : nullptr;
   auto restoreFocus = [&focus]()
   {
      if (!focus.isNull() && focus->isAwake())
         focus->setFirstResponder();
   };

   // The groups' script may delete this inspector.
   SimObjectHold hold(this);
   // Inspecting the same object again refreshes the rows in place. Null is kept out of this branch
   // because mTarget is also null once its object is gone; in that case the groups left over must
   // still be cleared below.
   if (object == mTarget.get() && object)
   {
      // A refresh may delete other groups: each still listed has its turn.
      simWalkList<GuiInspectorGroup>(
          this, mGroups,
          [this](GuiInspectorGroup* group)
          { return std::find(mGroups.begin(), mGroups.end(), group) != mGroups.end(); },
          [](GuiInspectorGroup* group) { group->inspectGroup(); });
      if (!isRemoved())
         restoreFocus();
      return;
   }

   clearGroups();
   // The hold above keeps this memory readable after a deletion, so isRemoved can be asked here.
   if (isRemoved())
      return;
   mTarget = object;
   if (!object)
      return;

   // General comes first and collects the fields that stand outside any named group; the named
   // groups follow in field list order, and the dynamic fields come last.
   GuiInspectorGroup* general = new GuiInspectorGroup(object, "General", this);
   const bool haveGeneral = adoptGroup(general);

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // Only group starts matter here. Each group later walks the field list itself to pick out
      // its own rows.
      if (field.type != AbstractClassRep::StartGroupFieldType || findExistentGroup(field.pGroupname))
         continue;
      adoptGroup(new GuiInspectorGroup(object, field.pGroupname, this));
   }
   adoptGroup(new GuiInspectorDynamicGroup(object, "Dynamic Fields", this));

   // A class whose fields all sit in named groups leaves General without rows. This is known only
   // after its registration has built them, so the group is made first and taken out again when
   // its stack is empty.
   if (haveGeneral && general->mStack && general->mStack->size() == 0)
   {
      mGroups.erase(std::find(mGroups.begin(), mGroups.end(), general));
      general->deleteFromSim();
      updateStack();
   }
   restoreFocus();
}

//------------------------------------------------------------------------------
// GuiInspectorGroup

GuiInspectorGroup::GuiInspectorGroup() : mStack(nullptr)
{
   mExtent.set(200, 20);
   mCanSave = false;
}

// Only records the data. No rows are made before onAdd, since they need the stack and a registered
// group. A null name becomes an empty caption.
GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* parent)
    : GuiInspectorGroup()
{
   mTarget = target;
   mParent = parent;
   // The caption is also the key by which inspectGroup matches field groups, so changing it
   // changes which fields the group shows.
   mCaption = StringTable_insert(groupName ? groupName : "");
}

void GuiInspectorGroup::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, Offset(mCaption, GuiRolloutCtrl));
}

// buildStack and inspectGroup are virtual, so the dynamic group's versions run from here. The
// stack must come first, because inspectGroup gives up without one.
bool GuiInspectorGroup::onAdd()
{
   useProfile(this, "GuiInspectorGroupProfile");
   if (!Parent::onAdd())
      return false;
   if (!buildStack())
      return false;
   inspectGroup();
   return true;
}

void GuiInspectorGroup::onRemove()
{
   // The inspector may have taken this group off its list already, or may be gone, so both the
   // pointer and the search result are checked.
   if (GuiInspector* inspector = mParent)
   {
      auto it = std::find(inspector->mGroups.begin(), inspector->mGroups.end(), this);
      if (it != inspector->mGroups.end())
         inspector->mGroups.erase(it);
   }
   Parent::onRemove();
   // Cleared after the base class has run, because a row removed meanwhile looks itself up in this
   // list.
   mChildren.clear();
   mStack = nullptr;
}

// On failure the stack is deleted and mStack stays null, which makes onAdd fail.
bool GuiInspectorGroup::buildStack()
{
   GuiStackControl* stack = new GuiStackControl;
   useProfile(stack, "GuiTransparentProfile");
   if (!stack->addToSim())
   {
      delete stack;
      return false;
   }
   addObject(stack);
   stack->mPadding = 0;
   mStack = stack;
   return true;
}

// Compares with the name a row displays, so an element of an array field is found by its name with
// the index attached, as in skin2.
GuiInspectorField* GuiInspectorGroup::findEditor(const char* name)
{
   for (GuiInspectorField* row : mChildren)
      if (!platformStricmp(row->displayName(), name))
         return row;
   return nullptr;
}

// Takes ownership like the inspector's adoptGroup: a row that does not register, for instance
// because its target is gone, is deleted here. Needs mStack to be set.
bool GuiInspectorGroup::adoptRow(GuiInspectorField* row)
{
   if (!row->addToSim())
   {
      delete row;
      return false;
   }
   mChildren.push_back(row);
   mStack->addObject(row);
   return true;
}

// Walks the target's field list and makes a row for each field that belongs to this group. A row
// that exists already is kept and merely shown the current value, so calling this again refreshes
// without rebuilding.
bool GuiInspectorGroup::inspectGroup()
{
   SimObject* target = mTarget;
   if (!target || !mStack)
      return false;
   mStack->setResizing(true);
   const bool general = !platformStricmp(mCaption, "General");
   bool created = false;
   // For a named group this means inside a section of that name; for General it means inside any
   // section. General therefore takes fields while it is false, and a named group while it is
   // true. With fields a, start Misc, b, end Misc, c, General gets a and c and Misc gets b.
   bool inGroup = false;
   for (const AbstractClassRep::Field& field : target->getFieldList())
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
      {
         if (general || !platformStricmp(field.pGroupname, mCaption))
            inGroup = true;
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType)
      {
         if (general || !platformStricmp(field.pGroupname, mCaption))
            inGroup = false;
         continue;
      }
      if (field.type == AbstractClassRep::DeprecatedFieldType)
         continue;
      if (!((inGroup && !general) || (!inGroup && general)))
         continue;

      // An array field gets a row per element: an elementCount of 3 on skin gives skin0, skin1 and
      // skin2. A single field keeps its plain name and a null index.
      const S32 count = field.elementCount > 1 ? field.elementCount : 1;
      for (S32 element = 0; element < count; element++)
      {
         char index[16];
         platformSprintf(index, sizeof(index), "%d", element);
         const char* arrayIndex = field.elementCount > 1 ? index : nullptr;
         std::string rowName = field.pFieldname;
         if (arrayIndex)
            rowName += arrayIndex;
         if (GuiInspectorField* existing = findEditor(rowName.c_str()))
         {
            existing->showValue(existing->readValue());
            continue;
         }
         // A type with no editor of its own gives null and falls back to the plain text row below.
         GuiInspectorField* row = makeEditorForType(field.type);
         if (row)
         {
            row->bindTarget(target);
            row->bindGroup(this);
            // Binding must precede adoptRow: registration builds the edit control from the caption
            // and reads the value through the field record. The index buffer is local to this
            // loop, so the row interns its own copy.
            row->bindFieldRecord(&field, arrayIndex);
         }
         else
         {
            row = new GuiInspectorField(this, target, &field);
            row->bindFieldRecord(&field, arrayIndex);
         }
         // adoptRow stands on the left of the || so that it still runs once created is true; the
         // other way round, only the first row would be added.
         created = adoptRow(row) || created;
      }
   }
   mStack->setResizing(false);
   mStack->updateStack();
   // The height is fitted again only when rows were added or there are none, so a plain refresh of
   // values does not start an animation.
   if (created || mChildren.empty())
   {
      refit();
      setUpdate();
   }
   return true;
}

// Heights are recalculated first, since the animation aims at the expanded height they give. A
// group without children shrinks to its header.
void GuiInspectorGroup::refit()
{
   calculateHeights();
   if (size() > 0)
      animateTo(mExpanded.extent.y);
   else
      animateTo(mHeader.extent.y);
}

//------------------------------------------------------------------------------
// GuiInspectorDynamicGroup

GuiInspectorDynamicGroup::GuiInspectorDynamicGroup() : mAddCtrl(nullptr) {}

GuiInspectorDynamicGroup::GuiInspectorDynamicGroup(SimObject* target, const char* groupName, GuiInspector* parent)
    : GuiInspectorGroup(target, groupName, parent), mAddCtrl(nullptr)
{
}

bool GuiInspectorDynamicGroup::onAdd() { return Parent::onAdd(); }

// Adds a fixed row with the add button to the base class stack. It stands in the stack but not in
// mChildren, so it is no field row and mAddCtrl is the way to tell it apart.
bool GuiInspectorDynamicGroup::buildStack()
{
   if (!Parent::buildStack())
      return false;
   GuiControl* row = new GuiControl;
   useProfile(row, "GuiTransparentProfile");
   row->setBounds(Point2I(0, 0), Point2I(mExtent.x, 28));
   if (!row->addToSim())
   {
      delete row;
      return false;
   }

   GuiIconButtonCtrl* button = new GuiIconButtonCtrl;
   button->setBitmap("tools/gui/images/iconAdd");
   useProfile(button, "EditorButton");
   button->setConsoleCommand(format("%d.addDynamicField();", S32(getId())).c_str());
   button->mHorizSizing = horizResizeLeft;
   button->mVertSizing = vertResizeCenter;
   // Set against the right edge: in a group 200 wide the button covers 180 to 196, and the sizing
   // flags above keep it on that side when the row is resized.
   button->setBounds(Point2I(mExtent.x - 20, 2), Point2I(16, 16));
   // The button is optional. If it does not register it is deleted, and the group still gets its
   // row.
   if (!button->addToSimNamed("zAddButton"))
      delete button;
   else
      row->addObject(button);

   mStack->addObject(row);
   mAddCtrl = row;
   return true;
}

// The entry returned belongs to the target's dictionary. Writing a field can remove it, so look it
// up again after a write instead of keeping the pointer.
DynamicFieldEntry* GuiInspectorDynamicGroup::findDynamicEntry(const char* name)
{
   SimObject* target = mTarget;
   if (!target || !target->getFieldDictionary() || !name)
      return nullptr;
   for (DynamicFieldIterator walk(target->getFieldDictionary()); walk.current(); ++walk)
      if (!platformStricmp(walk->slotName, name))
         return walk.current();
   return nullptr;
}

// Rebuilds instead of refreshing: old rows are parked, then a new row is made per entry in name
// order. It can be called from a row's own delete button, which is why children go through
// parkAndDelete and are not deleted here. Returns false when script has removed the group, its
// stack or its target meanwhile.
bool GuiInspectorDynamicGroup::inspectGroup()
{
   SimObject* target = mTarget;
   if (!target || !mStack)
      return false;

   // The add-button row is kept; every other row is let go, those that the
   // rows' sleep scripts add meanwhile (a rebuild from inside this one) too.
   // A parked row may outlive this group: it forgets the group as it leaves.
   SimObjectHold hold(this);
   SimObjectPtr<GuiStackControl> stack(mStack);
   SimObjectPtr<GuiControl> addRow = mAddCtrl;
   {
      SimSetGrowingWalk<GuiControl> rows(this, *mStack);
      auto isRow = [&](GuiControl* child) { return !stack.isNull() && child != addRow.get(); };
      while (GuiControl* child = rows.next(isRow))
      {
         if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(child))
         {
            auto listed = std::find(mChildren.begin(), mChildren.end(), row);
            if (listed != mChildren.end())
               mChildren.erase(listed);
            row->mParent = nullptr;
         }
         parkAndDelete(child);
      }
   }
   if (isRemoved())
      return false;
   // Rows that script took out of the stack are let go as well.
   for (GuiInspectorField* row : mChildren)
      row->mParent = nullptr;
   mChildren.clear();
   if (stack.isNull() || !mTarget)
      return false;

   std::vector<DynamicFieldEntry*> entries;
   if (target->getFieldDictionary())
      for (DynamicFieldIterator walk(target->getFieldDictionary()); walk.current(); ++walk)
         entries.push_back(walk.current());
   // Sorts a list of pointers, so the rows come in name order without regard to case while the
   // dictionary keeps its own order.
   std::sort(entries.begin(), entries.end(),
             [](const DynamicFieldEntry* a, const DynamicFieldEntry* b)
             { return platformStricmp(a->slotName, b->slotName) < 0; });
   for (DynamicFieldEntry* entry : entries)
      adoptRow(new GuiInspectorDynamicField(this, target, entry));

   if (!addRow.isNull())
   {
      // Script run during the rebuild may have moved the add row elsewhere, so it is put back. The
      // new rows were appended after it, and reOrder moves it to the end, below them.
      if (addRow->getGroup() != mStack)
         mStack->addObject(addRow);
      mStack->reOrder(addRow);
      mStack->updateStack();
   }
   setUpdate();
   return true;
}

// Tries dynamicField, then dynamicField001 up to dynamicField099, and takes the first free name.
void GuiInspectorDynamicGroup::addDynamicField()
{
   SimObject* target = mTarget;
   if (!target || !mStack)
   {
      Con::printWarning("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   char name[32] = "dynamicField";
   S32 tried = 1;
   while (findDynamicEntry(name) && tried < 100)
   {
      platformSprintf(name, sizeof(name), "dynamicField%03d", tried);
      tried++;
   }
   // With every name taken, the user's values stay as they are.
   if (findDynamicEntry(name))
   {
      Con::printWarning("GuiInspectorDynamicGroup::addDynamicField - every dynamicField name is taken.");
      return;
   }
   // The starting value must not be empty: setting a dynamic field to empty text removes it, which
   // the delete button and renameField rely on.
   target->setFieldText(StringTable_insert(name), nullptr, "defaultValue");
   inspectGroup();
   refit();
}

//------------------------------------------------------------------------------
// GuiInspectorField

GuiInspectorField::GuiInspectorField()
    : mCaption(StringTable_insert("")), mParent(nullptr), mField(nullptr), mFieldArrayIndex(nullptr), mEdit(nullptr)
{
   mPosition.set(0, 0);
   mExtent.set(100, 18);
   mCanSave = false;
}

GuiInspectorField::GuiInspectorField(GuiInspectorGroup* parent, SimObject* target, const AbstractClassRep::Field* field)
    : GuiInspectorField()
{
   mParent = parent;
   mTarget = target;
   bindFieldRecord(field, nullptr);
}

void GuiInspectorField::declareFields() { Parent::declareFields(); }

// Both strings are interned, so the row does not depend on the caller's buffers. Field skin with
// index 2 gives the caption skin2, the same text inspectGroup builds to find the row again. A null
// field leaves the caption empty.
void GuiInspectorField::bindFieldRecord(const AbstractClassRep::Field* field, const char* arrayIndex)
{
   mField = field;
   mFieldArrayIndex = arrayIndex ? StringTable_insert(arrayIndex) : nullptr;
   std::string caption = field ? field->pFieldname : "";
   if (field && arrayIndex)
      caption += arrayIndex;
   mCaption = StringTable_insert(caption.c_str());
}

StringTableEntry GuiInspectorField::displayName()
{
   if (!mField)
      return StringTable_insert("");
   return mCaption;
}

// The text may live in a buffer that a later read or write reuses; copy it if it has to outlast
// the next call on the target.
const char* GuiInspectorField::readValue()
{
   SimObject* target = mTarget;
   if (!target || !mField)
      return "";
   return target->getFieldText(mField->pFieldname, mFieldArrayIndex);
}

// Does nothing for an edit control that is not a text edit, or before there is one. A row type
// with another kind of control has to override this.
void GuiInspectorField::showValue(const char* value)
{
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      edit->setText(value);
}

// Writes between the target's preInspectApply and postInspectApply, so it can react before and
// after the change. Either that callback or the write may delete the target, hence the checks on
// keep between the steps.
void GuiInspectorField::storeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mField)
      return;
   // The value may live in a buffer the writes below reuse.
   std::string text = value ? value : "";
   SimObjectPtr<SimObject> keep = target;
   target->preInspectApply();
   if (keep.isNull())
      return;
   target->setFieldText(mField->pFieldname, mFieldArrayIndex, text.c_str());
   showValue(text.c_str());
   if (!keep.isNull())
      target->postInspectApply();
}

// The target id and caption keep names apart, as in IE_GuiTextEditCtrl_1234_skin2_Field. No result
// is returned: callers check isProperlyAdded and delete the control themselves when it is false.
void GuiInspectorField::registerEditName(GuiControl* edit, const char* caption, const char* suffix)
{
   SimObject* target = mTarget;
   char name[512];
   platformSprintf(name, sizeof(name), "IE_%s_%d_%s_%s", edit->getClassName(), target ? S32(target->getId()) : 0,
                   caption, suffix);
   edit->addToSimNamed(name);
}

// Runs from onAdd, after the base class, because the command needs the row's id. A null result
// makes onAdd fail, and adoptRow then deletes the row.
GuiControl* GuiInspectorField::buildEditor()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl;
   useProfile(edit, "GuiInspectorTextEditProfile");
   registerEditName(edit, mCaption, "Field");
   if (!edit->isProperlyAdded())
   {
      delete edit;
      return nullptr;
   }
   // With row 1501 and edit 1502 this reads 1501.apply(1502.getText()); so the value is fetched
   // when the command runs and is never part of the script text.
   const std::string command = format("%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->setRegisteredField("AltCommand", command.c_str());
   edit->setRegisteredField("Validate", command.c_str());
   return edit;
}

// In a row of 100 by 18 the caption takes 50, and the edit starts at 51 and is 45 wide and 17
// high, which leaves 4 free on the right.
void GuiInspectorField::layoutEdit()
{
   if (!mEdit)
      return;
   const S32 caption = captionWidth();
   mEdit->setBounds(Point2I(caption + 1, 1), Point2I(mExtent.x - caption - 5, mExtent.y - 1));
}

// Order matters: the edit needs this row's id, its layout needs the edit, and showValue needs both
// the edit and the bound field. These calls are virtual, so a derived row's editor and value are
// used.
bool GuiInspectorField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTarget.isNull())
      return false;
   mEdit = buildEditor();
   if (!mEdit)
      return false;
   addObject(mEdit);
   layoutEdit();
   useProfile(this, "GuiInspectorFieldProfile");
   showValue(readValue());
   return true;
}

void GuiInspectorField::onRemove()
{
   // mParent is a raw pointer, so a row that can outlive its group must have it set to null
   // beforehand, as the dynamic group does for the rows it parks.
   if (mParent)
   {
      auto it = std::find(mParent->mChildren.begin(), mParent->mChildren.end(), this);
      if (it != mParent->mChildren.end())
         mParent->mChildren.erase(it);
   }
   Parent::onRemove();
   mEdit = nullptr;
}

void GuiInspectorField::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::setBounds(newPosition, newExtent);
   // The edit is laid out only while it is a child of this row; during onAdd it exists for a
   // moment before it is added.
   if (mEdit && mEdit->getParentControl() == this)
      layoutEdit();
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (mCaption && mCaption[0] && font)
   {
      RectI column(offset, Point2I(captionWidth(), mExtent.y));
      const RectI saved = dgl::currentClipRect();
      RectI clip = column;
      if (clip.intersectWith(saved))
      {
         const ColorI oldColor = dgl::getModulationColorI();
         dgl::setModulationColor(mProfile->fontColors[0]);
         dgl::applyClipRect(clip);
         const S32 width = S32(font->measureText(mCaption));
         // Right-aligned with a gap of 6: in a column 50 wide at offset 0, a caption 30 wide
         // starts at 14. One wider than 44 starts left of the column and loses its beginning to
         // the clip, so its end stays readable.
         const S32 x = column.point.x + column.extent.x - 6 - width;
         const S32 spare = mExtent.y - S32(font->getHeight());
         // Halves the spare height rounding down, also when the font is taller than the row: a
         // spare of -3 gives -2, where plain integer division would give -1.
         const S32 y = offset.y + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
         dgl::drawText(font, Point2I(x, y), mCaption, mProfile->fontColors);
         // Clip and colour are put back before the base class draws, or the edit control would be
         // clipped to the caption column.
         dgl::applyClipRect(saved);
         dgl::setModulationColor(oldColor);
      }
   }
   Parent::onRender(offset, updateRect);
}

//------------------------------------------------------------------------------
// GuiInspectorDynamicField

GuiInspectorDynamicField::GuiInspectorDynamicField() : mDynFieldName(nullptr) { mExtent.set(100, 20); }

// mField stays null for these rows, so displayName, readValue and storeValue are overridden to
// work from mDynFieldName instead.
GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target,
                                                   DynamicFieldEntry* entry)
    : GuiInspectorDynamicField()
{
   mParent = parent;
   mTarget = target;
   mDynFieldName = entry ? entry->slotName : nullptr;
   mCaption = mDynFieldName ? mDynFieldName : StringTable_insert("");
}

DynamicFieldEntry* GuiInspectorDynamicField::entry() const
{
   SimObject* target = mTarget;
   if (!target || !mDynFieldName || !target->getFieldDictionary())
      return nullptr;
   return target->getFieldDictionary()->findDynamicField(mDynFieldName);
}

StringTableEntry GuiInspectorDynamicField::displayName()
{
   return mDynFieldName ? mDynFieldName : StringTable_insert("");
}

const char* GuiInspectorDynamicField::readValue()
{
   DynamicFieldEntry* found = entry();
   return found && found->value ? found->value : "";
}

// The stored text is taken from the edit control, with its escapes collapsed, and holds at most
// 1023 characters. The argument is only what the control shows afterwards; it is copied first
// because the write may reuse its buffer.
void GuiInspectorDynamicField::storeValue(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mDynFieldName || !mEdit)
      return;
   std::string shown = value ? value : "";
   char text[1024];
   platformStrncpy(text, mEdit->getScriptValue(), sizeof(text) - 1);
   text[sizeof(text) - 1] = 0;
   collapseEscapeSequences(text);
   target->setFieldText(mDynFieldName, nullptr, text);
   showValue(shown.c_str());
}

// The base class builds the value edit; this adds a rename edit over the caption column and a
// delete button at the right. Either of the two may fail to register, and the row then works
// without it.
bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const S32 caption = captionWidth();

   GuiTextEditCtrl* rename = new GuiTextEditCtrl;
   useProfile(rename, "GuiInspectorTextEditRightProfile");
   registerEditName(rename, mDynFieldName ? mDynFieldName : "", "Rename");
   if (rename->isProperlyAdded())
   {
      // The script tests for an empty name first, so clearing the box does not call renameField
      // with nothing.
      const std::string command = format("if( %d.getText() !$= \"\" ) %d.renameField(%d.getText());",
                                         S32(rename->getId()), S32(getId()), S32(rename->getId()));
      rename->setRegisteredField("AltCommand", command.c_str());
      rename->setRegisteredField("Validate", command.c_str());
      rename->setText(mDynFieldName ? mDynFieldName : "");
      addObject(rename);
      rename->setBounds(Point2I(0, 0), Point2I(caption, mExtent.y));
      mRenameCtrl = rename;
   }
   else
      delete rename;
   // Makes room for the delete button: in a row 100 wide the edit shrinks from 45 to 25 and ends
   // at 76, and the button starts at 80.
   if (mEdit)
      mEdit->setWidth(mEdit->getWidth() - 20);

   GuiIconButtonCtrl* remove = new GuiIconButtonCtrl;
   remove->setBitmap("^tools/gui/images/iconDelete");
   remove->setText("X");
   remove->setConsoleCommand(deleteCommand().c_str());
   remove->mHorizSizing = horizResizeLeft;
   remove->mVertSizing = vertResizeCenter;
   if (remove->addToSim())
   {
      addObject(remove);
      remove->setBounds(Point2I(mExtent.x - 20, 2), Point2I(16, mExtent.y - 4));
      mDeleteButton = remove;
   }
   else
      delete remove;

   if (mEdit)
      reOrder(mEdit);
   return true;
}

void GuiInspectorDynamicField::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::setBounds(newPosition, newExtent);
   if (!mRenameCtrl.isNull())
      mRenameCtrl->setBounds(Point2I(0, 0), Point2I(captionWidth(), mExtent.y));
   // The base call has just laid the edit out at full width, so taking 20 off does not add up over
   // repeated resizes. The condition must match the one in the base class, or the edit would
   // shrink each time.
   if (mEdit && mEdit->getParentControl() == this)
      mEdit->setWidth(mEdit->getWidth() - 20);
}

// For a field named foo it reads like 1400.setFieldValue("foo", "");1390.inspectGroup(); where the
// first id is the target and the second the group. The name is fixed in the text, so the command
// must be made again after a rename.
std::string GuiInspectorDynamicField::deleteCommand()
{
   // The name goes in as a quoted literal, never as script.
   SimObject* target = mTarget;
   return format("%d.setFieldValue(%s, \"\");%d.inspectGroup();", target ? S32(target->getId()) : 0,
                 quoted(mDynFieldName).c_str(), mParent ? S32(mParent->getId()) : 0);
}

// There is no rename in place: the value is written under the new name, the new entry is looked
// up, and only then is the old field cleared. If the new entry cannot be found, the old field
// keeps its value.
void GuiInspectorDynamicField::renameField(const char* newName)
{
   SimObject* target = mTarget;
   if (!target || !entry() || !mParent || !mEdit)
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   if (!newName || !newName[0])
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   // Names match without regard to case, so a change of case alone would write the same field and
   // then clear it.
   if (!platformStricmp(newName, mDynFieldName))
      return;
   GuiInspectorDynamicGroup* group = dynamic_cast<GuiInspectorDynamicGroup*>(mParent);
   if (!group)
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   // Copied, since readValue points into the old entry, which the writes below may change or
   // remove.
   std::string value = readValue();
   target->setFieldText(StringTable_insert(newName), nullptr, value.c_str());
   DynamicFieldEntry* found = group->findDynamicEntry(newName);
   if (!found)
   {
      Con::printWarning("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   target->setFieldText(mDynFieldName, nullptr, "");
   // From here on storeValue and readValue use the new field, with the name as the dictionary
   // holds it.
   mDynFieldName = found->slotName;
   mCaption = mDynFieldName;
   // The row's own apply stores into the renamed field: no field name is
   // pasted into script text.
   const std::string command = format("%d.apply(%d.getText());", S32(getId()), S32(mEdit->getId()));
   mEdit->setRegisteredField("AltCommand", command.c_str());
   mEdit->setRegisteredField("Validate", command.c_str());
   if (!mDeleteButton.isNull())
      mDeleteButton->setConsoleCommand(deleteCommand().c_str());
}

//------------------------------------------------------------------------------
// Console methods

ConsoleMethod(GuiInspector, inspect, void, 3, 3, "(object) Shows the fields of an object.")
{
   SimObject* target = Sim::lookupObject(argv[2]);
   if (!target)
   {
      // Warns only for something that looks like an id. Empty text, 0 or an unknown name converts
      // to 0 and clears the inspector quietly.
      if (platformAtoi(argv[2]) > 0)
         Con::printWarning("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->clearGroups();
      return;
   }
   object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2, "() The id of the inspected object, or \"\".")
{
   SimObject* target = object->getInspectObject();
   return target ? target->getIdText() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "(name) Renames the inspected object.")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(argv[2]);
}

ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "(text) Writes the text into the field.")
{
   // Copied because storing can run more script, which may reuse the storage behind argv.
   std::string text = argv[2];
   object->storeValue(text.c_str());
}

ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2, "() Rebuilds the dynamic field rows.")
{
   return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "() Adds a new dynamic field.")
{
   object->addDynamicField();
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "(newName) Renames the field.")
{
   // A copy for the same reason as in apply: renameField goes on using the name after its first
   // write.
   std::string name = argv[2];
   object->renameField(name.c_str());
}
