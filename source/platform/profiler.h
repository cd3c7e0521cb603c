#pragma once
// The block profiler: named sites measured in processor cycles and arranged in
// a call tree, one node per distinct path of nested blocks. Only the thread
// that built the profiler is measured.
#include <atomic>

#include "platform/types.h"

struct ProfilerNode;
class Profiler;

/// The profiler, built before the program's entry routine and gone after exit.
extern Profiler* gProfiler;

/// The calling thread's id and whether it has been read: markers ask on every
/// block, so it is kept where reading it costs no call.
extern thread_local constinit U32 tProfilerThreadId;
extern thread_local constinit bool tProfilerThreadIdKnown;

/// How many blocks the calling thread has open. Only the profiled thread's
/// count is ever read; the others count for nothing, but keeping the count per
/// thread lets the quiet path below skip the thread check.
extern thread_local constinit S32 tProfilerDepth;

/// True while profiling is off and nothing waits for the outermost block to
/// close (no enable, no dump): a block then only counts its depth, which is
/// the one load and one add every profiled site pays in a normal run.
extern constinit std::atomic<bool> gProfilerQuiet;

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

   // With profiling off and nothing requested a block only counts its depth,
   // inline, so that markers cost next to nothing; everything else takes the
   // full path.
   static void enterMarker(ProfilerMarker* marker)
   {
      if (gProfilerQuiet.load(std::memory_order_relaxed))
         tProfilerDepth++;
      else if (gProfiler)
         gProfiler->enterMarkerFull(marker);
   }
   static void leaveMarker()
   {
      // Nothing waits for the outermost block while quiet, so even the last
      // close needs no more than the count; an unbalanced leave takes the
      // full path, which keeps the depth from going below zero.
      if (gProfilerQuiet.load(std::memory_order_relaxed) && tProfilerDepth > 0)
         tProfilerDepth--;
      else if (gProfiler)
         gProfiler->leaveMarkerFull();
   }

   /// Profiling off, the tree emptied down to the root, every marker zeroed.
   void reset();
   /// Resets, then sets the enabled flag of the markers the pattern names; a
   /// trailing '*' names every marker whose name begins with the rest.
   void enableMarkers(const char* pattern, bool enabled);
   /// Takes effect when the outermost open block closes.
   void setEnabled(bool enabled)
   {
      mNextEnable = enabled;
      updateQuiet();
   }
   void requestDump()
   {
      mDumpToConsole = true;
      updateQuiet();
   }
   /// False (and nothing requested) when the name does not fit.
   bool requestDumpToFile(const char* fileName);

   bool isEnabled() const { return mEnabled; }
   /// The calling thread's open blocks; the profiled thread's is the one used.
   S32 getStackDepth() const { return tProfilerDepth; }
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
   /// Keeps gProfilerQuiet true exactly while this is the profiler, profiling
   /// is off and no request waits.
   void updateQuiet();
   void enterMarkerFull(ProfilerMarker* marker);
   void leaveMarkerFull();
   void dump();
   ProfilerNode* allocNode();

   ProfilerNode* mCurrentProfilerData;
   ProfilerNode* mProfileList;
   ProfilerNode* mRootProfilerData;
   bool mEnabled;
   bool mNextEnable;
   bool mDumpToConsole;
   bool mDumpToFile;
   char mDumpFileName[MaxDumpFileNameLength + 1];
   U32 mThreadId;
};

/// Enters a block for the lifetime of the object.
class ProfilerScope
{
 public:
   explicit ProfilerScope(ProfilerMarker* marker) { Profiler::enterMarker(marker); }
   ~ProfilerScope() { Profiler::leaveMarker(); }
   ProfilerScope(const ProfilerScope&) = delete;
   ProfilerScope& operator=(const ProfilerScope&) = delete;
};

// Sites name their block with a bare identifier: PROFILE_START(RenderFrame);
// ... PROFILE_END(); or PROFILE_SCOPE(RenderFrame); for the rest of the scope.
#define PROFILE_START(name)                                                                                            \
   static ProfilerMarker pm_##name(#name);                                                                             \
   Profiler::enterMarker(&pm_##name)

#define PROFILE_END() Profiler::leaveMarker()

#define PROFILE_SCOPE(name)                                                                                            \
   static ProfilerMarker pm_##name(#name);                                                                             \
   ProfilerScope ps_##name(&pm_##name)
