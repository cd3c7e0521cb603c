#pragma once
// Components: objects that own an ordered list of child components, can be
// switched on and off, and publish interfaces that other components of the
// same tree find through the interface cache.
#include "sim/componentInterface.h"
#include "sim/simObject.h"

class Mutex;

class SimComponent : public SimObject
{
 public:
   typedef SimObject Parent;

   SimComponent();
   ~SimComponent() override;

   // SimObject overrides.
   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void onWatchedDeleted(SimObject* object) override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;

   // Component operations, in their slot order.
   virtual bool onComponentRegister(SimComponent* owner);
   virtual void onComponentUnregister();
   virtual void registerInterfaces(SimComponent* owner);
   virtual StringTableEntry getComponentName();
   virtual bool addComponent(SimComponent* component);
   virtual bool removeComponent(SimComponent* component);
   virtual bool clearComponentList();
   virtual bool onComponentAdd(SimComponent* owner);
   virtual void onComponentRemove(SimComponent* owner);
   virtual void setEnabled(bool enabled);
   virtual bool getInterfaces(ComponentInterfaceList* list, const char* type, const char* name,
                              const SimComponent* owner = nullptr, bool notOwner = false);

   /// Registers the interface with this component's cache and then with each
   /// owner up the chain; false at the first cache that refuses it.
   bool registerInterfaceWithOwners(const char* type, const char* name, SimComponent* interfaceOwner,
                                    ComponentInterface* iface);

   /// The first interface of class T that the query finds, or null.
   template <class T>
   T* getInterface(const char* type = nullptr, const char* name = nullptr, const SimComponent* owner = nullptr,
                   bool notOwner = false)
   {
      ComponentInterfaceList list;
      if (!getInterfaces(&list, type, name, owner, notOwner))
         return nullptr;
      for (ComponentInterface* iface : list)
         if (T* found = dynamic_cast<T*>(iface))
            return found;
      return nullptr;
   }

   bool isEnabled() const { return mEnabled; }
   SimComponent* getOwner() const { return mOwner.get(); }
   U32 getComponentCount() const { return mComponentList.size(); }
   SimComponent* getComponent(U32 index) const
   {
      return index < mComponentList.size() ? mComponentList[index] : nullptr;
   }
   /// True when component is this one or lies anywhere below it.
   bool containsComponent(const SimComponent* component) const;

   static void declareFields();
   DECLARE_CONOBJECT(SimComponent);

 protected:
   Vector<SimComponent*> mComponentList;
   Mutex* mComponentMutex;
   SimObjectPtr<SimComponent> mOwner;
   ComponentInterfaceCache mInterfaceCache;
   bool mEnabled;

   /// When only selected objects are written and this one is not selected:
   /// writes the children at this level instead, and answers true.
   bool writeOnlySelectedChildren(Stream& stream, U32 tabStop, U32 writeFlags);

 private:
   void registerChildInterfaces(SimComponent* root);
   bool registerChildren(SimComponent* root);
   void unregisterChildren();
   /// Deletes every child: registered ones through the object manager.
   void deleteChildren();

   static bool setEnabledField(void* object, const char* data);
};
