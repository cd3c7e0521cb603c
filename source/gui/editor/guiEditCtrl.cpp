// The GUI editor control: picking, moving, sizing, marquee selection, snapping,
// justification, clipboard files, cursors and the selection's drawing.
#include "gui/editor/guiEditCtrl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "dgl/dgl.h"
#include "gui/core/guiEditorHooks.h"
#include "gui/guiCanvas.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "sim/simListWalk.h"
#include "util/undo.h"

// Lets a user edit a tree of GUI controls in place. A mouse press chooses a mode (pick, marquee,
// size or move), drags act on that mode, and the release finishes it and returns to picking. The
// root under edit is the content control, and the current add set is the parent that new or pasted
// controls join. The selection is a list of object pointers that turn null when a control dies, so
// code that counts or indexes it prunes it first. Callbacks and resizes run script that may delete
// controls or the editor, hence the repeated isRemoved() checks after them. Waking publishes the
// editor through static state and hooks, and the console methods at the end give script the same
// operations.
IMPLEMENT_CONOBJECT(GuiEditCtrl);

// Set in onWake and cleared in onSleep or the destructor. While it is null the hooks below report
// no editor and no add set.
GuiEditCtrl* GuiEditCtrl::smEditor = nullptr;
bool GuiEditCtrl::smEditing = false;

// Indexed by knob number in the order knobPoints lays them out: top row, bottom row, then left and
// right. Each entry holds the edges that knob drags, so knob 2, at the top right, moves the right
// and top edges together. Reordering one table without the other would make a knob drag the wrong
// edges.
const S32 GuiEditCtrl::KnobEdges[8] = {
    SizeLeft | SizeTop, SizeTop,  SizeRight | SizeTop, SizeLeft | SizeBottom, SizeBottom, SizeRight | SizeBottom,
    SizeLeft,           SizeRight};

namespace
{
// Each mask covers two bits and is tested for a nonzero result, so either bit alone counts.
constexpr U8 ShiftBits = 0x03;
constexpr U8 ControlBits = 0x0C;
// Inclusive distance on each axis, so a knob answers to a square of 9 by 9 pixels around its
// point, close to the 8 by 8 outline that drawNuts strokes.
constexpr S32 KnobReach = 4;

// The order must match the cursor index constants used in getCursor, because findCursors fills
// mCursors[i] from the name at i.
const char* const CursorNames[GuiEditCtrl::CursorCount] = {"DefaultCursor", "LeftRightCursor", "UpDownCursor",
                                                           "NWSECursor",    "NESWCursor",      "MoveCursor"};

// The editor's entries in the hooks the containers call.
bool hookAwake() { return GuiEditCtrl::smEditor != nullptr; }
GuiControl* hookAddSet() { return GuiEditCtrl::smEditor ? GuiEditCtrl::smEditor->getCurrentAddSet() : nullptr; }
void hookSelect(GuiControl* control)
{
   // Containers may call this at any time, so a selection is accepted only with an awake editor
   // and design time switched on.
   if (GuiEditCtrl::smEditor && GuiControl::smDesignTime)
      GuiEditCtrl::smEditor->setSelection(control);
}

// The C++ remainder takes the sign of the value, so subtracting it moves a coordinate toward zero:
// with a grid of 8, 13 becomes 8 and -13 becomes -8. The divisor must not be zero, which is why
// callers test the grid first.
S32 remainderToward0(S32 value, S32 divisor) { return value % divisor; }

// One axis of a resize: the near edge (left or top) moves the position and
// keeps the far edge; the far edge (right or bottom) changes the size only.
void sizeAxis(bool nearEdge, bool farEdge, S32 q, S32 pos, S32 ext, S32 minExt, S32 farGrid, S32& newPos, S32& newExt)
{
   // With position 10, extent 50 and minimum 20, dragging the near edge to 25 gives position 25
   // and extent 35. Dragging it to 50 would leave 10, so the extent becomes 20 and the position
   // 40. In both cases the far edge stays at 60. If neither flag is set, the outputs keep the
   // values the caller put in them.
   if (nearEdge)
   {
      newPos = q;
      newExt = pos + ext - q;
      if (newExt < minExt)
      {
         newExt = minExt;
         newPos = pos + ext - minExt;
      }
   }
   else if (farEdge)
   {
      // With position 10 and the far edge dragged to 47, the extent is 37, and a far grid of 8
      // trims it to 32.
      newExt = q - pos;
      // A far grid of zero skips this step. The vertical axis passes zero, and so does the
      // horizontal one when snapping is off.
      if (farGrid)
         newExt -= remainderToward0(newExt, farGrid);
      if (newExt < minExt)
         newExt = minExt;
   }
}
} // namespace

// A drag start of (-1, -1) stands for no drag, the same value onMouseUp restores. The three helper
// objects are created here but get registered in onAdd.
GuiEditCtrl::GuiEditCtrl()
    : mLastMousePos(0, 0), mSelectionAnchor(0, 0), mGridSnap(0, 0), mDragBeginPoint(-1, -1),
      mUndoManager(new UndoManager(100)), mTrash(new SimGroup), mSelectedSet(new SimSet), mMouseDownMode(Pick),
      mSizingMode(SizeNone), mLastEventPoint(0, 0)
{
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   // Guards against destruction while still the published editor. The hooks read this pointer at
   // each call, so they must not find a dead object in it.
   if (smEditor == this)
      smEditor = nullptr;
   // Registered members were taken out of the manager in onRemove.
   delete mUndoManager;
   // The helpers are owned here for the editor's whole life. onRemove only unregisters them, and
   // their memory is released at this point.
   delete mTrash;
   delete mSelectedSet;
}

void GuiEditCtrl::declareFields() { Parent::declareFields(); }

bool GuiEditCtrl::onAdd()
{
   // If the parent refuses, the helpers stay unregistered, so there is nothing to undo on this
   // path.
   if (!Parent::onAdd())
      return false;
   // The helpers are registered because script reaches them by id, through getTrash, getSelected
   // and getUndoManager.
   mTrash->addToSim();
   mSelectedSet->addToSim();
   mUndoManager->addToSim();
   return true;
}

void GuiEditCtrl::onRemove()
{
   Parent::onRemove();
   // The trash's controls are unregistered with it and deleted with it.
   mTrash->removeFromSim();
   mSelectedSet->removeFromSim();
   mUndoManager->removeFromSim();
}

//------------------------------------------------------------------------------
// Selection bookkeeping

void GuiEditCtrl::pruneSelection()
{
   // Removal keeps the order of the survivors, so index 0 is still the earliest selected control
   // left. Sizing and the single-selection callbacks rely on that entry.
   mSelectedControls.erase(std::remove_if(mSelectedControls.begin(), mSelectedControls.end(),
                                          [](const SimObjectPtr<GuiControl>& c) { return c.isNull(); }),
                           mSelectedControls.end());
}

// Returns a snapshot of plain pointers, free of nulls at this moment. Once script has run they may
// be stale, so callers pass the snapshot to walkSelected instead of looping over it during
// changes.
std::vector<GuiControl*> GuiEditCtrl::selection()
{
   pruneSelection();
   std::vector<GuiControl*> out;
   out.reserve(mSelectedControls.size());
   for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
      out.push_back(control);
   return out;
}

// Callbacks run for each control (resizes, wake and sleep, the editor's own)
// may change the selection, move or delete controls, or delete the editor.
template <class Range, class Visit> bool GuiEditCtrl::walkSelected(const Range& controls, Visit&& visit)
{
   // The condition asks the live selection, not the range passed in. That lets a caller hand over
   // a sorted copy or a snapshot while visits change the real list.
   SimListWalk<GuiControl> walk(this, controls);
   while (GuiControl* control = walk.next([this](GuiControl* c) { return isSelected(c); }))
      visit(control);
   // False means a visit removed the editor, and the caller must return without using its members
   // again.
   return !isRemoved();
}

template <class Visit> bool GuiEditCtrl::walkChildren(GuiControl* parent, Visit&& visit)
{
   // The walk belongs to the parent, and its condition covers both sides: the editor must still
   // exist and the child must still sit directly in that parent. The result speaks for the editor
   // alone, not for the parent.
   SimListWalk<GuiControl> walk(parent, *parent);
   while (GuiControl* child = walk.next([&](GuiControl* c) { return !isRemoved() && c->group == parent; }))
      visit(child);
   return !isRemoved();
}

bool GuiEditCtrl::isSelected(GuiControl* control)
{
   // A plain linear search that does not prune, so it can run inside a walk without changing the
   // list being walked.
   for (const SimObjectPtr<GuiControl>& entry : mSelectedControls)
      if (entry.get() == control)
         return true;
   return false;
}

void GuiEditCtrl::callback(const char* method) { Con::executeMethodArgs(this, 1, method); }

void GuiEditCtrl::callback(const char* method, SimObject* object)
{
   char idText[16];
   // Script receives the object as a decimal id, and a null object arrives as 0. The longest
   // 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
   platformSprintf(idText, sizeof(idText), "%d", object ? S32(object->getId()) : 0);
   Con::executeMethodArgs(this, 2, method, idText);
}

void GuiEditCtrl::emptySelection()
{
   // The callback comes before the clear, so script that asks for the selection from
   // onClearSelected still gets the old controls. Whatever it adds to the selection there is
   // dropped by the clear.
   callback("onClearSelected");
   mSelectedControls.clear();
}

void GuiEditCtrl::appendSelected(GuiControl* control)
{
   // The control is in the list before script hears of it, so a query made from the callback
   // includes it. Duplicates are not looked for here; a caller that may meet a selected control,
   // such as the marquee, asks isSelected first.
   mSelectedControls.push_back(control);
   callback("onAddSelected", control);
}

SimSet* GuiEditCtrl::rebuildSelectedSet()
{
   // The same set object is refilled on each call, so its id stays the same while its content
   // changes. Script that wants to keep an earlier selection has to copy the members.
   pruneSelection();
   mSelectedSet->removeAllObjects();
   for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
      mSelectedSet->addObject(control);
   return mSelectedSet;
}

GuiControl* GuiEditCtrl::addSetOrRoot()
{
   // The fallback is stored, not just returned, so later code that reads mCurrentAddSet directly
   // sees the root too. The result is null when there is no root either.
   if (mCurrentAddSet.isNull())
      mCurrentAddSet = mContentControl.get();
   return mCurrentAddSet;
}

//------------------------------------------------------------------------------
// Edit mode and life cycle

void GuiEditCtrl::setEditing(bool editing)
{
   // This flag is the on and off switch: while it is false the mouse and key handlers pass their
   // events to the parent class.
   mActive = editing;
   emptySelection();
   // Forgetting the add set makes addSetOrRoot start again from the root the next time one is
   // needed.
   if (mAwake && editing)
      mCurrentAddSet = nullptr;
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   smEditing = true;
   // Waking takes over from an editor that was published before. onSleep compares against this
   // pointer so that the earlier one cannot switch off its successor.
   smEditor = this;
   GuiControl::smDesignTime = true;
   GuiControl::smEditorHandle = this;
   // The hooks are not withdrawn in onSleep. They look at smEditor when called, so after sleep
   // they answer false or null, or do nothing.
   GuiEditorHooks::Editor& hooks = GuiEditorHooks::editor();
   hooks.isAwake = &hookAwake;
   hooks.currentAddSet = &hookAddSet;
   hooks.setSelection = &hookSelect;

   setEditing(true);
   // The preferences are read with defaults and written back, so both variables exist after the
   // first wake even if nothing had set them.
   const bool snap = Con::getBoolVariable("$pref::GuiEditor::snap2grid", false);
   const S32 size = Con::getIntVariable("$pref::GuiEditor::snap2gridsize", 8);
   Con::setBoolVariable("$pref::GuiEditor::snap2grid", snap);
   Con::setIntVariable("$pref::GuiEditor::snap2gridsize", size);
   // A zero on an axis means no snapping there, and the snapping code tests for it before
   // dividing.
   mGridSnap = snap ? Point2I(size, size) : Point2I(0, 0);
   return true;
}

void GuiEditCtrl::onSleep()
{
   Parent::onSleep();
   // Shared state is cleared only by the editor that holds it. If another editor has woken since,
   // its design mode and handle are left as they are.
   if (smEditor == this)
   {
      smEditor = nullptr;
      smEditing = false;
      GuiControl::smDesignTime = false;
      GuiControl::smEditorHandle = nullptr;
   }
}

// Asks for a redraw at each pre-render, so guides, knobs and the marquee follow the mouse without
// each handler requesting it.
void GuiEditCtrl::onPreRender() { setUpdate(); }

void GuiEditCtrl::controlInspectPreApply(GuiControl* control) { callback("onControlInspectPreApply", control); }

void GuiEditCtrl::controlInspectPostApply(GuiControl* control) { callback("onControlInspectPostApply", control); }

//------------------------------------------------------------------------------
// Selection operations

void GuiEditCtrl::setSelection(GuiControl* control)
{
   emptySelection();
   // The root is not put in the selection; choosing it makes it the add set. For another control
   // the add set stays unchanged, unlike in select(), which switches to the control's parent.
   if (control == mContentControl.get())
   {
      mCurrentAddSet = control;
      return;
   }
   appendSelected(control);
}

void GuiEditCtrl::setRoot(GuiControl* root)
{
   mContentControl = root;
   // Marking the root as a container gives the upward search in moveIntoContainer a place to stop
   // within the edited tree.
   if (root)
      root->mIsContainer = true;
   // A null root clears the add set as well, and the mouse handlers then stop at their check for a
   // content control.
   mCurrentAddSet = root;
   emptySelection();
}

void GuiEditCtrl::addNewControl(GuiControl* control)
{
   // Without an add set or a root the control is left where it is and no callback is made.
   GuiControl* addSet = addSetOrRoot();
   if (!addSet)
      return;
   // The control gets its parent before the callbacks run, so script told of the selection or the
   // new control finds it already in place.
   addSet->addObject(control);
   emptySelection();
   appendSelected(control);
   callback("onAddNewCtrl", control);
}

// Unlike appendSelected this tells script nothing, and it leaves the rest of the selection and the
// add set alone.
void GuiEditCtrl::addSelection(GuiControl* control) { mSelectedControls.push_back(control); }

void GuiEditCtrl::removeSelection(GuiControl* control)
{
   // Takes out the first matching entry and makes no callback; onMouseDown sends onRemoveSelected
   // itself. A control that is not selected changes nothing.
   for (auto it = mSelectedControls.begin(); it != mSelectedControls.end(); ++it)
      if (it->get() == control)
      {
         mSelectedControls.erase(it);
         return;
      }
}

void GuiEditCtrl::select(GuiControl* control)
{
   if (control == mContentControl.get())
   {
      mCurrentAddSet = control;
      emptySelection();
      return;
   }
   // The selection is always replaced, whether the parent changes or not.
   emptySelection();
   // The parent is read after the old selection's callback has run, so a move made by that script
   // is taken into account.
   mCurrentAddSet = control->getParentControl();
   appendSelected(control);
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control)
{
   // Naming the same add set again keeps the selection. A real change empties it, since
   // bringToFront and pushToBack reorder the selected control within the add set and need it to be
   // a child there.
   if (control == mCurrentAddSet.get())
      return;
   emptySelection();
   mCurrentAddSet = control;
}

void GuiEditCtrl::selectAll()
{
   if (mCurrentAddSet.isNull())
      return;
   emptySelection();
   // Read again after emptySelection, whose callback may have deleted the add set or this editor.
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet || isRemoved())
      return;
   walkChildren(addSet, [this](GuiControl* child) { appendSelected(child); });
}

void GuiEditCtrl::bringToFront()
{
   pruneSelection();
   // Reordering works on exactly one control; with none or several selected the order stays as it
   // is.
   if (mSelectedControls.size() != 1 || mCurrentAddSet.isNull())
      return;
   // Without a second argument the control goes to the end of the add set, where it is drawn last
   // and so appears on top.
   mCurrentAddSet->reOrder(mSelectedControls[0]);
}

void GuiEditCtrl::pushToBack()
{
   pruneSelection();
   // The size test protects at(0) below, which needs at least one child.
   if (mSelectedControls.size() != 1 || mCurrentAddSet.isNull() || mCurrentAddSet->size() == 0)
      return;
   mCurrentAddSet->reOrder(mSelectedControls[0], mCurrentAddSet->at(0));
}

void GuiEditCtrl::deleteSelection()
{
   // Script hears of the deletion while the controls still have their old parents, which is its
   // last chance to record them.
   callback("onTrashSelection", rebuildSelectedSet());
   pruneSelection();
   // Controls move into the trash group and are not destroyed, so they can still be found there
   // until the editor is removed. The list is cleared after the walk because the walk's condition
   // reads it, and not at all if the editor is gone.
   if (walkSelected(mSelectedControls, [this](GuiControl* control) { mTrash->addObject(control); }))
      mSelectedControls.clear();
}

void GuiEditCtrl::moveSelection(const Point2I& delta)
{
   // The set is rebuilt before and after the move, so each callback gets the controls that are
   // still selected at that moment.
   callback("onPreSelectionNudged", rebuildSelectedSet());
   pruneSelection();
   const bool here = walkSelected(mSelectedControls, [&](GuiControl* control)
   {
      Point2I pos = control->getPosition() + delta;
      // The two axes share one loop through pointers into pos, so writing to a coordinate changes
      // the point passed to setBounds.
      S32* coord[2] = {&pos.x, &pos.y};
      const S32 grid[2] = {mGridSnap.x, mGridSnap.y};
      const S32 step[2] = {delta.x, delta.y};
      for (S32 axis = 0; axis < 2; axis++)
      {
         // An axis with no step is left alone even when it lies off the grid, so a sideways nudge
         // does not shift a control vertically.
         if (!grid[axis] || !step[axis])
            continue;
         // With a grid of 8 and a control at 13, a step of 1 gives 14, drops to 8 and then goes up
         // to 16. A step of -1 gives 12 and drops to 8. A control already on a line still
         // advances: from 16, a step of 1 passes through 17 and ends at 24.
         const S32 rem = remainderToward0(*coord[axis], grid[axis]);
         *coord[axis] -= rem;
         // A step moves to the next grid line in its own direction.
         if (step[axis] > 0 && rem != 0)
            *coord[axis] += grid[axis];
      }
      control->setBounds(pos, control->getExtent());
   });
   if (!here)
      return;
   callback("onPostSelectionNudged", rebuildSelectedSet());
   if (mSelectedControls.size() == 1)
      callback("onSelectionMoved", mSelectedControls[0]);
}

void GuiEditCtrl::justifySelection(S32 mode)
{
   std::vector<GuiControl*> controls = selection();
   // Needs at least two controls. This also keeps the division by size minus one in the spacing
   // modes from dividing by zero.
   if (controls.size() < 2)
      return;
   // The seeds are the extreme integers, so the first control replaces all four. The bounds are
   // final before anything moves, which means that placing one control does not shift the target
   // of the next.
   S32 left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
   S32 widthSum = 0, heightSum = 0;
   for (GuiControl* c : controls)
   {
      left = std::min(left, c->getLeft());
      top = std::min(top, c->getTop());
      right = std::max(right, c->getLeft() + c->getWidth());
      bottom = std::max(bottom, c->getTop() + c->getHeight());
      widthSum += c->getWidth();
      heightSum += c->getHeight();
   }
   const S32 spanX = right - left;
   const S32 spanY = bottom - top;
   auto place = [](GuiControl* c, S32 x, S32 y) { c->setBounds(Point2I(x, y), c->getExtent()); };
   switch (mode)
   {
   // Modes 0 to 2 align left edges, centres and right edges and keep each top; modes 3 and 4 align
   // tops and bottoms and keep each left.
   case 0:
      walkSelected(controls, [&](GuiControl* c) { place(c, left, c->getTop()); });
      break;
   case 1:
      // With a left edge of 10, a span of 100 and a width of 30, the control goes to 10 + 35 = 45.
      // Odd leftovers round down by half a pixel.
      walkSelected(controls, [&](GuiControl* c) { place(c, left + ((spanX - c->getWidth()) >> 1), c->getTop()); });
      break;
   case 2:
      walkSelected(controls, [&](GuiControl* c) { place(c, right - c->getWidth(), c->getTop()); });
      break;
   case 3:
      walkSelected(controls, [&](GuiControl* c) { place(c, c->getLeft(), top); });
      break;
   case 4:
      walkSelected(controls, [&](GuiControl* c) { place(c, c->getLeft(), bottom - c->getHeight()); });
      break;
   case 5:
   case 6:
   {
      // Mode 5 spaces from top to bottom, mode 6 from left to right.
      const bool vertical = mode == 5;
      // Placement follows screen order rather than the order of selection. The sort is stable, so
      // controls that share a coordinate keep their selection order.
      std::stable_sort(controls.begin(), controls.end(),
                       [vertical](GuiControl* a, GuiControl* b)
                       { return vertical ? a->getTop() < b->getTop() : a->getLeft() < b->getLeft(); });
      // Widths 20, 30 and 10 in a span of 100 leave 40 for two gaps, so each gap is 20 and the
      // controls start at 0, 40 and 90 from the left. If the sizes add up to more than the span,
      // the gap is negative and the controls overlap by equal amounts.
      const S32 gap = ((vertical ? spanY - heightSum : spanX - widthSum)) / S32(controls.size() - 1);
      S32 next = vertical ? top : left;
      walkSelected(controls,
                   [&](GuiControl* c)
                   {
                      if (vertical)
                         place(c, c->getLeft(), next);
                      else
                         place(c, next, c->getTop());
                      // Advances by the control's size as read after placing it, so a resize made
                      // by script carries into the next position.
                      next += (vertical ? c->getHeight() : c->getWidth()) + gap;
                   });
      break;
   }
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Clipboard files

void GuiEditCtrl::saveSelection(const char* fileName)
{
   std::vector<GuiControl*> controls = selection();
   // An empty selection returns before the file is opened, so an existing clipboard file is not
   // overwritten with nothing.
   if (controls.empty())
      return;
   // Written where every script write goes, never elsewhere on the disk.
   StringTableEntry path = ScriptFilePaths::writePath(fileName);
   FileStream stream;
   if (!path || !ResourceManager || !ResourceManager->openFileForWrite(stream, path))
   {
      Con::printError("GuiEditCtrl::saveSelection - cannot write '%s'.", fileName);
      return;
   }
   // The temporary holder is a set, not a group, so the controls keep their parents while they are
   // being written.
   SimSet* clipboard = new SimSet;
   clipboard->addToSim();
   Sim::getRootGroup()->addObject(clipboard);
   // loadSelection looks the pasted set up under this exact name, so both places must change
   // together.
   clipboard->assignName("guiClipboard");
   for (GuiControl* control : controls)
      clipboard->addObject(control);
   clipboard->write(stream, 0, 0);
   // Removing the set right after the write frees the name for the set that a later load creates.
   clipboard->deleteFromSim();
   stream.close();
}

namespace
{
// A clipboard file is script: it is run only from the game's own folders (the
// main script folder and the preferences folder), never from elsewhere.
StringTableEntry clipboardReadPath(const char* fileName)
{
   char expanded[1024];
   // A null name, an empty one or one that cannot be expanded into the buffer is refused before
   // any lookup.
   if (!fileName || !fileName[0] || !Con::expandFilename(expanded, sizeof(expanded), fileName))
      return nullptr;
   // Two dots in a row are refused wherever they occur in the expanded path, so even a file name
   // that merely contains them does not load.
   if (platformStrstr(expanded, ".."))
      return nullptr;
   StringTableEntry found = ScriptFilePaths::readPath(fileName);
   if (!found)
      return nullptr;
   char absolute[1024];
   Platform::makeAbsolutePath(found, absolute, sizeof(absolute));
   // The comparison uses the absolute form of the path that was found, and a match with either
   // folder is enough. The path returned is the one found, not the absolute copy.
   if (Platform::stripPrefix(absolute, Platform::mainScriptDirectory()) ||
       Platform::stripPrefix(absolute, getPrefsPath()))
      return found;
   return nullptr;
}
} // namespace

void GuiEditCtrl::loadSelection(const char* fileName)
{
   // Settles the paste target first, so a paste without an add set goes into the root.
   addSetOrRoot();
   StringTableEntry path = clipboardReadPath(fileName);
   if (!path)
   {
      Con::printError("GuiEditCtrl::loadSelection - '%s' is not a file of the game's folders.", fileName);
      return;
   }
   // The file and the callbacks below run script, which may delete this
   // editor or the clipboard.
   SimObjectHold hold(this);
   Con::executeFunctionArgs(2, "exec", path);
   SimSet* found = nullptr;
   // A script that ran without creating the named set ends the paste, and the selection is still
   // intact at this point.
   if (!Sim::findObjectAsSet("guiClipboard", found) || !found)
      return;
   SimObjectPtr<SimSet> clipboard(found);
   // The old selection is given up only when there is something to paste and a place to put it.
   if (!isRemoved() && clipboard->size() > 0 && !mCurrentAddSet.isNull())
   {
      emptySelection();
      // Each control joins the add set and the selection in turn; their
      // callbacks may move or delete controls, the clipboard or this editor.
      if (!clipboard.isNull())
      {
         SimSetWalk<> members(clipboard, *clipboard);
         // Checked between members, so the paste stops once a callback has deleted the editor or
         // the add set.
         auto stays = [&](SimObject*) { return !isRemoved() && !mCurrentAddSet.isNull(); };
         // Members that are not GUI controls are passed over and stay with the clipboard.
         while (SimObject* member = members.next(stays))
            if (GuiControl* control = dynamic_cast<GuiControl*>(member))
            {
               // Joining the add set may run script that deletes the control, so the pointer is
               // tested again before it is selected.
               SimObjectPtr<GuiControl> pasted(control);
               mCurrentAddSet->addObject(control);
               if (!pasted.isNull())
                  appendSelected(control);
            }
      }
      if (!isRemoved())
         callback("onAddNewCtrlSet", rebuildSelectedSet());
   }
   // Deleted once found, whatever became of this editor.
   if (!clipboard.isNull())
      clipboard->deleteFromSim();
}

//------------------------------------------------------------------------------
// Geometry helpers

void GuiEditCtrl::knobPoints(const RectI& r, Point2I out[8])
{
   // Right and bottom are the last pixels inside the rectangle. For a rectangle at (10, 20) sized
   // 100 by 40 they are 109 and 59, the middles are 59 and 39, knob 0 lies at (6, 16) and knob 5
   // at (113, 63). The order must match KnobEdges.
   const S32 right = r.point.x + r.extent.x - 1;
   const S32 bottom = r.point.y + r.extent.y - 1;
   const S32 midX = (r.point.x + right) >> 1;
   const S32 midY = (r.point.y + bottom) >> 1;
   out[0].set(r.point.x - 4, r.point.y - 4);
   out[1].set(midX, r.point.y - 4);
   out[2].set(right + 4, r.point.y - 4);
   out[3].set(r.point.x - 4, bottom + 4);
   out[4].set(midX, bottom + 4);
   out[5].set(right + 4, bottom + 4);
   out[6].set(r.point.x - 4, midY);
   out[7].set(right + 4, midY);
}

S32 GuiEditCtrl::gridDotSpacing(S32 grid)
{
   // Fine grids are thinned so the dots stay readable: a grid of 1 gives dots 4 pixels apart, 2
   // gives 8, 3 gives 6, and 6 or more is drawn as it is. Zero stays zero, so the caller must rule
   // it out before stepping by the result.
   if (grid >= 6)
      return grid;
   if (grid >= 3)
      return grid * 2;
   return grid * 4;
}

RectI GuiEditCtrl::canvasRect(GuiControl* control) const
{
   return RectI(control->localToGlobalCoord(Point2I(0, 0)), control->getExtent());
}

RectI GuiEditCtrl::editorRect(GuiControl* control) const
{
   // The same rectangle in the editor's own coordinates, the space in which mLastMousePos, the
   // knob test and the marquee work. onRender uses canvasRect because drawing takes canvas
   // coordinates.
   RectI r = canvasRect(control);
   r.point = globalToLocalCoord(r.point);
   return r;
}

S32 GuiEditCtrl::knobUnder(const Point2I& point)
{
   pruneSelection();
   // Knobs react only for a single selected control; otherwise -1 is returned, even though
   // onRender draws them for several.
   if (mSelectedControls.size() != 1)
      return -1;
   Point2I knobs[8];
   knobPoints(editorRect(mSelectedControls[0]), knobs);
   // The first match wins, so where the knobs of a very small control overlap, the lower number is
   // taken and corners come before the left and right knobs.
   for (S32 i = 0; i < 8; i++)
      if (std::abs(knobs[i].x - point.x) <= KnobReach && std::abs(knobs[i].y - point.y) <= KnobReach)
         return i;
   return -1;
}

void GuiEditCtrl::snapToGrid(Point2I& point) const
{
   // Each axis snaps on its own and toward zero, so a grid of 8 takes 15 to 8, not to the nearer
   // 16.
   if (mGridSnap.x)
      point.x -= remainderToward0(point.x, mGridSnap.x);
   if (mGridSnap.y)
      point.y -= remainderToward0(point.y, mGridSnap.y);
}

//------------------------------------------------------------------------------
// Mouse and keys

void GuiEditCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (mContentControl.isNull())
      return;
   // The focus change and the lock run script (a text field's validate and
   // its onFocusChange), which may delete the root or this editor.
   SimObjectHold hold(this);
   pruneSelection();
   setFirstResponder();
   if (isRemoved() || mContentControl.isNull())
      return;
   mouseLock();
   if (isRemoved() || mContentControl.isNull())
      return;
   // Stored after the focus change and the lock have run their script, in the editor's
   // coordinates.
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   mLastEventPoint = mLastMousePos;

   // Knobs are tested before controls because they sit outside the selected control's rectangle,
   // where a hit test would find whatever lies beneath.
   const S32 knob = knobUnder(mLastMousePos);
   if (knob >= 0)
   {
      mSizingMode = KnobEdges[knob];
      mMouseDownMode = Size;
   }
   else
   {
      GuiControl* addSet = addSetOrRoot();
      GuiControl* hit = mContentControl->findHitControl(mLastMousePos, addSet->getLayer());
      // The control under the mouse is asked first. If its editor hook returns true, the press is
      // used up and the editor's mode stays as it was.
      if (!hit || hit->onMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0))))
         return;
      SimObjectPtr<GuiControl> hitRef(hit);
      const bool shift = (event.modifier & ShiftBits) != 0;
      if (!isSelected(hit))
      {
         // A press on the add set's own background starts a marquee. With shift held the old
         // selection is kept, so the marquee adds to it.
         if (hit == addSet)
         {
            if (!shift)
               emptySelection();
            mSelectionAnchor = mLastMousePos;
            mMouseDownMode = Marquee;
            return;
         }
         // Shift extends the selection only among children of the add set. A plain press, or a
         // control with another parent, starts a new selection and makes that parent the add set,
         // which keeps the selected controls under one parent.
         if (!shift || hit->getParentControl() != addSet)
         {
            if (hit == mContentControl.get())
            {
               mMouseDownMode = Pick;
               return;
            }
            mCurrentAddSet = hit->getParentControl();
            emptySelection();
            // Emptying the selection ran a callback, so the control that was hit may be gone
            // before it is appended.
            if (isRemoved() || hitRef.isNull())
               return;
         }
         appendSelected(hit);
         mMouseDownMode = Pick;
         return;
      }
      // A shift press on a selected control takes it out, and script is told here because
      // removeSelection makes no callback.
      if (shift)
      {
         removeSelection(hit);
         callback("onRemoveSelected", hit);
         mMouseDownMode = Pick;
         return;
      }
      // Kept in canvas coordinates, unlike mLastMousePos, because the shift test in onMouseDragged
      // compares it with the raw event point.
      mDragBeginPoint = event.mousePoint;
      mDragBeginPoints.clear();
      // The focus change and the hit control's editor hook ran script.
      pruneSelection();
      // Start positions are stored with ids, not pointers, so a control that dies during the drag
      // leaves an entry that can still be compared without touching it.
      for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
         mDragBeginPoints.push_back({control->getId(), control->getPosition()});
      mMouseDownMode = Move;
   }
   // Reached only when sizing or moving begins, since the other paths return earlier. onMouseUp
   // sends the matching onPostEdit for the same two modes.
   callback("onPreEdit", rebuildSelectedSet());
}

void GuiEditCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!mActive || mContentControl.isNull() || mCurrentAddSet.isNull())
   {
      Parent::onMouseDragged(event);
      return;
   }
   // Resizes, hiding and moving controls run script, which may delete this editor.
   SimObjectHold hold(this);
   pruneSelection();
   const Point2I p = globalToLocalCoord(event.mousePoint);
   mLastEventPoint = p;
   GuiControl* addSet = mCurrentAddSet;
   // A control under the mouse may take the drag itself while it is edited.
   if (GuiControl* hit = mContentControl->findHitControl(p, addSet->getLayer()))
      if (hit->onMouseDraggedEditor(event, localToGlobalCoord(Point2I(0, 0))))
         return;

   if (mMouseDownMode == Size && !mSelectedControls.empty())
   {
      GuiControl* c = mSelectedControls[0];
      if (c->isLocked())
         return;
      // Converted into the add set's coordinates, the space in which the control's own position is
      // measured.
      Point2I q = addSet->globalToLocalCoord(event.mousePoint);
      snapToGrid(q);
      const Point2I pos = c->getPosition();
      const Point2I ext = c->getExtent();
      const Point2I minExt = c->getMinExtent();
      Point2I newPos = pos;
      Point2I newExt = ext;
      sizeAxis(mSizingMode & SizeLeft, mSizingMode & SizeRight, q.x, pos.x, ext.x, minExt.x, mGridSnap.x, newPos.x,
               newExt.x);
      // Only the right edge snaps its width before the minimum is applied.
      sizeAxis(mSizingMode & SizeTop, mSizingMode & SizeBottom, q.y, pos.y, ext.y, minExt.y, 0, newPos.y, newExt.y);
      // This pass aligns the whole rectangle, including edges that are not being dragged. With a
      // grid of 8, a control at x 10 and 50 wide goes to 8 and 48 even while its bottom knob is
      // dragged.
      if (mGridSnap.x)
      {
         newPos.x -= remainderToward0(newPos.x, mGridSnap.x);
         newExt.x -= remainderToward0(newExt.x, mGridSnap.x);
      }
      if (mGridSnap.y)
      {
         newPos.y -= remainderToward0(newPos.y, mGridSnap.y);
         newExt.y -= remainderToward0(newExt.y, mGridSnap.y);
      }
      // Both are watched because setBounds and childResized run script, and each is needed by the
      // step that follows.
      SimObjectPtr<GuiControl> sized(c);
      SimObjectPtr<GuiControl> sizedIn(addSet);
      c->setBounds(newPos, newExt);
      // Its resize script may have deleted it, the add set or the editor.
      if (isRemoved() || sized.isNull() || sizedIn.isNull())
         return;
      addSet->childResized(c);
      // So may the add set's script as it hears of the resize.
      if (isRemoved() || sized.isNull())
         return;
      callback("onSelect", c);
      return;
   }

   if (mMouseDownMode == Move && !mSelectedControls.empty())
   {
      // Collects the top left corner of the unlocked selected controls. Snapping works on this one
      // point, so the group moves as a block and keeps its inner spacing.
      Point2I m(INT_MAX, INT_MAX);
      bool anyUnlocked = false;
      for (const SimObjectPtr<GuiControl>& c : mSelectedControls)
         if (!c->isLocked())
         {
            anyUnlocked = true;
            m.x = std::min(m.x, c->getLeft());
            m.y = std::min(m.y, c->getTop());
         }
      // With every selected control locked nothing moves, and the sums below
      // would start from the largest integer.
      if (!anyUnlocked)
         return;
      // With the last mouse position at 100, the mouse now at 109, the corner at 40 and a grid of
      // 8, the target is 49, snapped to 48, so the group moves by 8.
      Point2I target = p + m - mLastMousePos;
      snapToGrid(target);
      Point2I delta = target - m;

      // The point each control had when the drag began; none for a control
      // selected since.
      auto beginPoint = [this](GuiControl* c) -> const Point2I*
      {
         for (const DragBegin& begin : mDragBeginPoints)
            if (begin.control == c->getId())
               return &begin.point;
         return nullptr;
      };
      // Shift holds the drag to an axis. While the mouse is within 9 pixels of its starting
      // height, controls return to their starting tops and vertical movement is dropped; the same
      // goes for the horizontal. Within 9 pixels on both axes the group rests at its starting
      // place.
      if (event.modifier & ShiftBits)
      {
         if (std::abs(event.mousePoint.y - mDragBeginPoint.y) <= 9)
         {
            const bool here = walkSelected(mSelectedControls,
                                           [&](GuiControl* c)
                                           {
                                              const Point2I* begin = beginPoint(c);
                                              // A control that is already at its starting height
                                              // is skipped, which spares it a resize and the
                                              // script that goes with it.
                                              if (begin && !c->isLocked() && c->getTop() != begin->y)
                                                 c->setBounds(Point2I(c->getLeft(), begin->y), c->getExtent());
                                           });
            if (!here)
               return;
            delta.y = 0;
         }
         if (std::abs(event.mousePoint.x - mDragBeginPoint.x) <= 9)
         {
            const bool here = walkSelected(mSelectedControls,
                                           [&](GuiControl* c)
                                           {
                                              const Point2I* begin = beginPoint(c);
                                              if (begin && !c->isLocked() && c->getLeft() != begin->x)
                                                 c->setBounds(Point2I(begin->x, c->getTop()), c->getExtent());
                                           });
            if (!here)
               return;
            delta.x = 0;
         }
      }

      const bool here = walkSelected(mSelectedControls,
                                     [&](GuiControl* c)
                                     {
                                        if (!c->isLocked())
                                           c->setBounds(c->getPosition() + delta, c->getExtent());
                                     });
      if (!here)
         return;
      pruneSelection();
      if (mSelectedControls.size() == 1)
         callback("onSelectionMoved", mSelectedControls[0]);

      // Tried after each move, so a control changes parent as soon as the mouse is over another
      // container, not at the release.
      moveIntoContainer(p);
      if (isRemoved())
         return;
      // Advances by the distance moved, not to the mouse itself. In the example above it goes from
      // 100 to 108, and the pixel left over counts toward the next snap; otherwise slow drags on a
      // grid would never add up to a step.
      mLastMousePos += delta;
      return;
   }
   // Reached while picking or drawing a marquee, where the last position is the corner opposite
   // the anchor.
   mLastMousePos = p;
}

void GuiEditCtrl::moveIntoContainer(const Point2I& point)
{
   pruneSelection();
   if (mSelectedControls.empty() || mContentControl.isNull() || mCurrentAddSet.isNull())
      return;
   // Showing and hiding tells the parents, whose resizes run script: each
   // control hidden is shown again while it exists, even when that script
   // deselected it or deleted this editor.
   std::vector<SimObjectPtr<GuiControl>> hidden;
   // The dragged controls lie under the mouse, so they are hidden while the hit test runs;
   // otherwise it would find them instead of the container beneath.
   const bool hiddenAll = walkSelected(mSelectedControls,
                                       [&](GuiControl* c)
                                       {
                                          hidden.emplace_back(c);
                                          c->setVisible(false);
                                       });
   GuiControl* hit = nullptr;
   if (hiddenAll && !mContentControl.isNull() && !mCurrentAddSet.isNull())
      hit = mContentControl->findHitControl(point, mCurrentAddSet->getLayer());
   SimObjectPtr<GuiControl> hitRef(hit);
   // Goes through its own list rather than the selection, so a control that was deselected
   // meanwhile is still shown again.
   for (SimObjectPtr<GuiControl>& c : hidden)
      if (!c.isNull())
         c->setVisible(true);
   if (isRemoved())
      return;
   // Read back through the watching pointer, because showing the controls ran script that may have
   // deleted the one found.
   hit = hitRef;
   pruneSelection();
   GuiControl* container = hit;
   // The mouse may be over a plain control such as a label, so the search climbs to the nearest
   // ancestor that accepts children.
   while (container && !container->mIsContainer)
      container = container->getParentControl();
   if (!container || mSelectedControls.empty() || container == mSelectedControls[0]->getParentControl())
      return;
   // The walk gets a copy of the selection, since changing parents runs script that may alter the
   // list.
   const bool here = walkSelected(selection(),
                                  [&](GuiControl* c)
                                  {
                                     if (container->isRemoved() || c->isLocked() || c->getParentControl() == container)
                                        return;
                                     // A container can never take one of its own ancestors.
                                     if (container == c || c->controlIsChild(container))
                                        return;
                                     // The canvas position is taken before the move and converted
                                     // afterwards, so the control does not jump. At canvas (120,
                                     // 80), inside a container at (100, 50), it gets the position
                                     // (20, 30).
                                     const Point2I canvasOrigin = c->localToGlobalCoord(Point2I(0, 0));
                                     container->addObject(c);
                                     // The position is written only if the control really ended up
                                     // in the container, as script may have moved it elsewhere.
                                     if (c->getParentControl() == container)
                                        c->mPosition = container->globalToLocalCoord(canvasOrigin);
                                  });
   if (!here)
      return;
   callback("onSelectionParentChange");
   // The add set follows the controls, because the next sizing or hit test works in the
   // coordinates and layer of their parent.
   if (!container->isRemoved())
      mCurrentAddSet = container;
}

void GuiEditCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || mContentControl.isNull() || mCurrentAddSet.isNull())
   {
      Parent::onMouseUp(event);
      return;
   }
   pruneSelection();
   GuiControl* hit = mContentControl->findHitControl(mLastMousePos, mCurrentAddSet->getLayer());
   if (hit->onMouseUpEditor(event, localToGlobalCoord(Point2I(0, 0))))
      return;

   mouseUnlock();
   mDragBeginPoint.set(-1, -1);
   mDragBeginPoints.clear();
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   mLastEventPoint = mLastMousePos;

   if (mMouseDownMode == Marquee)
   {
      // The anchor may lie on either side of the release point, so the smaller coordinates form
      // the origin. Adding 1 counts both end pixels: from 20 back to 10 the marquee starts at 10
      // and is 11 wide.
      const S32 x = std::min(mSelectionAnchor.x, mLastMousePos.x);
      const S32 y = std::min(mSelectionAnchor.y, mLastMousePos.y);
      const S32 w = std::abs(mSelectionAnchor.x - mLastMousePos.x) + 1;
      const S32 h = std::abs(mSelectionAnchor.y - mLastMousePos.y) + 1;
      const RectI marquee(x, y, w, h);
      GuiControl* addSet = mCurrentAddSet;
      const bool here = !addSet || walkChildren(addSet,
                                     [&](GuiControl* child)
                                     {
                                        const RectI r = editorRect(child);
                                        const Point2I lowerRight(r.point.x + r.extent.x - 1,
                                                                 r.point.y + r.extent.y - 1);
                                        // A child is taken only if its first and last pixels both
                                        // lie inside the marquee; touching it is not enough.
                                        // Children already selected are skipped, which matters
                                        // when shift kept the old selection.
                                        if (marquee.containsPoint(r.point) && marquee.containsPoint(lowerRight) &&
                                            !isSelected(child))
                                           appendSelected(child);
                                     });
      if (!here)
         return;
   }
   pruneSelection();
   if (mSelectedControls.size() == 1)
      callback("onSelect", mSelectedControls[0]);
   // Closes the edit that onPreEdit opened in onMouseDown. The mode is reset after this test
   // because the test reads it.
   if (mMouseDownMode == Move || mMouseDownMode == Size)
      callback("onPostEdit", rebuildSelectedSet());
   setFirstResponder();
   mMouseDownMode = Pick;
}

void GuiEditCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (!mActive || mContentControl.isNull())
   {
      Parent::onRightMouseDown(event);
      return;
   }
   setFirstResponder();
   GuiControl* hit = mContentControl->findHitControl(globalToLocalCoord(event.mousePoint), getLayer() - 1);
   // The first right press on a control makes it the add set. A second press on the same control
   // finds it already there, so it is selected and its parent becomes the add set, except for the
   // root, which stays the add set.
   if (hit != mCurrentAddSet.get())
   {
      emptySelection();
      mCurrentAddSet = hit;
   }
   else if (hit != mContentControl.get())
   {
      mCurrentAddSet = hit->getParentControl();
      setSelection(hit);
   }
   hit->onRightMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0)));
}

bool GuiEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // Keys with control held are reported as unhandled, so delete with control does not remove the
   // selection.
   if (event.modifier & ControlBits)
      return false;
   if (event.keyCode == KEY_BACKSPACE || event.keyCode == KEY_DELETE)
   {
      deleteSelection();
      callback("onDelete");
      return true;
   }
   return false;
}

//------------------------------------------------------------------------------
// Cursor and drawing

bool GuiEditCtrl::findCursors()
{
   bool all = true;
   for (S32 i = 0; i < CursorCount; i++)
   {
      // Lookups are repeated only for cursors still unset, so one created later, or replaced after
      // deletion, is picked up on a later call. The result is true once all of them exist.
      if (mCursors[i].isNull())
         mCursors[i] = dynamic_cast<GuiCursor*>(Sim::lookupObject(CursorNames[i]));
      all = all && !mCursors[i].isNull();
   }
   return all;
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiInputEvent& lastGuiEvent)
{
   showCursor = true;
   pruneSelection();
   GuiCursor* chosen = nullptr;
   // The sizing cursors are offered only for a single selection and when the full set was found.
   if (mSelectedControls.size() == 1 && findCursors())
   {
      S32 edges = SizeNone;
      // During a resize the cursor follows the edges being dragged, as the mouse may run ahead of
      // the knob when snapping or the minimum size holds it back.
      if (mMouseDownMode == Size)
         edges = mSizingMode;
      else
      {
         const S32 knob = knobUnder(globalToLocalCoord(lastGuiEvent.mousePoint));
         if (knob >= 0)
            edges = KnobEdges[knob];
      }
      // Opposite edges and opposite corners share a cursor, since both are dragged along the same
      // line.
      if (edges == SizeLeft || edges == SizeRight)
         chosen = mCursors[LeftRightCursorIndex];
      else if (edges == SizeTop || edges == SizeBottom)
         chosen = mCursors[UpDownCursorIndex];
      else if (edges == (SizeLeft | SizeTop) || edges == (SizeRight | SizeBottom))
         chosen = mCursors[NWSECursorIndex];
      else if (edges == (SizeRight | SizeTop) || edges == (SizeLeft | SizeBottom))
         chosen = mCursors[NESWCursorIndex];
   }
   if (mMouseDownMode == Move && !chosen)
   {
      // The check above may have skipped the lookup, as it does with several controls selected, so
      // the move cursor is looked up here.
      findCursors();
      chosen = mCursors[MoveCursorIndex];
   }
   // With nothing chosen the caller's cursor is left as it came in.
   if (chosen)
      cursor = chosen;
}

void GuiEditCtrl::drawNuts(const RectI& r, const ColorI& outline, const ColorI& fill)
{
   Point2I knobs[8];
   knobPoints(r, knobs);
   for (const Point2I& k : knobs)
   {
      // The 6 by 6 fill sits one pixel inside the 8 by 8 outline, both centred on the knob point.
      dgl::fillRect(RectI(k.x - 3, k.y - 3, 6, 6), fill);
      dgl::strokeRect(RectI(k.x - 4, k.y - 4, 8, 8), outline);
   }
}

void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   pruneSelection();
   if (mActive)
   {
      if (!mCurrentAddSet.isNull())
      {
         const RectI set = canvasRect(mCurrentAddSet);
         // Five nested outlines form a soft frame around the add set, from 5 pixels outside it to
         // 1 pixel outside, growing more opaque toward the control.
         static const U8 alphas[5] = {160, 170, 180, 190, 200};
         for (S32 i = 0; i < 5; i++)
            dgl::strokeRect(
                RectI(set.point.x - 5 + i, set.point.y - 5 + i, set.extent.x + 10 - 2 * i, set.extent.y + 10 - 2 * i),
                ColorI(50, 101, 152, alphas[i]));
      }
      // The editor's lower right corner in canvas coordinates, where the faint guides end.
      const Point2I e = localToGlobalCoord(mExtent);
      const ColorI strong(0, 255, 0, U8(0.6f * 255));
      const ColorI faint(0, 255, 0, U8(0.3f * 255));
      const bool single = mSelectedControls.size() == 1;
      const bool focused = isFirstResponder();
      for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
      {
         const RectI r = canvasRect(control);
         const S32 x = r.point.x, y = r.point.y;
         const S32 right = x + r.extent.x - 1, bottom = y + r.extent.y - 1;
         // Guides toward the top and left are drawn strong and those toward the right and bottom
         // faint. Each test drops lines that would have no length or run backwards when an edge
         // lies beyond the border.
         if (x > 0 && y > 0)
         {
            dgl::strokeLine(0, y, x, y, strong);
            dgl::strokeLine(x, 0, x, y, strong);
         }
         if (x > 0 && bottom > 0)
            dgl::strokeLine(0, bottom, x, bottom, strong);
         if (right > 0 && y > 0)
            dgl::strokeLine(right, 0, right, y, strong);
         if (x < e.x && bottom < e.y)
            dgl::strokeLine(x, bottom, x, e.y, faint);
         if (right < e.x && bottom < e.y)
         {
            dgl::strokeLine(right, bottom, right, e.y, faint);
            dgl::strokeLine(right, bottom, e.x, bottom, faint);
         }
         if (right < e.x && y < e.y)
            dgl::strokeLine(right, y, e.x, y, faint);
         // A single selection has black knobs with white outlines and several have the reverse, so
         // the user can see when sizing is available. Grey fill shows that the editor lacks the
         // keyboard focus.
         ColorI outline = single ? ColorI(255, 255, 255) : ColorI(0, 0, 0);
         ColorI fill = single ? ColorI(0, 0, 0) : ColorI(255, 255, 255);
         if (!focused)
            fill = ColorI(128, 128, 128);
         drawNuts(r, outline, fill);
      }
      if (mMouseDownMode == Marquee)
      {
         const S32 x = std::min(mSelectionAnchor.x, mLastMousePos.x);
         const S32 y = std::min(mSelectionAnchor.y, mLastMousePos.y);
         const RectI marquee(x, y, std::abs(mSelectionAnchor.x - mLastMousePos.x) + 1,
                             std::abs(mSelectionAnchor.y - mLastMousePos.y) + 1);
         // Only the origin is converted, since the marquee is kept in the editor's coordinates and
         // its size is the same in both spaces.
         dgl::strokeRect(RectI(localToGlobalCoord(marquee.point), marquee.extent), ColorI(255, 255, 255));
      }
   }

   renderChildControls(offset, updateRect);

   // The grid appears only during a move or resize. Both steps must be nonzero, because the loops
   // below would otherwise not advance.
   if (mActive && !mCurrentAddSet.isNull() && mGridSnap.x && mGridSnap.y &&
       (mMouseDownMode == Move || mMouseDownMode == Size))
   {
      const RectI set = canvasRect(mCurrentAddSet);
      const S32 gx = gridDotSpacing(mGridSnap.x);
      const S32 gy = mGridSnap.x >= 6 ? mGridSnap.y : (mGridSnap.x >= 3 ? mGridSnap.y * 2 : mGridSnap.y * 4);
      const ColorI dot(50, 50, 254, 200);
      // Starts one step in, so no dots fall on the add set's left and top edges.
      for (S32 i = gx; i < set.extent.x; i += gx)
         for (S32 j = gy; j < set.extent.y; j += gy)
            dgl::fillRect(RectI(set.point.x + i, set.point.y + j, 1, 1), dot);
   }
}

//------------------------------------------------------------------------------
// Console methods

namespace
{
// The cast gives null both for an unknown name and for an object that is not a GUI control, so
// callers need a single test.
GuiControl* findControl(const char* text) { return dynamic_cast<GuiControl*>(Sim::lookupObject(text)); }
GuiControl* findControlById(const char* text)
{
   return dynamic_cast<GuiControl*>(Sim::lookupObjectById(SimObjectId(platformAtoi(text))));
}
} // namespace

ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(control) Sets the top control of the GUI under edit.")
{
   // A name that does not resolve leaves the current root in place and prints nothing.
   if (GuiControl* control = findControl(argv[2]))
      object->setRoot(control);
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3, "(control) Adds a new control to the add set and selects it.")
{
   if (GuiControl* control = findControl(argv[2]))
      object->addNewControl(control);
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "(id) Appends a control to the selection.")
{
   if (GuiControl* control = findControlById(argv[2]))
      object->addSelection(control);
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3, "(id) Takes a control out of the selection.")
{
   if (GuiControl* control = findControlById(argv[2]))
      object->removeSelection(control);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "() Empties the selection.") { object->clearSelection(); }

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(control) Makes the control the selection.")
{
   if (GuiControl* control = findControl(argv[2]))
      object->select(control);
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3, "(control) Sets the control new controls go into.")
{
   GuiControl* control = findControl(argv[2]);
   // Here a bad name is reported, with the old add set kept.
   if (!control)
   {
      Con::printMessage("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(control);
}

ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2, "() The id of the control new controls go into.")
{
   GuiControl* addSet = object->getCurrentAddSet();
   // Answers with the root without storing it, unlike addSetOrRoot, so asking does not change the
   // editor. The result is 0 when neither exists.
   if (!addSet)
      addSet = object->getRoot();
   return addSet ? S32(addSet->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "() Switches editing on or off.")
{
   object->setEditing(!object->isEditing());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(mode) Aligns (0-4) or spaces (5, 6) the selection.")
{
   object->justifySelection(platformAtoi(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "() Draws the selected control last.") { object->bringToFront(); }

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "() Draws the selected control first.") { object->pushToBack(); }

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "() Moves the selection to the trash.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4, "(dx, dy) Nudges the selection.")
{
   object->moveSelection(Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3, "(fileName) Writes the selection to a clipboard file.")
{
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(fileName) Pastes the controls of a clipboard file.")
{
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "() Selects every control of the add set.") { object->selectAll(); }

ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2, "() The id of the set that mirrors the selection.")
{
   // The set is refilled for each call, so its content matches the selection at the time of asking
   // and does not follow later changes by itself.
   return S32(object->rebuildSelectedSet()->getId());
}

ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2, "() The id of the trash group.")
{
   return S32(object->getTrash()->getId());
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2, "() The id of the undo manager.")
{
   return S32(object->getUndoManager()->getId());
}

ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3, "(size) Snaps to a grid of that size; 0 switches it off.")
{
   object->setSnapToGrid(platformAtoi(argv[2]));
}
