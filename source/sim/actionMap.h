#pragma once
// Input bindings: a key, button, axis or hat (with modifiers) bound to a
// console function, an object's method or a pair of script commands. Maps
// stacked in the active action map set receive the input the GUI left alone.
#include <string>

#include "core/tVector.h"
#include "platform/event.h"
#include "sim/simObject.h"

struct InputEventDescriptor
{
   U8 modifiers;
   U8 eventType; ///< 10 key, 2 button, 3 hat or axis
   U16 eventCode;
};

struct ActionMapBinding
{
   enum Flags
   {
      Ranged = BIT(0),
      Scaled = BIT(1),
      HasDeadZone = BIT(2),
      Inverted = BIT(3),
      BindCommand = BIT(4)
   };

   U32 modifiers; ///< normalised in pairs
   U32 code;      ///< AnyKeyCode matches every key from 33 to 126
   U32 flags;
   F32 deadZoneBegin;
   F32 deadZoneEnd;
   F32 scale;
   SimObject* object;
   SimObjectId objectId; ///< tells a deleted object from a live one at the same address
   StringTableEntry consoleFunction;
   char* makeCommand;
   char* breakCommand;
};

struct ActionMapDevice
{
   U32 deviceType;
   U32 deviceInst;
   Vector<ActionMapBinding> bindings;
};

class ActionMap : public SimObject
{
 public:
   typedef SimObject Parent;

   static constexpr U32 AnyKeyCode = 65534;

   ActionMap();
   ~ActionMap() override;
   bool onAdd() override;

   // Text conversions, shared with the GUI's accelerators.
   static bool createEventDescriptor(const char* text, InputEventDescriptor* descriptor);
   static bool parseDeviceText(const char* text, U32& deviceType, U32& deviceInst);
   static bool getDeviceName(U32 deviceType, U32 deviceInst, char* out);
   static const char* modifierPrefix(U32 modifiers);
   static bool getKeyString(U32 code, char* out);
   static const char* describeInputEvent(const InputEvent& event);
   static U32 normalizeModifiers(U32 modifiers);

   bool processBind(S32 argc, const char** argv, SimObject* object);
   bool processBindCmd(const char* device, const char* action, const char* makeCommand, const char* breakCommand);
   ActionMapBinding* bindingFor(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code, SimObject* object);
   const ActionMapBinding* lookupBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code);
   void dropBindings(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code, SimObject* object);
   bool dispatchInput(const InputEvent& event);

   /// Finds the binding of a device and action text; nullptr when none (or they do not parse).
   const ActionMapBinding* findBinding(const char* device, const char* action);
   /// Every input bound to the function, "device\tkey" pairs separated by tabs.
   const char* getBinding(const char* function);
   /// The input-map file; append keeps what the file holds.
   bool writeInputMap(const char* fileName, bool append);
   /// Prints the binding lines to the console.
   void printBindings();

   /// The game's input handler calls these two after the canvas passed on the
   /// event: the global map first, then (when it did not take the event) the
   /// pushed maps from the most recently pushed down.
   static bool dispatchToGlobalMap(const InputEvent& event);
   static bool dispatchToActiveMaps(const InputEvent& event);

   /// Releases still pending; the program-wide table of held inputs.
   static U32 heldInputCount();
   static void clearHeldInputs();

   Vector<ActionMapDevice*> devices;

   DECLARE_CONOBJECT(ActionMap);

 private:
   ActionMapDevice* findDevice(U32 deviceType, U32 deviceInst);
   void pruneDeadObjects(ActionMapDevice* device);
   bool bindingLine(const ActionMapDevice* device, const ActionMapBinding& binding, bool escape, std::string& line);
   const char* mapName();

   static void rememberHeldInput(const InputEvent& event, const ActionMapBinding& binding);
   static bool runHeldRelease(const InputEvent& event);
};
