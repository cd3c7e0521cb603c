// Times the script workloads in this folder: each runs whole, once per
// iteration, and prints its checksum through echo.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/consoleObject.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// Holds the last line a script echoed: benchEcho overwrites it, and runScript clears it before
// each run and reports it after the loop.
std::string gLastChecksum;

void benchEcho(SimObject*, S32 argc, const char** argv)
{
   // The arguments are joined without separators, starting at 1 because argv[0] is the function's
   // own name.
   std::string line;
   for (S32 i = 1; i < argc; i++)
      line += argv[i];
   gLastChecksum = line;
}

// A hash of a text, so the string workload can print a short checksum.
S32 benchChecksum(SimObject*, S32, const char** argv)
{
   U32 hash = 2166136261u;
   // The U8 cast keeps bytes above 127 from being sign-extended and flipping the upper bits of the
   // hash where char is signed.
   for (const char* p = argv[1]; *p; p++)
      hash = (hash ^ U8(*p)) * 16777619u;
   // Dropping the top bit keeps the result non-negative as an S32.
   return S32(hash & 0x7FFFFFFF);
}

void startConsole()
{
   // Every benchmark calls this through runScript in the same process, so only the first call may
   // do the set-up.
   static bool started = false;
   if (started)
      return;
   started = true;
   if (!_StringTable)
      StringTable::create();
   Con::init();
   FrameAllocator::init(3 << 20);
   Sim::startUp();
   if (!Con::isFunction("echo"))
      Con::addCommand(nullptr, "echo", benchEcho, "(text, ...)", 2, 0);
   // The counts include the function name, so 2, 2 means exactly one argument and argv[1] is
   // present.
   Con::addCommand(nullptr, "benchChecksum", benchChecksum, "(text)", 2, 2);
}

std::string readScript(const char* name)
{
   // The scripts lie beside this source file.
   std::string folder = __FILE__;
   // The slash is kept; a path without one gives npos + 1 = 0, hence an empty folder and a name
   // relative to the working directory.
   folder = folder.substr(0, folder.find_last_of('/') + 1);
   std::ifstream file(folder + name, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   // A file that can't be opened yields an empty string, which runScript reports as not found.
   return text.str();
}

void runScript(benchmark::State& state, const char* fileName, const char* needsClass)
{
   startConsole();
   if (needsClass && !AbstractClassRep::findClassRep(needsClass))
   {
      state.SkipWithError("waits for the object manager's ScriptObject");
      return;
   }
   std::string text = readScript(fileName);
   if (text.empty())
   {
      state.SkipWithError("script file not found");
      return;
   }
   // Reading the file stays outside the timed loop, while compiling the text is part of each
   // iteration.
   for (auto _ : state)
   {
      gLastChecksum.clear();
      Con::evaluate(text.c_str(), false, fileName);
   }
   state.SetLabel(gLastChecksum);
   std::printf("%s: %s\n", fileName, gLastChecksum.c_str());
}

void BM_fib(benchmark::State& state) { runScript(state, "fib.cs", nullptr); }
void BM_floatLoop(benchmark::State& state) { runScript(state, "floatLoop.cs", nullptr); }
void BM_stringBuild(benchmark::State& state) { runScript(state, "stringBuild.cs", nullptr); }
void BM_objectFields(benchmark::State& state) { runScript(state, "objectFields.cs", "ScriptObject"); }
void BM_methodCalls(benchmark::State& state) { runScript(state, "methodCalls.cs", "ScriptObject"); }
} // namespace

BENCHMARK(BM_fib)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_floatLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_stringBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_objectFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_methodCalls)->Unit(benchmark::kMillisecond)->Iterations(3);
