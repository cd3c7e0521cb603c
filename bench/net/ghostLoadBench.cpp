// A server ghosting 1,000 moving objects to 8 clients over real UDP on
// loopback. The clients are child processes of this benchmark, each a copy of
// it running a plain client loop; the server runs its ticks in real time (32
// ms apart) and the benchmark times only the server's work in each tick: the
// objects' moves, the dirty-list flush, reading the clients' packets and
// writing its own. Counters: bytes per second sent to each client and data
// packets per second per client.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "net/netConnection.h"
#include "net/netInterface.h"
#include "net/netObject.h"
#include "sim/simBase.h"

// Runs a ghosting server and its clients from one program. BM_GhostMovingObjects forks and
// re-executes the binary, passing ports and rates in an environment variable that BM_ClientRole
// reads before it enters runClient. Both sides set up through startEngine and then live by calling
// pump, which brings received datagrams through DatagramGame to the net interface, followed by
// their own send call. Established server-side connections collect in ClientGroup, and the
// benchmark waits for that group to fill before it activates ghosting. Outgoing bytes pass through
// countingSend into gBytesTo, which is cleared after the warm-up and summed after the timed ticks.
class BenchConnection : public NetConnection
{
 public:
   typedef NetConnection Parent;
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override
   {
      // Both ends run this same class, so the role is picked here: the end that called
      // beginConnect receives ghosts, the accepting end sends them and joins the group the
      // benchmark counts.
      if (isInitiator)
      {
         setIsConnectionToServer();
         enableGhostReceiving(true);
      }
      else
      {
         enableGhostSending(true);
         SimGroup* clients = nullptr;
         if (Sim::findObjectAsGroup("ClientGroup", clients))
            clients->addObject(this);
      }
   }
   DECLARE_CONOBJECT(BenchConnection);
};
IMPLEMENT_CONOBJECT(BenchConnection);

/// A moving object: its position goes out whenever it changes.
class BenchMover : public NetObject
{
 public:
   typedef NetObject Parent;
   F32 x = 0, y = 0;
   BenchMover() { mNetFlags |= Ghostable | ScopeAlways; }
   // The mask is ignored and both floats are always written, so any dirty bit sends the full
   // position. Returning 0 leaves no state bits pending. readUpdate must read the same fields in
   // the same order, or the rest of the packet is misread.
   U32 writeUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->write(x);
      stream->write(y);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      stream->read(&x);
      stream->read(&y);
   }
   DECLARE_CONOBJECT(BenchMover);
};
IMPLEMENT_CO_NETOBJECT_V1(BenchMover);

namespace
{
const int ClientCount = 8;
const int ObjectCount = 1000;
const int TickMs = 32;

class DatagramGame : public GameInterface
{
 public:
   void processDatagramEvent(const DatagramEvent* event) override { GNet->processPacket(*event); }
};

// Keyed by destination port, which is enough to tell the clients apart because they all share the
// loopback address.
std::map<U32, U64> gBytesTo;

S32 countingSend(const NetworkAddress* to, const U8* data, U32 size)
{
   gBytesTo[U32(to->port)] += size;
   return S32(Net::sendTo(to, data, S32(size)));
}

void startEngine()
{
   // The benchmark function is entered once per argument pair within one process, but the engine
   // may be set up only once, so later calls return here.
   static bool started = false;
   if (started)
      return;
   started = true;
   if (!_StringTable)
      StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   Sim::startUp();
   static DatagramGame* game = new DatagramGame;
   (void)game;
   BitStream::setPacketSender(countingSend);
   Net::startUp();
}

// Moves simulated time on by ms, then polls the network and dispatches the events, so packets that
// have arrived are handled in this same call. Sending is left to the caller, because client and
// server use different send calls.
void pump(U32 ms)
{
   Platform::advanceVirtualTime(ms);
   Sim::advanceTimeBy(ms);
   Net::process();
   Game->processEvents();
}

[[noreturn]] void runClient(int serverPort, int port, int rate, int size)
{
   Con::setIntVariable("pref::Net::PacketRateToClient", rate);
   Con::setIntVariable("pref::Net::PacketSize", size);
   Net::openPort(port);
   BenchConnection* client = new BenchConnection;
   client->addToSim();
   NetworkAddress server;
   Net::textToAddress(("127.0.0.1:" + std::to_string(serverPort)).c_str(), &server);
   client->setNetAddress(&server);
   GNet->beginConnect(client);
   const pid_t parent = getppid();
   const bool debug = std::getenv("PLX_BENCH_DEBUG") && port == serverPort + 1;
   // The parent id changes when the benchmark process dies, so an orphaned client leaves the loop
   // by itself. In a normal run the parent kills it first.
   for (U32 pass = 0; getppid() == parent; pass++)
   {
      if (debug && pass % 100 == 0)
      {
         NetConnection* c = NetConnection::getConnectionList();
         std::fprintf(stderr, "client pass %u conn %p recv %u sent %u ghosts %d err '%s'\n", pass, (void*)c,
                      c ? c->getLastReceivedSequence() : 0, c ? c->getLastSendSequence() : 0,
                      c ? c->getGhostsActive() : 0, NetConnection::getLastError());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
      pump(8);
      GNet->sendClientPackets();
      GNet->runTimeoutPass();
   }
   // Leaves without returning into the benchmark library, so the child runs no exit handlers and
   // prints no report.
   _exit(0);
}

void BM_GhostMovingObjects(benchmark::State& state)
{
   const int rate = int(state.range(0));
   const int size = int(state.range(1));
   startEngine();
   // The server end offers the same rate, so the pair settles on it.
   Con::setIntVariable("pref::Net::PacketRateToClient", rate);
   Con::setIntVariable("pref::Net::PacketSize", size);
   // Gives an even port from 43000 to 48998, with the clients on the next eight. For process id
   // 12345: 345 * 2 = 690, so the server takes 43690 and the clients 43691 to 43698.
   const int serverPort = 43000 + int(getpid() % 3000) * 2 % 6000;
   std::vector<pid_t> children;
   for (int i = 0; i < ClientCount; i++)
   {
      // A fresh copy of this program: a forked one would not count as the main thread.
      const pid_t child = fork();
      if (child == 0)
      {
         const std::string role = std::to_string(serverPort) + " " + std::to_string(serverPort + 1 + i) + " " +
                                  std::to_string(rate) + " " + std::to_string(size);
         // Set after the fork, so only this child's environment changes.
         setenv("PLX_NET_BENCH_CLIENT", role.c_str(), 1);
         execl("/proc/self/exe", "netBench", "--benchmark_filter=BM_ClientRole", static_cast<char*>(nullptr));
         // Reached only when execl fails; it keeps the child from carrying on as a second server.
         _exit(127);
      }
      children.push_back(child);
   }
   // Opened after the forks, so the children don't inherit this socket.
   Net::openPort(serverPort);

   std::vector<BenchMover*> movers;
   for (int i = 0; i < ObjectCount; i++)
   {
      BenchMover* mover = new BenchMover;
      mover->addToSim();
      Sim::getRootGroup()->addObject(mover);
      movers.push_back(mover);
   }

   // Wait for every client, then start ghosting and let the start phase end.
   SimGroup* clients = nullptr;
   Sim::findObjectAsGroup("ClientGroup", clients);
   // Gives up after 1,000 passes of 10 ms, about 10 s, and goes on with the clients it has; the
   // "clients" counter then shows fewer than 8.
   for (int i = 0; i < 1000 && clients->size() < U32(ClientCount); i++)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pump(10);
      GNet->sendServerPackets();
   }
   for (SimObject* member : *clients)
      static_cast<NetConnection*>(member)->activateGhosting();
   // 150 ticks of 32 ms give about 4.8 s for the initial ghosts to go out while nothing moves.
   for (int i = 0; i < 150; i++)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(TickMs));
      pump(TickMs);
      GNet->sendServerPackets();
   }

   gBytesTo.clear();
   U32 tick = 0;
   const auto start = std::chrono::steady_clock::now();
   for (auto _ : state)
   {
      const auto begin = std::chrono::steady_clock::now();
      tick++;
      for (int i = 0; i < ObjectCount; i++)
      {
         // Each object circles at radius 100, 0.01 radians per tick, offset by its index, so every
         // object has a new position to send in every tick.
         movers[i]->x = std::cos(F32(tick + i) * 0.01f) * 100.0f;
         movers[i]->y = std::sin(F32(tick + i) * 0.01f) * 100.0f;
         movers[i]->markDirty(1);
      }
      pump(TickMs);
      GNet->sendServerPackets();
      GNet->runTimeoutPass();
      const auto end = std::chrono::steady_clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
      // Sleeps out the rest of the tick after the time is recorded, so the wait isn't measured. A
      // tick that overruns 32 ms starts the next one at once, without catching up.
      std::this_thread::sleep_until(begin + std::chrono::milliseconds(TickMs));
   }
   // Wall time including the sleeps, about 9.6 s for 300 ticks, since the byte rate is per real
   // second and not per second of server work.
   const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

   U64 total = 0;
   for (int i = 0; i < ClientCount; i++)
      total += gBytesTo[U32(serverPort + 1 + i)];
   S32 ghosts = 0;
   for (SimObject* member : *clients)
      ghosts += static_cast<NetConnection*>(member)->isGhosting() ? 1 : 0;
   state.counters["bytesPerSecPerClient"] = double(total) / ClientCount / seconds;
   state.counters["clientsGhosting"] = ghosts;
   state.counters["clients"] = clients->size();
   if (std::getenv("PLX_BENCH_DEBUG"))
      for (SimObject* member : *clients)
      {
         NetConnection* c = static_cast<NetConnection*>(member);
         std::fprintf(stderr, "conn sent %u acked %u recv %u established %d ghosting %d\n", c->getLastSendSequence(),
                      c->getHighestAckedSequence(), c->getLastReceivedSequence(), c->isEstablished(), c->isGhosting());
      }

   for (pid_t child : children)
   {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child && std::getenv("PLX_BENCH_DEBUG"))
         std::fprintf(stderr, "client %d ended early: status %d\n", int(child), status);
   }
   for (pid_t child : children)
      kill(child, SIGKILL);
   // Waits for the killed clients to be gone: the next argument pair runs under the same process
   // id and so uses the same ports again.
   for (pid_t child : children)
      waitpid(child, nullptr, 0);
   for (BenchMover* mover : movers)
      mover->deleteFromSim();
   while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteFromSim();
   Net::closePort();
}
/// The client side, run only in the child processes.
void BM_ClientRole(benchmark::State& state)
{
   const char* role = std::getenv("PLX_NET_BENCH_CLIENT");
   // The library expects the state loop to run, and runClient never returns, so the loop is
   // finished first. Without the variable, as in an ordinary run, the case then ends at once.
   for (auto _ : state)
   {
   }
   if (!role)
      return;
   int serverPort = 0, port = 0, rate = 0, size = 0;
   std::sscanf(role, "%d %d %d %d", &serverPort, &port, &rate, &size);
   startEngine();
   runClient(serverPort, port, rate, size);
}
} // namespace

// The name must match the filter passed to execl, which also keeps a child from running the server
// benchmark and forking clients of its own.
BENCHMARK(BM_ClientRole)->Iterations(1);
// (packet rate to the client, packet size): the defaults, and the most a client may ask for.
BENCHMARK(BM_GhostMovingObjects)
    ->Args({10, 200})
    ->Args({32, 450})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
