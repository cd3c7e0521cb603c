// Script methods of SimObject.
#include <cstdlib>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
/// Static fields without the group markers, in declaration order.
std::vector<const AbstractClassRep::Field*> plainFields(SimObject* object)
{
   std::vector<const AbstractClassRep::Field*> fields;
   // A negative type marks a group marker. The loop variable must stay a reference: the addresses
   // kept are those of the list's own entries, and the address of a loop copy would dangle.
   for (const AbstractClassRep::Field& field : object->getFieldList())
      if (field.type >= 0)
         fields.push_back(&field);
   return fields;
}
} // namespace

ConsoleMethod(SimObject, setName, void, 3, 3, "(newName) Names the object.") { object->assignName(argv[2]); }

ConsoleMethod(SimObject, getName, const char*, 2, 2, "() The object's name, \"\" when unnamed.")
{
   return object->getName() ? object->getName() : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "() The object's class name.")
{
   return object->getClassName();
}

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "(fieldName) The text of a field.")
{
   // The null stands where SimObject::writeFields passes an element number as text, so this read
   // names no element of an array field.
   return object->getFieldText(StringTable_insert(argv[2]), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "(fieldName, value) Sets a field.")
{
   object->setFieldText(StringTable_insert(argv[2]), nullptr, argv[3]);
   return true;
}

ConsoleMethod(SimObject, getFieldType, const char*, 3, 3, "(fieldName) The console type of a static field.")
{
   const AbstractClassRep::Field* field = object->findField(StringTable_insert(argv[2]));
   // A dynamic field has no entry here, and a group marker has one with a negative type, which
   // must not reach the type lookup below. Both read as "".
   if (!field || field->type < 0)
      return "";
   ConsoleBaseType* type = ConsoleBaseType::getType(field->type);
   return type ? type->getTypeClassName() : "";
}

ConsoleMethod(SimObject, call, const char*, 2, 0, "(methodName, args...) Calls a method on the object.")
{
   // Method name first, then the object's slot; without a name no method is found.
   std::vector<const char*> args = {argc > 2 ? argv[2] : "", argv[1]};
   // With argc 2, argv + 3 would lie past argv + argc and the range would run backwards. With argc
   // 5 and argv[2] to argv[4] holding "foo", "a", "b", the call gets "foo", the object's slot,
   // "a", "b".
   if (argc > 3)
      args.insert(args.end(), argv + 3, argv + argc);
   return Con::execute(object, S32(args.size()), args.data());
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "(name) Sets the internal name.")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "() The internal name, \"\" when none.")
{
   return object->getInternalName() ? object->getInternalName() : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "() Prints the class and its parents.")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3, "(className) True when the object is of that class.")
{
   return object->isMemberOfClass(argv[2]);
}

ConsoleMethod(SimObject, getId, S32, 2, 2, "() The object's id.") { return S32(object->getId()); }

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "() The id of the owning group, -1 when none.")
{
   // A group being removed sets its child's group to null around the child's own removal, so
   // script run by that removal reads -1.
   return object->getGroup() ? S32(object->getGroup()->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2, "() Deletes the object.")
{
   // The object may be freed before this method ends, so nothing after this line may use it. In a
   // nested call the memory is kept, as native code further up may still be working with the
   // object.
   object->deleteFromSim();
   // From the top of a script only this call runs: nothing below it reads
   // what the delete took down, so it is freed now.
   if (Con::gNativeFrames <= 1)
      Sim::releaseWaitingFrees();
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "(time, command, <arg1...argN>) Calls a method later.")
{
   // Read as a float and then cut to whole units: "1e3" gives 1000, "1500.9" gives 1500, and text
   // without a number gives 0.
   SimTime delay = SimTime(S32(std::atof(argv[2])));
   std::vector<const char*> args(argv + 3, argv + argc);
   // At least four arguments are required, so the command is present and begin() + 1 is valid.
   // "foo", "a" becomes "foo", id, "a", the same layout that call builds.
   args.insert(args.begin() + 1, object->getIdText());
   SimConsoleEvent* event = new SimConsoleEvent(S32(args.size()), args.data(), true);
   // The queue takes an absolute time: a delay of 100 at time 5000 is due at 5100.
   return S32(Sim::queueEvent(object, event, Sim::currentTime() + delay));
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "() Number of dynamic fields.")
{
   return object->getFieldDictionary() ? S32(object->getFieldDictionary()->getCount()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "(index) The name of a dynamic field.")
{
   S32 index = platformAtoi(argv[2]);
   S32 position = 0;
   // The index counts entries in the iterator's order, not in the sorted order writeFields uses. A
   // negative index matches no position and ends at the warning, as does one past the last field.
   for (DynamicFieldIterator walk(object->getFieldDictionary()); walk.current(); ++walk, position++)
      if (position == index)
         return walk->slotName;
   Con::printWarning("Invalid dynamic field index passed to SimObject::getDynamicField!");
   return "";
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "() Number of static fields.")
{
   // An array field is one entry and counts once, whatever its element count.
   return S32(plainFields(object).size());
}

ConsoleMethod(SimObject, getField, const char*, 3, 3, "(index) The name of a static field.")
{
   S32 index = platformAtoi(argv[2]);
   std::vector<const AbstractClassRep::Field*> fields = plainFields(object);
   // Indexes run over the same filtered list that getFieldCount measures, so a count of 3 allows 0
   // to 2. Anything else gives "" without a warning, unlike getDynamicField.
   if (index < 0 || U32(index) >= fields.size())
      return "";
   return fields[U32(index)]->pFieldname;
}

ConsoleMethod(SimObject, dump, void, 2, 2, "() Prints the object's fields and methods.") { object->dump(); }

ConsoleMethod(SimObject, getType, S32, 2, 2, "() The type mask.") { return S32(object->getType()); }

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "(methodName) True when the object has the method.")
{
   return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3, "(groupId) True when the object is in the group's tree.")
{
   // The group is looked up by id only. An unknown id and an object that is not a SimGroup, such
   // as a plain set, both end as null and give false.
   SimGroup* parent = dynamic_cast<SimGroup*>(Sim::lookupObjectById(SimObjectId(platformAtoi(argv[2]))));
   return parent && object->isChildOfGroup(parent);
}

ConsoleMethod(SimObject, getClassNamespace, const char*, 2, 2, "() The script class field.")
{
   return object->classField ? object->classField : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char*, 2, 2, "() The script superclass field.")
{
   return object->superclassField ? object->superclassField : "";
}

ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "(name) Sets the script class field.")
{
   // Without a name the field is cleared.
   object->classField = StringTable_insert(argc > 2 ? argv[2] : "");
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "(name) Sets the script superclass field.")
{
   // The field outlives this call, so it holds a string-table entry rather than a pointer into the
   // arguments.
   object->superclassField = StringTable_insert(argc > 2 ? argv[2] : "");
}
