#pragma once
// The engine's growable array. Elements are copied as raw bytes and no element
// constructor or destructor runs, so only trivially copyable types may be held;
// use standard containers for anything else. Capacity grows in steps of 16.
#include <type_traits>

#include "platform/platform.h"

/// The one out-of-line routine behind every size change of a Vector.
bool resizeVectorStorage(U32& capacity, U32& count, void*& storage, U32 newCount, U32 elementSize);

template <class T> class Vector
{
   static_assert(std::is_trivially_copyable_v<T>, "Vector holds trivially copyable types only");

 protected:
   U32 mElementCount = 0;
   U32 mArraySize = 0;
   T* mArray = nullptr;

   void resizeTo(U32 n)
   {
      void* storage = mArray;
      resizeVectorStorage(mArraySize, mElementCount, storage, n, U32(sizeof(T)));
      mArray = static_cast<T*>(storage);
   }

 public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;

   Vector() = default;
   explicit Vector(U32 initialCapacity) { reserve(initialCapacity); }
   Vector(const Vector& other) { *this = other; }
   ~Vector() { resizeTo(0); }

   Vector& operator=(const Vector& other)
   {
      if (this != &other)
      {
         setSize(other.mElementCount);
         if (mElementCount)
            platformMemcpy(mArray, other.mArray, std::size_t(mElementCount) * sizeof(T));
      }
      return *this;
   }

   U32 size() const { return mElementCount; }
   U32 capacity() const { return mArraySize; }
   bool empty() const { return mElementCount == 0; }
   T* address() const { return mArray; }

   iterator begin() { return mArray; }
   iterator end() { return mArray + mElementCount; }
   const_iterator begin() const { return mArray; }
   const_iterator end() const { return mArray + mElementCount; }

   T& operator[](U32 index) { return mArray[index]; }
   const T& operator[](U32 index) const { return mArray[index]; }
   T& first() { return mArray[0]; }
   T& last() { return mArray[mElementCount - 1]; }
   const T& first() const { return mArray[0]; }
   const T& last() const { return mArray[mElementCount - 1]; }
   T& front() { return first(); }
   T& back() { return last(); }

   void setSize(U32 n) { resizeTo(n); }
   void clear() { mElementCount = 0; }
   void reserve(U32 n)
   {
      if (mArraySize < n)
      {
         U32 count = mElementCount;
         resizeTo(n);
         mElementCount = count;
      }
   }
   void compact()
   {
      if (mElementCount == 0)
         resizeTo(0);
   }

   U32 push_back(const T& value)
   {
      // The value may live inside this vector: copy it before the storage moves.
      T copy = value;
      increment();
      mArray[mElementCount - 1] = copy;
      return mElementCount;
   }
   void push_front(const T& value)
   {
      T copy = value;
      insert(0);
      mArray[0] = copy;
   }
   void pop_back()
   {
      if (mElementCount)
         --mElementCount;
   }
   void pop_front()
   {
      if (mElementCount)
         erase(0U);
   }

   void increment(U32 n = 1)
   {
      if (mElementCount + n > mArraySize)
      {
         U32 count = mElementCount;
         resizeTo(mElementCount + n);
         mElementCount = count;
      }
      mElementCount += n;
   }
   void decrement(U32 n = 1) { mElementCount = n > mElementCount ? 0 : mElementCount - n; }

   /// Opens a slot at index for the caller to fill.
   void insert(U32 index)
   {
      increment();
      if (index + 1 < mElementCount)
         platformMemmove(&mArray[index + 1], &mArray[index], std::size_t(mElementCount - index - 1) * sizeof(T));
   }
   void insert(U32 index, const T& value)
   {
      T copy = value;
      insert(index);
      mArray[index] = copy;
   }
   void erase(U32 index)
   {
      if (index >= mElementCount)
         return;
      if (index + 1 < mElementCount)
         platformMemmove(&mArray[index], &mArray[index + 1], std::size_t(mElementCount - index - 1) * sizeof(T));
      --mElementCount;
   }
   // A template, so that erase(0) means the index and not a null iterator.
   template <class It, std::enable_if_t<std::is_same_v<It, iterator>, int> = 0> void erase(It it)
   {
      erase(U32(it - mArray));
   }
   /// Removes an element by moving the last one into its place (order not kept).
   void erase_fast(U32 index)
   {
      if (index >= mElementCount)
         return;
      if (index + 1 < mElementCount)
         mArray[index] = mArray[mElementCount - 1];
      --mElementCount;
   }

   S32 indexOf(const T& value) const
   {
      for (U32 i = 0; i < mElementCount; i++)
         if (mArray[i] == value)
            return S32(i);
      return -1;
   }
   bool contains(const T& value) const { return indexOf(value) >= 0; }
};
