// GuiControl: fields, the awake/asleep life cycle, profiles, script bindings,
// localisation and rendering of the control and its children.
#include "gui/guiControl.h"

#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/langTable.h"
#include "core/stringTable.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "platformWin32/winWindow.h"
#include "sim/simListWalk.h"
#include "sim/simSet.h"

#include "dgl/dgl.h"
#include "dgl/gFont.h"

#include "gui/guiCanvas.h"

namespace
{
// Implements what all controls share: script fields, waking and sleeping through the tree, profile
// counts, script bindings, language tables and drawing. awaken wakes the children before the
// control's own onWake, and sleep likewise ends with its own onSleep; mAwake, mWaking and
// mSleeping tell addObject and nested calls where such a walk stands. Both callbacks can run
// script, so the walks use copied lists of weak pointers and check parent and state again as they
// go. Rendering runs the other way, parent before children, with the clip rectangle narrowed at
// each level.
const EnumTable::Enums horizSizingEnums[] = {
    {horizResizeRight, "right"},   {horizResizeWidth, "width"},       {horizResizeLeft, "left"},
    {horizResizeCenter, "center"}, {horizResizeRelative, "relative"},
};

const EnumTable::Enums vertSizingEnums[] = {
    {vertResizeBottom, "bottom"}, {vertResizeHeight, "height"},     {vertResizeTop, "top"},
    {vertResizeCenter, "center"}, {vertResizeRelative, "relative"},
};

GuiControlProfile* lookupProfile(const char* text)
{
   // An object of another class under that name fails the cast and counts as no profile.
   return text && text[0] ? dynamic_cast<GuiControlProfile*>(Sim::lookupObject(text)) : nullptr;
}

/// The profile a field text names, else the default profile (null when neither exists).
GuiControlProfile* profileFromFieldText(const char* text)
{
   GuiControlProfile* profile = lookupProfile(text);
   return profile ? profile : lookupProfile("GuiDefaultProfile");
}
} // namespace

const EnumTable gGuiHorizSizingTable(S32(sizeof(horizSizingEnums) / sizeof(horizSizingEnums[0])), horizSizingEnums);
const EnumTable gGuiVertSizingTable(S32(sizeof(vertSizingEnums) / sizeof(vertSizingEnums[0])), vertSizingEnums);

IMPLEMENT_CONOBJECT(GuiControl);

bool GuiControl::smDesignTime = false;
SimObjectPtr<SimObject> GuiControl::smEditorHandle;
GuiControl* GuiControl::smPrevResponder = nullptr;
S32 GuiControl::smCursorChanged = -1;
GuiCanvas* GuiControl::smCanvas = nullptr;

GuiControl::GuiControl()
    : Parent(LinkClassField | LinkSuperclassField), mScriptFile(CodeBlock::currentBlockName()), mProfile(nullptr),
      mTooltipProfile(nullptr), mTipHoverTime(1000), mVisible(true), mAlwaysUseMouseEvents(false), mActive(false),
      mAwake(false), mCanSave(true), mIsContainer(false), mLayer(0), mPosition(0, 0), mExtent(64, 64), mRotation(0.0f),
      mMinExtent(8, 2), mSizeMargin(0, 0), mLangTableName(StringTable_insert("")), mLangTable(nullptr),
      mBlendColor(255, 255, 255, 255), mFirstResponder(nullptr), mHorizSizing(horizResizeRight),
      mVertSizing(vertResizeBottom), mPositionAbsolute(false), mExtentsAbsolute(false),
      mConsoleVariable(StringTable_insert("")), mConsoleCommand(StringTable_insert("")),
      mAltConsoleCommand(StringTable_insert("")), mAcceleratorKey(StringTable_insert("")),
      mTooltip(StringTable_insert("")), mProfilesReferenced(false), mSleeping(false), mWaking(false)
{
   canSaveDynamicFields = false;
}

GuiControl::~GuiControl()
{
   // Profiles may already be gone at shut-down: they are released on sleep,
   // never here.
   if (smPrevResponder == this)
      smPrevResponder = nullptr;
}

void GuiControl::declareFields()
{
   // The object's own fields first: "class" and "superclass" link a control's
   // script namespaces, "internalName" names it among its siblings.
   Parent::declareFields();
   beginFieldGroup("Gui Editing");
   addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
   endFieldGroup("Gui Editing");

   beginFieldGroup("GuiControl");
   addAccessorField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl), &GuiControl::setProfileField,
                    &defaultProtectedGetFn);
   addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &gGuiHorizSizingTable);
   addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &gGuiVertSizingTable);
   addField("SizeMargin", TypePoint2I, Offset(mSizeMargin, GuiControl));
   addField("PositionAbsolute", TypeBool, Offset(mPositionAbsolute, GuiControl));
   addField("ExtentsAbsolute", TypeBool, Offset(mExtentsAbsolute, GuiControl));
   addField("BlendColor", TypeColorI, Offset(mBlendColor, GuiControl));
   addField("Position", TypePoint2I, Offset(mPosition, GuiControl));
   addField("Extent", TypePoint2I, Offset(mExtent, GuiControl));
   addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
   addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
   addField("Visible", TypeBool, Offset(mVisible, GuiControl));
   addField("AlwaysUseMouseEvents", TypeBool, Offset(mAlwaysUseMouseEvents, GuiControl));
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
   addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
   endFieldGroup("GuiControl");

   beginFieldGroup("ToolTip");
   addAccessorField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl),
                    &GuiControl::setTooltipProfileField, &defaultProtectedGetFn);
   addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
   endFieldGroup("ToolTip");

   beginFieldGroup("Localization");
   addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
   endFieldGroup("Localization");
}

// The profile fields go through setProfile, so that a control counts its
// profiles exactly while it is awake, however the profile was chosen.
bool GuiControl::setProfileField(void* object, const char* data)
{
   // A name that finds no profile falls back to GuiDefaultProfile, so a mistyped text does not
   // empty the slot while that profile exists.
   static_cast<GuiControl*>(object)->setProfile(profileFromFieldText(data));
   return false;
}

bool GuiControl::setTooltipProfileField(void* object, const char* data)
{
   static_cast<GuiControl*>(object)->setTooltipProfile(profileFromFieldText(data));
   return false;
}

void GuiControl::setRegisteredField(const char* fieldName, const char* value)
{
   setFieldText(StringTable_insert(fieldName), nullptr, value);
}

void GuiControl::callbackIfDefined(const char* method)
{
   if (isMethod(method))
      Con::executeMethodArgs(this, 1, method);
}

bool GuiControl::isCanvas() const
{
   // The walk up the class chain makes a class derived from GuiCanvas count as a canvas too.
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      if (platformStrcmp(rep->getClassName(), "GuiCanvas") == 0)
         return true;
   return false;
}

// Null when there is no group or the group is not a control, which is what ends the upward walks.
GuiControl* GuiControl::getParentControl() const { return dynamic_cast<GuiControl*>(group); }

std::vector<SimObjectPtr<GuiControl>> GuiControl::childControls() const
{
   // Callers run callbacks while walking this copy. Children added or removed meanwhile do not
   // disturb it, and a deleted child shows up as a null pointer.
   std::vector<SimObjectPtr<GuiControl>> children;
   children.reserve(size());
   for (SimObject* object : *this)
      if (GuiControl* control = dynamic_cast<GuiControl*>(object))
         children.emplace_back(control);
   return children;
}

bool GuiControl::canSaveChain() const
{
   // One mCanSave of false on the way up is enough: a savable button in a dialog that is not
   // savable is left out too.
   for (const GuiControl* control = this; control; control = control->getParentControl())
      if (!control->mCanSave)
         return false;
   return true;
}

//------------------------------------------------------------------------------
// Registration and the tree

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // The exact class name is compared, so a derived class keeps the value it already has.
   if (platformStrcmp(getClassName(), "GuiControl") == 0)
      mIsContainer = true;

   // The fields may have set less than the minimum: an extent of 4 by 10 with the default minimum
   // of 8 by 2 becomes 8 by 10.
   mExtent.x = getMax(mExtent.x, mMinExtent.x);
   mExtent.y = getMax(mExtent.y, mMinExtent.y);

   if (!group)
      returnToGuiGroup(this);

   callbackIfDefined("onAdd");
   return true;
}

void GuiControl::onRemove()
{
   // The script handler goes first, ahead of the steps that drop the responder and take the
   // registration down.
   callbackIfDefined("onRemove");
   clearFirstResponder();
   Parent::onRemove();
   if (GuiControl* parent = getParentControl())
      parent->onChildRemoved(this);
}

void GuiControl::returnToGuiGroup(GuiControl* control)
{
   if (!control || control->isRemoved())
      return;
   if (SimGroup* guiGroup = dynamic_cast<SimGroup*>(Sim::lookupObject("GuiGroup")))
      guiGroup->addObject(control);
}

void GuiControl::addObject(SimObject* object)
{
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   // A control that is already a child here is left alone, so adding it again neither moves it in
   // the list nor wakes it.
   if (!control || control->group == this || isRemoved() || control->isRemoved())
      return;
   // A control cannot hold itself or one of its own ancestors.
   if (control->controlIsChild(this))
      return;

   // The child's onWake, or its onSleep as it leaves its old parent, may
   // delete it, this control or an ancestor.
   SimObjectHold hold(this);
   if (SimGroup* oldGroup = control->group)
   {
      // Leaving the old parent comes before linking here, because an awake parent puts the child
      // to sleep on removal and that runs script. Each thing the script may have changed is tested
      // before going on.
      oldGroup->removeObject(control);
      if (control->isRemoved())
         return;
      if (isRemoved())
      {
         // Out of its old parent, with its new one gone.
         if (!control->group)
            returnToGuiGroup(control);
         return;
      }
      // The callbacks placed it somewhere: that stands.
      if (control->group)
         return;
   }

   Parent::addObject(control);
   if (control->group != this)
      return;

   SimObjectPtr<GuiControl> child(control);
   // Not while this control goes to sleep: that walk has passed over it.
   if ((mAwake && !mSleeping) || mWaking)
      control->awaken();
   // A child whose onWake failed (or deleted it) is gone.
   if (!child.isNull())
      onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   // The child goes to sleep while it is still linked, so its onSleep runs with its parent in
   // place.
   if (mAwake && control && control->group == this)
   {
      // Taken before the sleep call, this tells a deletion caused by the child's onSleep from one
      // that was already under way.
      const bool registered = !isRemoved();
      control->sleep();
      // Its onSleep deleted this control, whose removal unregistered the
      // child: it stays listed, so that this control's destruction frees it.
      if (registered && isRemoved() && control->isRemoved() && control->group == this)
         return;
   }
   Parent::removeObject(object);
}

namespace
{
// Whether a control is in the awake tree: the canvas is, and so is a control
// whose parent is awake (and not going to sleep), or waking and in it itself.
bool inAwakeTree(const GuiControl* control)
{
   // Climbs until an ancestor settles the question. A parent that is only waking passes it on to
   // its own parent, since mAwake is not set until that parent's onWake. For a button in a dialog
   // waking under an awake canvas, the walk goes from the button to the dialog and then finds the
   // canvas awake: true.
   for (;;)
   {
      if (control->isCanvas())
         return true;
      const GuiControl* parent = control->getParentControl();
      if (!parent || parent->isRemoved())
         return false;
      if (parent->mAwake && !parent->mSleeping)
         return true;
      if (!parent->mWaking)
         return false;
      control = parent;
   }
}
} // namespace

void GuiControl::awaken()
{
   if (mAwake)
      return;

   // A script onWake (this control's, run before the rest of a derived
   // onWake, or a child's) may delete this control or an ancestor, or take
   // it out of the awake tree (a child's onWake popping the dialog being
   // pushed): then it wakes no further. A tree woken on its own, outside
   // the awake tree, has none to leave.
   SimObjectHold hold(this);
   const bool underCanvas = inAwakeTree(this);
   auto left = [&]() { return underCanvas && !inAwakeTree(this); };
   // The former value is put back later, not false: script may call awaken on a control whose walk
   // is still running, and the inner call must not end the outer one's waking state.
   const bool wasWaking = mWaking;
   mWaking = true;
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      if (isRemoved() || left())
         break;
      // Since the list was copied, a sibling's callback may have deleted this child, moved it
      // elsewhere or woken it already.
      if (!child.isNull() && child->group == this && !child->mAwake)
         child->awaken();
   }
   mWaking = wasWaking;

   // A nested awaken may have finished the work already. Calling onWake again would return false,
   // and the failure branch below would then delete a control that is awake.
   if (mAwake || isRemoved())
      return;
   if (left())
   {
      // Asleep where it went, with its children: those that woke before it
      // left go back to sleep.
      for (SimObjectPtr<GuiControl>& child : childControls())
         if (!child.isNull() && child->group == this && child->mAwake && !mAwake && !isRemoved())
            child->sleep();
      return;
   }
   // A false return, from an override too, does not just leave the control asleep but deletes it.
   // That is why addObject looks at its weak pointer again after awaken.
   if (!onWake())
   {
      Con::printError("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      deleteFromSim();
   }
}

void GuiControl::sleep()
{
   // A delete from a sleep callback takes the control out of its parent,
   // which would put it to sleep again.
   if (!mAwake || mSleeping)
      return;
   // mAwake stays true until the end of onSleep, so this flag is what stops a nested sleep and
   // keeps addObject from waking a child added during the walk.
   mSleeping = true;

   for (SimObjectPtr<GuiControl>& child : childControls())
      if (!child.isNull() && child->group == this && child->mAwake)
         child->sleep();

   onSleep();
   mSleeping = false;
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;

   // Forgets the cached table, so the next getLangTable finds it by name again.
   mLangTable = nullptr;

   if (!mProfile)
   {
      // GuiButtonCtrl looks for GuiButtonProfile, GuiCanvas for GuiCanvasProfile.
      const char* className = getClassName();
      const char* ctrl = platformStrstr(className, "Ctrl");
      // The stem ends before the first "Ctrl" and is cut at 200 characters, which leaves room in
      // the buffer for "Profile" and the terminator. GuiCheckBoxCtrl has a stem of 11 characters
      // and looks for GuiCheckBoxProfile.
      const U32 stem = ctrl ? U32(ctrl - className) : platformStrlen(className);
      char profileName[256];
      platformSprintf(profileName, sizeof(profileName), "%.*sProfile", S32(getMin(stem, 200u)), className);
      mProfile = lookupProfile(profileName);
      if (!mProfile)
         mProfile = lookupProfile("GuiDefaultProfile");
   }

   // Set ahead of the script call below, so a child which that script adds is woken by addObject.
   mAwake = true;

   GuiControl* parent = getParentControl();
   if (parent && !parent->isCanvas())
      mLayer = parent->mLayer;

   if (!mFirstResponder)
      mFirstResponder = findFirstTabable();

   // The counts are taken once for each awake span. The flag also tells assignProfileSlot that a
   // profile exchanged from now on must carry its count along.
   if (!mProfilesReferenced)
   {
      if (mProfile)
         mProfile->incRefCount();
      if (mTooltipProfile)
         mTooltipProfile->incRefCount();
      mProfilesReferenced = true;
   }

   callbackIfDefined("onWake");
   return true;
}

void GuiControl::onSleep()
{
   if (!mAwake)
      return;

   // The profiles released are those in the slots now, not necessarily those onWake found. The
   // totals still match, because assignProfileSlot moved the count with each exchange.
   if (mProfilesReferenced)
   {
      if (mProfile)
         mProfile->decRefCount();
      if (mTooltipProfile)
         mTooltipProfile->decRefCount();
      mProfilesReferenced = false;
   }

   clearFirstResponder();
   mouseUnlock();
   callbackIfDefined("onSleep");
   // Cleared last, so the script handler still sees an awake control. When the call came through
   // sleep, mSleeping guards against a second round in the meantime.
   mAwake = false;
}

void GuiControl::preInspectApply()
{
   if (smDesignTime && !smEditorHandle.isNull())
   {
      char idText[16];
      platformSprintf(idText, sizeof(idText), "%d", S32(getId()));
      Con::executeMethodArgs(smEditorHandle, 2, "onControlInspectPreApply", idText);
   }
   // Resources are let go while the inspector writes fields; the control
   // stays marked awake.
   if (mAwake && !isCanvas())
   {
      onSleep();
      mAwake = true;
   }
}

void GuiControl::postInspectApply()
{
   if (mAwake && !isCanvas())
   {
      // onWake refuses a control marked awake, so the mark comes off first. Profiles set by the
      // inspector were stored without counting, as onSleep had cleared mProfilesReferenced; this
      // onWake counts them. The children are not woken again.
      mAwake = false;
      onWake();
   }
   if (smDesignTime && !smEditorHandle.isNull())
   {
      char idText[16];
      platformSprintf(idText, sizeof(idText), "%d", S32(getId()));
      Con::executeMethodArgs(smEditorHandle, 2, "onControlInspectPostApply", idText);
   }
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   if (canSaveChain())
      Parent::write(stream, tabStop, writeFlags);
}

//------------------------------------------------------------------------------
// State

void GuiControl::setVisible(bool value)
{
   mVisible = value;
   setUpdate();
   // This runs on showing as well as on hiding.
   for (SimObjectPtr<GuiControl>& child : childControls())
      if (!child.isNull())
         child->clearFirstResponder();
   // A parent that lays out its children learns of the change through the same call as for a new
   // size, and can close or open the gap.
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
}

void GuiControl::assignProfileSlot(GuiControlProfile*& slot, GuiControlProfile* profile)
{
   // Without this return, setting the same profile again would let its count dip for a moment.
   if (slot == profile)
      return;
   // Counts move only while they are held. Changing A to B on an awake control takes one from A
   // and gives one to B, which onSleep later returns; on a sleeping control just the pointer
   // changes, and the next onWake counts B.
   if (mProfilesReferenced && slot)
      slot->decRefCount();
   slot = profile;
   if (mProfilesReferenced && slot)
      slot->incRefCount();
}

void GuiControl::setProfile(GuiControlProfile* profile) { assignProfileSlot(mProfile, profile); }

void GuiControl::setTooltipProfile(GuiControlProfile* profile) { assignProfileSlot(mTooltipProfile, profile); }

void GuiControl::setActive(bool value)
{
   mActive = value;
   if (!mActive)
      clearFirstResponder();
   if (mVisible && mAwake)
      setUpdate();
}

void GuiControl::setRotation(F32 degrees) { mRotation = degrees; }

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   // Either pointer may be null when the caller wants just one of the sizes.
   if (rowHeight)
      *rowHeight = 30;
   if (columnWidth)
      *columnWidth = 30;
}

void GuiControl::childResized(GuiControl*) {}
void GuiControl::onPreRender() {}
void GuiControl::onChildRemoved(GuiControl*) {}
void GuiControl::onChildAdded(GuiControl*) {}
const char* GuiControl::getScriptValue() { return nullptr; }
void GuiControl::setScriptValue(const char*) {}

//------------------------------------------------------------------------------
// Script bindings

void GuiControl::setConsoleVariable(const char* variable)
{
   // A null name is stored as the empty string, which the variable accessors below take to mean
   // that nothing is bound.
   mConsoleVariable = StringTable_insert(variable ? variable : "");
}

void GuiControl::setConsoleCommand(const char* command)
{
   mConsoleCommand = StringTable_insert(command ? command : "");
}

void GuiControl::setAltConsoleCommand(const char* command)
{
   mAltConsoleCommand = StringTable_insert(command ? command : "");
}

void GuiControl::setVariable(const char* value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
   // Null tells an unbound control from one whose variable is empty. The integer and float
   // versions cannot make that difference and give 0 for both.
   if (!mConsoleVariable || !mConsoleVariable[0])
      return nullptr;
   return Con::getVariable(mConsoleVariable);
}

S32 GuiControl::getIntVariable()
{
   if (!mConsoleVariable || !mConsoleVariable[0])
      return 0;
   return Con::getIntVariable(mConsoleVariable);
}

F32 GuiControl::getFloatVariable()
{
   if (!mConsoleVariable || !mConsoleVariable[0])
      return 0.0f;
   return Con::getFloatVariable(mConsoleVariable);
}

const char* GuiControl::execConsoleCallback()
{
   if (!mConsoleCommand || !mConsoleCommand[0])
      return "";
   // The command text can find its control through this variable. It is global, so if the command
   // sets off another control's command, it holds that control's id afterwards.
   Con::setIntVariable("$ThisControl", S32(getId()));
   // The command may delete this control, so no member may be used after this call.
   return Con::evaluate(mConsoleCommand, false);
}

const char* GuiControl::execAltConsoleCallback()
{
   if (!mAltConsoleCommand || !mAltConsoleCommand[0])
      return "";
   Con::setIntVariable("$ThisControl", S32(getId()));
   return Con::evaluate(mAltConsoleCommand, false);
}

//------------------------------------------------------------------------------
// Localisation

LangTable* GuiControl::getLangTable()
{
   // The nearest control with a cached table or a table name decides, and the table is cached
   // there, not on the control that asked. A label without a name in a dialog that has one uses
   // the dialog's table. If the named table is not found the result is null, and the search does
   // not go on to the parents.
   for (GuiControl* control = this; control; control = control->getParentControl())
   {
      // The cache wins over the name, so a changed langTableMod has no effect on a cached table
      // until the next onWake clears it.
      if (control->mLangTable)
         return control->mLangTable;
      if (control->mLangTableName && control->mLangTableName[0])
      {
         control->mLangTable = LangTable::findModuleTable(control->mLangTableName);
         return control->mLangTable;
      }
   }
   return nullptr;
}

const UTF8* GuiControl::getLocalizedString(S32 id)
{
   LangTable* table = getLangTable();
   return table ? table->getString(id) : nullptr;
}

//------------------------------------------------------------------------------
// Rendering

void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI ctrlRect(offset, mExtent);
   if (mProfile)
   {
      // Fill, border and children are drawn in this order, so the later ones lie on top.
      if (mProfile->opaque)
         dgl::fillRect(ctrlRect, mProfile->fillColor);
      if (mProfile->border != 0)
         drawProfileBorder(ctrlRect, mProfile);
   }
   renderChildControls(offset, updateRect);
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
   const RectI update = rotatedBounds(updateRect, mRotation);
   auto shown = [&](GuiControl* child, RectI& childClip)
   {
      if (!child->mVisible)
         return false;
      // childClip starts as the child's whole area and is then cut to the part inside update. With
      // offset (100, 50), an unrotated 64 by 64 child at (10, 10) covers x from 110 to 174; if
      // update ends at 150, a width of 40 remains. With nothing left the child is skipped.
      childClip = rotatedBounds(RectI(offset + child->mPosition, child->mExtent), child->mRotation);
      return childClip.intersectWith(update);
   };
   // Drawing may run script (a scene view's render pass) that moves or
   // deletes children, or this control. addObject takes controls only.
   SimListWalk<GuiControl> walk(this, objectList);
   RectI childClip;
   // The filter leaves childClip set for the child it accepts, so the clip and the onRender call
   // below belong to the same child. Testing each child only when its turn comes also respects
   // what drawing an earlier one changed.
   while (GuiControl* child = walk.next([&](GuiControl* c) { return c->group == this && shown(c, childClip); }))
   {
      // Clip and culling are set again for each child, since the one drawn before may have changed
      // both.
      dgl::applyClipRect(childClip);
      glDisable(GL_CULL_FACE);
      child->onRender(offset + child->mPosition, childClip);
   }
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font || !text)
      return;
   const S32 textWidth = S32(font->measureText(text));
   const S32 fontHeight = S32(font->getHeight());
   Point2I start(0, 0);
   // Text wider than the extent starts at 0 whatever the justification, so its beginning stays
   // visible. For 50 pixels of text in 110, right gives 55, keeping a margin of 5, and centre
   // gives 30.
   if (textWidth <= extent.x)
   {
      if (mProfile->justify == GuiControlProfile::RightJustify)
         start.x = extent.x - textWidth - 5;
      else if (mProfile->justify == GuiControlProfile::CenterJustify)
         start.x = (extent.x - textWidth) / 2;
   }
   // A font too tall for the extent is centred as well and overhangs top and bottom: height 20 in
   // 14 starts at -3, while 14 in 20 starts at 3.
   if (fontHeight > extent.y)
      start.y = -((fontHeight - extent.y) / 2);
   else
      start.y = (extent.y - fontHeight) / 2;
   dgl::drawText(font, offset + start, text, mProfile->fontColors, 9, 0.0f);
}

void GuiControl::setUpdateRegion(Point2I pos, Point2I ext)
{
   // Before a canvas exists there is nothing to redraw, so controls can be set up and changed
   // without one.
   if (smCanvas)
      smCanvas->addUpdateRegion(localToGlobalCoord(pos), ext);
}

void GuiControl::setUpdate() { setUpdateRegion(Point2I(0, 0), mExtent); }

bool GuiControl::renderTooltip(Point2I cursorPos, const char* tipText)
{
   if (!mAwake)
      return false;
   if ((!mTooltip || !mTooltip[0]) && (!tipText || !tipText[0]))
      return false;
   // Text passed by the caller wins over the control's own tooltip.
   const char* text = tipText && tipText[0] ? tipText : mTooltip;
   if (!smCanvas)
      return false;

   // Going through setTooltipProfile takes a count that onSleep gives back. The choice sticks: a
   // later change of mProfile does not alter the tooltip profile.
   if (!mTooltipProfile)
      setTooltipProfile(mProfile);
   if (!mTooltipProfile)
      return false;

   GFont* font = mTooltipProfile->getFont();
   const S32 textWidth = font ? S32(font->measureText(text)) : 0;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   const WindowExtent window = Platform::windowExtent();
   const Point2I screen(window.width, window.height);

   // The tip hangs 22 pixels below the cursor, and moves left or above it near the window's edges.
   // In an 800 by 600 window, with text 100 wide, a font 16 high and the cursor at (750, 580), it
   // starts at (687, 555).
   Point2I start(cursorPos.x, cursorPos.y + 22);
   if (screen.x < cursorPos.x + textWidth + 13)
      start.x = screen.x - textWidth - 13;
   if (screen.y < fontHeight + cursorPos.y + 31)
      start.y = cursorPos.y - fontHeight - 9;

   // The extra 8 and 4 pixels make a margin of 4 at the sides and 2 above and below, matching the
   // text offset used further down.
   const RectI box(start, Point2I(textWidth + 8, fontHeight + 4));
   // Kept so that drawing after the tip is not confined to its small box.
   const RectI savedClip = dgl::currentClipRect();
   dgl::applyClipRect(box);
   dgl::fillRect(box, mTooltipProfile->fillColor);
   dgl::strokeRect(box, mTooltipProfile->borderColor);
   dgl::setModulationColor(mTooltipProfile->fontColor());
   if (font)
      dgl::drawText(font, start + Point2I(4, 2), text, mProfile ? mProfile->fontColors : nullptr, 9, 0.0f);
   dgl::applyClipRect(savedClip);
   return true;
}
