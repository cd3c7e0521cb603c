// Variable and function look-ups, which every script call performs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
// Times the look-up of script variables and of commands inherited through a chain of linked
// namespaces. Each benchmark first calls startConsole, because names can only be interned once the
// string table exists, and then builds its data in a function-local static that later calls of the
// same benchmark reuse. Set-up therefore stays out of the timed loops, which pass their results to
// DoNotOptimize so that the look-ups are not optimised away.
const char* nothing(SimObject*, S32, const char**) { return ""; }

void startConsole()
{
   static bool started = false;
   // The library may call a benchmark function several times while it settles the iteration count,
   // so every call after the first must return here.
   if (started)
      return;
   started = true;
   StringTable::create();
   Con::init();
}

std::vector<StringTableEntry> makeGlobals(U32 count)
{
   std::vector<StringTableEntry> names;
   for (U32 i = 0; i < count; i++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "$bench::var%u", i);
      // The interned entry is kept rather than the buffer, which goes out of scope at the end of
      // each pass.
      names.push_back(StringTable_insert(name));
      gEvalState.globalVars.setVariable(names.back(), "1");
   }
   return names;
}

void BM_GlobalVariableLookup(benchmark::State& state)
{
   startConsole();
   static std::vector<StringTableEntry> names = makeGlobals(1000);
   U32 index = 0;
   for (auto _ : state)
   {
      VariableEntry* entry = gEvalState.globalVars.lookup(names[index]);
      benchmark::DoNotOptimize(entry);
      // Wraps by comparison, which keeps a division out of the timed loop: with 1000 names, index
      // 999 is followed by 0.
      index = index + 1 == names.size() ? 0 : index + 1;
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlobalVariableLookup);

void BM_GlobalVariableByText(benchmark::State& state)
{
   startConsole();
   static std::vector<StringTableEntry> names = makeGlobals(1000);
   U32 index = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(Con::getVariable(names[index]));
      index = index + 1 == names.size() ? 0 : index + 1;
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlobalVariableByText);

// A class chain of depth 5, each level with its own methods; calls resolve
// from the most derived namespace.
struct Chain
{
   Namespace* leaf = nullptr;
   std::vector<StringTableEntry> names;
};

Chain makeChain()
{
   Chain chain;
   Namespace* parent = nullptr;
   for (S32 depth = 0; depth < 5; depth++)
   {
      char nsName[32];
      platformSprintf(nsName, sizeof(nsName), "BenchLevel%d", depth);
      Namespace* ns = Namespace::find(StringTable_insert(nsName));
      for (S32 i = 0; i < 20; i++)
      {
         char fn[32];
         platformSprintf(fn, sizeof(fn), "method%d_%d", depth, i);
         // Names are collected from the base level up, so indexes 0 to 19 belong to BenchLevel0
         // and 80 to 99 to BenchLevel4, the leaf.
         chain.names.push_back(StringTable_insert(fn));
         ns->addCommand(chain.names.back(), nothing, "", 0, 0);
      }
      if (parent)
         ns->linkTo(parent);
      parent = ns;
   }
   chain.leaf = parent;
   return chain;
}

void BM_NamespaceChainLookup(benchmark::State& state)
{
   startConsole();
   static Chain chain = makeChain();
   U32 index = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(chain.leaf->lookup(chain.names[index]));
      index = index + 1 == chain.names.size() ? 0 : index + 1;
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NamespaceChainLookup);

void BM_NamespaceChainLookupAfterChange(benchmark::State& state)
{
   // The worst case: every look-up follows a change, so the table is rebuilt.
   startConsole();
   static Chain chain = makeChain();
   for (auto _ : state)
   {
      Namespace::trashCache();
      // names[0] is method0_0, registered on BenchLevel0, four links away from the leaf.
      benchmark::DoNotOptimize(chain.leaf->lookup(chain.names[0]));
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NamespaceChainLookupAfterChange);
} // namespace
