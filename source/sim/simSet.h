#pragma once
// Sets hold an ordered list of objects without owning them; groups own their
// members and index them by name.
#include <unordered_set>
#include <vector>

#include "sim/simDictionary.h"
#include "sim/simObject.h"

class Mutex;

/// The ordered member list of a set. Removing a member near the front moves
/// the members before it and a start mark, so emptying a large set
/// oldest-first stays linear; the unused front is reclaimed once it outgrows
/// the members.
class SimMemberList
{
   Vector<SimObject*> mStore;
   U32 mHead = 0;

   void compact()
   {
      if (mHead == 0)
         return;
      const U32 count = size();
      for (U32 i = 0; i < count; i++)
         mStore[i] = mStore[mHead + i];
      mStore.setSize(count);
      mHead = 0;
   }

 public:
   typedef SimObject** iterator;
   typedef SimObject* const* const_iterator;

   U32 size() const { return mStore.size() - mHead; }
   bool empty() const { return size() == 0; }
   SimObject*& operator[](U32 index) { return mStore[mHead + index]; }
   SimObject* operator[](U32 index) const { return mStore[mHead + index]; }
   SimObject*& last() { return mStore.last(); }
   SimObject* last() const { return mStore.last(); }
   iterator begin() { return mStore.begin() + mHead; }
   iterator end() { return mStore.end(); }
   const_iterator begin() const { return mStore.begin() + mHead; }
   const_iterator end() const { return mStore.end(); }

   void push_back(SimObject* object) { mStore.push_back(object); }
   void insert(U32 index, SimObject* object)
   {
      if (index == 0 && mHead > 0)
      {
         mStore[--mHead] = object;
         return;
      }
      mStore.insert(mHead + index, object);
   }
   /// Moves whichever side of the index is shorter.
   void erase(U32 index)
   {
      if (index < size() / 2)
      {
         for (U32 i = mHead + index; i > mHead; i--)
            mStore[i] = mStore[i - 1];
         mStore[mHead++] = nullptr;
         if (mHead > 32 && mHead > size())
            compact();
         return;
      }
      mStore.erase(mHead + index);
      if (empty())
      {
         mStore.clear();
         mHead = 0;
      }
   }
};

class SimSet : public SimObject
{
 public:
   typedef SimObject Parent;

   /// Position-based iterator: appending to the set while iterating never
   /// invalidates it, and end() is read afresh on every comparison.
   class iterator
   {
      const SimSet* mSet;
      U32 mIndex;

    public:
      iterator(const SimSet* set, U32 index) : mSet(set), mIndex(index) {}
      SimObject* operator*() const { return mSet->objectList[mIndex]; }
      SimObject* operator->() const { return mSet->objectList[mIndex]; }
      iterator& operator++()
      {
         mIndex++;
         return *this;
      }
      iterator operator++(int)
      {
         iterator old = *this;
         mIndex++;
         return old;
      }
      iterator& operator--()
      {
         mIndex--;
         return *this;
      }
      iterator operator+(S32 n) const { return iterator(mSet, U32(S32(mIndex) + n)); }
      S32 operator-(const iterator& other) const { return S32(mIndex) - S32(other.mIndex); }
      bool operator==(const iterator& other) const { return mIndex == other.mIndex; }
      bool operator!=(const iterator& other) const { return mIndex != other.mIndex; }
      bool operator<(const iterator& other) const { return mIndex < other.mIndex; }
      U32 index() const { return mIndex; }
   };

   SimMemberList objectList;
   Mutex* setMutex;

   explicit SimSet(U8 namespaceLinkMask = 0);
   ~SimSet() override;

   // SimObject overrides.
   void onRemove() override;
   void onWatchedDeleted(SimObject* object) override;
   SimObject* findChildByPath(const char* path) override;
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;
   bool writeObject(Stream* stream) override;
   bool readObject(Stream* stream) override;

   // Set operations, in their slot order.
   virtual bool reOrder(SimObject* object, SimObject* target = nullptr);
   virtual void addObject(SimObject* object);
   virtual void removeObject(SimObject* object);
   virtual void pushObject(SimObject* object);
   virtual void popObject();
   virtual bool isMember(SimObject* object);

   iterator begin() const { return iterator(this, 0); }
   iterator end() const { return iterator(this, objectList.size()); }
   U32 size() const { return objectList.size(); }
   bool empty() const { return objectList.empty(); }
   SimObject* at(U32 index) const { return index < objectList.size() ? objectList[index] : nullptr; }
   SimObject* first() const { return at(0); }
   SimObject* last() const { return objectList.empty() ? nullptr : objectList.last(); }

   SimObject* findObjectByInternalName(StringTableEntry internalNameText, bool searchChildren = false);
   /// Removes the last member until the set is empty; the ids of the members
   /// taken out are appended to removed when given.
   void removeAllObjects(std::vector<SimObjectId>* removed = nullptr);
   void listObjects();
   /// Moves a member to the front; nothing for a non-member.
   void bringToFront(SimObject* object);
   /// Moves a member to the end.
   void pushToBack(SimObject* object);
   /// Sorts the members by id, ascending.
   void sortById();

   DECLARE_CONOBJECT(SimSet);

 protected:
   /// Appends without checks; the caller holds the mutex and knows it is new.
   void appendMember(SimObject* object);
   /// Erases the member at the index; the caller holds the mutex.
   void eraseMember(U32 index);
   S32 memberIndex(SimObject* object) const;
   bool hasMember(SimObject* object) const { return members.count(object) != 0; }

 private:
   /// The last member whose removal from the object manager has not begun;
   /// the members whose removal has begun go before the others.
   SimObject* lastRegisteredMember();

   /// Membership of objectList, for constant-time checks on large sets.
   std::unordered_set<SimObject*> members;
   /// Members erased so far: tells a removal that took nothing out.
   U32 mErasures = 0;
};

class SimGroup : public SimSet
{
 public:
   typedef SimSet Parent;

   ObjectNameIndex groupNames;

   explicit SimGroup(U8 namespaceLinkMask = 0);
   ~SimGroup() override;

   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;
   SimObject* findChildByPath(const char* path) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   /// The named child (names ignore case); null when none.
   SimObject* findObject(const char* childName);

   DECLARE_CONOBJECT(SimGroup);

 protected:
   /// Unregisters every registered child, highest id first. Groups this far
   /// below a removal in progress leave theirs to the outermost removal, so
   /// that no tree is deep enough to exhaust the stack.
   void removeChildrenFromSim();

 private:
   void removeRegisteredChildren();
   /// False, with the error printed, when the object holds this group.
   bool mayHold(SimObject* object);
};

/// How many groups deep removal and destruction go by recursion. Trees up to
/// this depth keep the exact order; deeper groups are finished by the
/// outermost call after the groups above them.
constexpr U32 MaxGroupRecursion = 64;

/// Depth-first walk below a set: each object before the members of a set it is.
class NestedSetIterator
{
   struct Level
   {
      SimSet* set;
      U32 index;
   };
   Vector<Level> mStack;

 public:
   explicit NestedSetIterator(SimSet* start);
   SimObject* current() const;
   SimObject* operator*() const { return current(); }
   bool isAtEnd() const { return current() == nullptr; }
   void advance();
   NestedSetIterator& operator++()
   {
      advance();
      return *this;
   }
};
