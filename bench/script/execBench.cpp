// Times exec of 200 generated script files: cold (every file compiled and
// its compiled file written) and warm (every compiled file reused).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/consoleFunctions.h"
#include "console/scriptHash.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace
{
constexpr int ScriptCount = 200;

/// Removes the generated game folder when the run ends.
struct FolderRemover
{
   std::string folder;
   // Runs at normal process exit, since the one instance is a function static. The empty check
   // covers a run in which no folder was ever named.
   ~FolderRemover()
   {
      if (!folder.empty())
         fs::remove_all(folder);
   }
};

/// The game folder with the generated scripts, made once per run.
const std::string& gameFolder()
{
   static FolderRemover remover;
   // The remover's own string doubles as the "already made" mark: empty on the first call, set
   // from then on, so later calls return at once.
   std::string& folder = remover.folder;
   if (!folder.empty())
      return folder;
   // The process id keeps the folders of runs going on at the same time apart.
   folder = (fs::temp_directory_path() / ("plxExecBench." + std::to_string(getpid()))).string();
   fs::create_directories(folder + "/game");
   for (int i = 0; i < ScriptCount; i++)
   {
      std::ofstream file(folder + "/game/script" + std::to_string(i) + ".cs");
      file << "// Generated script " << i << "\n";
      file << "$execBench::loaded[" << i << "] = 1;\n";
      for (int f = 0; f < 10; f++)
      {
         file << "function execBench" << i << "_" << f << "(%a, %b)\n{\n";
         file << "   %sum = 0;\n   for (%k = 0; %k < %a; %k++)\n      %sum += %k * " << f << ";\n";
         file << "   if (%b $= \"text\")\n      return getWord(\"a b c\", 1) @ %sum;\n";
         file << "   return %sum + strlen(%b);\n}\n";
      }
      // Calls the function with f = 3: k from 0 to 9 adds 3 * 45 = 135, and strlen("x") makes the
      // stored value 136.
      file << "$execBench::value[" << i << "] = execBench" << i << "_3(10, \"x\");\n";
   }
   return folder;
}

// Both benchmarks call this, in whichever order or selection they run; only the first call does
// the work.
void startUp()
{
   static bool started = false;
   if (started)
      return;
   started = true;
   if (!_StringTable)
      StringTable::create();
   if (!Con::isActive())
      Con::init();
   const std::string& folder = gameFolder();
   Platform::setWorkingDirectory(folder.c_str());
   Platform::setMainScriptDirectory(folder.c_str());
   if (!ResourceManager)
      ResManager::create();
   ResourceManager->addPath(folder.c_str());
   ScriptHash::setEnabled(false);
}

void removeCompiledFiles()
{
   // Removing a file that does not exist is no error, so the first cold pass works too.
   for (int i = 0; i < ScriptCount; i++)
      fs::remove(gameFolder() + "/game/script" + std::to_string(i) + ".cs.dso");
}

bool execAll()
{
   bool ok = true;
   // &= does not short-circuit, so all the scripts run even after one has failed.
   for (int i = 0; i < ScriptCount; i++)
      ok &= Con::executeFile(("game/script" + std::to_string(i) + ".cs").c_str());
   return ok;
}

void BM_execCold(benchmark::State& state)
{
   startUp();
   for (auto _ : state)
   {
      // Deleting the files stays outside the measured time.
      state.PauseTiming();
      removeCompiledFiles();
      state.ResumeTiming();
      if (!execAll())
         state.SkipWithError("exec failed");
   }
   state.SetItemsProcessed(state.iterations() * ScriptCount);
}

void BM_execWarm(benchmark::State& state)
{
   startUp();
   // An untimed pass first, so that compiled files exist even when the cold benchmark is filtered
   // out.
   execAll();
   for (auto _ : state)
      if (!execAll())
         state.SkipWithError("exec failed");
   // Items are scripts, so the reported rate is scripts per second.
   state.SetItemsProcessed(state.iterations() * ScriptCount);
}
} // namespace

BENCHMARK(BM_execCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_execWarm)->Unit(benchmark::kMillisecond);
