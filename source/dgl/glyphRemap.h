#pragma once
// The table from a UTF-16 code unit to a font's glyph record index, or -1.
// A font usually maps a few hundred units out of 65536, so the table is kept
// in pages of 256 entries: a page is allocated on its first write, and every
// page that was never written shares one read-only page of -1 entries.
// A lookup is two array reads.
#include <algorithm>
#include <array>
#include <memory>

#include "platform/types.h"

class GlyphRemap
{
 public:
   static constexpr U32 PageSize = 256;
   static constexpr U32 PageCount = 65536 / PageSize;
   static constexpr U32 Size = PageSize * PageCount;

   GlyphRemap() { mPages.fill(emptyPage()); }
   ~GlyphRemap() { clear(); }
   GlyphRemap(const GlyphRemap&) = delete;
   GlyphRemap& operator=(const GlyphRemap&) = delete;

   S32 operator[](UTF16 unit) const { return mPages[unit / PageSize][unit % PageSize]; }

   void set(UTF16 unit, S32 index)
   {
      const S32* page = mPages[unit / PageSize];
      if (page == emptyPage())
      {
         if (index == -1)
            return;
         S32* fresh = new S32[PageSize];
         std::fill(fresh, fresh + PageSize, -1);
         mPages[unit / PageSize] = fresh;
         mAllocatedPages++;
         page = fresh;
      }
      const_cast<S32*>(page)[unit % PageSize] = index;
   }

   /// Every entry back to -1, every page freed.
   void clear()
   {
      for (const S32*& page : mPages)
         if (page != emptyPage())
         {
            delete[] page;
            page = emptyPage();
         }
      mAllocatedPages = 0;
   }

   /// Calls f(unit, index) for each unit that has an entry, in unit order;
   /// pages never written are skipped whole.
   template <class F> void forEachMapped(F&& f) const
   {
      for (U32 p = 0; p < PageCount; p++)
      {
         const S32* page = mPages[p];
         if (page == emptyPage())
            continue;
         for (U32 i = 0; i < PageSize; i++)
            if (page[i] != -1)
               f(UTF16(p * PageSize + i), page[i]);
      }
   }

   /// Pages holding memory of their own (the rest share the empty page).
   U32 getAllocatedPageCount() const { return mAllocatedPages; }

 private:
   static const S32* emptyPage()
   {
      static const std::array<S32, PageSize> empty = []
      {
         std::array<S32, PageSize> page;
         page.fill(-1);
         return page;
      }();
      return empty.data();
   }

   std::array<const S32*, PageCount> mPages;
   U32 mAllocatedPages = 0;
};
