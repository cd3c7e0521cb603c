// Reading every member of a 50 MB deflated archive (made by Info-ZIP zip)
// through the resource manager, interleaved in one run with `unzip -p` of the
// same archive to /dev/null. Reports both times and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"

// Compares the engine's archive reading with the unzip program on the same file. The archive is
// built on disk if it is missing, the engine is started, and each iteration then times one full
// read through the resource manager followed by one unzip child process. The unzip time includes
// starting the process and waiting for it to end.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr int MemberCount = 64;
// 64 members of 1,126,400 bytes make 72,089,600 bytes, about 72.1 MB unpacked.
constexpr std::size_t MemberSize = 1100 * 1024;

// Runs a program to its end with its standard output sent to outputFile. args[0] must be a full
// path, since posix_spawn does not search PATH. The result is the raw wait status, not the exit
// code, or -1 if the process could not be spawned.
int runCommand(const std::vector<std::string>& args, const char* outputFile)
{
   std::vector<char*> argv;
   // The pointers refer to the strings in args, which outlive the call.
   for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // The file is opened as descriptor 1 in the child only, so the benchmark's own output is
   // unaffected.
   posix_spawn_file_actions_addopen(&actions, 1, outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
   pid_t pid = 0;
   int status = -1;
   if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
      waitpid(pid, &status, 0);
   posix_spawn_file_actions_destroy(&actions);
   return status;
}

// A folder holding data.zip: members of bytes from a 40-letter alphabet, which
// deflate to about 70 %, so that the archive is about 50 MB.
const std::string& benchFolder()
{
   static std::string folder;
   if (!folder.empty())
      return folder;
   folder = (fs::temp_directory_path() / "plxZipBench").string();
   std::string archive = folder + "/data.zip";
   // An archive from an earlier run is reused, so a change to the member count, size or contents
   // takes effect only after the old file is deleted.
   if (!fs::exists(archive))
   {
      std::string source = folder + "/src";
      fs::remove_all(folder);
      fs::create_directories(source);
      std::mt19937 random(1);
      std::vector<char> bytes(MemberSize);
      for (int i = 0; i < MemberCount; i++)
      {
         // 40 equally likely symbols carry about 5.3 bits each, so a byte shrinks to roughly two
         // thirds at best.
         for (char& c : bytes)
            c = char('0' + random() % 40);
         std::string name = source + "/member" + std::to_string(i) + ".bin";
         std::FILE* f = std::fopen(name.c_str(), "wb");
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
      }
      // The child inherits this working directory, so zipping "." stores member0.bin and so on
      // without the temporary folder's path.
      fs::current_path(source);
      runCommand({"/usr/bin/zip", "-q", "-r", archive, "."}, "/dev/null");
      fs::remove_all(source);
   }
   std::printf("archive %s: %.1f MB\n", archive.c_str(), double(fs::file_size(archive)) / 1e6);
   return folder;
}

void startEngine()
{
   static bool started = false;
   if (started)
      return;
   started = true;
   StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   ResManager::create();
   Zip::ZipArchive::startUp();
}

// Every member of the mounted archive read through a resource stream.
U64 readThroughResourceManager(const std::string& folder)
{
   static std::vector<char> buffer(64 * 1024);
   U64 total = 0;
   for (int i = 0; i < MemberCount; i++)
   {
      std::string path = folder + "/data/member" + std::to_string(i) + ".bin";
      Stream* stream = ResourceManager->openStream(path.c_str());
      // A member that does not open is skipped and adds nothing to the total, so it shows up as a
      // lower MB counter.
      if (!stream)
         continue;
      U32 size = stream->getStreamSize();
      for (U32 done = 0; done < size;)
      {
         // The last piece is shorter: 1,126,400 bytes are read as 17 pieces of 65,536 and one of
         // 12,288.
         U32 piece = getMin(U32(buffer.size()), size - done);
         stream->read(piece, buffer.data());
         done += piece;
      }
      total += size;
      ResourceManager->closeStream(stream);
   }
   return total;
}

void BM_ArchiveReadInterleavedWithUnzip(benchmark::State& state)
{
   const std::string& folder = benchFolder();
   startEngine();
   ResourceManager->addPath(folder.c_str());
   const std::string archive = folder + "/data.zip";
   double engineSeconds = 0, unzipSeconds = 0;
   U64 bytes = 0;
   for (auto _ : state)
   {
      auto t0 = std::chrono::steady_clock::now();
      // Assigned, not added up, so the MB counter describes a single pass.
      bytes = readThroughResourceManager(folder);
      auto t1 = std::chrono::steady_clock::now();
      runCommand({"/usr/bin/unzip", "-p", archive}, "/dev/null");
      auto t2 = std::chrono::steady_clock::now();
      engineSeconds += std::chrono::duration<double>(t1 - t0).count();
      unzipSeconds += std::chrono::duration<double>(t2 - t1).count();
   }
   const double n = double(state.iterations());
   state.counters["engine_ms"] = engineSeconds / n * 1000;
   state.counters["unzip_ms"] = unzipSeconds / n * 1000;
   // A ratio of summed times; below 1 means the engine was faster.
   state.counters["engine_over_unzip"] = engineSeconds / unzipSeconds;
   state.counters["MB"] = double(bytes) / 1e6;
}
// The fixed count gives ten engine and unzip pairs, taken in turn so that slow changes in machine
// load touch both sides.
BENCHMARK(BM_ArchiveReadInterleavedWithUnzip)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace
