// The console type of a self-clearing object reference: set by object name or
// id, cleared when the object is removed, read back as its name or id.
#include "console/console.h"
#include "console/consoleTypes.h"
#include "sim/simBase.h"

ConsoleType(TypeRealSimObjectPtr, TypeRealSimObjectPtr, sizeof(SimObjectRef), "RealSimObjectPtr")
    ConsoleSetType(TypeRealSimObjectPtr)
{
   (void)tbl, (void)flag;
   if (argc == 1)
      *static_cast<SimObjectRef*>(dptr) = Sim::lookupObject(argv[0]);
   else
      Con::printMessage("(TypeRealSimObjectPtr) Cannot set multiple args.");
}

ConsoleGetType(TypeRealSimObjectPtr)
{
   (void)tbl, (void)flag;
   SimObject* object = static_cast<SimObjectRef*>(dptr)->get();
   if (!object)
      return "";
   if (object->getName() && object->getName()[0])
      return object->getName();
   return Con::formatToReturnBuffer("%u", object->getId());
}
