#pragma once
// DirectInput devices: every attached game controller as a device object under
// the DirectInput manager, polled once per loop pass into input events.
#include "platform/platformInputManager.h"
#include "platformWin32/winapi/dinput.h"

class DInputDevice : public InputDevice
{
 public:
   typedef InputDevice Parent;

   enum DeviceKind : U8
   {
      OtherKind = 0,
      MouseKind = 1,
      KeyboardKind = 2,
      JoystickKind = 3
   };

   struct ObjectInfo
   {
      U16 type;
      U16 instance;
      S32 minimum;
      S32 maximum;
   };

   char mName[30];
   winapi::DirectInputDevice8* mDevice;
   winapi::DeviceInstance mInstance;
   winapi::DeviceCaps mCaps;
   U8 mDeviceType;
   U8 mDeviceID;
   bool mAcquired;
   bool mNeedSync;
   Vector<winapi::DeviceObjectInstance> mObjInstances;
   Vector<winapi::ObjectDataFormat> mObjFormats;
   Vector<ObjectInfo> mObjInfos;
   U8* mStateBuffers[2];
   U32 mPrevState; ///< which buffer holds the previous state
   U32 mPrevHatValue;
   U32 mDataSize;
   U32 mObjCount;

   DInputDevice();
   explicit DInputDevice(const winapi::DeviceInstance& instance, U8 deviceType, U8 deviceID);
   ~DInputDevice() override;

   bool create(winapi::DirectInput8* input);
   bool acquire();
   bool unacquire();
   bool process() override;
   const char* getDeviceName() const { return mName; }
   U8 getDeviceType() const { return mDeviceType; }
   U8 getDeviceID() const { return mDeviceID; }
   bool isAcquired() const { return mAcquired; }

   /// The axis letters of getJoystickAxes: the count, then a tab and a letter per axis.
   const char* getJoystickAxesString();

   /// Direction bits (1 up, 2 right, 4 down, 8 left) of a hat value.
   static U32 hatDirections(U32 value);
   /// An absolute axis value scaled to -1..1 by its range.
   static F32 scaleAxis(S32 value, S32 minimum, S32 maximum);

   DECLARE_CONOBJECT(DInputDevice);

 private:
   bool enumerateObjects();
   bool processPolled();
   bool buildEvent(U32 index, S32 newValue, S32 oldValue);
};

class DInputManager : public InputManager
{
 public:
   typedef InputManager Parent;

   bool mEnabled;
   void* mLibrary; ///< the loaded library (the stand-in has none)
   winapi::DirectInput8* mDInputInterface;
   bool mKeyboardActive;
   bool mMouseActive;
   bool mJoystickActive;

   DInputManager();
   ~DInputManager() override;

   bool enable() override;
   void disable() override;
   void process() override;
   bool onAdd() override;
   void onRemove() override;

   bool isEnabled() const { return mEnabled; }
   bool isKeyboardActive() const { return mKeyboardActive; }
   bool isMouseActive() const { return mMouseActive; }
   bool isJoystickActive() const { return mJoystickActive; }

   bool activateKeyboard();
   void deactivateKeyboard();
   bool activateMouse();
   void deactivateMouse();
   bool activateJoystick();
   void deactivateJoystick();

   /// Binds the three device preferences as script variables.
   static void bindPreferences();
   static DInputManager* get();
   /// The child at the index when it is a device, else null.
   DInputDevice* deviceAt(U32 index) const;

   DECLARE_CONOBJECT(DInputManager);

 private:
   void enumerateDevices();
   bool activateKind(U8 kind, bool firstOnly);
   void deactivateKind(U8 kind);
};

/// The DirectInput state of the program: device counts and preferences.
namespace DInputState
{
extern bool keyboardEnabled; ///< $pref::Input::KeyboardEnabled
extern bool mouseEnabled;    ///< $pref::Input::MouseEnabled
extern bool joystickEnabled; ///< $pref::Input::JoystickEnabled
extern U8 keyboardCount, mouseCount, joystickCount, otherCount;
extern bool active; ///< DirectInput is active (the window has it)
} // namespace DInputState
