#pragma once
// A component that passes script method calls made on it to its enabled
// children before its own method runs.
#include "sim/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent
{
 public:
   typedef SimComponent Parent;

   bool routesConsoleMethod(const char* methodName, S32& routing) override;

   /// argv[0] is the method name and argv[1] the slot for an object id. Runs
   /// the method on the enabled children, last added first, then (with
   /// callThis) on this object alone and returns that result.
   virtual const char* callMethodArgList(S32 argc, const char** argv, bool callThis = true);
   virtual const char* callMethod(S32 argc, const char** argv, bool callThis = true);

   DECLARE_CONOBJECT(DynamicConsoleMethodComponent);
};
