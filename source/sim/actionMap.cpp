// Action maps: parsing input texts, binding them and dispatching input events.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "console/scanner.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/platformInput.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

IMPLEMENT_CONOBJECT(ActionMap);

namespace
{
struct HeldInputEntry
{
   U32 deviceType;
   U32 deviceInst;
   U32 code;
   SimObject* object;
   StringTableEntry consoleFunction;
   char* breakCommand;
   U32 flags;
   F32 deadZoneBegin;
   F32 deadZoneEnd;
   F32 scale;
   SimObjectId objectId;
};

Vector<HeldInputEntry>& heldInputs()
{
   static Vector<HeldInputEntry> table;
   return table;
}

bool isPrintable(U32 c) { return (c >= 0x21 && c <= 0x7E) || c == 0x91 || c == 0x92 || (c >= 0xA0 && c <= 0xFF); }

char* copyText(const char* text) { return platformStrdup(text ? text : ""); }

void freeCommands(ActionMapBinding& binding)
{
   platformFree(binding.makeCommand);
   platformFree(binding.breakCommand);
   binding.makeCommand = nullptr;
   binding.breakCommand = nullptr;
}

bool isAxisCode(U32 code) { return code == 516 || code == 517 || (code >= 523 && code <= 531); }

F32 transformValue(F32 value, U32 flags, F32 begin, F32 end, F32 scale)
{
   if (flags & ActionMapBinding::Ranged)
   {
      value = 2.0f * value - 1.0f;
      if (flags & ActionMapBinding::Inverted)
         value = -value;
   }
   else if (flags & ActionMapBinding::Inverted)
      value = 1.0f - value;
   if (flags & ActionMapBinding::Scaled)
      value *= scale;
   if ((flags & ActionMapBinding::HasDeadZone) && value >= begin && value <= end)
      value = 0.0f;
   return value;
}

// The object a binding names, or nullptr when it has none or it was deleted.
SimObject* liveObject(SimObject* object, SimObjectId id)
{
   SimObject* found = Sim::lookupObjectById(id);
   return found == object ? found : nullptr;
}

void callBinding(SimObject* object, StringTableEntry function, F32 value)
{
   // Private copy: the value text buffer is shared with whatever runs next.
   char valueText[32];
   platformStrcpy(valueText, Con::formatFloatArg(value));
   if (object)
      Con::executeMethodArgs(object, 2, function, valueText);
   else
      Con::executeFunctionArgs(2, function, valueText);
}
} // namespace

ActionMap::ActionMap() = default;

ActionMap::~ActionMap()
{
   for (ActionMapDevice* device : devices)
   {
      for (ActionMapBinding& binding : device->bindings)
         freeCommands(binding);
      delete device;
   }
   devices.clear();
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addObject(this);
   return true;
}

//------------------------------------------------------------------------------
// Text conversions

U32 ActionMap::normalizeModifiers(U32 modifiers)
{
   U32 result = 0;
   for (U32 pair : {0x03u, 0x0Cu, 0x30u, 0xC0u})
      if (modifiers & pair)
         result |= pair;
   return result;
}

bool ActionMap::createEventDescriptor(const char* text, InputEventDescriptor* descriptor)
{
   if (!text || !descriptor)
      return false;
   char copy[256];
   platformStrncpy(copy, text, sizeof(copy) - 1);
   copy[sizeof(copy) - 1] = 0;
   descriptor->modifiers = 0;

   char* keyText = copy;
   if (char* blank = platformStrchr(copy, ' '))
   {
      *blank = 0;
      keyText = blank + 1;
      char* piece = copy;
      while (piece)
      {
         char* dash = platformStrchr(piece, '-');
         if (dash)
            *dash = 0;
         if (!platformStricmp(piece, "shift"))
            descriptor->modifiers |= 0x03;
         else if (!platformStricmp(piece, "ctrl"))
            descriptor->modifiers |= 0x0C;
         else if (!platformStricmp(piece, "alt") || !platformStricmp(piece, "cmd"))
            descriptor->modifiers |= 0x30;
         else if (!platformStricmp(piece, "opt"))
            descriptor->modifiers |= 0xC0;
         piece = dash ? dash + 1 : nullptr;
      }
   }

   U32 length = platformStrlen(keyText);
   if (length == 0)
      return false;
   if (length == 1)
   {
      U8 c = U8(keyText[0]);
      if (!isPrintable(c))
         return false;
      U16 code = Input::getKeyCode(c);
      if (code >= 23)
      {
         descriptor->eventType = SI_KEY;
         descriptor->eventCode = code;
         return true;
      }
      if (c < 0x80 && platformIsAlpha(c))
      {
         descriptor->eventType = SI_KEY;
         descriptor->eventCode = U16((c | 0x20) - 64);
         return true;
      }
      if (c < 0x80 && platformIsDigit(c))
      {
         descriptor->eventType = SI_KEY;
         descriptor->eventCode = U16(c - 25);
         return true;
      }
      return false;
   }

   if (U16 character = KeyNames::findCharByName(keyText))
   {
      U16 code = Input::getKeyCode(character);
      if (code >= 23)
      {
         descriptor->eventType = SI_KEY;
         descriptor->eventCode = code;
         return true;
      }
   }
   const KeyNameEntry& entry = KeyNames::findByName(keyText);
   if (entry.category == KeyNameNoMatch || entry.code < 0)
      return false;
   descriptor->eventType = U8(entry.category);
   descriptor->eventCode = U16(entry.code);
   return true;
}

bool ActionMap::parseDeviceText(const char* text, U32& deviceType, U32& deviceInst)
{
   if (!text)
      return false;
   static const struct
   {
      const char* prefix;
      U32 type;
   } prefixes[] = {{"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   for (const auto& p : prefixes)
   {
      U32 length = platformStrlen(p.prefix);
      if (platformStrnicmp(text, p.prefix, length) != 0)
         continue;
      deviceType = p.type;
      deviceInst = 0;
      if (platformStrlen(text) > length)
      {
         S32 instance = platformAtoi(text + length);
         if (instance >= 0)
            deviceInst = U32(instance);
      }
      return true;
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInst, char* out)
{
   switch (deviceType)
   {
   case MouseDeviceType:
      platformSprintf(out, 16, "mouse%d", S32(deviceInst));
      return true;
   case KeyboardDeviceType:
      platformStrcpy(out, "keyboard");
      return true;
   case JoystickDeviceType:
      platformSprintf(out, 16, "joystick%d", S32(deviceInst));
      return true;
   default:
      Con::printError("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType),
                      S32(deviceInst));
      return false;
   }
}

const char* ActionMap::modifierPrefix(U32 modifiers)
{
   switch (modifiers)
   {
   case 0x03:
      return "shift ";
   case 0x0C:
      return "ctrl ";
   case 0x0F:
      return "shift-ctrl ";
   case 0x30:
      return "alt ";
   case 0x33:
      return "shift-alt ";
   case 0x3C:
      return "ctrl-alt ";
   case 0x3F:
      return "shift-ctrl-alt ";
   case 0xC0:
      return "opt ";
   case 0xC3:
      return "shift-opt ";
   case 0xCC:
      return "ctrl-opt ";
   case 0xCF:
      return "shift-ctrl-opt ";
   case 0xF0:
      return "cmd-opt ";
   case 0xF3:
      return "cmd-shift-opt ";
   case 0xFC:
      return "cmd-ctrl-opt ";
   case 0xFF:
      return "cmd-shift-ctrl-opt ";
   default:
      return "";
   }
}

bool ActionMap::getKeyString(U32 code, char* out)
{
   U16 ascii = Input::getAscii(code, Input::PlainAscii);
   if (ascii && isPrintable(ascii))
   {
      if (const char* name = KeyNames::findCharName(ascii))
         platformStrcpy(out, name);
      else
      {
         out[0] = char(ascii);
         out[1] = 0;
      }
      return true;
   }
   if (code >= 33 && code <= 58)
   {
      out[0] = char('A' + code - 33);
      out[1] = 0;
      return true;
   }
   if (code >= 23 && code <= 32)
   {
      out[0] = char('0' + code - 23);
      out[1] = 0;
      return true;
   }
   if (const KeyNameEntry* entry = KeyNames::findByCode(S32(code)))
   {
      platformStrcpy(out, entry->name);
      return true;
   }
   Con::printError("ActionMap::getKeyString: no string for action %d", S32(code));
   return false;
}

const char* ActionMap::describeInputEvent(const InputEvent& event)
{
   char key[64];
   if (!getKeyString(event.objInst, key))
      return "";
   const char* prefix = modifierPrefix(normalizeModifiers(event.modifier));
   U32 size = platformStrlen(prefix) + platformStrlen(key) + 1;
   char* out = Con::allocReturnBuffer(size);
   platformSprintf(out, size, "%s%s", prefix, key);
   return out;
}

//------------------------------------------------------------------------------
// Bindings

ActionMapDevice* ActionMap::findDevice(U32 deviceType, U32 deviceInst)
{
   for (ActionMapDevice* device : devices)
      if (device->deviceType == deviceType && device->deviceInst == deviceInst)
         return device;
   return nullptr;
}

void ActionMap::pruneDeadObjects(ActionMapDevice* device)
{
   for (S32 i = S32(device->bindings.size()) - 1; i >= 0; i--)
   {
      ActionMapBinding& binding = device->bindings[i];
      if (binding.object && !liveObject(binding.object, binding.objectId))
      {
         freeCommands(binding);
         device->bindings.erase(U32(i));
      }
   }
}

ActionMapBinding* ActionMap::bindingFor(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code, SimObject* object)
{
   ActionMapDevice* device = findDevice(deviceType, deviceInst);
   if (!device)
   {
      device = new ActionMapDevice;
      device->deviceType = deviceType;
      device->deviceInst = deviceInst;
      devices.push_back(device);
   }
   pruneDeadObjects(device);
   for (ActionMapBinding& binding : device->bindings)
      if (binding.modifiers == modifiers && binding.code == code && (!object || binding.object == object))
         return &binding;

   ActionMapBinding binding{};
   binding.modifiers = modifiers;
   binding.code = code;
   binding.scale = 1.0f;
   device->bindings.push_back(binding);
   return &device->bindings.last();
}

bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
   U32 deviceType, deviceInst;
   if (!parseDeviceText(argv[0], deviceType, deviceInst))
   {
      Con::printMessage("processBind: unknown device: %s", argv[0]);
      return false;
   }
   InputEventDescriptor descriptor;
   if (!createEventDescriptor(argv[1], &descriptor))
   {
      Con::printMessage("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 begin = 0.0f, end = 0.0f, scale = 1.0f;
   S32 used = 2;
   if (argc != 3)
   {
      for (const char* c = argv[2]; *c; c++)
      {
         switch (*c)
         {
         case 'D':
         case 'd':
            flags |= ActionMapBinding::HasDeadZone;
            break;
         case 'I':
         case 'i':
            flags |= ActionMapBinding::Inverted;
            break;
         case 'S':
         case 's':
            flags |= ActionMapBinding::Scaled;
            break;
         case 'R':
         case 'r':
            flags |= ActionMapBinding::Ranged;
            break;
         default:
            break;
         }
      }
      used = 3;
      if ((flags & ActionMapBinding::HasDeadZone) && used < argc)
         platformSscanf(argv[used++], "%g %g", &begin, &end);
      if ((flags & ActionMapBinding::Scaled) && used < argc)
         scale = platformAtof(argv[used++]);
      if (argc != used + 1)
      {
         Con::printMessage("Improperly specified bind for key: %s", argv[1]);
         return false;
      }
   }

   ActionMapBinding* binding = bindingFor(deviceType, deviceInst, descriptor.modifiers, descriptor.eventCode, object);
   freeCommands(*binding);
   binding->flags = flags;
   binding->deadZoneBegin = begin;
   binding->deadZoneEnd = end;
   binding->scale = scale;
   binding->object = object;
   binding->objectId = object ? object->getId() : 0;
   binding->consoleFunction = _StringTable->insert(argv[argc - 1]);
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCommand,
                               const char* breakCommand)
{
   U32 deviceType, deviceInst;
   if (!parseDeviceText(device, deviceType, deviceInst))
   {
      Con::printMessage("processBindCmd: unknown device: %s", device);
      return false;
   }
   InputEventDescriptor descriptor;
   if (!createEventDescriptor(action, &descriptor))
   {
      Con::printMessage("Could not create a description for binding: %s", action);
      return false;
   }
   if (isAxisCode(descriptor.eventCode))
   {
      Con::printWarning("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }
   ActionMapBinding* binding = bindingFor(deviceType, deviceInst, descriptor.modifiers, descriptor.eventCode, nullptr);
   freeCommands(*binding);
   binding->flags = ActionMapBinding::BindCommand;
   binding->deadZoneBegin = 0.0f;
   binding->deadZoneEnd = 0.0f;
   binding->scale = 1.0f;
   binding->object = nullptr;
   binding->objectId = 0;
   binding->consoleFunction = nullptr;
   binding->makeCommand = copyText(makeCommand);
   binding->breakCommand = copyText(breakCommand);
   return true;
}

const ActionMapBinding* ActionMap::lookupBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code)
{
   ActionMapDevice* device = findDevice(deviceType, deviceInst);
   if (!device)
      return nullptr;
   // A binding whose object is gone is dropped rather than called.
   pruneDeadObjects(device);
   modifiers = normalizeModifiers(modifiers);
   for (const ActionMapBinding& binding : device->bindings)
   {
      if (binding.modifiers != modifiers)
         continue;
      if (binding.code == code || (binding.code == AnyKeyCode && code >= 33 && code <= 126))
         return &binding;
   }
   return nullptr;
}

void ActionMap::dropBindings(U32 deviceType, U32 deviceInst, U32 modifiers, U32 code, SimObject* object)
{
   ActionMapDevice* device = findDevice(deviceType, deviceInst);
   if (!device)
      return;
   pruneDeadObjects(device);
   modifiers = normalizeModifiers(modifiers);
   for (S32 i = S32(device->bindings.size()) - 1; i >= 0; i--)
   {
      ActionMapBinding& binding = device->bindings[i];
      if (binding.modifiers == modifiers && binding.code == code && (!object || binding.object == object))
      {
         freeCommands(binding);
         device->bindings.erase(U32(i));
      }
   }
}

const ActionMapBinding* ActionMap::findBinding(const char* device, const char* action)
{
   U32 deviceType, deviceInst;
   InputEventDescriptor descriptor;
   if (!parseDeviceText(device, deviceType, deviceInst) || !createEventDescriptor(action, &descriptor))
      return nullptr;
   ActionMapDevice* record = findDevice(deviceType, deviceInst);
   if (!record)
      return nullptr;
   pruneDeadObjects(record);
   for (const ActionMapBinding& binding : record->bindings)
      if (binding.modifiers == descriptor.modifiers && binding.code == descriptor.eventCode)
         return &binding;
   return nullptr;
}

//------------------------------------------------------------------------------
// Dispatch

void ActionMap::rememberHeldInput(const InputEvent& event, const ActionMapBinding& binding)
{
   Vector<HeldInputEntry>& table = heldInputs();
   HeldInputEntry* entry = nullptr;
   for (HeldInputEntry& held : table)
      if (held.deviceType == event.deviceType && held.deviceInst == event.deviceInst && held.code == event.objInst)
      {
         entry = &held;
         platformFree(entry->breakCommand);
         break;
      }
   if (!entry)
   {
      table.push_back(HeldInputEntry{});
      entry = &table.last();
   }
   entry->deviceType = event.deviceType;
   entry->deviceInst = event.deviceInst;
   entry->code = event.objInst;
   entry->object = binding.object;
   entry->objectId = binding.object ? binding.objectId : 0;
   entry->consoleFunction = binding.consoleFunction;
   entry->breakCommand = binding.breakCommand ? platformStrdup(binding.breakCommand) : nullptr;
   entry->flags = binding.flags;
   entry->deadZoneBegin = binding.deadZoneBegin;
   entry->deadZoneEnd = binding.deadZoneEnd;
   entry->scale = binding.scale;
}

bool ActionMap::runHeldRelease(const InputEvent& event)
{
   Vector<HeldInputEntry>& table = heldInputs();
   for (U32 i = 0; i < table.size(); i++)
   {
      HeldInputEntry held = table[i];
      if (held.deviceType != event.deviceType || held.deviceInst != event.deviceInst || held.code != event.objInst)
         continue;
      // Out of the table before any script runs: the script may press or release again.
      table.erase(i);
      F32 value = transformValue(event.fValue, held.flags, held.deadZoneBegin, held.deadZoneEnd, held.scale);
      if (!held.consoleFunction)
      {
         if (held.breakCommand)
            Con::evaluate(held.breakCommand, false, nullptr);
      }
      else if (held.consoleFunction[0])
      {
         if (!held.objectId)
            callBinding(nullptr, held.consoleFunction, value);
         else if (SimObject* object = Sim::lookupObjectById(held.objectId))
            callBinding(object, held.consoleFunction, value);
      }
      platformFree(held.breakCommand);
      return true;
   }
   return false;
}

bool ActionMap::dispatchInput(const InputEvent& event)
{
   if (event.action == SI_MAKE)
   {
      const ActionMapBinding* binding =
          lookupBinding(event.deviceType, event.deviceInst, event.modifier, event.objInst);
      if (!binding)
      {
         if (event.modifier == 0)
            return false;
         binding = lookupBinding(event.deviceType, event.deviceInst, 0, event.objInst);
         if (!binding)
            return false;
      }
      // The release follows the binding that fired, also when it was found
      // without the modifiers; recorded before any script can change the map.
      rememberHeldInput(event, *binding);

      F32 value =
          transformValue(event.fValue, binding->flags, binding->deadZoneBegin, binding->deadZoneEnd, binding->scale);
      if (binding->flags & ActionMapBinding::BindCommand)
      {
         if (binding->makeCommand)
         {
            std::string command = binding->makeCommand;
            Con::evaluate(command.c_str(), false, nullptr);
         }
      }
      else if (binding->consoleFunction && binding->consoleFunction[0])
         callBinding(binding->object, binding->consoleFunction, value);
      return true;
   }

   if (event.action == SI_MOVE)
   {
      const ActionMapBinding* binding =
          lookupBinding(event.deviceType, event.deviceInst, event.modifier, event.objType);
      if (!binding)
      {
         if (event.modifier == 0)
            return false;
         binding = lookupBinding(event.deviceType, event.deviceInst, 0, event.objType);
         if (!binding)
            return false;
      }
      if (!binding->consoleFunction || !binding->consoleFunction[0])
         return true;
      F32 value = event.fValue;
      if (binding->flags & ActionMapBinding::Inverted)
         value = -value;
      if (binding->flags & ActionMapBinding::Scaled)
         value *= binding->scale;
      if (event.deviceType != MouseDeviceType && (binding->flags & ActionMapBinding::HasDeadZone) &&
          value >= binding->deadZoneBegin && value <= binding->deadZoneEnd)
         value = 0.0f;
      callBinding(binding->object, binding->consoleFunction, value);
      return true;
   }

   if (event.action == SI_BREAK)
      return runHeldRelease(event);
   return false;
}

bool ActionMap::dispatchToGlobalMap(const InputEvent& event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set || set->size() == 0)
      return false;
   ActionMap* map = dynamic_cast<ActionMap*>(set->first());
   return map && map->dispatchInput(event);
}

bool ActionMap::dispatchToActiveMaps(const InputEvent& event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set)
      return false;
   for (S32 i = S32(set->size()) - 1; i >= 1; i--)
   {
      // A handler may pop maps: re-check the index against the current size.
      if (U32(i) >= set->size())
         continue;
      ActionMap* map = dynamic_cast<ActionMap*>(set->at(U32(i)));
      if (map && map->dispatchInput(event))
         return true;
   }
   return false;
}

U32 ActionMap::heldInputCount() { return heldInputs().size(); }

void ActionMap::clearHeldInputs()
{
   for (HeldInputEntry& held : heldInputs())
      platformFree(held.breakCommand);
   heldInputs().clear();
}

//------------------------------------------------------------------------------
// Queries and the input-map file

const char* ActionMap::getBinding(const char* function)
{
   const U32 size = 1024;
   char* out = Con::allocReturnBuffer(size);
   out[0] = 0;
   std::string result;
   for (ActionMapDevice* device : devices)
   {
      pruneDeadObjects(device);
      for (const ActionMapBinding& binding : device->bindings)
      {
         if ((binding.flags & ActionMapBinding::BindCommand) || !binding.consoleFunction ||
             platformStricmp(binding.consoleFunction, function) != 0)
            continue;
         char deviceName[16], key[64];
         if (!getDeviceName(device->deviceType, device->deviceInst, deviceName) || !getKeyString(binding.code, key))
            continue;
         if (!result.empty())
            result += '\t';
         result += deviceName;
         result += '\t';
         result += modifierPrefix(binding.modifiers);
         result += key;
      }
   }
   platformStrncpy(out, result.c_str(), size - 1);
   out[size - 1] = 0;
   return out;
}

const char* ActionMap::mapName()
{
   // An unnamed map writes its id, which script reads as the object too.
   return getName() ? getName() : getIdText();
}

bool ActionMap::bindingLine(const ActionMapDevice* device, const ActionMapBinding& binding, bool escape,
                            std::string& line)
{
   char deviceName[16], key[64];
   if (!getKeyString(binding.code, key) || !getDeviceName(device->deviceType, device->deviceInst, deviceName))
      return false;
   bool command = binding.flags & ActionMapBinding::BindCommand;
   line = mapName();
   line += command ? ".bindCmd(" : ".bind(";
   line += deviceName;
   line += ", \"";
   line += modifierPrefix(binding.modifiers);
   line += key;
   line += '"';
   U32 f = binding.flags;
   if (f & (ActionMapBinding::Ranged | ActionMapBinding::Scaled | ActionMapBinding::HasDeadZone |
            ActionMapBinding::Inverted))
   {
      line += ", ";
      if (f & ActionMapBinding::Scaled)
         line += 'S';
      if (f & ActionMapBinding::Ranged)
         line += 'R';
      if (f & ActionMapBinding::HasDeadZone)
         line += 'D';
      if (f & ActionMapBinding::Inverted)
         line += 'I';
   }
   char number[64];
   if (f & ActionMapBinding::HasDeadZone)
   {
      platformSprintf(number, sizeof(number), ", \"%g %g\"", binding.deadZoneBegin, binding.deadZoneEnd);
      line += number;
   }
   if (f & ActionMapBinding::Scaled)
   {
      platformSprintf(number, sizeof(number), ", %g", binding.scale);
      line += number;
   }
   if (command)
   {
      for (const char* text : {binding.makeCommand, binding.breakCommand})
      {
         line += ", \"";
         if (text && escape)
         {
            std::string escaped(expandedEscapeSize(platformStrlen(text)), '\0');
            expandEscapeSequences(escaped.data(), text);
            line += escaped.c_str();
         }
         else if (text)
            line += text;
         line += '"';
      }
   }
   else
   {
      line += ", ";
      line += binding.consoleFunction ? binding.consoleFunction : "";
   }
   line += ");";
   return true;
}

bool ActionMap::writeInputMap(const char* fileName, bool append)
{
   // Like every file written for a script, the map lands in the preferences folder.
   StringTableEntry target = ScriptFilePaths::writePath(fileName);
   FileStream stream;
   if (!target || !ResourceManager ||
       !ResourceManager->openFileForWrite(stream, target, append ? FileStream::WriteAppend : FileStream::Write))
   {
      Con::printError("Unable to open file '%s' for writing.", target ? target : fileName);
      return false;
   }
   if (append)
      stream.setPosition(stream.getStreamSize());

   std::string text;
   if (!append)
      text += "// Corvid Input Map File\n";
   const char* name = mapName();
   text += std::string("if (isObject(") + name + ")) " + name + ".delete();\nnew ActionMap(" + name + ");\n";
   std::string line;
   for (ActionMapDevice* device : devices)
   {
      pruneDeadObjects(device);
      for (const ActionMapBinding& binding : device->bindings)
         if (bindingLine(device, binding, true, line))
            text += line + "\n";
   }
   bool written = stream.write(U32(text.size()), text.data());
   stream.close();
   if (!written)
      Con::printError("Unable to open file '%s' for writing.", target);
   return written;
}

void ActionMap::printBindings()
{
   std::string line;
   for (ActionMapDevice* device : devices)
   {
      pruneDeadObjects(device);
      for (const ActionMapBinding& binding : device->bindings)
         if (bindingLine(device, binding, false, line))
            Con::printMessage("%s", line.c_str());
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(ActionMap, bind, bool, 5, 10, "(device, action, [flags, [deadZone], [scale]], command)")
{
   return object->processBind(argc - 2, argv + 2, nullptr);
}

ConsoleMethod(ActionMap, bindObj, bool, 6, 11, "(device, action, [flags, [deadZone], [scale]], command, object)")
{
   SimObject* target = Sim::lookupObject(argv[argc - 1]);
   return object->processBind(argc - 3, argv + 2, target);
}

ConsoleMethod(ActionMap, bindCmd, bool, 6, 6, "(device, action, makeCmd, breakCmd)")
{
   return object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, bool, 4, 4, "(device, action)")
{
   U32 deviceType, deviceInst;
   InputEventDescriptor descriptor;
   if (!ActionMap::parseDeviceText(argv[2], deviceType, deviceInst) ||
       !ActionMap::createEventDescriptor(argv[3], &descriptor))
      return false;
   object->dropBindings(deviceType, deviceInst, descriptor.modifiers, descriptor.eventCode, nullptr);
   return true;
}

ConsoleMethod(ActionMap, unbindObj, bool, 5, 5, "(device, action, object)")
{
   U32 deviceType, deviceInst;
   InputEventDescriptor descriptor;
   if (!ActionMap::parseDeviceText(argv[2], deviceType, deviceInst) ||
       !ActionMap::createEventDescriptor(argv[3], &descriptor))
      return false;
   SimObject* target = Sim::lookupObject(argv[4]);
   object->dropBindings(deviceType, deviceInst, descriptor.modifiers, descriptor.eventCode, target);
   return true;
}

ConsoleMethod(ActionMap, save, void, 2, 4, "([fileName], [append])")
{
   if (argc > 2 && argv[2][0])
      object->writeInputMap(argv[2], argc > 3 && platformAtob(argv[3]));
   else
      object->printBindings();
}

ConsoleMethod(ActionMap, push, void, 2, 2, "()")
{
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "()")
{
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "(command)") { return object->getBinding(argv[2]); }

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "(device, action)")
{
   const ActionMapBinding* binding = object->findBinding(argv[2], argv[3]);
   if (!binding)
      return "";
   if (binding->flags & ActionMapBinding::BindCommand)
   {
      const char* make = binding->makeCommand ? binding->makeCommand : "";
      const char* brk = binding->breakCommand ? binding->breakCommand : "";
      U32 size = platformStrlen(make) + platformStrlen(brk) + 2;
      char* out = Con::allocReturnBuffer(size);
      platformSprintf(out, size, "%s\t%s", make, brk);
      return out;
   }
   return binding->consoleFunction ? binding->consoleFunction : "";
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "(device, action)")
{
   const ActionMapBinding* binding = object->findBinding(argv[2], argv[3]);
   if (!binding)
   {
      Con::printError("The input event specified by %s %s is not in this action map!", argv[2], argv[3]);
      return false;
   }
   return binding->flags & ActionMapBinding::Inverted;
}

ConsoleMethod(ActionMap, getScale, F32, 4, 4, "(device, action)")
{
   const ActionMapBinding* binding = object->findBinding(argv[2], argv[3]);
   if (!binding)
   {
      Con::printError("The input event specified by %s %s is not in this action map!", argv[2], argv[3]);
      return 1.0f;
   }
   return (binding->flags & ActionMapBinding::Scaled) ? binding->scale : 1.0f;
}

ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "(device, action)")
{
   const ActionMapBinding* binding = object->findBinding(argv[2], argv[3]);
   if (!binding)
   {
      Con::printError("The input event specified by %s %s is not in this action map!", argv[2], argv[3]);
      return "";
   }
   if (!(binding->flags & ActionMapBinding::HasDeadZone))
      return "0 0";
   char* out = Con::allocReturnBuffer(64);
   platformSprintf(out, 64, "%g %g", binding->deadZoneBegin, binding->deadZoneEnd);
   return out;
}
