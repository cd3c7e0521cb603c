// DirectInput devices and their manager, and the script functions that switch them.
#include "platformWin32/winDirectInput.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platformWin32/winWindow.h"

#include <cstdlib>
#include <cstring>

using namespace winapi;

// Turns the state of attached keyboards, mice and joysticks into input events for the game.
// Enabling the manager creates the DirectInput interface, then one child device per attached unit,
// each with its own data layout. On each process() pass an acquired device reads a fresh snapshot
// into one of two buffers, compares it with the other and posts the events that result. Activation
// needs three things at once: a live interface, DInputState::active and the preference for that
// kind of device. The script functions reach the manager through gManager, which enable() sets, so
// enabling has to come first.
IMPLEMENT_CONOBJECT(InputDevice);
IMPLEMENT_CONOBJECT(InputManager);
IMPLEMENT_CONOBJECT(DInputDevice);
IMPLEMENT_CONOBJECT(DInputManager);

namespace DInputState
{
// These are the values until bindPreferences() exposes them and a script changes them: only the
// keyboard may be activated by default.
bool keyboardEnabled = true;
bool mouseEnabled = false;
bool joystickEnabled = false;
// Each counter doubles as the next device number of its kind and restarts from zero at every
// enumeration.
U8 keyboardCount = 0, mouseCount = 0, joystickCount = 0, otherCount = 0;
// While this is false the activate methods of all three kinds refuse, whatever the preferences
// say.
bool active = false;
} // namespace DInputState

namespace
{
// Set by enable() once the interface exists and cleared only by the destructor of the same
// manager, so it can still point at a manager that has since been disabled.
DInputManager* gManager = nullptr;

// Object kinds without a case become SI_UNKNOWN, and buildEvent() drops those without posting
// anything.
U16 objectTypeOf(ObjectGuid kind)
{
   switch (kind)
   {
   case ObjectGuid::Button:
      return SI_BUTTON;
   case ObjectGuid::POV:
      return SI_POV;
   case ObjectGuid::XAxis:
      return SI_XAXIS;
   case ObjectGuid::YAxis:
      return SI_YAXIS;
   case ObjectGuid::ZAxis:
      return SI_ZAXIS;
   case ObjectGuid::RxAxis:
      return SI_RXAXIS;
   case ObjectGuid::RyAxis:
      return SI_RYAXIS;
   case ObjectGuid::RzAxis:
      return SI_RZAXIS;
   case ObjectGuid::Slider:
      return SI_SLIDER;
   case ObjectGuid::Key:
      return SI_KEY;
   default:
      return SI_UNKNOWN;
   }
}

// Zero means "not an axis", which is how getJoystickAxesString() leaves out buttons, keys and
// hats. The rotational axes Rx, Ry and Rz are reported as R, U and V.
char axisLetter(U16 type)
{
   switch (type)
   {
   case SI_XAXIS:
      return 'X';
   case SI_YAXIS:
      return 'Y';
   case SI_ZAXIS:
      return 'Z';
   case SI_RXAXIS:
      return 'R';
   case SI_RYAXIS:
      return 'U';
   case SI_RZAXIS:
      return 'V';
   case SI_SLIDER:
      return 'S';
   default:
      return 0;
   }
}

const char* kindPrefix(U8 kind)
{
   switch (kind)
   {
   case DInputDevice::KeyboardKind:
      return "keyboard";
   case DInputDevice::MouseKind:
      return "mouse";
   case DInputDevice::JoystickKind:
      return "joystick";
   default:
      return "unknown";
   }
}

// Events are dropped while there is no game object to receive them.
void postInput(InputEvent& event)
{
   if (Game)
      Game->postEvent(event);
}

const char* acquireErrorText(HRESULT result)
{
   switch (result)
   {
   case DIERR_OTHERAPPHASPRIO:
      return "Other app has priority";
   case DIERR_NOTINITIALIZED:
      return "Not initialized";
   case DIERR_INVALIDPARAM:
      return "Invalid parameter";
   default:
      return "Unknown error";
   }
}
} // namespace

//------------------------------------------------------------------------------
// Devices

DInputDevice::DInputDevice()
    : mDevice(nullptr), mDeviceType(OtherKind), mDeviceID(0), mAcquired(false),
      mNeedSync(false), mStateBuffers{nullptr, nullptr}, mPrevState(0), mPrevHatValue(0xFFFFFFFFu), mDataSize(0),
      mObjCount(0)
{
   // The default constructor leaves an empty name; the other constructor delegates to this one and
   // then fills the name in.
   mName[0] = 0;
}

DInputDevice::DInputDevice(const DeviceInstance& instance, U8 deviceType, U8 deviceID) : DInputDevice()
{
   mInstance = instance;
   mDeviceType = deviceType;
   mDeviceID = deviceID;
   // The name is the kind followed by its number, for example "joystick0". The longest case is an
   // eight-letter prefix with three digits, which fits the 30 bytes.
   platformSprintf(mName, sizeof(mName), "%s%d", kindPrefix(deviceType), deviceID);
}

DInputDevice::~DInputDevice()
{
   // The device has to be released while mDevice still exists. Deleting the buffers afterwards is
   // harmless when they were never allocated, since they start as null.
   if (mAcquired)
      unacquire();
   delete mDevice;
   delete[] mStateBuffers[0];
   delete[] mStateBuffers[1];
}

// Builds the device in a fixed order: interface object, capabilities, object layout, data format,
// buffer size, state buffers. Later steps use the results of earlier ones, and DirectInput wants
// the data format set before the device is acquired. On false the caller must discard the object;
// the destructor frees whatever was already created.
bool DInputDevice::create(DirectInput8* input)
{
   mDevice = input ? input->createDevice(mInstance) : nullptr;
   if (!mDevice)
   {
      Con::printError("  CreateDevice failed for the %s input device!", mName);
      return false;
   }
   if (mDevice->getCapabilities(&mCaps) != DI_OK)
   {
      Con::printError("  Failed to get the capabilities of the %s input device.", mName);
      return false;
   }
   // A device that reports no usable objects still counts as created. It gets no data format and
   // no state buffers, so processPolled() returns early for it.
   if (!enumerateObjects())
      return true;
   if (mDevice->setDataFormat(std::vector<ObjectDataFormat>(mObjFormats.begin(), mObjFormats.end()), mDataSize) !=
       DI_OK)
   {
      Con::printError("  Failed to set the data format for the %s input device.", mName);
      return false;
   }
   const bool polled = (mCaps.flags & DIDC_POLLEDDEVICE) != 0;
   if (mDevice->setBufferSize(polled ? mDataSize : 128) != DI_OK)
   {
      Con::printError("  Failed to set the buffer size property for the %s input device.", mName);
      return false;
   }
   if (polled)
   {
      // The trailing parentheses zero the buffers, so buttons and keys start as released and the
      // first read posts a press only for those really held down.
      mStateBuffers[0] = new U8[mDataSize]();
      mStateBuffers[1] = new U8[mDataSize]();
      // A hat starts centred: a zero would read as pushed up.
      const U32 centred = 0xFFFFFFFFu;
      // Both buffers get the centred value, because either one can serve as the previous state. A
      // hat already pushed at the first read then gives a proper press event.
      for (U32 i = 0; i < mObjCount; ++i)
         if (mObjInfos[i].type == SI_POV)
            for (U8* buffer : mStateBuffers)
               std::memcpy(buffer + mObjFormats[i].offset, &centred, 4);
   }
   return true;
}

// Lays out the state block and fills three parallel lists, in which the same index means the same
// object; processPolled() and buildEvent() depend on that. Returns false when no known object was
// found.
bool DInputDevice::enumerateObjects()
{
   const std::vector<DeviceObjectInstance> objects = mDevice->enumObjects();
   mObjInstances.clear();
   mObjFormats.clear();
   mObjInfos.clear();
   mDataSize = 0;
   for (const DeviceObjectInstance& object : objects)
   {
      // Skipped objects enter none of the three lists, which keeps the indexes in step.
      if (object.guidType == ObjectGuid::Unknown)
         continue;
      const bool oneByte = object.guidType == ObjectGuid::Button || object.guidType == ObjectGuid::Key;
      // Buttons and keys take one byte and everything else four, aligned to four. With three
      // buttons followed by an axis, the buttons sit at 0, 1 and 2, the size 3 is rounded up to 4,
      // and the axis takes bytes 4 to 7. One more button goes to 8, and the final rounding turns 9
      // into 12.
      if (!oneByte)
         mDataSize = (mDataSize + 3) & ~3u;
      mObjFormats.push_back({object.guidType, mDataSize, object.objectId});
      mDataSize += oneByte ? 1 : 4;
      mObjInstances.push_back(object);

      // The extreme 32-bit limits mark a range that is not known. They stay in place when
      // getRange() fails, and buildEvent() tests for them before scaling.
      ObjectInfo info{objectTypeOf(object.guidType), U16(object.instance), S32(0x80000000), 0x7FFFFFFF};
      // Buttons are numbered from KEY_BUTTON0 upwards, while other objects keep the instance
      // number that DirectInput gave them.
      if (object.guidType == ObjectGuid::Button)
         info.instance = U16(KEY_BUTTON0 + object.instance);
      if (object.guidType != ObjectGuid::Button && object.guidType != ObjectGuid::Key)
      {
         S32 minimum, maximum;
         if (mDevice->getRange(object.objectId, &minimum, &maximum))
            info.minimum = minimum, info.maximum = maximum;
      }
      mObjInfos.push_back(info);
   }
   // The state is read in whole 32-bit words.
   mDataSize = (mDataSize + 3) & ~3u;
   mObjCount = mObjInfos.size();
   return mObjCount > 0;
}

// Safe to repeat: a device that is already acquired returns true at once. A failure is printed and
// leaves mAcquired false, so a later call tries again.
bool DInputDevice::acquire()
{
   if (!mDevice)
      return false;
   if (mAcquired)
      return true;
   // DirectInput accepts a change of cooperative level only while the device is not acquired, so
   // this comes before acquire(). Joysticks are taken exclusively and other kinds are shared; with
   // the background flag, both keep delivering input when the window loses focus.
   mDevice->setCooperativeLevel(winState.appWindow, mDeviceType == JoystickKind
                                                        ? (DISCL_EXCLUSIVE | DISCL_BACKGROUND)
                                                        : (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
   const HRESULT result = mDevice->acquire();
   if (result != DI_OK)
   {
      Con::printError("%s input device NOT acquired: %s", mName, acquireErrorText(result));
      return false;
   }
   mAcquired = true;
   if (!(mCaps.flags & DIDC_POLLEDDEVICE))
      mNeedSync = true;
   return true;
}

// A device that is not acquired counts as success. When the release fails, mAcquired stays true,
// so the call can be repeated.
bool DInputDevice::unacquire()
{
   if (!mAcquired)
      return true;
   if (!mDevice || mDevice->unacquire() != DI_OK)
   {
      Con::printError("%s input device NOT unacquired.", mName);
      return false;
   }
   mAcquired = false;
   return true;
}

bool DInputDevice::process()
{
   if (!mAcquired)
      return false;
   return processPolled();
}

// Reads a snapshot into the buffer that does not hold the previous state, then compares the two
// object by object. The buffers swap roles only after a successful read, so a failed pass leaves
// the old state as the base for the next comparison and no change is lost.
bool DInputDevice::processPolled()
{
   if (!mStateBuffers[0])
      return false;
   mDevice->poll();
   // The exclusive-or flips between buffer 0 and buffer 1.
   const U32 next = mPrevState ^ 1;
   const HRESULT result = mDevice->getDeviceState(mDataSize, mStateBuffers[next]);
   switch (result)
   {
   case DI_OK:
      break;
   case E_PENDING:
      Con::printWarning("DInputDevice::processPolled -- Data not yet available for the %s input device!", mName);
      return false;
   case DIERR_NOTACQUIRED:
      Con::printWarning("DInputDevice::processPolled -- GetDeviceState called when %s input device is not acquired!",
                        mName);
      return false;
   case DIERR_INPUTLOST:
      // The flag must be cleared first, because acquire() returns at once while it is set. This
      // pass posts nothing; if the device is regained, reading resumes on the next one, and
      // otherwise process() skips the device until something acquires it again.
      mAcquired = false;
      acquire();
      return false;
   case DIERR_INVALIDPARAM:
      Con::printError("DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on %s input device!",
                      mName);
      return false;
   default:
      return false;
   }

   const U8* now = mStateBuffers[next];
   const U8* before = mStateBuffers[mPrevState];
   for (U32 i = 0; i < mObjCount; ++i)
   {
      const U32 offset = mObjFormats[i].offset;
      const U16 type = mObjInfos[i].type;
      if (type == SI_BUTTON || type == SI_KEY)
      {
         // Buttons and keys are reported only when their byte changes, so holding one down does
         // not repeat the press.
         if (now[offset] != before[offset])
            buildEvent(i, now[offset], before[offset]);
      }
      else
      {
         S32 value, old;
         // The buffers are plain bytes, so the 32-bit values are copied out rather than read
         // through a cast pointer.
         std::memcpy(&value, now + offset, 4);
         std::memcpy(&old, before + offset, 4);
         if (type == SI_POV)
         {
            // Only the low 16 bits count, since a centred hat may be reported as 0xFFFF or as
            // 0xFFFFFFFF. Going from one form to the other is no movement.
            if ((U32(value) & 0xFFFF) != (U32(old) & 0xFFFF))
               buildEvent(i, value, old);
         }
         else
            buildEvent(i, value, old);
      }
   }
   mPrevState = next;
   return true;
}

// A hat value is an angle in hundredths of a degree, clockwise from up, and each table entry
// covers 4500 units, or 45 degrees. For example, 4500 gives index 1 and bits 3 (up and right),
// while 31500 gives index 7 and bits 9 (up and left). The remainder by 8 brings 36000 back to
// index 0, up. A centred hat has no bits.
U32 DInputDevice::hatDirections(U32 value)
{
   if ((value & 0xFFFF) == 0xFFFF)
      return 0;
   static const U32 table[8] = {1, 3, 2, 6, 4, 12, 8, 9};
   return table[(value / 4500) % 8];
}

// Maps the minimum to -1, the middle to 0 and the maximum to 1: with a range of 0 to 1000, a value
// of 750 gives (1500 - 0 - 1000) / 1000 = 0.5. The arithmetic is in F64 because doubling a value
// or subtracting the limits could overflow 32 bits. An empty or reversed range returns the value
// unscaled, which avoids a division by zero.
F32 DInputDevice::scaleAxis(S32 value, S32 minimum, S32 maximum)
{
   const F64 range = F64(maximum) - F64(minimum);
   if (range <= 0.0)
      return F32(value);
   return F32((2.0 * F64(value) - F64(minimum) - F64(maximum)) / range);
}

// Posts the events for one object's change. A button, key or axis gives exactly one event, whereas
// a hat gives one per direction that was pressed or released. Returns false when nothing was
// posted.
bool DInputDevice::buildEvent(U32 index, S32 newValue, S32 oldValue)
{
   const ObjectInfo& info = mObjInfos[index];
   if (info.type == SI_UNKNOWN)
      return false;

   InputEvent event;
   event.deviceInst = mDeviceID;
   event.deviceType = mDeviceType;
   event.objType = info.type;
   event.objInst = info.instance;
   event.ascii = 0;
   event.modifier = 0;

   switch (info.type)
   {
   case SI_BUTTON:
   case SI_KEY:
   {
      // The high bit of the state byte means the button or key is down.
      const bool released = !(newValue & 0x80);
      event.action = released ? SI_BREAK : SI_MAKE;
      event.fValue = released ? 0.0f : 1.0f;
      postInput(event);
      return true;
   }
   case SI_POV:
   {
      const U32 oldBits = hatDirections(U32(oldValue));
      const U32 newBits = hatDirections(U32(newValue));
      // The angle can change within one 45-degree sector, say from 9000 to 9500, without changing
      // the directions.
      if (oldBits == newBits)
         return false;
      // Directions up, right, down, left; a second hat uses the codes 14 higher.
      static const U16 codes[4] = {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV};
      const U16 extra = info.instance != 0 ? 14 : 0;
      event.objType = SI_POV;
      // All releases go out before any press, and a direction that stays held gets neither. Moving
      // from up-right (bits 3) to down-right (bits 6) releases up, then presses down, and right is
      // left alone.
      for (U32 d = 0; d < 4; ++d)
         if ((oldBits & (1u << d)) && !(newBits & (1u << d)))
         {
            event.objInst = U16(codes[d] + extra);
            event.action = SI_BREAK;
            event.fValue = 0.0f;
            postInput(event);
         }
      for (U32 d = 0; d < 4; ++d)
         if (!(oldBits & (1u << d)) && (newBits & (1u << d)))
         {
            event.objInst = U16(codes[d] + extra);
            event.action = SI_MAKE;
            event.fValue = 1.0f;
            postInput(event);
         }
      return true;
   }
   default:
   {
      event.action = SI_MOVE;
      // One limit that differs from its marker is enough for the range to count as known.
      const bool rangeKnown = info.minimum != S32(0x80000000) || info.maximum != 0x7FFFFFFF;
      // Mouse movement is passed on as raw units, and so is an axis without a known range; other
      // axes are scaled to -1..1.
      if (mDeviceType == MouseKind || !rangeKnown)
         event.fValue = F32(newValue);
      else
         event.fValue = scaleAxis(newValue, info.minimum, info.maximum);
      postInput(event);
      return true;
   }
   }
}

// Counts the axes first, because the count leads the text. A device with X, Y and Rx axes gives
// "3", then X, Y and R, each after a tab. The text lives in a console return buffer, so the caller
// does not free it.
const char* DInputDevice::getJoystickAxesString()
{
   char* out = Con::allocReturnBuffer(256);
   U32 count = 0;
   for (const ObjectInfo& info : mObjInfos)
      if (axisLetter(info.type))
         ++count;
   U32 at = U32(platformSprintf(out, 256, "%u", count));
   for (const ObjectInfo& info : mObjInfos)
      if (char letter = axisLetter(info.type); letter && at + 3 < 256)
      {
         out[at++] = '\t';
         out[at++] = letter;
         out[at] = 0;
      }
   return out;
}

//------------------------------------------------------------------------------
// The manager

DInputManager::DInputManager()
    : mEnabled(false), mLibrary(nullptr), mDInputInterface(nullptr), mKeyboardActive(false), mMouseActive(false),
      mJoystickActive(false)
{
}

// Children and interface are released here, while the members of this class are still alive. The
// pointer is cleared only if it names this manager, so destroying one manager does not unhook
// another.
DInputManager::~DInputManager()
{
   disable();
   if (gManager == this)
      gManager = nullptr;
}

DInputManager* DInputManager::get() { return gManager; }

// Starts from a clean state by disabling first, so enabling twice rebuilds the device list instead
// of doubling it. Devices are created here but not acquired; that is left to onAdd() and the
// activate methods.
bool DInputManager::enable()
{
   disable();
   mDInputInterface = DirectInput8Create();
   if (!mDInputInterface)
   {
      disable();
      return false;
   }
   gManager = this;
   enumerateDevices();
   mEnabled = true;
   return true;
}

// Empties the set from the end, releasing each device before removing it. The devices go before
// the interface that created them. Repeated calls are harmless, since an empty set skips the loop.
void DInputManager::disable()
{
   while (size())
   {
      SimObject* child = at(size() - 1);
      if (DInputDevice* device = dynamic_cast<DInputDevice*>(child))
         device->unacquire();
      removeObject(child);
      // An object registered with the simulation has to be deleted through it; one that never was
      // is deleted directly.
      if (child->isProperlyAdded())
         child->deleteFromSim();
      else
         delete child;
   }
   releaseDirectInput(mDInputInterface);
   mDInputInterface = nullptr;
   mLibrary = nullptr;
   mEnabled = false;
   mKeyboardActive = mMouseActive = mJoystickActive = false;
}

DInputDevice* DInputManager::deviceAt(U32 index) const
{
   // A script may add any object to a manager; only devices are driven.
   return dynamic_cast<DInputDevice*>(at(index));
}

void DInputManager::enumerateDevices()
{
   // Numbering restarts here, which keeps device numbers starting at zero after each enable().
   DInputState::keyboardCount = DInputState::mouseCount = DInputState::joystickCount = DInputState::otherCount = 0;
   static const U32 types[] = {DI8DEVTYPE_KEYBOARD, DI8DEVTYPE_MOUSE, DI8DEVTYPE_JOYSTICK, DI8DEVTYPE_GAMEPAD};
   for (U32 type : types)
      for (const DeviceInstance& instance : mDInputInterface->enumDevices(type))
      {
         U8 kind = DInputDevice::OtherKind;
         U8 number = 0;
         switch (type)
         {
         case DI8DEVTYPE_KEYBOARD:
            kind = DInputDevice::KeyboardKind, number = DInputState::keyboardCount++;
            break;
         case DI8DEVTYPE_MOUSE:
            kind = DInputDevice::MouseKind, number = DInputState::mouseCount++;
            break;
         // Joysticks and gamepads share one kind and one counter, so one of each become joystick0
         // and joystick1.
         default:
            kind = DInputDevice::JoystickKind, number = DInputState::joystickCount++;
            break;
         }
         auto* device = new DInputDevice(instance, kind, number);
         // Children are registered only when the manager itself is, and the cleanup after a failed
         // create() makes the same distinction.
         if (isProperlyAdded())
            device->addToSim();
         addObject(device);
         if (!device->create(mDInputInterface))
         {
            // The number was already taken, so a device that fails leaves a gap in the numbering
            // and stays in the count.
            removeObject(device);
            if (device->isProperlyAdded())
               device->deleteFromSim();
            else
               delete device;
         }
      }
}

bool DInputManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   for (U32 i = 0; i < size(); ++i)
      if (DInputDevice* device = deviceAt(i))
         device->acquire();
   return true;
}

// The devices are released before the parent class does its own removal work.
void DInputManager::onRemove()
{
   for (U32 i = 0; i < size(); ++i)
      if (DInputDevice* device = deviceAt(i))
         device->unacquire();
   Parent::onRemove();
}

void DInputManager::process()
{
   for (U32 i = 0; i < size(); ++i)
      if (DInputDevice* device = deviceAt(i))
         device->process();
}

// Tries every matching device and returns true if at least one is acquired. With firstOnly set,
// only device number 0 is considered.
bool DInputManager::activateKind(U8 kind, bool firstOnly)
{
   bool any = false;
   for (U32 i = 0; i < size(); ++i)
   {
      DInputDevice* device = deviceAt(i);
      if (!device || device->getDeviceType() != kind || (firstOnly && device->getDeviceID() != 0))
         continue;
      // acquire() stands on the left so that it runs for each device; the other way round, the
      // first success would stop the rest from being acquired.
      any = device->acquire() || any;
   }
   return any;
}

void DInputManager::deactivateKind(U8 kind)
{
   for (U32 i = 0; i < size(); ++i)
   {
      DInputDevice* device = deviceAt(i);
      if (device && device->getDeviceType() == kind)
         device->unacquire();
   }
}

// Takes only keyboard number 0, unlike the mouse and joystick versions, which take every device of
// their kind. A refused call returns before touching the active flag or the ownership flag.
bool DInputManager::activateKeyboard()
{
   if (!mDInputInterface || !DInputState::active || !DInputState::keyboardEnabled)
      return false;
   mKeyboardActive = activateKind(DInputDevice::KeyboardKind, true);
   directInputOwnsKeyboard = mKeyboardActive;
   return mKeyboardActive;
}

void DInputManager::deactivateKeyboard()
{
   if (mKeyboardActive)
      deactivateKind(DInputDevice::KeyboardKind);
   mKeyboardActive = false;
   directInputOwnsKeyboard = false;
}

bool DInputManager::activateMouse()
{
   if (!mDInputInterface || !DInputState::active || !DInputState::mouseEnabled)
      return false;
   mMouseActive = activateKind(DInputDevice::MouseKind, false);
   directInputOwnsMouse = mMouseActive;
   return mMouseActive;
}

void DInputManager::deactivateMouse()
{
   if (mMouseActive)
      deactivateKind(DInputDevice::MouseKind);
   mMouseActive = false;
   directInputOwnsMouse = false;
}

// Joysticks have no ownership flag to update, unlike the keyboard and mouse.
bool DInputManager::activateJoystick()
{
   if (!mDInputInterface || !DInputState::active || !DInputState::joystickEnabled)
      return false;
   mJoystickActive = activateKind(DInputDevice::JoystickKind, false);
   return mJoystickActive;
}

void DInputManager::deactivateJoystick()
{
   if (mJoystickActive)
      deactivateKind(DInputDevice::JoystickKind);
   mJoystickActive = false;
}

// The variables are bound by address, so a script write lands directly in DInputState. That alone
// acquires or releases nothing; the activate methods read the preference when they are next
// called.
void DInputManager::bindPreferences()
{
   Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &DInputState::keyboardEnabled);
   Con::addVariable("pref::Input::MouseEnabled", TypeBool, &DInputState::mouseEnabled);
   Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &DInputState::joystickEnabled);
}

//------------------------------------------------------------------------------
// Script functions

namespace
{
// Checks the interface as well as the pointer, because a disabled manager stays registered in
// gManager but has no interface.
DInputManager* usableManager()
{
   DInputManager* manager = DInputManager::get();
   return manager && manager->mDInputInterface ? manager : nullptr;
}
} // namespace

ConsoleFunction(activateKeyboard, bool, 1, 1, "() Activates the DirectInput keyboard.")
{
   DInputManager* manager = usableManager();
   return manager && manager->activateKeyboard();
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "() Releases the DirectInput keyboards.")
{
   if (DInputManager* manager = usableManager())
      manager->deactivateKeyboard();
}

ConsoleFunction(enableMouse, bool, 1, 1, "() Lets DirectInput take the mouse.")
{
   DInputManager* manager = usableManager();
   if (!manager)
      return false;
   if (DInputState::mouseEnabled && manager->isMouseActive())
      return true;
   // Set before activateMouse(), which refuses while the preference is off. When DirectInput is
   // inactive the function returns false, but the preference stays on for a later activation.
   DInputState::mouseEnabled = true;
   if (!DInputState::active)
      return false;
   const bool ok = manager->activateMouse();
   if (ok)
      Con::printMessage("DirectInput mouse enabled.");
   else
      Con::printError("DirectInput mouse failed to enable!");
   return ok;
}

ConsoleFunction(disableMouse, void, 1, 1, "() Gives the mouse back to the window.")
{
   DInputManager* manager = usableManager();
   if (!manager)
      return;
   manager->deactivateMouse();
   DInputState::mouseEnabled = false;
   Con::printMessage("DirectInput mouse disabled.");
}

ConsoleFunction(enableJoystick, bool, 1, 1, "() Lets DirectInput read the joysticks.")
{
   DInputManager* manager = usableManager();
   if (!manager)
      return false;
   if (DInputState::joystickEnabled && manager->isJoystickActive())
      return true;
   // As with the mouse, the preference must be on before activation and stays on even if this call
   // returns false.
   DInputState::joystickEnabled = true;
   if (!DInputState::active)
      return false;
   const bool ok = manager->activateJoystick();
   if (ok)
      Con::printMessage("DirectInput joystick enabled.");
   else
      Con::printError("DirectInput joystick failed to enable!");
   return ok;
}

ConsoleFunction(disableJoystick, void, 1, 1, "() Stops reading the joysticks.")
{
   DInputManager* manager = usableManager();
   if (!manager)
      return;
   manager->deactivateJoystick();
   DInputState::joystickEnabled = false;
   Con::printMessage("DirectInput joystick disabled.");
}

// In this report "enabled" is the preference and "active" tells whether the last activation took
// hold, so a device can be enabled yet inactive.
ConsoleFunction(echoInputState, void, 1, 1, "() Prints the DirectInput state.")
{
   DInputManager* manager = DInputManager::get();
   if (!manager || !manager->isEnabled())
   {
      Con::printMessage("DirectInput is not enabled.");
      return;
   }
   Con::printMessage("DirectInput is enabled %s.", DInputState::active ? "and active" : "but inactive");
   Con::printMessage("- Keyboard is %sabled and %sactive.", DInputState::keyboardEnabled ? "en" : "dis",
                     manager->isKeyboardActive() ? "" : "in");
   Con::printMessage("- Mouse is %sabled and %sactive.", DInputState::mouseEnabled ? "en" : "dis",
                     manager->isMouseActive() ? "" : "in");
   Con::printMessage("- Joystick is %sabled and %sactive.", DInputState::joystickEnabled ? "en" : "dis",
                     manager->isJoystickActive() ? "" : "in");
}

ConsoleFunction(isJoystickDetected, bool, 1, 1, "() Whether DirectInput found a joystick.")
{
   return DInputManager::get() && DInputState::joystickCount > 0;
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "(joystick) The axis count and a letter per axis, \"\" when none.")
{
   DInputManager* manager = usableManager();
   if (!manager)
      return "";
   // A negative argument wraps to a huge number, for example -1 to 4294967295, which matches no
   // 8-bit device number and so yields the empty string.
   const U32 number = U32(platformAtoi(argv[1]));
   for (U32 i = 0; i < manager->size(); ++i)
   {
      DInputDevice* device = manager->deviceAt(i);
      if (device && device->getDeviceType() == DInputDevice::JoystickKind && device->getDeviceID() == number)
         return device->getJoystickAxesString();
   }
   return "";
}
