// How long one web-service call holds the main thread: every call is
// synchronous, so this is the time a frame stalls when a script makes one.
// The servers run on loopback (the gSOAP test server, and PHP's SOAP server
// under its built-in web server), so the figures are the floor; a real
// network adds its round trips. The last case shows the bound the time-out
// setting puts on a server that never answers.
//
//   build-bench/bench/soapBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/soapConsole.h"
#include "plxSoap.h"
#include "soap/soapTestServers.h"

namespace
{
char* c(const char* text) { return const_cast<char*>(text); }

// Started on first use, stopped at exit.
std::unique_ptr<soaptest::ServerProcess> gGsoap;
std::unique_ptr<soaptest::ServerProcess> gPhp;

/// A wrapper posting to the server of the benchmark's first argument (0 gSOAP, 1 PHP).
bool prepare(benchmark::State& state, PLXsoap& wrapper)
{
   std::unique_ptr<soaptest::ServerProcess>& server = state.range(0) == 0 ? gGsoap : gPhp;
   if (!server)
      server = state.range(0) == 0 ? soaptest::startGsoapServer() : soaptest::startPhpServer();
   if (!server->port() || !wrapper.context)
   {
      state.SkipWithError("the server did not start");
      return false;
   }
   wrapper.endpoint = server->endpoint();
   wrapper.setTimeout(10.0f);
   state.SetLabel(state.range(0) == 0 ? "gSOAP server" : "PHP SoapServer");
   return true;
}

void GetRank(benchmark::State& state)
{
   PLXsoap wrapper;
   if (!prepare(state, wrapper))
      return;
   for (auto _ : state)
   {
      int rank = 0;
      if (wrapper.getRank(c("level"), 12.5f, 1.5f, false, rank) != 0)
         state.SkipWithError("call failed");
      benchmark::DoNotOptimize(rank);
   }
}
BENCHMARK(GetRank)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void GetGhost64KiB(benchmark::State& state)
{
   PLXsoap wrapper;
   if (!prepare(state, wrapper))
      return;
   for (auto _ : state)
   {
      xsd__base64Binary ghost;
      if (wrapper.getGhost(65536, 1.5f, false, ghost) != 0 || ghost.__size != 65536)
         state.SkipWithError("call failed");
   }
   state.SetBytesProcessed(int64_t(state.iterations()) * 65536);
}
BENCHMARK(GetGhost64KiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SendGhost64KiB(benchmark::State& state)
{
   PLXsoap wrapper;
   if (!prepare(state, wrapper))
      return;
   std::string bytes(65536, '\0');
   for (std::size_t i = 0; i < bytes.size(); i++)
      bytes[i] = char(i * 31);
   xsd__base64Binary file;
   file.__ptr = reinterpret_cast<unsigned char*>(bytes.data());
   file.__size = int(bytes.size());
   for (auto _ : state)
   {
      char* answer = nullptr;
      if (wrapper.sendGhost(c("c"), file, c("n"), c("l"), c("lv"), 1.0f, c("s"), 1, 1.5f, false, 0, c("os"), answer) !=
          0)
         state.SkipWithError("call failed");
   }
   state.SetBytesProcessed(int64_t(state.iterations()) * 65536);
}
BENCHMARK(SendGhost64KiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole blocking time against a silent server, for time-out settings in milliseconds.
void NeverAnswers(benchmark::State& state)
{
   soaptest::ReplayServer silent;
   silent.reply(soaptest::ReplayServer::Mode::Silent);
   PLXsoap wrapper;
   wrapper.endpoint = silent.endpoint();
   wrapper.setTimeout(F32(state.range(0)) / 1000.0f);
   for (auto _ : state)
   {
      bool online = true;
      if (wrapper.isOnline(online) == 0)
         state.SkipWithError("a silent server answered");
   }
}
BENCHMARK(NeverAnswers)->Arg(100)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
