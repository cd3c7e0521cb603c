// Adding a search path of 10,000 files, as a game does for its data folders at
// start-up, and looking files up afterwards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
// Measures how long the resource manager takes to index a folder tree and then to find one file in
// it. Both benchmarks share the tree from benchFolder, which also starts the string table and
// console, so it must be called before a manager is created. Each manager is destroyed before the
// next one is created.
constexpr int FileCount = 10000;

// 100 folders of 100 files each, made once per run.
const std::string& benchFolder()
{
   static std::string folder;
   if (!folder.empty())
      return folder;
   StringTable::create();
   Con::init();
   folder = (std::filesystem::temp_directory_path() / "plxResManagerBench").string();
   // Clears what an earlier run left behind, so that the tree holds just the files made below.
   std::filesystem::remove_all(folder);
   for (int dir = 0; dir < FileCount / 100; dir++)
   {
      std::string sub = folder + "/d" + std::to_string(dir);
      std::filesystem::create_directories(sub);
      for (int file = 0; file < 100; file++)
      {
         std::string name = sub + "/file" + std::to_string(file) + ".png";
         if (std::FILE* f = std::fopen(name.c_str(), "wb"))
            std::fclose(f);
      }
   }
   return folder;
}

void BM_AddPath10000Files(benchmark::State& state)
{
   const std::string& folder = benchFolder();
   for (auto _ : state)
   {
      ResManager::create();
      ResourceManager->addPath(folder.c_str());
      benchmark::DoNotOptimize(ResourceManager->getEntryCount());
      // Only the teardown is left out of the timing; creating the manager is counted.
      state.PauseTiming();
      ResManager::destroy();
      state.ResumeTiming();
   }
   // Counts files rather than passes, so the reported rate is files per second.
   state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_AddPath10000Files)->Unit(benchmark::kMillisecond);

void BM_FindIn10000Files(benchmark::State& state)
{
   const std::string& folder = benchFolder();
   ResManager::create();
   ResourceManager->addPath(folder.c_str());
   std::string path = folder + "/d42/file17.png";
   for (auto _ : state)
      benchmark::DoNotOptimize(ResourceManager->find(path.c_str()));
   ResManager::destroy();
}
BENCHMARK(BM_FindIn10000Files);
} // namespace
