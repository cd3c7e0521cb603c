/*
 * Runs small profiled functions inside an outermost PtFrame block and checks the node tree, the
 * per-marker totals and the text dumps that result. Requests to enable, disable or dump only take
 * effect when the outermost block closes, so the tests make a request, close a frame and then
 * look. Dump text arrives through a console listener in gLines or through a file, and the same
 * parser turns either into paths and counts. The fixture starts each test with an empty tree,
 * profiling on and no captured lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platform/profiler.h"

namespace
{
// Filled by recordLine for as long as the suite's listener is registered; tests clear it before
// the output they want to check.
std::vector<std::string> gLines;
void recordLine(Con::ConsoleLogLevel, const char* text) { gLines.push_back(text); }

// Busy-waits for at least the given number of cycles. It can overrun by any amount, so tests may
// rely on lower bounds but not on exact times.
void spin(U64 cycles)
{
   U64 start = Profiler::readCycles();
   while (Profiler::readCycles() - start < cycles)
      ;
}

// Called from both ptOuter and ptBranch, so its single marker ends up with two nodes, one per
// path.
void ptLeaf(U64 cycles)
{
   PROFILE_SCOPE(PtLeaf);
   spin(cycles);
}

void ptBranch()
{
   PROFILE_SCOPE(PtBranch);
   spin(1000);
   ptLeaf(200000);
}

// The direct leaf calls spin for at least 3 * 2000000 cycles against about 201000 in the branch,
// so PtLeaf normally has the larger total of the two siblings. The optional dump request is made
// while this block and its caller's are still open.
void ptOuter(bool requestDumpInside)
{
   PROFILE_START(PtOuter);
   for (int i = 0; i < 3; i++)
      ptLeaf(2000000);
   ptBranch();
   if (requestDumpInside)
      Con::executeFunctionArgs(1, "profilerDump");
   PROFILE_END();
}

// Opens the same marker again while it is already open, depth + 1 times in all.
void ptRecurse(int depth)
{
   PROFILE_SCOPE(PtRecurse);
   if (depth > 0)
      ptRecurse(depth - 1);
}

void ptChild()
{
   PROFILE_SCOPE(PtChild);
   spin(1000);
}
// Shares the prefix "Process" with ProcessTimeEvent, so one wildcard can switch both; each wraps
// the same ptChild.
void processMessages()
{
   PROFILE_SCOPE(ProcessMessages);
   ptChild();
}
void processTimeEvent()
{
   PROFILE_SCOPE(ProcessTimeEvent);
   ptChild();
}

/// One outermost block, as the main loop's pass is; requests apply when it closes.
void frame(const std::function<void()>& body)
{
   PROFILE_SCOPE(PtFrame);
   body();
}
// Opens and closes an outermost block with nothing in it, which is what makes a pending request
// apply.
void emptyFrame()
{
   frame([] {});
}

// Looks at direct children only and compares names by text. Returns null when there is no match,
// so callers check the result before using it.
const ProfilerNode* childNamed(const ProfilerNode* node, const char* name)
{
   for (const ProfilerNode* walk = node->firstChild; walk; walk = walk->nextSibling)
      if (platformStrcmp(walk->marker->name, name) == 0)
         return walk;
   return nullptr;
}

S32 childCount(const ProfilerNode* node)
{
   S32 count = 0;
   for (const ProfilerNode* walk = node->firstChild; walk; walk = walk->nextSibling)
      count++;
   return count;
}

/// "  12.345   6.789        3 <indent><name>" split into its fields.
struct DumpLine
{
   // Filled by column position. The flat part of a dump prints the non-sub share first, so there
   // total holds the non-sub share and nonSub the total.
   double total = 0, nonSub = 0;
   int invokes = 0;
   std::string indent, name;
};
// Leaves out untouched when the text does not match. One space after the count is the separator
// and the rest is indent: "3   PtOuter" has three spaces, so indent gets two.
bool parseLine(const std::string& text, DumpLine& out)
{
   static const std::regex form(R"(^ *(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9]+) ( *)(\S+)$)");
   std::smatch m;
   if (!std::regex_match(text, m, form))
      return false;
   out.total = std::stod(m[1]);
   out.nonSub = std::stod(m[2]);
   out.invokes = std::stoi(m[3]);
   out.indent = m[4];
   out.name = m[5];
   return true;
}

/// The tree part of a dump: the lines after the second heading.
std::vector<DumpLine> treeLines(const std::vector<std::string>& lines)
{
   std::vector<DumpLine> tree;
   bool inTree = false;
   for (const std::string& line : lines)
   {
      if (line == "% Time  % NSTime  Invoke #  Name")
         inTree = true;
      else if (inTree)
      {
         DumpLine parsed;
         // A line that does not parse fails the test but is still added, with zero fields and an
         // empty name, so the path comparison fails too.
         EXPECT_TRUE(parseLine(line, parsed)) << line;
         tree.push_back(parsed);
      }
   }
   return tree;
}

/// Each tree line as "path/of/names invokes", and whether every group of
/// siblings came largest total first.
std::vector<std::string> treePaths(const std::vector<DumpLine>& tree, bool& siblingsSorted)
{
   std::vector<std::string> paths;
   std::vector<std::string> stack;
   std::vector<double> lastTotal; // per depth, the previous sibling's total
   siblingsSorted = true;
   for (const DumpLine& line : tree)
   {
      // Two spaces of indent make one level. A line with four is at depth 2, so the stack is cut
      // to its two ancestors before its own name is pushed.
      size_t depth = line.indent.size() / 2;
      stack.resize(depth);
      // Growing fills in 1e300, so the first sibling at a new depth passes the check. Shrinking
      // drops the totals of deeper levels, so children of different parents are not compared with
      // each other.
      lastTotal.resize(depth + 1, 1e300);
      if (line.total > lastTotal[depth] + 1e-9)
         siblingsSorted = false;
      lastTotal[depth] = line.total;
      lastTotal.resize(depth + 1);
      stack.push_back(line.name);
      std::string path;
      for (const std::string& part : stack)
         path += (path.empty() ? "" : "/") + part;
      paths.push_back(path + " " + std::to_string(line.invokes));
   }
   // Sibling order in a dump depends on measured time, so the paths are sorted by text to compare
   // with a fixed list; the dump's own order is reported through siblingsSorted.
   std::sort(paths.begin(), paths.end());
   return paths;
}

// In text order, as treePaths returns it: the space before a count sorts ahead of '/', so a parent
// precedes its children. ROOT is never opened as a block and so counts 0.
const std::vector<std::string> ExpectedTree = {
    "ROOT 0",
    "ROOT/PtFrame 1",
    "ROOT/PtFrame/PtOuter 1",
    "ROOT/PtFrame/PtOuter/PtBranch 1",
    "ROOT/PtFrame/PtOuter/PtBranch/PtLeaf 1",
    "ROOT/PtFrame/PtOuter/PtLeaf 3",
};

// The profiler is one global object, so each test has to begin and end with it at stack depth
// zero, with no request pending.
class ProfilerTest : public ::testing::Test
{
 protected:
   static void SetUpTestSuite()
   {
      // The string table and the console are created only if absent, as another suite in the same
      // process may have set them up already.
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      Con::addOutputListener(recordLine);
   }
   static void TearDownTestSuite() { Con::removeOutputListener(recordLine); }

   void SetUp() override
   {
      ASSERT_NE(gProfiler, nullptr);
      // With a block still open, the frame below would not be the outermost one and the enable
      // request would stay pending.
      ASSERT_EQ(gProfiler->getStackDepth(), 0);
      gProfiler->reset();
      gProfiler->setEnabled(true);
      // Applies the enable request; until an outermost block closes, isEnabled would still be
      // false.
      emptyFrame();
      ASSERT_TRUE(gProfiler->isEnabled());
      gLines.clear();
   }
   void TearDown() override
   {
      // The order matters: the frame applies the switch-off, and the reset then clears what the
      // test and that frame recorded.
      gProfiler->setEnabled(false);
      emptyFrame();
      gProfiler->reset();
   }
};

TEST_F(ProfilerTest, ElapsedCyclesDoNotWrapAfterThirtyTwoBits)
{
   // Five billion cycles is under two seconds on a current processor.
   const U64 span = 5000000000ull;
   // If the difference were cut to 32 bits, 5000000000 would become 705032704 and the check would
   // fail.
   EXPECT_GE(Profiler::elapsedSince(Profiler::readCycles() - span), F64(span));
}

TEST_F(ProfilerTest, NestedBlocksBuildOneNodePerPath)
{
   frame([] { ptOuter(false); });

   const ProfilerNode* root = gProfiler->getRoot();
   // With every block closed, the current node is the root again; otherwise the next block would
   // be filed under the wrong parent.
   EXPECT_EQ(gProfiler->getCurrent(), root);
   const ProfilerNode* frameNode = childNamed(root, "PtFrame");
   ASSERT_NE(frameNode, nullptr);
   const ProfilerNode* outer = childNamed(frameNode, "PtOuter");
   ASSERT_NE(outer, nullptr);
   const ProfilerNode* leaf = childNamed(outer, "PtLeaf");
   const ProfilerNode* branch = childNamed(outer, "PtBranch");
   ASSERT_NE(leaf, nullptr);
   ASSERT_NE(branch, nullptr);
   const ProfilerNode* branchLeaf = childNamed(branch, "PtLeaf");
   ASSERT_NE(branchLeaf, nullptr);
   // Same marker but a different path, hence a different node.
   EXPECT_NE(leaf, branchLeaf);

   EXPECT_EQ(childCount(outer), 2);
   EXPECT_EQ(leaf->invokeCount, 3u);
   EXPECT_EQ(branchLeaf->invokeCount, 1u);
   // The marker sums over its nodes: 3 calls from ptOuter and 1 from ptBranch.
   EXPECT_EQ(leaf->marker->invokeCount, 4u);
   // Only a lower bound holds, since spin can overrun.
   EXPECT_GE(leaf->totalTime, 3 * 2000000.0);
   // A node's child time is exactly what its children were charged.
   EXPECT_DOUBLE_EQ(outer->subTime, leaf->totalTime + branch->totalTime);
   EXPECT_DOUBLE_EQ(branch->subTime, branchLeaf->totalTime);
   EXPECT_DOUBLE_EQ(leaf->marker->totalTime, leaf->totalTime + branchLeaf->totalTime);
   EXPECT_DOUBLE_EQ(outer->marker->subTime, outer->subTime);
}

TEST_F(ProfilerTest, ConsoleDumpOfNestedBlocksWaitsForTheOutermostBlock)
{
   size_t linesInside = 0;
   frame(
       [&]
       {
          ptOuter(true);
          // Taken after the request but before the frame closes, so a dump that did not wait would
          // show up here.
          linesInside = gLines.size();
       });
   EXPECT_EQ(linesInside, 0u);

   ASSERT_GE(gLines.size(), 4u);
   EXPECT_EQ(gLines[0], "Profiler Data Dump:");
   EXPECT_EQ(gLines[1], "Ordered by non-sub total time -");
   EXPECT_EQ(gLines[2], "%NSTime  % Time  Invoke #  Name");

   // Flat part: every marker once, largest non-sub time first.
   double lastNonSub = 1e9;
   int leafInvokes = -1;
   size_t i = 3;
   // The three headings take indexes 0 to 2. The loop ends on the blank line after the flat rows,
   // which leaves i + 1 on the second title and i + 2 on its column heading.
   for (; i < gLines.size() && !gLines[i].empty(); i++)
   {
      DumpLine line;
      ASSERT_TRUE(parseLine(gLines[i], line)) << gLines[i];
      // This part leads with the non-sub share.
      EXPECT_LE(line.total, lastNonSub + 1e-9);
      lastNonSub = line.total;
      if (line.name == "PtLeaf")
         leafInvokes = line.invokes;
   }
   // The flat part sums both paths, 3 + 1, where the tree shows them apart.
   EXPECT_EQ(leafInvokes, 4);
   ASSERT_LT(i + 2, gLines.size());
   EXPECT_EQ(gLines[i + 1], "Ordered by stack trace total time -");

   std::vector<DumpLine> tree = treeLines(gLines);
   bool sorted = false;
   EXPECT_EQ(treePaths(tree, sorted), ExpectedTree);
   EXPECT_TRUE(sorted);
   ASSERT_FALSE(tree.empty());
   EXPECT_EQ(tree[0].name, "ROOT");
   EXPECT_NEAR(tree[0].total, 100.0, 1e-9);

   // The dump empties the counts and keeps profiling on.
   EXPECT_TRUE(gProfiler->isEnabled());
   // The node itself outlives the dump and only its count goes back to zero.
   EXPECT_EQ(childNamed(gProfiler->getRoot(), "PtFrame")->invokeCount, 0u);
}

TEST_F(ProfilerTest, RecursiveBlockCountsOnceInTheTree)
{
   // The block is opened six times, for depths 5 down to 0, yet only the outermost opening is
   // counted and no child node appears. A subDepth of 0 shows that the inner openings were all
   // closed again.
   frame([] { ptRecurse(5); });
   const ProfilerNode* frameNode = childNamed(gProfiler->getRoot(), "PtFrame");
   ASSERT_NE(frameNode, nullptr);
   const ProfilerNode* rec = childNamed(frameNode, "PtRecurse");
   ASSERT_NE(rec, nullptr);
   EXPECT_EQ(rec->invokeCount, 1u);
   EXPECT_EQ(rec->subDepth, 0u);
   EXPECT_EQ(rec->firstChild, nullptr);
   EXPECT_EQ(rec->marker->invokeCount, 1u);
}

TEST_F(ProfilerTest, DisabledMarkersChargeTheirChildrenToTheEnclosingNode)
{
   // Markers join the list when their site first runs; only those can be named.
   frame(
       []
       {
          processMessages();
          processTimeEvent();
       });
   gProfiler->enableMarkers("Process*", false);
   // Changing markers switches profiling off at once; the next frame to close turns it back on.
   EXPECT_FALSE(gProfiler->isEnabled());
   emptyFrame();
   ASSERT_TRUE(gProfiler->isEnabled());

   frame(
       []
       {
          processMessages();
          processTimeEvent();
       });
   const ProfilerNode* frameNode = childNamed(gProfiler->getRoot(), "PtFrame");
   ASSERT_NE(frameNode, nullptr);
   // With both wrappers off, the two ptChild calls share the path PtFrame/PtChild, so there is one
   // node with two invocations.
   EXPECT_EQ(childCount(frameNode), 1);
   const ProfilerNode* child = childNamed(frameNode, "PtChild");
   ASSERT_NE(child, nullptr);
   EXPECT_EQ(child->invokeCount, 2u);
   EXPECT_DOUBLE_EQ(frameNode->subTime, child->totalTime);

   // A name without '*' matches exactly, and the marker comes back.
   gProfiler->enableMarkers("ProcessMessages", true);
   emptyFrame();
   frame([] { processMessages(); });
   frameNode = childNamed(gProfiler->getRoot(), "PtFrame");
   ASSERT_NE(childNamed(frameNode, "ProcessMessages"), nullptr);
   // PtChild now sits below ProcessMessages. The null also shows that the tree from before the
   // marker change is gone.
   EXPECT_EQ(childNamed(frameNode, "PtChild"), nullptr);

   // Ends the test with both markers on again, and the frame leaves no request pending.
   gProfiler->enableMarkers("ProcessTimeEvent", true);
   emptyFrame();
}

/// Dump files go below the preferences folder: one in a scratch folder, with a
/// resource manager to check the names, for the life of a test.
class ScratchPrefs
{
 public:
   explicit ScratchPrefs(const char* hint)
   {
      std::string home = plxtest::makeScratchDir(hint);
      const char* old = getenv("XDG_DATA_HOME");
      mHadOld = old != nullptr;
      // Copied because setenv may invalidate the pointer from getenv. The flag tells an unset
      // variable from an empty one, so the destructor can restore either.
      mOld = old ? old : "";
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      Con::setVariable("$Game::ProductName", "ProfilerTests");
      // Asked for only after the data folder and the product name are set, so that it lies in the
      // scratch folder.
      path = getPrefsPath();
      std::filesystem::create_directories(path);
      ResManager::create();
   }
   ~ScratchPrefs()
   {
      // Removes the resource manager first, then puts the variable back, so later tests do not see
      // the scratch folder.
      ResManager::destroy();
      Con::setVariable("$Game::ProductName", "");
      if (mHadOld)
         setenv("XDG_DATA_HOME", mOld.c_str(), 1);
      else
         unsetenv("XDG_DATA_HOME");
   }
   std::string path;

 private:
   bool mHadOld = false;
   std::string mOld;
};

TEST_F(ProfilerTest, DumpToFileWritesPlainLines)
{
   ScratchPrefs prefs("profilerDump");
   frame(
       [&]
       {
          ptOuter(false);
          Con::executeFunctionArgs(2, "profilerDumpToFile", "dump.txt");
       });
   // A dump to a file sends nothing to the console.
   EXPECT_TRUE(gLines.empty());

   std::string text = plxtest::readFile(prefs.path + "/dump.txt");
   // Searching backwards from position 0 can match only at the start, so a result of 0 means the
   // text begins with these lines.
   EXPECT_EQ(text.rfind("Profiler Data Dump:\nOrdered by non-sub total time -\n%NSTime  % Time  Invoke #  Name\n", 0),
             0u);
   std::vector<std::string> lines;
   // Only text ended by a newline becomes a line; empty lines are kept.
   for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
   bool sorted = false;
   EXPECT_EQ(treePaths(treeLines(lines), sorted), ExpectedTree);
   EXPECT_TRUE(sorted);
}

TEST_F(ProfilerTest, DumpFileProblemsWriteNothingAndKeepTheState)
{
   ScratchPrefs prefs("profilerDumpBad");

   // Empty name: nothing written, profiling stays on, the request is gone.
   frame([] { Con::executeFunctionArgs(2, "profilerDumpToFile", ""); });
   EXPECT_TRUE(gLines.empty());
   EXPECT_TRUE(gProfiler->isEnabled());

   // A folder that does not exist: no output, and the request does not linger.
   frame([&] { Con::executeFunctionArgs(2, "profilerDumpToFile", "no/such/folder/dump.txt"); });
   EXPECT_TRUE(gProfiler->isEnabled());
   // A file request left over from the frame above would compete with this one; the console output
   // shows that the plain dump is what ran.
   Con::executeFunctionArgs(1, "profilerDump");
   emptyFrame();
   ASSERT_FALSE(gLines.empty());
   EXPECT_EQ(gLines[0], "Profiler Data Dump:");

   // Names that would leave the preferences folder are refused, and so nothing
   // is written where they point.
   std::string outside = plxtest::makeScratchDir("profilerOutside") + "/dump.txt";
   for (const std::string& name : {std::string("../escape.txt"), std::string("noExtension"), outside})
   {
      gLines.clear();
      frame([&] { Con::executeFunctionArgs(2, "profilerDumpToFile", name.c_str()); });
      EXPECT_FALSE(std::filesystem::exists(outside));
      // For the absolute path only the absence of the file is checked, not the message.
      if (name != outside)
      {
         ASSERT_FALSE(gLines.empty()) << name;
         EXPECT_NE(gLines.back().find("profilerDumpToFile: writing '" + name + "' is not allowed."),
                   std::string::npos);
      }
   }
   EXPECT_FALSE(std::filesystem::exists(prefs.path + "/../escape.txt"));

   // A name too long for the profiler is refused, not cut short.
   gLines.clear();
   // 304 characters. The message comes at once, outside any frame, and the count stays at one
   // after the next frame, so no request was stored.
   std::string longName = std::string(300, 'x') + ".txt";
   Con::executeFunctionArgs(2, "profilerDumpToFile", longName.c_str());
   ASSERT_EQ(gLines.size(), 1u);
   EXPECT_NE(gLines[0].find("profilerDumpToFile"), std::string::npos);
   emptyFrame();
   EXPECT_EQ(gLines.size(), 1u);
}

TEST_F(ProfilerTest, EnableTakesEffectWhenTheOutermostBlockCloses)
{
   // With no block open, the reset takes effect immediately and switches profiling off.
   Con::executeFunctionArgs(1, "profilerReset");
   EXPECT_FALSE(gProfiler->isEnabled());
   frame(
       []
       {
          Con::executeFunctionArgs(2, "profilerEnable", "1");
          EXPECT_FALSE(gProfiler->isEnabled());
       });
   EXPECT_TRUE(gProfiler->isEnabled());
   // PtFrame was opened while profiling was still off, so closing it applies the request but
   // records no node.
   EXPECT_EQ(gProfiler->getRoot()->firstChild, nullptr);

   frame(
       []
       {
          Con::executeFunctionArgs(2, "profilerEnable", "0");
          // Still recorded, because the switch-off waits for the frame to close.
          ptLeaf(10);
          EXPECT_TRUE(gProfiler->isEnabled());
       });
   EXPECT_FALSE(gProfiler->isEnabled());
   // Blocks run while off cost a depth count and nothing else.
   frame([] { ptBranch(); });
   // This node comes from the previous frame; the one run while off added nothing below it.
   const ProfilerNode* frameNode = childNamed(gProfiler->getRoot(), "PtFrame");
   ASSERT_NE(frameNode, nullptr);
   EXPECT_EQ(childNamed(frameNode, "PtBranch"), nullptr);
}

TEST_F(ProfilerTest, RequestsMadeWhileOffWaitForBlocksOpenedBeforeThem)
{
   // Off and nothing requested: the blocks below open on the cheap path, and
   // a request made inside them must still wait for the outermost to close.
   gProfiler->setEnabled(false);
   emptyFrame();
   ASSERT_FALSE(gProfiler->isEnabled());
   gLines.clear();
   // Starts at 1, and the depth at 0, so that the expected 0 and 1 can come only from the
   // assignments inside the frame.
   size_t linesInside = 1;
   S32 depthInside = 0;
   frame(
       [&]
       {
          ptRecurse(3);
          ptOuter(true);
          depthInside = gProfiler->getStackDepth();
          linesInside = gLines.size();
       });
   // Only PtFrame is still open: the nested blocks, recursive ones included, were counted up and
   // down evenly even though profiling was off.
   EXPECT_EQ(depthInside, 1);
   EXPECT_EQ(linesInside, 0u);
   ASSERT_FALSE(gLines.empty());
   EXPECT_EQ(gLines[0], "Profiler Data Dump:");
   EXPECT_EQ(gProfiler->getStackDepth(), 0);

   // An unbalanced close while off leaves the depth at zero, and the next
   // enable still applies when the next frame closes.
   PROFILE_END();
   EXPECT_EQ(gProfiler->getStackDepth(), 0);
   frame([] { Con::executeFunctionArgs(2, "profilerEnable", "1"); });
   EXPECT_TRUE(gProfiler->isEnabled());
}

TEST_F(ProfilerTest, ResetLeavesOnlyTheRoot)
{
   frame([] { ptOuter(false); });
   ASSERT_NE(gProfiler->getRoot()->firstChild, nullptr);
   // The empty name leaves every marker enabled, as the loop below checks, but the call still
   // switches profiling off and empties the tree at once.
   Con::executeFunctionArgs(3, "profilerMarkerEnable", "", "0");
   EXPECT_FALSE(gProfiler->isEnabled());
   const ProfilerNode* root = gProfiler->getRoot();
   EXPECT_EQ(root->firstChild, nullptr);
   EXPECT_EQ(root->invokeCount, 0u);
   EXPECT_EQ(gProfiler->getCurrent(), root);
   // The hash buckets must be cleared along with the child list, or a later lookup could reach a
   // node that is no longer in the tree.
   for (const ProfilerNode* bucket : root->childHash)
      EXPECT_EQ(bucket, nullptr);
   for (ProfilerMarker* m = ProfilerMarker::getFirst(); m; m = m->nextMarker)
   {
      EXPECT_EQ(m->firstNode, nullptr);
      EXPECT_EQ(m->invokeCount, 0u);
      EXPECT_TRUE(m->enabled) << m->name;
   }
}

TEST_F(ProfilerTest, OtherThreadsAreIgnored)
{
   frame(
       []
       {
          S32 depth = gProfiler->getStackDepth();
          std::thread other(
              []
              {
                 ptOuter(false);
                 // Has no matching end, so if other threads were counted the depth would come out
                 // one too high.
                 PROFILE_START(PtThreadOnly);
              });
          other.join();
          EXPECT_EQ(gProfiler->getStackDepth(), depth);
       });
   const ProfilerNode* frameNode = childNamed(gProfiler->getRoot(), "PtFrame");
   ASSERT_NE(frameNode, nullptr);
   EXPECT_EQ(frameNode->firstChild, nullptr);
   EXPECT_EQ(gProfiler->getStackDepth(), 0);
}
} // namespace
