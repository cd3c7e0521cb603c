#pragma once
// The base class of z2dSceneObject, named in this one place.
//
// The scene object derives from the behaviour component. Until that class
// exists, z2dComponentStandIn offers the few members the scene core uses of
// it: the "Enabled" switch (isEnabled, setEnabled), the namespace links of the
// "class" and "superclass" fields, and the behaviour look-up, which finds
// nothing. To derive from the component, make the typedef below name
// BehaviorComponent and delete the stand-in.
#include "platform/platform.h"
#include "sim/simObject.h"

class z2dComponentStandIn : public SimObject
{
 public:
   typedef SimObject Parent;

   z2dComponentStandIn() : Parent(LinkClassField | LinkSuperclassField), mEnabled(true) {}

   bool isEnabled() const { return mEnabled; }
   virtual void setEnabled(bool enabled) { mEnabled = enabled; }

   /// Turns the behaviour fields read at registration into instances.
   void addBehaviors() {}
   /// The behaviour instance made from the named template; none here.
   SimObject* findBehavior(StringTableEntry templateName)
   {
      (void)templateName;
      return nullptr;
   }

   static void declareFields()
   {
      addAccessorField("Enabled", TypeBool, Offset(mEnabled, z2dComponentStandIn), &setEnabledField,
                       &ConsoleObject::defaultProtectedGetFn);
      Parent::declareFields();
   }

 protected:
   bool mEnabled;

 private:
   static bool setEnabledField(void* object, const char* data)
   {
      static_cast<z2dComponentStandIn*>(object)->setEnabled(platformAtob(data));
      return false;
   }
};

typedef z2dComponentStandIn z2dSceneObjectParent;
