// Forwarding script method calls to child components, and the console's and
// interpreter's roads into it.
#include "sim/dynamicConsoleMethodComponent.h"

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/interpreterObjects.h"
#include "console/stringStack.h"
#include "sim/simSync.h"

IMPLEMENT_CONOBJECT(DynamicConsoleMethodComponent);

namespace
{

bool hasMethod(SimObject* object, StringTableEntry name)
{
   Namespace* ns = object->getNamespace();
   return ns && ns->lookup(name);
}

/// Both roads (engine code calling a method by name, and a script method
/// call) forward through here; false tells the caller that the object it
/// called is gone.
bool forwardToParts(SimObject* object, S32 argc, const char** argv)
{
   DynamicConsoleMethodComponent* component = dynamic_cast<DynamicConsoleMethodComponent*>(object);
   if (!component)
      return true;
   SimObjectPtr<SimObject> alive(component);
   component->callMethod(argc, argv, false);
   return !alive.isNull();
}

/// The interpreter's road. Its argument array is the string stack's, which
/// the scripts that the parts run fill again for their own calls: the parts
/// get a copy of the array (the texts it points to stay valid meanwhile).
bool forwardScriptCall(SimObject* object, S32 argc, const char** argv)
{
   const char* args[StringStack::MaxArgs + 1];
   if (argc > S32(StringStack::MaxArgs) + 1)
      argc = S32(StringStack::MaxArgs) + 1;
   for (S32 i = 0; i < argc; i++)
      args[i] = argv[i];
   return forwardToParts(object, argc, args);
}

bool addComponentHook(SimObject* component, SimObject* child)
{
   SimComponent* parent = dynamic_cast<SimComponent*>(component);
   SimComponent* part = dynamic_cast<SimComponent*>(child);
   return parent && part && parent->addComponent(part);
}

struct ComponentHookInstaller
{
   ComponentHookInstaller()
   {
      InterpreterObjectHooks& hooks = Con::interpreterObjectHooks();
      hooks.callComponentMethod = forwardScriptCall;
      hooks.addComponent = addComponentHook;
   }
} sComponentHookInstaller;
} // namespace

// The console's road (a call by name); the object manager installs it when it starts.
bool forwardCallToComponentParts(SimObject* object, S32 argc, const char** argv)
{
   return forwardToParts(object, argc, argv);
}

bool DynamicConsoleMethodComponent::routesConsoleMethod(const char* methodName, S32& routing)
{
   if (!methodName || !*methodName)
      return false;
   StringTableEntry name = StringTable_insert(methodName);
   if (hasMethod(this, name))
   {
      routing = -1;
      return true;
   }
   SimLock lock(mComponentMutex);
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      if (mComponentList[i] && hasMethod(mComponentList[i], name))
      {
         routing = -2;
         return true;
      }
   }
   return false;
}

const char* DynamicConsoleMethodComponent::callMethodArgList(S32 argc, const char** argv, bool callThis)
{
   if (argc < 2)
      return "";
   if (!mComponentList.empty())
   {
      StringTableEntry name = StringTable_insert(argv[0]);
      // The children run script, which may remove children or delete this
      // component: walk a copy of the list, and pass over a child that left
      // it meanwhile. The lock is not held across script for the same reason.
      // A native frame: what the children free stays until the walk is
      // done, so no newcomer takes a gone child's place in the copy.
      Con::NativeFrameScope frame;
      Vector<SimComponent*> children;
      {
         SimLock lock(mComponentMutex);
         children = mComponentList;
      }
      SimObjectPtr<SimObject> alive(this);
      for (U32 i = children.size(); i-- > 0;)
      {
         SimComponent* child = children[i];
         if (!child || !mComponentList.contains(child) || !child->isEnabled())
            continue;
         argv[0] = name;
         Con::execute(child, argc, argv, false);
         if (alive.isNull())
            return "";
      }
   }
   if (callThis)
      return Con::execute(this, argc, argv, true);
   return "";
}

const char* DynamicConsoleMethodComponent::callMethod(S32 argc, const char** argv, bool callThis)
{
   return callMethodArgList(argc, argv, callThis);
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64,
              "(methodName, args...) Runs the method on the enabled children, then on this object.")
{
   // Method name first, then the object's slot, then the arguments.
   const char* args[64];
   args[0] = argv[2];
   args[1] = argv[1];
   for (S32 i = 3; i < argc; i++)
      args[i - 1] = argv[i];
   object->callMethod(argc - 1, args, true);
}
