#pragma once
// Walks over lists whose members' callbacks run script.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "console/console.h"
#include "sim/simObject.h"
#include "sim/simSet.h"

/// A walk over a list that calls script for its members. A callback may add,
/// remove or delete members, or delete the list's owner; the walk offers each
/// member that was in the list when it started, and is still in it when its
/// turn comes, exactly once and in the list's order. Members added meanwhile
/// wait for the next walk, and the walk ends when its owner leaves the object
/// manager.
///
/// The walk holds plain pointers: it is a native frame while it lives, so a
/// member or owner deleted meanwhile leaves the object manager at once and its
/// memory stays until the frame returns. The frame ends with the walk: code
/// after it checks, as after any script call, what the callbacks may have
/// deleted.
template <class T>
class SimListWalk
{
 public:
   /// The order the members are offered in.
   enum Order
   {
      ListOrder,
      LastFirst
   };

   /// `owner` may be null (a list that no object owns). `list` is anything a
   /// range-for gives T pointers from.
   template <class Range>
   SimListWalk(SimObject* owner, const Range& list, Order order = ListOrder) : mOwner(owner)
   {
      if constexpr (requires { list.size(); })
         if (std::size_t(list.size()) > InlineCount)
            (mHeap = new std::vector<T*>())->reserve(std::size_t(list.size()) - InlineCount);
      for (auto&& member : list)
         push(static_cast<T*>(member));
      if (order == LastFirst)
         for (std::size_t low = 0, high = mCount; low + 1 < high; low++, high--)
            std::swap(slot(low), slot(high - 1));
   }
   ~SimListWalk()
   {
      if (mHeap)
         delete mHeap;
   }
   SimListWalk(const SimListWalk&) = delete;
   SimListWalk& operator=(const SimListWalk&) = delete;

   /// The next member that is still in the list by `isPresent(member)`, or null
   /// when the walk is over. `isPresent` is asked only about members that are
   /// still in the object manager.
   template <class IsPresent>
   T* next(IsPresent&& isPresent)
   {
      while (mNext < mCount)
      {
         if (ownerGone())
         {
            mNext = mCount;
            return nullptr;
         }
         T* member = at(mNext++);
         if (!member)
            continue;
         if constexpr (std::is_base_of_v<SimObject, T>)
            if (member->isRemoved())
               continue;
         if (isPresent(member))
            return member;
      }
      return nullptr;
   }

   /// Whether the owner has left the object manager.
   bool ownerGone() const { return mOwner && mOwner->isRemoved(); }

 private:
   static constexpr std::size_t InlineCount = 8;

   void push(T* member)
   {
      if (mCount < InlineCount)
         mInline[mCount] = member;
      else
      {
         if (!mHeap)
            mHeap = new std::vector<T*>();
         mHeap->push_back(member);
      }
      mCount++;
   }
   T*& slot(std::size_t index) { return index < InlineCount ? mInline[index] : (*mHeap)[index - InlineCount]; }
   T* at(std::size_t index) const { return index < InlineCount ? mInline[index] : (*mHeap)[index - InlineCount]; }

   // First, so that it is opened before anything is taken from the list.
   Con::NativeFrameScope mFrame;
   SimObject* mOwner;
   T* mInline[InlineCount];
   std::vector<T*>* mHeap = nullptr;
   std::size_t mCount = 0;
   std::size_t mNext = 0;
};

/// Calls `visit(member)` for each member of `list` as SimListWalk offers them.
template <class T, class Range, class IsPresent, class Visit>
void simWalkList(SimObject* owner, const Range& list, IsPresent&& isPresent, Visit&& visit)
{
   SimListWalk<T> walk(owner, list);
   while (T* member = walk.next(isPresent))
      visit(member);
}

/// A SimListWalk over a set's members: a member still has its turn while the
/// set lists it (and, where the caller asks more, while `also` holds).
template <class T = SimObject>
class SimSetWalk
{
 public:
   SimSetWalk(SimObject* owner, SimSet& set, typename SimListWalk<T>::Order order = SimListWalk<T>::ListOrder)
       : mWalk(owner, set.objectList, order), mSet(set)
   {
   }

   T* next()
   {
      return mWalk.next([this](T* member) { return mSet.isMember(member); });
   }
   template <class Also> T* next(Also&& also)
   {
      return mWalk.next([&](T* member) { return also(member) && mSet.isMember(member); });
   }
   bool ownerGone() const { return mWalk.ownerGone(); }

 private:
   SimListWalk<T> mWalk;
   SimSet& mSet;
};

/// Calls `visit(member)` for each member of `set` as SimSetWalk offers them.
template <class T = SimObject, class Visit> void simWalkSet(SimObject* owner, SimSet& set, Visit&& visit)
{
   SimSetWalk<T> walk(owner, set);
   while (T* member = walk.next())
      visit(member);
}

/// The members a walk has offered, so that it offers none twice. A walk holds
/// a native frame, so no member's memory is reused while it runs. Up to 16
/// are kept in place; more go to a hashed set.
class SimOfferedMembers
{
 public:
   bool contains(const SimObject* member) const
   {
      if (mSpill)
         return mSpill->count(member) != 0;
      return std::find(mInline, mInline + mCount, member) != mInline + mCount;
   }
   void insert(const SimObject* member)
   {
      if (!mSpill && mCount < InlineCount)
      {
         mInline[mCount++] = member;
         return;
      }
      if (!mSpill)
         mSpill.reset(new std::unordered_set<const SimObject*>(mInline, mInline + mCount));
      mSpill->insert(member);
   }
   void clear()
   {
      mCount = 0;
      mSpill.reset();
   }

 private:
   static constexpr std::size_t InlineCount = 16;
   const SimObject* mInline[InlineCount];
   std::size_t mCount = 0;
   std::unique_ptr<std::unordered_set<const SimObject*>> mSpill;
};

/// A walk over a set for the walks that re-read the set's count at each step:
/// it takes what the callbacks add. At each step it offers the first member,
/// in the set's order, that it has not offered yet: a member added meanwhile
/// has its turn after those before it, one that leaves before its turn has
/// none, and none is offered twice or passed over because a callback
/// removed, re-added or reordered members. The walk ends once every member
/// has been offered (so as soon as the callbacks stop adding) or when its
/// owner leaves the object manager.
template <class T = SimObject>
class SimSetGrowingWalk
{
 public:
   SimSetGrowingWalk(SimObject* owner, SimSet& set) : mOwner(owner), mSet(set) {}
   SimSetGrowingWalk(const SimSetGrowingWalk&) = delete;
   SimSetGrowingWalk& operator=(const SimSetGrowingWalk&) = delete;

   T* next()
   {
      return next([](T*) { return true; });
   }
   /// The next member for which `also(member)` holds; a member it declines
   /// counts as offered.
   template <class Also> T* next(Also&& also)
   {
      if (mDone || ownerGone())
         return nullptr;
      // Where the last step left the list, unless the list has changed before
      // that point: then from the start, where only members offered already
      // are passed over.
      if (mIndex > 0 && (mIndex > mSet.size() || mSet.at(mIndex - 1) != mLast))
         mIndex = 0;
      for (bool fromStart = mIndex == 0;; fromStart = true)
      {
         while (mIndex < mSet.size())
         {
            SimObject* member = mSet.at(mIndex++);
            mLast = member;
            if (!member || member->isRemoved() || mOffered.contains(member))
               continue;
            mOffered.insert(member);
            if (also(static_cast<T*>(member)))
               return static_cast<T*>(member);
         }
         // A reorder may have put a member not offered yet before the point
         // the walk has passed.
         if (fromStart)
            break;
         mIndex = 0;
      }
      mDone = true;
      return nullptr;
   }
   bool ownerGone() const { return mOwner && mOwner->isRemoved(); }

 private:
   // First, so that it is opened before anything is taken from the set.
   Con::NativeFrameScope mFrame;
   SimObject* mOwner;
   SimSet& mSet;
   U32 mIndex = 0;
   SimObject* mLast = nullptr;
   bool mDone = false;
   SimOfferedMembers mOffered;
};
