#pragma once
// The base of every GUI control and of the canvas: a group whose children are
// the controls inside it, with a profile, a rectangle and sizing rules, the
// awake/asleep life cycle, keyboard focus, script bindings and rendering of
// the children.
#include <vector>

#include "gui/guiTypes.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "sim/simBase.h"

class GuiCanvas;
class LangTable;
struct InputEvent;

enum GuiHorizSizing : S32
{
   horizResizeRight = 0,
   horizResizeWidth = 1,
   horizResizeLeft = 2,
   horizResizeCenter = 3,
   horizResizeRelative = 4
};

enum GuiVertSizing : S32
{
   vertResizeBottom = 0,
   vertResizeHeight = 1,
   vertResizeTop = 2,
   vertResizeCenter = 3,
   vertResizeRelative = 4
};

extern const EnumTable gGuiHorizSizingTable;
extern const EnumTable gGuiVertSizingTable;

class GuiControl : public SimGroup
{
 public:
   typedef SimGroup Parent;

   // Members, in their declared order. The persistent field of each is named
   // in its comment.
   StringTableEntry mScriptFile;
   GuiControlProfile* mProfile;        ///< Profile
   GuiControlProfile* mTooltipProfile; ///< tooltipprofile
   S32 mTipHoverTime;                  ///< hovertime, milliseconds
   bool mVisible;                      ///< Visible
   bool mAlwaysUseMouseEvents;         ///< AlwaysUseMouseEvents
   bool mActive;
   bool mAwake;
   bool mCanSave;     ///< canSave
   bool mIsContainer; ///< isContainer
   S32 mLayer;
   Point2I mPosition;               ///< Position
   Point2I mExtent;                 ///< Extent
   F32 mRotation;                   ///< degrees, about the centre
   Point2I mMinExtent;              ///< MinExtent
   Point2I mSizeMargin;             ///< SizeMargin (x only)
   StringTableEntry mLangTableName; ///< langTableMod
   /// The table found for the module, cleared when that table is deleted.
   SimObjectPtr<LangTable> mLangTable;
   ColorI mBlendColor; ///< BlendColor
   GuiControl* mFirstResponder;
   S32 mHorizSizing;                    ///< HorizSizing
   S32 mVertSizing;                     ///< VertSizing
   bool mPositionAbsolute;              ///< PositionAbsolute
   bool mExtentsAbsolute;               ///< ExtentsAbsolute
   StringTableEntry mConsoleVariable;   ///< Variable
   StringTableEntry mConsoleCommand;    ///< Command
   StringTableEntry mAltConsoleCommand; ///< AltCommand
   StringTableEntry mAcceleratorKey;    ///< Accelerator
   StringTableEntry mTooltip;           ///< tooltip
   /// True while the control holds its awake references on its profiles
   /// (between onWake and onSleep; the inspector hooks release them early).
   bool mProfilesReferenced;
   /// True while sleep() runs: a removal its callbacks cause (the control
   /// leaving its parent as it is deleted) does not put it to sleep again.
   bool mSleeping;
   /// True while awaken() wakes the children: one added meanwhile wakes as it
   /// joins, since that walk passes over it.
   bool mWaking;

   // Class-wide state.
   /// Set while the GUI editor edits controls.
   static bool smDesignTime;
   /// The GUI editor object, told before and after the inspector applies fields.
   static SimObjectPtr<SimObject> smEditorHandle;
   /// Carries state between the recursive steps of the tab searches.
   static GuiControl* smPrevResponder;
   /// The platform cursor shape a control pushed, -1 when none.
   static S32 smCursorChanged;
   /// The process-wide canvas; the canvas sets and clears it.
   static GuiCanvas* smCanvas;

   GuiControl();
   ~GuiControl() override;

   // SimObject / SimSet / SimGroup overrides.
   bool onAdd() override;
   void onRemove() override;
   void preInspectApply() override;
   void postInspectApply() override;
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   // Virtual operations added by GuiControl, in their slot order. A subclass
   // that overrides one form of an overloaded operation adds `using
   // Parent::name;` to keep the others visible.
   virtual void setVisible(bool value);
   virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
   virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiInputEvent& lastGuiEvent);
   virtual void setBounds(const Point2I& newPosition, const Point2I& newExtent);
   virtual void setPosition(const Point2I& newPosition);
   virtual void setExtent(const Point2I& newExtent);
   virtual void setRotation(F32 degrees);
   virtual void setBounds(const RectI& newBounds);
   virtual void setLeft(S32 newLeft);
   virtual void setTop(S32 newTop);
   virtual void setWidth(S32 newWidth);
   virtual void setHeight(S32 newHeight);
   virtual void childResized(GuiControl* child);
   virtual void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);
   virtual void onRender(Point2I offset, const RectI& updateRect);
   virtual bool renderTooltip(Point2I cursorPos, const char* tipText = nullptr);
   virtual void setUpdate();
   virtual bool onWake();
   virtual void onSleep();
   virtual void onPreRender();
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);
   virtual const char* getScriptValue();
   virtual void setScriptValue(const char* value);
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   virtual GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1);
   virtual bool onInputEvent(const InputEvent& event);
   virtual void onMouseUp(const GuiInputEvent& event);
   virtual void onMouseDown(const GuiInputEvent& event);
   virtual void onMouseMove(const GuiInputEvent& event);
   virtual void onMouseDragged(const GuiInputEvent& event);
   virtual void onMouseEnter(const GuiInputEvent& event);
   virtual void onMouseLeave(const GuiInputEvent& event);
   virtual bool onMouseWheelUp(const GuiInputEvent& event);
   virtual bool onMouseWheelDown(const GuiInputEvent& event);
   virtual void onRightMouseDown(const GuiInputEvent& event);
   virtual void onRightMouseUp(const GuiInputEvent& event);
   virtual void onRightMouseDragged(const GuiInputEvent& event);
   virtual void onMiddleMouseDown(const GuiInputEvent& event);
   virtual void onMiddleMouseUp(const GuiInputEvent& event);
   virtual void onMiddleMouseDragged(const GuiInputEvent& event);
   virtual bool onMouseDownEditor(const GuiInputEvent& event, Point2I offset);
   virtual bool onRightMouseDownEditor(const GuiInputEvent& event, Point2I offset);
   virtual bool onMouseUpEditor(const GuiInputEvent& event, Point2I offset);
   virtual bool onMouseDraggedEditor(const GuiInputEvent& event, Point2I offset);
   virtual bool onRightMouseUpEditor(const GuiInputEvent& event, Point2I offset);
   virtual GuiControl* findFirstTabable();
   virtual GuiControl* findLastTabable(bool firstCall = true);
   virtual GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true);
   virtual GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true);
   virtual bool controlIsChild(GuiControl* child);
   virtual void setFirstResponder();
   virtual void setFirstResponder(GuiControl* firstResponder);
   virtual void makeFirstResponder(bool value);
   virtual void onLoseFirstResponder();
   virtual void buildAcceleratorMap();
   virtual void acceleratorKeyPress(U32 index);
   virtual void acceleratorKeyRelease(U32 index);
   virtual bool onKeyDown(const GuiInputEvent& event);
   virtual bool onKeyUp(const GuiInputEvent& event);
   virtual bool onKeyRepeat(const GuiInputEvent& event);
   virtual void onAction();
   virtual void onMessage(GuiControl* sender, S32 msg);
   virtual void onDialogPush();
   virtual void onPostDialogPush();
   virtual void onDialogPop();

   // Tree and life cycle.
   void awaken();
   void sleep();
   bool isAwake() const { return mAwake; }
   bool isVisible() const { return mVisible; }
   bool isActive() const { return mActive; }
   void setActive(bool value);
   void setProfile(GuiControlProfile* profile);
   void setTooltipProfile(GuiControlProfile* profile);
   GuiControlProfile* getControlProfile() const { return mProfile; }
   GuiControl* getParentControl() const;
   /// The children that are controls, as self-clearing references: script run
   /// by a child may delete any of them, or this control, while a caller walks them.
   std::vector<SimObjectPtr<GuiControl>> childControls() const;
   static GuiCanvas* getCanvas() { return smCanvas; }
   /// Gives a control that has no other place to the GUI group; a control
   /// deleted meanwhile (by a callback) goes nowhere.
   static void returnToGuiGroup(GuiControl* control);
   /// True for the canvas (and its subclasses).
   bool isCanvas() const;
   /// This control and every ancestor control can be saved.
   bool canSaveChain() const;
   void setCanSave(bool value) { mCanSave = value; }
   /// Sets a persistent field by name as script would.
   void setRegisteredField(const char* fieldName, const char* value);

   // Geometry.
   const Point2I& getPosition() const { return mPosition; }
   const Point2I& getExtent() const { return mExtent; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   RectI getBounds() const { return RectI(mPosition, mExtent); }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   F32 getRotation() const { return mRotation; }
   S32 getWidth() const { return mExtent.x; }
   S32 getHeight() const { return mExtent.y; }
   S32 getLeft() const { return mPosition.x; }
   S32 getTop() const { return mPosition.y; }
   Point2I localToGlobalCoord(const Point2I& src) const;
   Point2I globalToLocalCoord(const Point2I& src) const;
   bool cursorInControl();
   /// The bounding rectangle of rect rotated by degrees about its centre.
   static RectI rotatedBounds(const RectI& rect, F32 degrees);

   // Rendering helpers.
   void renderChildControls(Point2I offset, const RectI& updateRect);
   void renderJustifiedText(Point2I offset, Point2I extent, const char* text);
   void setUpdateRegion(Point2I pos, Point2I ext);

   // Focus, mouse lock, accelerators, messages.
   void clearFirstResponder();
   bool isFirstResponder();
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   void mouseLock();
   void mouseUnlock();
   bool isMouseLocked();
   void addAccelerator();
   void messageSiblings(S32 message);

   // Script bindings.
   void setConsoleVariable(const char* variable);
   void setConsoleCommand(const char* command);
   void setAltConsoleCommand(const char* command);
   const char* getConsoleCommand() const { return mConsoleCommand; }
   const char* getConsoleVariable() const { return mConsoleVariable; }
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   const char* getVariable();
   S32 getIntVariable();
   F32 getFloatVariable();
   const char* execConsoleCallback();
   const char* execAltConsoleCallback();
   const char* getScriptFile() const { return mScriptFile; }

   // Localisation.
   LangTable* getLangTable();
   const UTF8* getLocalizedString(S32 id);

   static void declareFields();
   DECLARE_CONOBJECT(GuiControl);

 private:
   /// Calls a script method with no arguments when the object defines it.
   void callbackIfDefined(const char* method);
   /// Moves a profile slot to another profile, moving the awake reference with it.
   void assignProfileSlot(GuiControlProfile*& slot, GuiControlProfile* profile);
   static bool setProfileField(void* object, const char* data);
   static bool setTooltipProfileField(void* object, const char* data);
};
