#pragma once
// The root control bound to the game window. Its children are the dialog
// layers (the content first, then the dialogs pushed over it); it owns the GUI
// cursor, routes the game shell's input to the controls and renders them.
#include <vector>

#include "gui/guiControl.h"
#include "platform/event.h"
#include "sim/simObject.h"

class GuiCursor;

/// One accelerator key registered by a control of the top layers.
struct GuiAcceleratorKey
{
   SimObjectPtr<GuiControl> ctrl; ///< clears itself when the control goes away
   S32 index;                     ///< handed back to the control
   U32 keyCode;
   U32 modifier;
};

class GuiCanvas : public GuiControl
{
 public:
   typedef GuiControl Parent;

 protected:
   RectI mOldUpdateRects[2];
   RectI mCurUpdateRect;
   F32 mMouseSensitivity;
   bool mCursorEnabled;
   bool mShowCursor;
   bool mRenderFront;
   Point2F mCursorPt;
   Point2I mLastCursorPt;
   SimObjectPtr<GuiCursor> mLastCursor; ///< clears itself when the cursor object is deleted
   bool mLastCursorEnabled;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mMouseControlClicked;
   bool mMouseButtonDown;
   bool mMouseRightButtonDown;
   bool mMouseMiddleButtonDown;
   GuiInputEvent mLastEvent;
   U8 mLastMouseClickCount;
   bool mLeftMouseLast;
   bool mMiddleMouseLast;
   bool mRightMouseLast;
   Point2F mLastMouseDownPoint;
   U32 mLastMouseDownTime;
   S32 mDoubleClickWidth;
   S32 mDoubleClickHeight;
   U32 mDoubleClickTime;
   std::vector<GuiAcceleratorKey> mAcceleratorMap;
   U32 mHoverControlStart;
   SimObjectPtr<GuiControl> mHoverControl;
   Point2I mHoverPosition;
   bool mTooltipShown;
   U32 mHoverLeftControlTime;

   /// The root handlers' common move step: the locked control, else the control under the cursor.
   enum MouseMove
   {
      MoveMove,
      MoveDragged,
      MoveRightDragged,
      MoveMiddleDragged
   };
   void dispatchMove(const GuiInputEvent& event, MouseMove kind);
   /// Hands a button or wheel event to the control holding the mouse, else to the control under it.
   template <typename Result>
   void sendToMouseTarget(const GuiInputEvent& event, Result (GuiControl::*handler)(const GuiInputEvent&));
   /// Index of the first accelerator matching the key and folded modifiers; -1 when none.
   S32 findAccelerator(U32 keyCode, U32 modifier) const;
   void rebuildAccelerators(bool allLayersToModal);
   /// After the layers changed: update regions, accelerators and the control under the mouse.
   void refreshLayers(bool allLayersToModal);
   void preRenderTree(GuiControl* ctrl);

 public:
   GuiCanvas();
   ~GuiCanvas() override;
   void onRemove() override;

   DECLARE_CONOBJECT(GuiCanvas);

   void setFirstResponder(GuiControl* child) override;
   using GuiControl::setFirstResponder;

   // Added operations, in their slot order.
   virtual void findMouseControl(const GuiInputEvent& event);
   virtual void refreshMouseControl();
   virtual void renderFrame(bool preRenderOnly, bool bufferSwap);
   virtual void paint();
   virtual void addUpdateRegion(Point2I pos, Point2I ext);
   virtual void resetUpdateRegions();
   virtual void buildUpdateUnion(RectI* updateUnion);
   virtual void swapBuffers();
   virtual void setContent(GuiControl* gui);
   virtual GuiControl* getContent();
   virtual void pushDialogControl(GuiControl* gui, S32 layer = 0);
   virtual void popDialogControl(GuiControl* gui = nullptr);
   virtual void popDialogControl(S32 layer);
   virtual void setRenderFront(bool front) { mRenderFront = front; }
   virtual void setCursor(GuiCursor* cursor);
   virtual bool isCursorON() { return mCursorEnabled; }
   virtual void setCursorON(bool onOff);
   virtual void setCursorPos(const Point2I& pt);
   virtual Point2I getCursorPos() { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   virtual void showCursor(bool state);
   virtual bool isCursorShown() { return mShowCursor; }
   virtual bool processInputEvent(const InputEvent* event);
   virtual void processMouseMoveEvent(const MouseMotionEvent* event);
   virtual void mouseLock(GuiControl* lockingControl);
   virtual void mouseUnlock(GuiControl* lockingControl);
   virtual GuiControl* getMouseControl() { return mMouseControl; }
   virtual GuiControl* getMouseLockedControl() { return mMouseCapturedControl; }
   virtual bool mouseButtonDown() { return mMouseButtonDown; }
   virtual bool mouseRightButtonDown() { return mMouseRightButtonDown; }
   virtual void checkLockMouseMove(const GuiInputEvent& event);
   virtual void rootMouseUp(const GuiInputEvent& event);
   virtual void rootMouseDown(const GuiInputEvent& event);
   virtual void rootMouseMove(const GuiInputEvent& event);
   virtual void rootMouseDragged(const GuiInputEvent& event);
   virtual void rootRightMouseDown(const GuiInputEvent& event);
   virtual void rootRightMouseUp(const GuiInputEvent& event);
   virtual void rootRightMouseDragged(const GuiInputEvent& event);
   virtual void rootMiddleMouseDown(const GuiInputEvent& event);
   virtual void rootMiddleMouseUp(const GuiInputEvent& event);
   virtual void rootMiddleMouseDragged(const GuiInputEvent& event);
   virtual void rootMouseWheelUp(const GuiInputEvent& event);
   virtual void rootMouseWheelDown(const GuiInputEvent& event);
   virtual bool tabNext();
   virtual bool tabPrev();
   virtual void addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier);

   /// The game shell's names for the input and redraw entries.
   bool processInputEvent(const InputEvent& event) { return processInputEvent(&event); }
   void processMouseMotion(const MouseMotionEvent& event) { processMouseMoveEvent(&event); }
   void reset() { resetUpdateRegions(); }

   /// Sizes the canvas and every layer to the window's client area.
   void fitLayersToWindow();

   // Script-side settings.
   void setDoubleClickDelay(U32 ms) { mDoubleClickTime = ms; }
   void setDoubleClickMoveBuffer(S32 x, S32 y)
   {
      mDoubleClickWidth = x;
      mDoubleClickHeight = y;
   }
   void setMouseSensitivity(F32 s) { mMouseSensitivity = s; }
   const GuiInputEvent& getLastEvent() const { return mLastEvent; }
   U32 getAcceleratorCount() const { return U32(mAcceleratorMap.size()); }
   const RectI& getCurrentUpdateRect() const { return mCurUpdateRect; }
   bool isTooltipShown() const { return mTooltipShown; }

   /// Makes the canvas of a new window (the script function "createCanvas").
   static bool createCanvas(const char* windowTitle);
   /// Registers a new canvas as "Canvas" and makes it the process-wide one;
   /// a canvas that cannot be registered is deleted and false returned.
   static bool installProcessCanvas(GuiCanvas* canvas);
   /// Points the process-wide canvas references at the canvas (null clears them).
   static void setProcessCanvas(GuiCanvas* canvas);
};

/// The process-wide canvas; null until a script created it.
extern GuiCanvas* Canvas;
