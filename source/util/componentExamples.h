#pragma once
// Small example components that the built-in component tests exercise: an
// interface publisher, a component that depends on it, and components that
// find each other's properties through the interface cache.
#include "sim/componentInterface.h"
#include "sim/simComponent.h"

class SimpleComponentInterface : public ComponentInterface
{
 public:
   virtual bool isFortyTwo(U32 value) { return value == 42; }
};

/// Publishes a SimpleComponentInterface as "example"/"isfortytwo".
class SimpleComponent : public SimComponent
{
 public:
   typedef SimComponent Parent;

   void registerInterfaces(SimComponent* owner) override;

   DECLARE_CONOBJECT(SimpleComponent);

 protected:
   SimpleComponentInterface mSCInterface;
};

/// Finds its owner's SimpleComponentInterface when it is registered.
class MoreAdvancedComponent : public SimComponent
{
 public:
   typedef SimComponent Parent;

   bool onComponentRegister(SimComponent* owner) override;
   bool testDependentInterface();

   DECLARE_CONOBJECT(MoreAdvancedComponent);

 protected:
   SimpleComponentInterface* mSCInterface = nullptr;
};

/// One value of type T published as an interface; the value lives on the heap.
template <class T> class ComponentProperty : public ComponentInterface
{
 public:
   ComponentProperty() : mValue(new T()) {}
   ~ComponentProperty() override { delete mValue; }

   bool isValid() override { return mValue != nullptr && getOwner() != nullptr; }
   T get() const { return *mValue; }
   void set(const T& value) { *mValue = value; }

 private:
   T* mValue;
};

/// Publishes its own number as "aU32" and finds the "aU32" of another
/// component under the same owner.
class CachedInterfaceExampleComponent : public SimComponent
{
 public:
   typedef SimComponent Parent;

   CachedInterfaceExampleComponent();
   ~CachedInterfaceExampleComponent() override;

   void registerInterfaces(SimComponent* owner) override;
   bool onComponentRegister(SimComponent* owner) override;

   U32 getValue() const { return mMyId.get(); }
   ComponentProperty<U32>* getDependentProperty() const { return mpU32; }

   DECLARE_CONOBJECT(CachedInterfaceExampleComponent);

 protected:
   ComponentProperty<U32> mMyId;
   ComponentProperty<U32>* mpU32 = nullptr;

 private:
   static U32 smInstanceCount;
};
