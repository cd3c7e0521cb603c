/*
 * Times nested blocks on one thread and reports where the cycles went. Entering a block finds or
 * makes a tree node under the current one and moves down to it; leaving adds the elapsed cycles to
 * the node and its marker and moves back up, so enters and leaves must pair. Markers sum over all
 * call paths, while nodes keep the paths apart. The console functions for enabling and dumping
 * only file requests, which the outermost leave applies; reset and marker switching act at once.
 * The request and state flags feed gProfilerQuiet, which decides whether sites take the full path.
 */
#include "platform/profiler.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformThread.h"

namespace
{
// Sites may first run on any thread; pushing with a compare-exchange keeps the
// list whole without a lock, and the walkers only ever start from the head.
std::atomic<ProfilerMarker*> gFirstMarker{nullptr};

Profiler gProfilerInstance;

// A whole of zero, as when nothing was measured, gives 0 instead of a division by zero.
F64 percentOf(F64 value, F64 whole) { return whole > 0 ? value * 100.0 / whole : 0.0; }

/// Where dump lines go: the console, or a file with each line ended.
struct DumpSink
{
   FileStream* file = nullptr;

   void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
   {
      char buffer[256];
      va_list args;
      va_start(args, format);
      // The file branch holds back one byte so that the newline appended below fits in the buffer
      // with the terminator.
      platformVsprintf(buffer, file ? 255 : sizeof(buffer), format, args);
      va_end(args);
      if (file)
      {
         platformStrcat(buffer, "\n");
         file->write(platformStrlen(buffer), buffer);
      }
      else
         Con::printMessage("%s", buffer);
   }
};

// Prints a node, then its children by falling total time, clearing the counters on the way so the
// next dump starts from zero. rootTotal is passed by value because the root's own total is cleared
// in the first call.
void printTree(DumpSink& sink, ProfilerNode* node, const char* indent, F64 rootTotal)
{
   // With a root total of 200, a node with total 50 and sub time 20 prints 25.000 and 15.000.
   sink.line("%7.3f %7.3f %8d %s%s", percentOf(node->totalTime, rootTotal),
             percentOf(node->totalTime - node->subTime, rootTotal), S32(node->invokeCount), indent,
             node->marker ? node->marker->name : "ROOT");
   node->invokeCount = 0;
   node->totalTime = 0;
   node->subTime = 0;

   std::vector<ProfilerNode*> children;
   for (ProfilerNode* walk = node->firstChild; walk; walk = walk->nextSibling)
      children.push_back(walk);
   std::stable_sort(children.begin(), children.end(),
                    [](const ProfilerNode* a, const ProfilerNode* b) { return a->totalTime > b->totalTime; });
   node->firstChild = nullptr;
   // Pushing to the front from the smallest up leaves the list in sorted order: totals 9, 5, 2 are
   // linked as 2, 5, 9 and read back as 9, 5, 2.
   for (auto it = children.rbegin(); it != children.rend(); ++it)
   {
      (*it)->nextSibling = node->firstChild;
      node->firstChild = *it;
   }

   char childIndent[256];
   platformSprintf(childIndent, sizeof(childIndent), "%s  ", indent);
   // Nodes outlive a dump with zeroed counters, so a path not entered since the last one is
   // skipped with everything below it.
   for (ProfilerNode* child : children)
      if (child->invokeCount)
         printTree(sink, child, childIndent, rootTotal);
}
} // namespace

// Constant initialisation comes before any constructor runs, so the pointer stored by
// gProfilerInstance's constructor is not overwritten, although this definition stands after it.
Profiler* gProfiler = nullptr;
constinit std::atomic<bool> gProfilerQuiet{false};
thread_local constinit S32 tProfilerDepth = 0;

//------------------------------------------------------------------------------

void ProfilerMarker::registerMarker(const char* markerName)
{
   // Only the pointer is kept, so the text must live as long as the marker; the macros pass string
   // literals.
   name = markerName;
   nameHash = StringTable::hashString(markerName);
   firstNode = nullptr;
   totalTime = 0;
   subTime = 0;
   invokeCount = 0;
   enabled = true;
   // A failed exchange reloads head, and the loop links to it again. The release order publishes
   // the fields set above to walkers that load the head with acquire.
   ProfilerMarker* head = gFirstMarker.load(std::memory_order_relaxed);
   do
      nextMarker = head;
   while (!gFirstMarker.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

ProfilerMarker* ProfilerMarker::getFirst() { return gFirstMarker.load(std::memory_order_acquire); }

//------------------------------------------------------------------------------

Profiler::Profiler()
    : mCurrentProfilerData(nullptr), mProfileList(nullptr), mRootProfilerData(nullptr), mEnabled(false),
      mNextEnable(false), mDumpToConsole(false), mDumpToFile(false), mDumpFileName{}
{
   mThreadId = ThreadManager::getCurrentThreadId();
   mRootProfilerData = allocNode();
   mRootProfilerData->startTime = readCycles();
   mCurrentProfilerData = mRootProfilerData;
   // Must come before updateQuiet, which ignores a profiler that is not the global one.
   if (this == &gProfilerInstance)
      gProfiler = this;
   updateQuiet();
}

Profiler::~Profiler()
{
   reset();
   // The root is never in mProfileList, so reset leaves it for this call to free.
   platformFree(mRootProfilerData);
   if (gProfiler == this)
   {
      // With quiet false and gProfiler null, blocks that still run after this point do nothing.
      gProfilerQuiet.store(false, std::memory_order_relaxed);
      gProfiler = nullptr;
   }
}

ProfilerNode* Profiler::allocNode()
{
   ProfilerNode* node = static_cast<ProfilerNode*>(platformMalloc(sizeof(ProfilerNode)));
   // Zeroing stands in for a constructor: links, hash buckets and counters all start empty, and
   // the caller sets only what differs.
   platformMemset(node, 0, sizeof(ProfilerNode));
   return node;
}

thread_local constinit U32 tProfilerThreadId = 0;
thread_local constinit bool tProfilerThreadIdKnown = false;

void Profiler::readThreadId()
{
   tProfilerThreadId = ThreadManager::getCurrentThreadId();
   tProfilerThreadIdKnown = true;
}

void Profiler::updateQuiet()
{
   if (gProfiler == this)
      gProfilerQuiet.store(!mEnabled && !mNextEnable && !mDumpToConsole && !mDumpToFile, std::memory_order_relaxed);
}

F64 Profiler::elapsedSince(U64 stamp) { return F64(readCycles() - stamp); }

void Profiler::enterMarkerFull(ProfilerMarker* marker)
{
   if (!isProfiledThread())
      return;
   // Counted even while profiling is off, since the leave uses the depth to recognise the
   // outermost block.
   tProfilerDepth++;
   if (!mEnabled)
      return;

   ProfilerNode* current = mCurrentProfilerData;
   // A disabled marker or a direct re-entry gets no node; its time stays with the current one. A
   // entered three times in a row gives one node with invokeCount 1 and subDepth 2. A inside B
   // inside A does get a second node, under B.
   if (!marker->enabled || current->marker == marker)
   {
      current->subDepth++;
      return;
   }

   // A block that runs repeatedly under the same parent is found here without a hash lookup.
   ProfilerNode* child = current->lastSeenProfiler;
   if (!child || child->marker != marker)
   {
      // The hash only picks the bucket, so 70 goes to bucket 6. The match is by marker address,
      // which keeps sites with equal names or colliding hashes apart.
      U32 bucket = marker->nameHash % ProfilerNode::ChildHashSize;
      for (child = current->childHash[bucket]; child && child->marker != marker; child = child->nextHash)
         ;
      if (!child)
      {
         child = allocNode();
         child->marker = marker;
         child->hash = marker->nameHash;
         child->nextForMarker = marker->firstNode;
         marker->firstNode = child;
         // This list owns the nodes: reset walks it to free them.
         child->nextProfileData = mProfileList;
         mProfileList = child;
         child->nextHash = current->childHash[bucket];
         current->childHash[bucket] = child;
         child->parent = current;
         child->nextSibling = current->firstChild;
         current->firstChild = child;
      }
   }

   marker->invokeCount++;
   child->invokeCount++;
   // Stamped after the lookup, so the cost of finding or making the node falls to the parent.
   child->startTime = readCycles();
   current->lastSeenProfiler = child;
   mCurrentProfilerData = child;
}

void Profiler::leaveMarkerFull()
{
   if (!isProfiledThread())
      return;
   // An unbalanced leave must not drive the depth below zero, or the requests
   // would never be applied again.
   if (tProfilerDepth > 0)
      tProfilerDepth--;

   if (mEnabled)
   {
      ProfilerNode* current = mCurrentProfilerData;
      // Entries folded into this node are the innermost ones, so they are closed before the node
      // itself.
      if (current->subDepth > 0)
         current->subDepth--;
      else if (current->parent)
      {
         // The same time is the child's total and the parent's sub time. If a parent runs 100
         // cycles and its child 30, the parent's own time is 70. The root has no marker, hence the
         // check below.
         F64 t = elapsedSince(current->startTime);
         current->totalTime += t;
         current->parent->subTime += t;
         current->marker->totalTime += t;
         if (current->parent->marker)
            current->parent->marker->subTime += t;
         mCurrentProfilerData = current->parent;
      }
   }

   // Requests are applied between frames only, and dumping prints through the
   // console, which needs the string table.
   if (tProfilerDepth == 0 && _StringTable)
   {
      if (mDumpToConsole || mDumpToFile)
      {
         dump();
         // Restarts the clock so that the next dump's root total leaves out the time spent
         // printing this one.
         mCurrentProfilerData->startTime = readCycles();
      }
      if (!mEnabled && mNextEnable)
         mCurrentProfilerData->startTime = readCycles();
      // Switching only at depth zero means no block is entered in one state and left in the other,
      // which would move the current node without a matching enter.
      mEnabled = mNextEnable;
      updateQuiet();
   }
}

void Profiler::reset()
{
   // Blocks still open have lost their nodes, so their leaves may only lower the depth.
   // mNextEnable is kept: if it is set, profiling resumes at the outermost leave.
   mEnabled = false;
   updateQuiet();
   for (ProfilerNode* walk = mProfileList; walk;)
   {
      ProfilerNode* next = walk->nextProfileData;
      platformFree(walk);
      walk = next;
   }
   mProfileList = nullptr;
   for (ProfilerMarker* marker = ProfilerMarker::getFirst(); marker; marker = marker->nextMarker)
   {
      marker->firstNode = nullptr;
      marker->totalTime = 0;
      marker->subTime = 0;
      marker->invokeCount = 0;
   }
   ProfilerNode* root = mRootProfilerData;
   // The root stays allocated, but its child links, buckets and lastSeenProfiler point to freed
   // nodes and must be cleared.
   platformMemset(root, 0, sizeof(ProfilerNode));
   root->startTime = readCycles();
   mCurrentProfilerData = root;
}

void Profiler::enableMarkers(const char* pattern, bool enabled)
{
   // Runs even for an empty pattern. It also makes changing the flags harmless to open blocks,
   // whose leaves no longer touch the tree.
   reset();
   U32 length = platformStrlen(pattern);
   if (length == 0)
      return;
   // "Render*" compares the first 6 characters, and "*" alone compares none and so matches every
   // marker. Sites that have not run yet are not in the list and will register as enabled.
   bool prefix = pattern[length - 1] == '*';
   if (prefix)
      length--;
   for (ProfilerMarker* marker = ProfilerMarker::getFirst(); marker; marker = marker->nextMarker)
   {
      bool match =
          prefix ? platformStrncmp(marker->name, pattern, length) == 0 : platformStrcmp(marker->name, pattern) == 0;
      if (match)
         marker->enabled = enabled;
   }
}

bool Profiler::requestDumpToFile(const char* fileName)
{
   // The buffer has one more byte for the terminator, so a name of exactly 257 characters fits.
   if (platformStrlen(fileName) > MaxDumpFileNameLength)
      return false;
   platformStrcpy(mDumpFileName, fileName);
   mDumpToFile = true;
   updateQuiet();
   return true;
}

void Profiler::dump()
{
   bool wasEnabled = mEnabled;
   mEnabled = false;
   // Profiled blocks may run while printing. The raised depth keeps their leaves from reaching
   // zero and starting another dump, as the request flags are still set.
   tProfilerDepth++;

   std::vector<ProfilerMarker*> markers;
   F64 all = 0;
   for (ProfilerMarker* marker = ProfilerMarker::getFirst(); marker; marker = marker->nextMarker)
   {
      markers.push_back(marker);
      // Own times count each cycle once: a block of 100 with a child of 60 adds 40 + 60 = 100,
      // where totals would give 160.
      all += marker->totalTime - marker->subTime;
   }
   std::stable_sort(markers.begin(), markers.end(),
                    [](const ProfilerMarker* a, const ProfilerMarker* b)
                    { return a->totalTime - a->subTime > b->totalTime - b->subTime; });

   FileStream file;
   DumpSink sink;
   // The console wins when both are requested; the file is then not opened, and both requests end
   // below.
   bool write = mDumpToConsole;
   if (!mDumpToConsole && mDumpToFile && mDumpFileName[0])
   {
      // Through the resource manager, which creates the folders the file needs.
      if (ResourceManager ? ResourceManager->openFileForWrite(file, mDumpFileName)
                          : file.open(mDumpFileName, FileStream::Write))
      {
         sink.file = &file;
         write = true;
      }
   }

   // Counters are cleared only in this branch, so with nowhere to write they keep adding up.
   if (write)
   {
      sink.line("Profiler Data Dump:");
      sink.line("Ordered by non-sub total time -");
      sink.line("%%NSTime  %% Time  Invoke #  Name");
      for (ProfilerMarker* marker : markers)
      {
         sink.line("%7.3f %7.3f %8d %s", percentOf(marker->totalTime - marker->subTime, all),
                   percentOf(marker->totalTime, all), S32(marker->invokeCount), marker->name);
         marker->invokeCount = 0;
         marker->totalTime = 0;
         marker->subTime = 0;
      }
      sink.line("%s", "");
      sink.line("Ordered by stack trace total time -");
      sink.line("%% Time  %% NSTime  Invoke #  Name");
      // The root is never left, so its total is taken here from its stamp and serves as the 100
      // percent of the tree.
      mRootProfilerData->totalTime = elapsedSince(mRootProfilerData->startTime);
      printTree(sink, mRootProfilerData, "", mRootProfilerData->totalTime);
   }
   if (sink.file)
      file.close();

   mDumpToConsole = false;
   mDumpToFile = false;
   tProfilerDepth--;
   mEnabled = wasEnabled;
   updateQuiet();
}

//------------------------------------------------------------------------------

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(string markerName, bool enable)")
{
   if (gProfiler)
      gProfiler->enableMarkers(argv[1], platformAtob(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2, "(bool enable)")
{
   if (gProfiler)
      gProfiler->setEnabled(platformAtob(argv[1]));
}

ConsoleFunction(profilerDump, void, 1, 1, "()")
{
   if (gProfiler)
      gProfiler->requestDump();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename)")
{
   if (!gProfiler)
      return;
   // An empty name is a request that writes nothing.
   const char* target = "";
   if (argv[1][0])
   {
      // Script writes only below the preferences folder, as every other file it writes.
      StringTableEntry prefs = ScriptFilePaths::writePath(argv[1]);
      if (!prefs || !ResourceManager || !ResourceManager->isValidWriteFileName(prefs))
      {
         Con::printError("profilerDumpToFile: writing '%s' is not allowed.", argv[1]);
         return;
      }
      target = prefs;
   }
   // The limit applies to the mapped path, not to the name the script gave.
   if (!gProfiler->requestDumpToFile(target))
      Con::printError("profilerDumpToFile: file name is longer than %d characters.",
                      S32(Profiler::MaxDumpFileNameLength));
}

ConsoleFunction(profilerReset, void, 1, 1, "()")
{
   if (gProfiler)
      gProfiler->reset();
}
