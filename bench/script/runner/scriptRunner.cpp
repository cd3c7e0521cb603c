// Runs the script workloads of bench/script in this process and, interleaved
// with them in the same run, their Lua twins under lua5.4 (and, on request,
// luajit with its compiler off); prints each workload's checksum line and a
// table of the median in-process CPU times with the ratios.
//
//   scriptRunner [--rounds N] [--peers DIR] [--no-peers] [--luajit] [workload ...]
//
// The Lua side is timed by the peers' own inproc.lua (os.clock around one run
// of the chunk); this side by the process CPU clock around Con::evaluate of the
// workload's text, which includes compiling it (well under a millisecond).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

#ifndef PLX_BENCH_SCRIPT_DIR
#define PLX_BENCH_SCRIPT_DIR "bench/script"
#endif
#ifndef PLX_BENCH_SOURCE_ROOT
#define PLX_BENCH_SOURCE_ROOT "."
#endif

namespace
{
struct Workload
{
   const char* name;
   const char* checksum;
};

// The workloads and the checksum lines that the Lua twins print too.
const Workload kWorkloads[] = {
    {"a_fib", "a_fib 196418"},       {"b_float_loop", "b_float_loop 5000000"},
    {"c_concat", "c_concat 400000"}, {"c_concat_naive", "c_concat_naive 40000"},
    {"d_field", "d_field 2000000"},  {"e_method", "e_method 4500000"},
};

struct Peer
{
   std::vector<std::string> command;
   std::string label;
};

struct Options
{
   int rounds = 7;
   std::string peersDir;
   bool peers = true;
   bool luajit = false;
   std::vector<const Workload*> workloads;
};

std::string gLastLine;
/// The report goes here; the console's own copy of every line on standard
/// output is dropped while the workloads run.
FILE* gReport = stdout;

void captureLine(Con::ConsoleLogLevel level, const char* text)
{
   if (level == Con::Normal)
      gLastLine = text;
   else
      std::fprintf(stderr, "%s\n", text);
}

double cpuMilliseconds()
{
   timespec now;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string readFile(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

/// Runs a program (no shell) in a folder and returns what it wrote to stdout;
/// false when it could not run or failed.
bool runProgram(const std::vector<std::string>& command, const std::string& folder, std::string& output)
{
   int pipeEnds[2];
   if (pipe(pipeEnds) != 0)
      return false;
   pid_t child = fork();
   if (child < 0)
      return false;
   if (child == 0)
   {
      dup2(pipeEnds[1], 1);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      if (chdir(folder.c_str()) != 0)
         _exit(127);
      std::vector<char*> args;
      for (const std::string& part : command)
         args.push_back(const_cast<char*>(part.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
   }
   close(pipeEnds[1]);
   output.clear();
   char buffer[4096];
   ssize_t got;
   while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
      output.append(buffer, size_t(got));
   close(pipeEnds[0]);
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool haveProgram(const char* program)
{
   std::string output;
   return runProgram({"sh", "-c", "command -v \"$0\"", program}, ".", output);
}

/// One run of a Lua twin under a peer: its in-process time in ms, or a
/// negative value; checksum receives its checksum line.
double runPeer(const Peer& peer, const Options& options, const Workload& workload, std::string& checksum)
{
   std::vector<std::string> command = peer.command;
   command.push_back("inproc.lua");
   command.push_back(std::string(workload.name) + ".lua");
   command.push_back("1");
   std::string output;
   if (!runProgram(command, options.peersDir, output))
      return -1;
   // "<checksum line> median_ms=<ms> min_ms=<ms> reps=1"
   size_t mark = output.find(" median_ms=");
   if (mark == std::string::npos)
      return -1;
   checksum = output.substr(0, mark);
   return std::atof(output.c_str() + mark + 11);
}

double runEngine(const Workload& workload, const std::string& text, std::string& checksum)
{
   gLastLine.clear();
   std::string fileName = std::string(workload.name) + ".cs";
   double start = cpuMilliseconds();
   Con::evaluate(text.c_str(), false, fileName.c_str());
   double elapsed = cpuMilliseconds() - start;
   checksum = gLastLine;
   return elapsed;
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   size_t n = values.size();
   if (!n)
      return 0;
   return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The peers' folder shared/peers/script beside the source tree or beside one
/// of its parent folders (a work tree may sit deeper than the main one).
std::string defaultPeersDir()
{
   std::string folder = PLX_BENCH_SOURCE_ROOT;
   for (int depth = 0; depth < 4; depth++)
   {
      std::string candidate = folder + "/../shared/peers/script";
      if (!readFile(candidate + "/inproc.lua").empty())
         return candidate;
      folder += "/..";
   }
   return PLX_BENCH_SOURCE_ROOT "/../shared/peers/script";
}

bool parseOptions(int argc, char** argv, Options& options)
{
   const char* peersEnv = std::getenv("PLX_BENCH_PEERS");
   options.peersDir = peersEnv ? peersEnv : defaultPeersDir();
   for (int i = 1; i < argc; i++)
   {
      std::string arg = argv[i];
      if (arg == "--rounds" && i + 1 < argc)
         options.rounds = std::max(1, std::atoi(argv[++i]));
      else if (arg == "--peers" && i + 1 < argc)
         options.peersDir = argv[++i];
      else if (arg == "--no-peers")
         options.peers = false;
      else if (arg == "--luajit")
         options.luajit = true;
      else
      {
         const Workload* found = nullptr;
         for (const Workload& workload : kWorkloads)
            if (arg == workload.name)
               found = &workload;
         if (!found)
         {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--peers DIR] [--no-peers] [--luajit] [workload ...]\n"
                         "unknown argument: %s\n",
                         argv[0], arg.c_str());
            return false;
         }
         options.workloads.push_back(found);
      }
   }
   if (options.workloads.empty())
      for (const Workload& workload : kWorkloads)
         options.workloads.push_back(&workload);
   return true;
}

void startConsole()
{
   int reportFd = dup(1);
   FILE* report = reportFd >= 0 ? fdopen(reportFd, "w") : nullptr;
   if (report && freopen("/dev/null", "w", stdout))
      gReport = report;
   StringTable::create();
   Con::init();
   Con::addOutputListener(captureLine);
   FrameAllocator::init(3 << 20);
   Sim::startUp();
}
} // namespace

int main(int argc, char** argv)
{
   Options options;
   if (!parseOptions(argc, argv, options))
      return 2;

   std::vector<Peer> peers;
   if (options.peers)
   {
      if (!haveProgram("lua5.4"))
         std::fprintf(stderr, "lua5.4 not found (apt-get install lua5.4): timing the engine alone\n");
      else if (readFile(options.peersDir + "/inproc.lua").empty())
         std::fprintf(stderr, "no Lua twins in %s (--peers DIR): timing the engine alone\n", options.peersDir.c_str());
      else
      {
         peers.push_back({{"lua5.4"}, "lua5.4"});
         if (options.luajit)
         {
            if (haveProgram("luajit"))
               peers.push_back({{"luajit", "-joff"}, "luajit -joff"});
            else
               std::fprintf(stderr, "luajit not found (apt-get install luajit)\n");
         }
      }
   }

   startConsole();
   std::map<std::string, std::string> texts;
   for (const Workload* workload : options.workloads)
   {
      texts[workload->name] = readFile(std::string(PLX_BENCH_SCRIPT_DIR) + "/" + workload->name + ".cs");
      if (texts[workload->name].empty())
      {
         std::fprintf(stderr, "missing %s/%s.cs\n", PLX_BENCH_SCRIPT_DIR, workload->name);
         return 1;
      }
   }

   // times[workload][0] is this engine, [1..] the peers in order.
   std::map<std::string, std::vector<std::vector<double>>> times;
   bool checksumsOk = true;
   for (int round = 0; round < options.rounds; round++)
   {
      for (const Workload* workload : options.workloads)
      {
         std::vector<std::vector<double>>& row = times[workload->name];
         row.resize(peers.size() + 1);
         std::string checksum;
         row[0].push_back(runEngine(*workload, texts[workload->name], checksum));
         if (round == 0)
            std::fprintf(gReport, "%-16s PLXGame: %s\n", workload->name, checksum.c_str());
         if (checksum != workload->checksum)
         {
            std::fprintf(stderr, "CHECKSUM MISMATCH: %s printed '%s', want '%s'\n", workload->name, checksum.c_str(),
                         workload->checksum);
            checksumsOk = false;
         }
         for (size_t p = 0; p < peers.size(); p++)
         {
            double ms = runPeer(peers[p], options, *workload, checksum);
            if (round == 0)
               std::fprintf(gReport, "%-16s %s: %s\n", workload->name, peers[p].label.c_str(), checksum.c_str());
            if (ms < 0 || checksum != workload->checksum)
            {
               std::fprintf(stderr, "%s failed on %s.lua (printed '%s')\n", peers[p].label.c_str(), workload->name,
                            checksum.c_str());
               checksumsOk = false;
            }
            row[p + 1].push_back(ms);
         }
      }
      std::fflush(gReport);
   }

   std::fprintf(gReport, "\nIn-process CPU ms per run, median of %d interleaved rounds (min in brackets)\n\n",
                options.rounds);
   std::string header = "| workload | PLXGame |";
   std::string rule = "|---|---|";
   for (const Peer& peer : peers)
   {
      header += " " + peer.label + " | PLXGame / " + peer.label + " |";
      rule += "---|---|";
   }
   std::fprintf(gReport, "%s\n%s\n", header.c_str(), rule.c_str());
   for (const Workload* workload : options.workloads)
   {
      const std::vector<std::vector<double>>& row = times[workload->name];
      double own = median(row[0]);
      std::fprintf(gReport, "| %s | %.1f (%.1f) |", workload->name, own,
                   *std::min_element(row[0].begin(), row[0].end()));
      for (size_t p = 0; p < peers.size(); p++)
      {
         double theirs = median(row[p + 1]);
         std::fprintf(gReport, " %.1f (%.1f) | %.2f |", theirs, *std::min_element(row[p + 1].begin(), row[p + 1].end()),
                      theirs > 0 ? own / theirs : 0.0);
      }
      std::fprintf(gReport, "\n");
   }

   Sim::shutDown();
   Con::shutdown();
   return checksumsOk ? 0 : 1;
}
