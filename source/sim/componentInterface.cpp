// Component interfaces and the per-component interface cache.
#include "sim/componentInterface.h"

#include "core/stringTable.h"
#include "core/wildcard.h"
#include "sim/simComponent.h"

namespace
{
/// A null pattern matches anything; an entry without a value matches only a null pattern.
bool patternMatches(const char* pattern, StringTableEntry value)
{
   if (!pattern)
      return true;
   return value && matchWildcard(pattern, value, false);
}

// Null stays null instead of becoming an interned text, which is how patternMatches recognises an
// entry published without a type or name.
StringTableEntry internOrNull(const char* text) { return text ? StringTable_insert(text) : nullptr; }
} // namespace

//------------------------------------------------------------------------------
// ComponentInterface

ComponentInterface::~ComponentInterface()
{
   // Each forget() also erases that cache from mCaches, so the list shrinks by one per pass and
   // the loop ends.
   while (!mCaches.empty())
      mCaches.last()->forget(this);
}

bool ComponentInterface::isValid() { return !mOwner.isNull(); }

SimComponent* ComponentInterface::getOwner() const { return mOwner.get(); }

void ComponentInterface::setOwner(SimComponent* owner) { mOwner = owner; }

//------------------------------------------------------------------------------
// ComponentInterfaceCache

ComponentInterfaceCache::~ComponentInterfaceCache() { detachAll(); }

bool ComponentInterfaceCache::add(const char* type, const char* name, const SimComponent* owner,
                                  ComponentInterface* iface)
{
   if (!iface)
      return false;
   // The new type and name serve as patterns here, and a null one matches everything. If an owner
   // already has an entry of type "render", adding "render" with a null name for that owner is
   // refused. A null owner widens the check to the entries of all owners.
   if (!mEntries.empty() && enumerate(nullptr, type, name, owner, false) > 0)
      return false;
   ComponentInterfaceEntry entry = {iface, internOrNull(type), internOrNull(name), owner};
   mEntries.push_back(entry);
   // One back link per cache is enough, however many entries share the interface; forget() and
   // detachAll() rely on that when they erase a single one.
   if (!iface->mCaches.contains(this))
      iface->mCaches.push_back(this);
   return true;
}

void ComponentInterfaceCache::clear() { detachAll(); }

void ComponentInterfaceCache::detachAll()
{
   // When several entries share an interface, the first erases the back link and the later ones
   // find index -1.
   for (const ComponentInterfaceEntry& entry : mEntries)
   {
      S32 at = entry.iface->mCaches.indexOf(this);
      if (at >= 0)
         entry.iface->mCaches.erase(U32(at));
   }
   mEntries.clear();
}

void ComponentInterfaceCache::forget(ComponentInterface* iface)
{
   // Walking down keeps the indexes still to be visited valid after an erase.
   for (U32 i = mEntries.size(); i-- > 0;)
      if (mEntries[i].iface == iface)
         mEntries.erase(i);
   S32 at = iface->mCaches.indexOf(this);
   if (at >= 0)
      iface->mCaches.erase(U32(at));
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
   U32 count = 0;
   for (const ComponentInterfaceEntry& entry : mEntries)
   {
      // With entries owned by A and B and a query for owner A, notOwner false keeps A's entry and
      // notOwner true keeps B's. Without an owner, notOwner has no effect.
      if (owner && (notOwner ? entry.owner == owner : entry.owner != owner))
         continue;
      if (!patternMatches(type, entry.type) || !patternMatches(name, entry.name))
         continue;
      count++;
      if (list)
         list->push_back(entry.iface);
   }
   return count;
}
