#pragma once
// Interfaces: small native objects that components publish so that other
// components can find them by type, name and publisher, and the cache in
// which each component keeps the interfaces registered with it.
#include "core/tVector.h"
#include "sim/simObject.h"

class SimComponent;
class ComponentInterfaceCache;

class ComponentInterface
{
 public:
   ComponentInterface() = default;
   virtual ~ComponentInterface();
   ComponentInterface(const ComponentInterface&) = delete;
   ComponentInterface& operator=(const ComponentInterface&) = delete;

   /// True while the publishing component is set.
   virtual bool isValid();

   SimComponent* getOwner() const;
   void setOwner(SimComponent* owner);

 protected:
   /// The component that published the interface; cleared when it is removed.
   SimObjectPtr<SimComponent> mOwner;

 private:
   friend class ComponentInterfaceCache;
   /// The caches that hold this interface. Interfaces die with their
   /// components, and each cache forgets them then rather than keep a
   /// pointer to freed memory.
   Vector<ComponentInterfaceCache*> mCaches;
};

typedef Vector<ComponentInterface*> ComponentInterfaceList;

struct ComponentInterfaceEntry
{
   ComponentInterface* iface;
   StringTableEntry type;
   StringTableEntry name;
   const SimComponent* owner;
};

class ComponentInterfaceCache
{
 public:
   ComponentInterfaceCache() = default;
   virtual ~ComponentInterfaceCache();
   ComponentInterfaceCache(const ComponentInterfaceCache&) = delete;
   ComponentInterfaceCache& operator=(const ComponentInterfaceCache&) = delete;

   /// Refuses (false) an entry that an entry of the same owner matches with the
   /// new type and name taken as wildcard patterns.
   virtual bool add(const char* type, const char* name, const SimComponent* owner, ComponentInterface* iface);
   virtual void clear();
   /// Counts the matching entries in registration order and, with a list,
   /// appends their interfaces. A null owner, type or name matches any; a
   /// notOwner query takes the entries of every owner but the one given.
   virtual U32 enumerate(ComponentInterfaceList* list, const char* type, const char* name, const SimComponent* owner,
                         bool notOwner) const;

   U32 getEntryCount() const { return mEntries.size(); }

 private:
   friend class ComponentInterface;
   /// Drops every entry of an interface that is going away.
   void forget(ComponentInterface* iface);
   void detachAll();

   Vector<ComponentInterfaceEntry> mEntries;
};
