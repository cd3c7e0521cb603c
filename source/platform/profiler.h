#pragma once
// The block profiler: named sites measured in processor cycles and arranged in
// a call tree, one node per distinct path of nested blocks. Only the thread
// that built the profiler is measured.
#include "platform/types.h"

struct ProfilerNode;

/// The calling thread's id and whether it has been read: markers ask on every
/// block, so it is kept where reading it costs no call.
extern thread_local constinit U32 tProfilerThreadId;
extern thread_local constinit bool tProfilerThreadIdKnown;

/// One static record per profiled site; linked into the global list the first
/// time the site runs and kept for the whole run.
struct ProfilerMarker
{
   const char* name;
   U32 nameHash;
   ProfilerNode* firstNode;
   ProfilerMarker* nextMarker;
   F64 totalTime;
   F64 subTime;
   U32 invokeCount;
   bool enabled;

   explicit ProfilerMarker(const char* markerName) { registerMarker(markerName); }
   void registerMarker(const char* markerName);

   /// Head of the list of every registered marker.
   static ProfilerMarker* getFirst();
};

struct ProfilerNode
{
   enum
   {
      ChildHashSize = 32
   };

   ProfilerMarker* marker; ///< null for the root
   ProfilerNode* nextForMarker;
   ProfilerNode* nextProfileData; ///< the profiler's list of all nodes
   ProfilerNode* nextHash;        ///< next in the parent's bucket
   ProfilerNode* parent;
   ProfilerNode* nextSibling;
   ProfilerNode* firstChild;
   ProfilerNode* childHash[ChildHashSize];
   ProfilerNode* lastSeenProfiler; ///< the child entered last
   U32 hash;
   U32 subDepth; ///< re-entries of this node's own marker
   U32 invokeCount;
   U64 startTime;
   F64 totalTime;
   F64 subTime;
};

class Profiler
{
 public:
   enum
   {
      MaxDumpFileNameLength = 257
   };

   Profiler();
   ~Profiler();
   Profiler(const Profiler&) = delete;
   Profiler& operator=(const Profiler&) = delete;

   // With profiling off a block only counts its depth, inline, so that
   // markers cost next to nothing; everything else takes the full path.
   void enterMarker(ProfilerMarker* marker)
   {
      if (!mEnabled && isProfiledThread())
         mStackDepth++;
      else
         enterMarkerFull(marker);
   }
   void leaveMarker()
   {
      // At depth 1 the outermost block closes and pending requests apply.
      if (!mEnabled && mStackDepth > 1 && isProfiledThread())
         mStackDepth--;
      else
         leaveMarkerFull();
   }

   /// Profiling off, the tree emptied down to the root, every marker zeroed.
   void reset();
   /// Resets, then sets the enabled flag of the markers the pattern names; a
   /// trailing '*' names every marker whose name begins with the rest.
   void enableMarkers(const char* pattern, bool enabled);
   /// Takes effect when the outermost open block closes.
   void setEnabled(bool enabled) { mNextEnable = enabled; }
   void requestDump() { mDumpToConsole = true; }
   /// False (and nothing requested) when the name does not fit.
   bool requestDumpToFile(const char* fileName);

   bool isEnabled() const { return mEnabled; }
   S32 getStackDepth() const { return mStackDepth; }
   const ProfilerNode* getRoot() const { return mRootProfilerData; }
   const ProfilerNode* getCurrent() const { return mCurrentProfilerData; }

   /// Cycles elapsed since the stamp, in 64 bits so that long blocks never wrap.
   static F64 elapsedSince(U64 stamp);
   static U64 readCycles();

 private:
   bool isProfiledThread() const
   {
      if (!tProfilerThreadIdKnown)
         readThreadId();
      return tProfilerThreadId == mThreadId;
   }
   static void readThreadId();
   void enterMarkerFull(ProfilerMarker* marker);
   void leaveMarkerFull();
   void dump();
   ProfilerNode* allocNode();

   ProfilerNode* mCurrentProfilerData;
   ProfilerNode* mProfileList;
   ProfilerNode* mRootProfilerData;
   bool mEnabled;
   S32 mStackDepth;
   bool mNextEnable;
   bool mDumpToConsole;
   bool mDumpToFile;
   char mDumpFileName[MaxDumpFileNameLength + 1];
   U32 mThreadId;
};

/// The profiler, built before the program's entry routine and gone after exit.
extern Profiler* gProfiler;

/// Enters a block for the lifetime of the object.
class ProfilerScope
{
 public:
   explicit ProfilerScope(ProfilerMarker* marker)
   {
      if (gProfiler)
         gProfiler->enterMarker(marker);
   }
   ~ProfilerScope()
   {
      if (gProfiler)
         gProfiler->leaveMarker();
   }
   ProfilerScope(const ProfilerScope&) = delete;
   ProfilerScope& operator=(const ProfilerScope&) = delete;
};

// Sites name their block with a bare identifier: PROFILE_START(RenderFrame);
// ... PROFILE_END(); or PROFILE_SCOPE(RenderFrame); for the rest of the scope.
#define PROFILE_START(name)                                                                                            \
   static ProfilerMarker pm_##name(#name);                                                                             \
   if (gProfiler)                                                                                                      \
   gProfiler->enterMarker(&pm_##name)

#define PROFILE_END()                                                                                                  \
   if (gProfiler)                                                                                                      \
   gProfiler->leaveMarker()

#define PROFILE_SCOPE(name)                                                                                            \
   static ProfilerMarker pm_##name(#name);                                                                             \
   ProfilerScope ps_##name(&pm_##name)
