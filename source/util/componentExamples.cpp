/*
 * Implements components that hand interfaces to each other through a common owner. Publishers
 * offer a member object in registerInterfaces; consumers search the owner in onComponentRegister
 * and keep a raw pointer to what they find. A consumer whose search comes up empty returns false
 * there, as it does when the parent class refuses.
 */
#include "util/componentExamples.h"

IMPLEMENT_CONOBJECT(SimpleComponent);
IMPLEMENT_CONOBJECT(MoreAdvancedComponent);
IMPLEMENT_CONOBJECT(CachedInterfaceExampleComponent);

void SimpleComponent::registerInterfaces(SimComponent* owner)
{
   owner->registerInterfaceWithOwners("example", "isfortytwo", this, &mSCInterface);
}

bool MoreAdvancedComponent::onComponentRegister(SimComponent* owner)
{
   if (!Parent::onComponentRegister(owner))
      return false;
   mSCInterface = owner->getInterface<SimpleComponentInterface>();
   return mSCInterface != nullptr;
}

bool MoreAdvancedComponent::testDependentInterface() { return mSCInterface && mSCInterface->isValid(); }

U32 CachedInterfaceExampleComponent::smInstanceCount = 0;

CachedInterfaceExampleComponent::CachedInterfaceExampleComponent()
{
   // Each instance's value is distinct and recognisable.
   mMyId.set(smInstanceCount++ | BIT(24));
}

CachedInterfaceExampleComponent::~CachedInterfaceExampleComponent() { smInstanceCount--; }

void CachedInterfaceExampleComponent::registerInterfaces(SimComponent*)
{
   // Registered on this component itself, so the property enters its own
   // cache and then those of its owners.
   registerInterfaceWithOwners(nullptr, "aU32", this, &mMyId);
}

bool CachedInterfaceExampleComponent::onComponentRegister(SimComponent* owner)
{
   if (!Parent::onComponentRegister(owner))
      return false;
   ComponentInterfaceList list;
   // Cleared first so that a repeated registration cannot keep a pointer found under an earlier
   // owner.
   mpU32 = nullptr;
   // The name match does not fix the type: entries that are not a ComponentProperty<U32> cast to
   // null and are passed over.
   if (owner->getInterfaces(&list, nullptr, "aU32", this, true))
      for (ComponentInterface* iface : list)
         if ((mpU32 = dynamic_cast<ComponentProperty<U32>*>(iface)) != nullptr)
            break;
   return mpU32 != nullptr;
}
