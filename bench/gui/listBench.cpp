// The list controls with many rows, on a real window (run under xvfb-run):
//
//   TextList/sort:    a text list of 100,000 two-column rows inside a scroll
//                     control, sorted by name and by the number column, each
//                     way in turn; time per sort
//   TextList/scroll:  the same list scrolled one row further every frame;
//                     time per frame
//   Tree/expand:      a tree opened on a group of 100 groups of 100 objects
//                     (10,000 objects) and every group expanded; time to list
//                     all 10,101 rows
//   Tree/scroll:      that expanded tree scrolled one row further every frame,
//                     with its periodic rebuild; time per frame
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/guiBench
//      --benchmark_filter='TextList|Tree' --benchmark_repetitions=5
//      --benchmark_enable_random_interleaving=true --benchmark_counters_tabular=true
//
// No peer has these controls, so the figures stand alone: a frame well under
// 16 ms and a sort well under a tenth of a second show no visible stall.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "benchEngine.h"
#include "console/console.h"
#include "core/resManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "sim/simBase.h"

namespace
{
constexpr int kFrames = 200;
constexpr int kRows = 100000;
constexpr int kGroups = 100;
constexpr int kPerGroup = 100;

GuiTextListCtrl* makeList()
{
   Con::evaluate("new GuiControl(BenchScreen) { Profile = BenchBack; new GuiScrollCtrl(BenchScroll) {"
                 " Position = \"20 20\"; Extent = \"400 400\"; hScrollBar = \"alwaysOff\";"
                 " new GuiTextListCtrl(BenchList) { columns = \"0 200\"; }; }; }; Canvas.setContent(BenchScreen);");
   GuiTextListCtrl* list = dynamic_cast<GuiTextListCtrl*>(Sim::lookupObject("BenchList"));
   // Scrambled names and numbers, so that neither sort starts from order.
   for (int i = 0; i < kRows; i++)
   {
      const unsigned key = unsigned(i) * 2654435761u;
      list->addEntry(i,
                     ("name " + std::to_string(key % 1000003u) + "\t" + std::to_string((key >> 7) % 100000u)).c_str());
   }
   return list;
}

void TextListSort(benchmark::State& state)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   GuiTextListCtrl* list = makeList();
   int round = 0;
   for (auto _ : state)
   {
      const bool ascending = (round / 2) % 2 == 0;
      if (round % 2)
         list->sortNumerical(1, ascending);
      else
         list->sort(0, ascending);
      round++;
   }
   state.counters["rows"] = kRows;
   Con::evaluate("BenchScreen.delete();");
}

void TextListScroll(benchmark::State& state)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   GuiTextListCtrl* list = makeList();
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::lookupObject("BenchScroll"));
   Canvas->renderFrame(false, true);
   const int row = list->getCellSize().y;
   renderFrames(state, kFrames, [&](int frame) { scroll->scrollTo(0, (frame * 37 % kRows) * row); });
   state.counters["rows"] = kRows;
   Con::evaluate("BenchScreen.delete();");
}

/// The tree tests' glyph bitmap: the benchmark runs from a build folder at
/// the top of the sources (build/bench/guiBench or build-bench/bench/guiBench).
std::string treeGlyphs()
{
   std::error_code error;
   const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
   return (exe.parent_path().parent_path().parent_path() / "tests/data/gui/tree/treeGlyphs.png").string();
}

GuiTreeViewCtrl* makeTree()
{
   // Images load through the resource manager, which must know the folder.
   const std::string glyphs = treeGlyphs();
   ResourceManager->addPath(glyphs.substr(0, glyphs.rfind('/')).c_str());
   Con::evaluate(("new GuiControlProfile(BenchTree : GuiDefaultProfile) { bitmap = \"" + treeGlyphs() +
                  "\"; };"
                  "new SimGroup(BenchWorld);"
                  "for ($g = 0; $g < " +
                  std::to_string(kGroups) +
                  "; $g++) { $grp = new SimGroup(); BenchWorld.add($grp);"
                  " for ($o = 0; $o < " +
                  std::to_string(kPerGroup) +
                  "; $o++) $grp.add(new ScriptObject()); }"
                  "new GuiControl(BenchScreen) { Profile = BenchBack; new GuiScrollCtrl(BenchScroll) {"
                  " Position = \"20 20\"; Extent = \"400 400\";"
                  " new GuiTreeViewCtrl(BenchTreeView) { profile = BenchTree; }; }; };"
                  "Canvas.setContent(BenchScreen);")
                     .c_str());
   return dynamic_cast<GuiTreeViewCtrl*>(Sim::lookupObject("BenchTreeView"));
}

void expandAll(GuiTreeViewCtrl* tree)
{
   tree->open(dynamic_cast<SimSet*>(Sim::lookupObject("BenchWorld")), true);
   tree->setItemExpanded(tree->mRoot->mId, true);
   tree->buildVisibleTree(false);
   for (GuiTreeViewCtrl::Item* group = tree->mRoot->mChild; group; group = group->mNext)
      tree->setItemExpanded(group->mId, true);
   tree->buildVisibleTree(false);
}

void endTree() { Con::evaluate("BenchScreen.delete(); BenchWorld.delete(); BenchTree.delete();"); }

void TreeExpand(benchmark::State& state)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   GuiTreeViewCtrl* tree = makeTree();
   if (!tree || !tree->isAwake())
   {
      state.SkipWithError("the tree's glyph bitmap did not load");
      endTree();
      return;
   }
   for (auto _ : state)
   {
      expandAll(tree);
      if (tree->mVisibleItems.size() != size_t(1 + kGroups + kGroups * kPerGroup))
         state.SkipWithError("the tree did not list every object");
      // Collapsed again outside the timing, so that the next round expands.
      state.PauseTiming();
      for (GuiTreeViewCtrl::Item* group = tree->mRoot->mChild; group; group = group->mNext)
         tree->setItemExpanded(group->mId, false);
      tree->setItemExpanded(tree->mRoot->mId, false);
      state.ResumeTiming();
   }
   state.counters["rows"] = double(1 + kGroups + kGroups * kPerGroup);
   endTree();
}

void TreeScroll(benchmark::State& state)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   GuiTreeViewCtrl* tree = makeTree();
   if (!tree || !tree->isAwake())
   {
      state.SkipWithError("the tree's glyph bitmap did not load");
      endTree();
      return;
   }
   expandAll(tree);
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::lookupObject("BenchScroll"));
   const int rows = int(tree->mVisibleItems.size());
   renderFrames(state, kFrames, [&](int frame) { scroll->scrollTo(0, (frame * 37 % rows) * tree->mItemHeight); });
   state.counters["rows"] = rows;
   endTree();
}
} // namespace

BENCHMARK(TextListSort)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(TextListScroll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TreeExpand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TreeScroll)->Unit(benchmark::kMillisecond)->Iterations(1);
