// Controls and the canvas: waking and sleeping, dialog layers, moves between
// parents, commands and the controls' own callbacks. The canvas is a real
// one, made on first use and kept for the rows after. A control's callbacks
// are found through its name, so each row names its controls on its own.
if (!isObject(GuiDefaultProfile))
   new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true; };
if (!isObject(CbFocusProfile))
   new GuiControlProfile(CbFocusProfile : GuiDefaultProfile) { tab = true; canKeyFocus = true; };

function cbCanvas()
{
   if (!isObject(Canvas))
      createCanvas("callbackDeletion");
   // Each row starts from an empty canvas.
   while (Canvas.getCount() > 0)
      Canvas.getObject(0).delete();
}

//------------------------------------------------------------------------------
// Sleeping: popped, replaced, moved, its parent removed.

function CbPopSelf::onSleep(%this) { %this.delete(); }
cbRow("gui", "a dialog deleting itself in onSleep as it is popped",
   "cbCanvas(); new GuiControl(CbPopSelf); Canvas.pushDialog(CbPopSelf); Canvas.popDialog(CbPopSelf);",
   "!isObject(CbPopSelf) && Canvas.getCount() == 0");

function CbLayerSelf::onSleep(%this) { %this.delete(); }
cbRow("gui", "a dialog deleting itself in onSleep as its layer is popped",
   "cbCanvas(); new GuiControl(CbLayerSelf); Canvas.pushDialog(CbLayerSelf, 3); Canvas.popLayer(3);",
   "!isObject(CbLayerSelf) && Canvas.getCount() == 0");

function CbOldContent::onSleep(%this) { %this.delete(); }
cbRow("gui", "the content deleting itself in onSleep as setContent replaces it",
   "cbCanvas(); new GuiControl(CbOldContent); new GuiControl(CbNewContent);"
   @ "Canvas.setContent(CbOldContent); Canvas.setContent(CbNewContent); $cb::doomed = \"CbNewContent\";",
   "!isObject(CbOldContent) && Canvas.getContent() == CbNewContent.getId() && CbNewContent.isAwake()");

function CbMover::onSleep(%this) { %this.delete(); }
cbRow("gui", "a control deleting itself in onSleep as it moves to another parent",
   "cbCanvas(); new GuiControl(CbMoverFrom) { new GuiControl(CbMover); }; new GuiControl(CbMoverTo);"
   @ "Canvas.setContent(CbMoverFrom); CbMoverTo.addGuiControl(CbMover); $cb::doomed = \"CbMoverFrom CbMoverTo\";",
   "!isObject(CbMover) && CbMoverFrom.getCount() == 0 && CbMoverTo.getCount() == 0");

function CbPoppedChild::onSleep(%this) { %this.delete(); }
cbRow("gui", "a control deleting itself in onSleep as its parent is popped",
   "cbCanvas(); new GuiControl(CbPoppedParent) { new GuiControl(CbPoppedChild); };"
   @ "Canvas.pushDialog(CbPoppedParent); Canvas.popDialog(CbPoppedParent); $cb::doomed = \"CbPoppedParent\";",
   "!isObject(CbPoppedChild) && CbPoppedParent.getCount() == 0 && CbPoppedParent.getGroup() == GuiGroup.getId()");

function CbDoomedChild::onSleep(%this) { %this.delete(); }
cbRow("gui", "a control deleting itself in onSleep as its parent is deleted",
   "cbCanvas(); new GuiControl(CbDoomedParent) { new GuiControl(CbDoomedChild); };"
   @ "Canvas.setContent(CbDoomedParent); CbDoomedParent.delete();",
   "!isObject(CbDoomedChild) && !isObject(CbDoomedParent) && Canvas.getCount() == 0");

function CbParentKiller::onSleep(%this) { %this.getGroup().delete(); }
cbRow("gui", "a control deleting its parent in onSleep as the parent is popped",
   "cbCanvas(); new GuiControl(CbKilledParent) { new GuiControl(CbParentKiller); };"
   @ "Canvas.pushDialog(CbKilledParent); Canvas.popDialog(CbKilledParent);",
   "!isObject(CbParentKiller) && !isObject(CbKilledParent) && Canvas.getCount() == 0");

function CbContentKiller::onSleep(%this) { CbKilledContent.delete(); }
cbRow("gui", "the content deleting the new content in onSleep as setContent replaces it",
   "cbCanvas(); new GuiControl(CbContentKiller); new GuiControl(CbKilledContent);"
   @ "Canvas.setContent(CbContentKiller); Canvas.setContent(CbKilledContent); $cb::doomed = \"CbContentKiller\";",
   "!isObject(CbKilledContent) && Canvas.getCount() == 0 && CbContentKiller.getGroup() == GuiGroup.getId()"
   @ " && !CbContentKiller.isAwake()");

// setContent clears layer 0 until none of it is left: a layer-0 dialog that
// the old content pushes as it sleeps goes too.
function CbPushingContent::onSleep(%this) { Canvas.pushDialog(CbPushedLate, 0); }
cbRow("gui", "the content pushing a layer-0 dialog in onSleep as setContent replaces it",
   "cbCanvas(); new GuiControl(CbPushingContent); new GuiControl(CbPushedLate); new GuiControl(CbPushContent);"
   @ "Canvas.setContent(CbPushingContent); Canvas.setContent(CbPushContent);"
   @ "$cb::doomed = \"CbPushingContent CbPushedLate CbPushContent\";",
   "Canvas.getCount() == 1 && Canvas.getContent() == CbPushContent.getId() && CbPushContent.isAwake()"
   @ " && CbPushedLate.getGroup() == GuiGroup.getId() && !CbPushedLate.isAwake()");

function CbTargetKiller::onSleep(%this) { CbKilledTarget.delete(); }
cbRow("gui", "a control deleting its new parent in onSleep as it moves there",
   "cbCanvas(); new GuiControl(CbTargetFrom) { new GuiControl(CbTargetKiller); }; new GuiControl(CbKilledTarget);"
   @ "Canvas.setContent(CbTargetFrom); CbKilledTarget.addGuiControl(CbTargetKiller);"
   @ "$cb::doomed = \"CbTargetFrom CbTargetKiller\";",
   "!isObject(CbKilledTarget) && CbTargetFrom.getCount() == 0 && CbTargetKiller.getGroup() == GuiGroup.getId()");

//------------------------------------------------------------------------------
// Waking: pushed, set as content, joining an awake parent.

// What runs for a dialog after it is deleted sets $cb::late.
function CbPushSelf::onWake(%this) { %this.delete(); }
function CbPushSelf::onDialogPush(%this) { $cb::late = "onDialogPush"; }
cbRow("gui", "a dialog deleting itself in onWake as it is pushed",
   "cbCanvas(); $cb::late = \"\"; new GuiControl(CbPushSelf); Canvas.pushDialog(CbPushSelf);",
   "!isObject(CbPushSelf) && Canvas.getCount() == 0 && $cb::late $= \"\"");

function CbContentSelf::onWake(%this) { %this.delete(); }
cbRow("gui", "a content deleting itself in onWake as it is set",
   "cbCanvas(); new GuiControl(CbContentSelf); Canvas.setContent(CbContentSelf);",
   "!isObject(CbContentSelf) && Canvas.getCount() == 0");

function CbWakeParentKiller::onWake(%this) { %this.getGroup().delete(); }
cbRow("gui", "a control deleting its parent in onWake as the parent is pushed",
   "cbCanvas(); new GuiControl(CbWokenParent) { new GuiControl(CbWakeParentKiller); };"
   @ "Canvas.pushDialog(CbWokenParent);",
   "!isObject(CbWakeParentKiller) && !isObject(CbWokenParent) && Canvas.getCount() == 0");

// A child popping the dialog that is being pushed: the dialog wakes no
// further, and what woke before it left goes back to sleep. Pushed again, all
// of it wakes.
function CbPopsParent::onWake(%this) { if (!$cb::popped) { $cb::popped = 1; Canvas.popDialog(CbPoppedAsWoken); } }
cbRow("gui", "a control popping its parent in onWake as the parent is pushed",
   "cbCanvas(); $cb::popped = 0; new GuiControl(CbPoppedAsWoken) { new GuiControl(CbPopsParent);"
   @ " new GuiControl(CbWokenAfter); }; Canvas.pushDialog(CbPoppedAsWoken);"
   @ "$cb::mid = CbPoppedAsWoken.isAwake() SPC CbPopsParent.isAwake() SPC CbWokenAfter.isAwake()"
   @ " SPC (CbPoppedAsWoken.getGroup() == GuiGroup.getId()) SPC Canvas.getCount();"
   @ "Canvas.pushDialog(CbPoppedAsWoken); $cb::doomed = \"CbPoppedAsWoken\";",
   "$cb::mid $= \"0 0 0 1 0\" && CbPoppedAsWoken.isAwake() && CbPopsParent.isAwake() && CbWokenAfter.isAwake()"
   @ " && Canvas.getCount() == 1");

function CbJoinKiller::onWake(%this) { CbJoined.delete(); }
cbRow("gui", "a control deleting its new parent in onWake as it joins it",
   "cbCanvas(); new GuiControl(CbJoined); Canvas.setContent(CbJoined); new GuiControl(CbJoinKiller);"
   @ "CbJoined.addGuiControl(CbJoinKiller);",
   "!isObject(CbJoined) && !isObject(CbJoinKiller) && Canvas.getCount() == 0");

//------------------------------------------------------------------------------
// Dialog callbacks and focus as a dialog is pushed or popped.

function CbDialogPushSelf::onDialogPush(%this) { %this.delete(); }
function CbDialogPushSelf::onPostDialogPush(%this) { $cb::late = "onPostDialogPush"; }
cbRow("gui", "a dialog deleting itself in onDialogPush",
   "cbCanvas(); $cb::late = \"\"; new GuiControl(CbDialogPushSelf); Canvas.pushDialog(CbDialogPushSelf);",
   "!isObject(CbDialogPushSelf) && Canvas.getCount() == 0 && $cb::late $= \"\"");

function CbPostPushSelf::onPostDialogPush(%this) { %this.delete(); }
cbRow("gui", "a dialog deleting itself in onPostDialogPush",
   "cbCanvas(); new GuiControl(CbPostPushSelf); Canvas.pushDialog(CbPostPushSelf);",
   "!isObject(CbPostPushSelf) && Canvas.getCount() == 0");

function CbDialogPopSelf::onDialogPop(%this) { %this.delete(); }
cbRow("gui", "a dialog deleting itself in onDialogPop",
   "cbCanvas(); new GuiControl(CbDialogPopSelf); Canvas.pushDialog(CbDialogPopSelf); Canvas.popDialog();",
   "!isObject(CbDialogPopSelf) && Canvas.getCount() == 0");

// The dialog's first text field takes the focus as it is pushed.
function CbFocusEdit::onFocusChange(%this, %on) { if (%on) %this.getGroup().delete(); }
function CbFocusDialog::onPostDialogPush(%this) { $cb::late = "onPostDialogPush"; }
cbRow("gui", "a text field deleting its dialog as it takes the focus on the push",
   "cbCanvas(); $cb::late = \"\"; new GuiControl(CbFocusDialog) { new GuiTextEditCtrl(CbFocusEdit) { profile = CbFocusProfile; }; };"
   @ "Canvas.pushDialog(CbFocusDialog);",
   "!isObject(CbFocusDialog) && !isObject(CbFocusEdit) && Canvas.getCount() == 0 && $cb::late $= \"\"");

//------------------------------------------------------------------------------
// Commands and selections that close their dialog.

cbRow("gui", "a button whose command deletes its dialog",
   "cbCanvas(); new GuiControl(CbButtonDialog) { new GuiButtonCtrl(CbButton) { command = \"CbButtonDialog.delete();\"; }; };"
   @ "Canvas.pushDialog(CbButtonDialog); CbButton.performClick();",
   "!isObject(CbButtonDialog) && !isObject(CbButton) && Canvas.getCount() == 0");

function CbList::onSelect(%this, %id, %text) { CbListDialog.delete(); }
cbRow("gui", "a list deleting its dialog in onSelect, its command after",
   "cbCanvas(); new GuiControl(CbListDialog) { new GuiTextListCtrl(CbList) { command = \"$cb::late = 1;\"; }; };"
   @ "Canvas.pushDialog(CbListDialog); CbList.addRow(1, \"one\"); CbList.addRow(2, \"two\"); $cb::late = \"\";"
   @ "CbList.setSelectedById(2);",
   "!isObject(CbListDialog) && !isObject(CbList) && Canvas.getCount() == 0 && $cb::late $= \"\"");

//------------------------------------------------------------------------------
// Resizing: the canvas fits its layers to the window.

function CbResizeSelf::onResize(%this) { %this.delete(); }
cbRow("gui", "a layer deleting itself in onResize as the canvas fits it to the window",
   "cbCanvas(); new GuiScriptNotifyCtrl(CbResizeSelf) { onResize = true; extent = \"10 10\"; };"
   @ "new GuiControl(CbResizeAbove) { extent = \"10 10\"; }; Canvas.pushDialog(CbResizeAbove, 1);"
   @ "Canvas.setContent(CbResizeSelf); $cb::doomed = \"CbResizeAbove\";",
   "!isObject(CbResizeSelf) && Canvas.getCount() == 1 && CbResizeAbove.getExtent() $= Canvas.getExtent()");

//------------------------------------------------------------------------------
// Walks over a control's children and the editor's selection (cbWalkStart and
// cbWalkNote are in sim.cs). Children a, b and c of CbWalkP note their tag
// in the callback that $cb::walking names, then do their $cb::act once.

// Each child is named CbWalkCtl and its tag.
for (%i = 0; %i < 4; %i++)
{
   %name = "CbWalkCtl" @ getWord("a b c d", %i);
   eval("function " @ %name @ "::onWake(%this) { if ($cb::walking $= \"wake\") cbWalkCtlAct(%this); }"
      @ "function " @ %name @ "::onSleep(%this) { if ($cb::walking $= \"sleep\") cbWalkCtlAct(%this); }"
      @ "function " @ %name @ "::onResize(%this) { if ($cb::walking $= \"resize\") cbWalkCtlAct(%this); }");
}
function CbWalkEd::onAddSelected(%this, %ctrl) { if ($cb::walking $= "select") cbWalkCtlAct(%ctrl); }
// Shown by a console text control as it prepares for each frame.
function cbWalkPre(%tag) { if ($cb::walking $= "pre") cbWalkCtlAct($cb::ctl[%tag]); return ""; }

function cbWalkNewCtl(%tag)
{
   %name = "CbWalkCtl" @ %tag;
   if ($cb::kind $= "pre")
      %ctl = new GuiConsoleTextCtrl(%name) { tag = %tag; expression = "cbWalkPre(" @ %tag @ ")"; };
   else
      %ctl = new GuiScriptNotifyCtrl(%name) { tag = %tag; onResize = true; horizSizing = "width"; };
   $cb::ctl[%tag] = %ctl;
   $cb::doomed = $cb::doomed SPC %ctl;
   return %ctl;
}

function cbWalkCtlAct(%this)
{
   cbWalkNote(%this.tag);
   %act = $cb::act[%this.tag];
   $cb::act[%this.tag] = "";
   if (%act $= "self")
      CbWalkP.remove(%this);
   else if (%act $= "next")
      CbWalkP.remove(%this.nextCtl);
   else if (%act $= "add")
   {
      $cb::added = cbWalkNewCtl(d);
      CbWalkP.add($cb::added);
   }
   else if (%act $= "owner")
      CbWalkP.delete();
   else if (%act $= "editor")
      CbWalkEd.delete();
}

function cbWalkControls(%kind, %actA, %actB, %actC)
{
   cbCanvas();
   cbWalkStart(%actA, %actB, %actC);
   $cb::kind = %kind;
   $cb::doomed = "CbWalkP";
   new GuiControl(CbWalkP) { extent = "100 100"; };
   for (%i = 0; %i < 3; %i++)
   {
      %ctl = cbWalkNewCtl(getWord("a b c", %i));
      CbWalkP.add(%ctl);
      if (%i > 0)
         %last.nextCtl = %ctl;
      %last = %ctl;
   }
}

cbRow("gui", "children woken: the first adds a child, which wakes as it joins",
   "cbWalkControls(ctl, add, \"\", \"\"); $cb::walking = wake; Canvas.pushDialog(CbWalkP);",
   "$cb::log $= \"a d b c\" && $cb::added.isAwake() && CbWalkP.isAwake()");
cbRow("gui", "children put to sleep: the first adds a child, which stays asleep",
   "cbWalkControls(ctl, add, \"\", \"\"); Canvas.pushDialog(CbWalkP); $cb::walking = sleep;"
   @ "Canvas.popDialog(CbWalkP);",
   "$cb::log $= \"a b c\" && !$cb::added.isAwake() && !CbWalkP.isAwake() && CbWalkP.getCount() == 4");
// A clear takes the last child out until none is left: one that an onSleep
// adds wakes as it joins the awake parent, then sleeps and leaves too; each
// ends in the root group, the newcomer as well.
cbRow("gui", "children cleared: the first adds a child as it sleeps, which leaves too",
   "cbWalkControls(ctl, add, \"\", \"\"); Canvas.pushDialog(CbWalkP); $cb::walking = sleep; CbWalkP.clear();",
   "$cb::log $= \"c b a d\" && CbWalkP.getCount() == 0 && !$cb::added.isAwake() && CbWalkP.isAwake()"
   @ " && RootGroup.isMember($cb::added) && RootGroup.isMember($cb::ctl[a]) && RootGroup.isMember($cb::ctl[c])");
cbRow("gui", "children resized: the first removes the next",
   "cbWalkControls(ctl, next, \"\", \"\"); $cb::walking = resize; CbWalkP.resize(0, 0, 200, 100);",
   "$cb::log $= \"a c\" && CbWalkP.getCount() == 2");
cbRow("gui", "children resized: the second deletes their parent",
   "cbWalkControls(ctl, \"\", owner, \"\"); $cb::walking = resize; CbWalkP.resize(0, 0, 200, 100);",
   "$cb::log $= \"a b\" && !isObject(CbWalkP)");

// Prepared for each frame: the first pass shows what the walk offered.
cbRow("gui", "children prepared for a frame: the first removes itself",
   "cbWalkControls(pre, self, \"\", \"\"); $cb::walking = pre; Canvas.pushDialog(CbWalkP);",
   "getWords($cb::log, 0, 2) $= \"a b c\"", "getWordCount($cb::log) >= 5");
cbRow("gui", "children prepared for a frame: the first removes the next",
   "cbWalkControls(pre, next, \"\", \"\"); $cb::walking = pre; Canvas.pushDialog(CbWalkP);",
   "getWords($cb::log, 0, 3) $= \"a c a c\"", "getWordCount($cb::log) >= 4");
cbRow("gui", "children prepared for a frame: the first adds one",
   "cbWalkControls(pre, add, \"\", \"\"); $cb::walking = pre; Canvas.pushDialog(CbWalkP);",
   "getWords($cb::log, 0, 6) $= \"a b c a b c d\"", "getWordCount($cb::log) >= 7");
cbRow("gui", "children prepared for a frame: the second deletes their parent",
   "cbWalkControls(pre, \"\", owner, \"\"); $cb::walking = pre; Canvas.pushDialog(CbWalkP);",
   "$cb::log $= \"a b\" && !isObject(CbWalkP) && Canvas.getCount() == 0", "!isObject(CbWalkP)");

// The editor selecting every child of its add set.
function cbWalkSelectAll(%actA, %actB, %actC)
{
   cbWalkControls(ctl, %actA, %actB, %actC);
   new GuiEditCtrl(CbWalkEd);
   $cb::doomed = $cb::doomed SPC "CbWalkEd";
   CbWalkEd.setRoot(CbWalkP);
   $cb::walking = select;
   CbWalkEd.selectAll();
}
cbRow("gui", "the editor selecting all: the first child removes itself",
   "cbWalkSelectAll(self, \"\", \"\");",
   "$cb::log $= \"a b c\" && CbWalkEd.getSelected().getCount() == 3");
cbRow("gui", "the editor selecting all: the first child adds one",
   "cbWalkSelectAll(add, \"\", \"\");",
   "$cb::log $= \"a b c\" && CbWalkEd.getSelected().getCount() == 3");
cbRow("gui", "the editor selecting all: the second child deletes the editor",
   "cbWalkSelectAll(\"\", editor, \"\");",
   "$cb::log $= \"a b\" && !isObject(CbWalkEd)");
