#pragma once
// The in-program GUI editor: a control laid over a GUI under edit that picks,
// moves, resizes, aligns, reorders, deletes, copies and pastes that GUI's
// controls with the mouse and keys, and tells script of every change through
// callbacks on itself. Windows, menus and undo actions live in script.
#include <vector>

#include "gui/guiControl.h"

class UndoManager;

class GuiEditCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum GuiEditMouseMode : S32
   {
      Pick = 0,
      Move = 1,
      Size = 2,
      Marquee = 3
   };

   enum GuiEditSizingEdge : S32
   {
      SizeNone = 0,
      SizeLeft = 1,
      SizeRight = 2,
      SizeTop = 4,
      SizeBottom = 8
   };

   enum Cursor
   {
      DefaultCursorIndex,
      LeftRightCursorIndex,
      UpDownCursorIndex,
      NWSECursorIndex,
      NESWCursorIndex,
      MoveCursorIndex,
      CursorCount
   };

   // Members. Controls are held through pointers that clear themselves when
   // script deletes the control, so a stale selection never reaches freed memory.
   std::vector<SimObjectPtr<GuiControl>> mSelectedControls;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mContentControl; ///< the root
   Point2I mLastMousePos;
   Point2I mSelectionAnchor;
   Point2I mGridSnap;
   Point2I mDragBeginPoint;
   /// Where each selected control was when the move began, by control: a
   /// resize script may take controls out of the selection meanwhile.
   struct DragBegin
   {
      SimObjectId control;
      Point2I point;
   };
   std::vector<DragBegin> mDragBeginPoints;
   UndoManager* mUndoManager;
   SimGroup* mTrash;
   SimSet* mSelectedSet;
   SimObjectPtr<GuiCursor> mCursors[CursorCount];
   S32 mMouseDownMode;
   S32 mSizingMode;

   /// The awake editor, null when none is awake.
   static GuiEditCtrl* smEditor;
   /// Set while an editor is awake.
   static bool smEditing;

   GuiEditCtrl();
   ~GuiEditCtrl() override;

   bool onAdd() override;
   void onRemove() override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiInputEvent& lastGuiEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // What other controls call.
   void controlInspectPreApply(GuiControl* control);
   void controlInspectPostApply(GuiControl* control);
   void setSelection(GuiControl* control);

   // The console methods' work.
   void setRoot(GuiControl* root);
   GuiControl* getRoot() const { return mContentControl; }
   void addNewControl(GuiControl* control);
   void addSelection(GuiControl* control);
   void removeSelection(GuiControl* control);
   void clearSelection() { mSelectedControls.clear(); }
   void select(GuiControl* control);
   void setCurrentAddSet(GuiControl* control);
   GuiControl* getCurrentAddSet() const { return mCurrentAddSet; }
   void setEditing(bool editing);
   bool isEditing() const { return mActive; }
   void justifySelection(S32 mode);
   void bringToFront();
   void pushToBack();
   void deleteSelection();
   void moveSelection(const Point2I& delta);
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);
   void selectAll();
   SimSet* rebuildSelectedSet();
   SimGroup* getTrash() const { return mTrash; }
   UndoManager* getUndoManager() const { return mUndoManager; }
   void setSnapToGrid(S32 gridSize) { mGridSnap.set(gridSize, gridSize); }
   const Point2I& getGridSnap() const { return mGridSnap; }
   S32 getMouseMode() const { return mMouseDownMode; }
   /// The live selected controls, in the order they were selected.
   std::vector<GuiControl*> selection();
   bool isSelected(GuiControl* control);

   /// Knob points of a rectangle: top-left, top, top-right, bottom-left,
   /// bottom, bottom-right, left, right.
   static void knobPoints(const RectI& rect, Point2I out[8]);
   /// The sizing edges of each knob, in knobPoints' order.
   static const S32 KnobEdges[8];
   /// The spacing of the grid dots drawn for a grid value.
   static S32 gridDotSpacing(S32 grid);

   static void declareFields();
   DECLARE_CONOBJECT(GuiEditCtrl);

 private:
   /// Drops entries whose control was deleted.
   void pruneSelection();
   /// Calls visit(control) for each of `controls` while it stays selected;
   /// false when a callback deleted this editor, which ends the walk.
   template <class Range, class Visit> bool walkSelected(const Range& controls, Visit&& visit);
   /// The same for each child of `parent` while it stays there.
   template <class Visit> bool walkChildren(GuiControl* parent, Visit&& visit);
   void callback(const char* method);
   void callback(const char* method, SimObject* object);
   void emptySelection();
   void appendSelected(GuiControl* control);
   bool findCursors();
   /// The knob of the single selected control under a point (editor coordinates); -1 when none.
   S32 knobUnder(const Point2I& point);
   /// A control's rectangle in this editor's coordinates.
   RectI editorRect(GuiControl* control) const;
   RectI canvasRect(GuiControl* control) const;
   GuiControl* addSetOrRoot();
   void snapToGrid(Point2I& point) const;
   void drawNuts(const RectI& rect, const ColorI& outline, const ColorI& fill);
   void moveIntoContainer(const Point2I& point);
   Point2I mLastEventPoint;
};
