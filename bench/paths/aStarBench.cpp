// A* on a 512 x 512 grid with a quarter of its cells blocked at random
// (fixed seed), from one corner to the other, diagonals and cut corners on:
// the engine's pathAStar2d (cells read from an array layer, cells
// re-initialised before each search as the engine always does) against a
// plain A* written here (binary-heap open list, closed flags, the same move
// costs and Euclidean heuristic, arrays reset before each search).
//
// Rounds alternate the engine and the reference so both see the same machine
// load. Counters: ms per search of each, their ratio (engine / reference),
// and the path cost each found (cells; equal when both are optimal).
//
// Build as in bench/README.md; run build-bench/bench/pathsBench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "../sim/benchStart.h"
#include "Z2D/paths/z2dPathGrid.h"

namespace
{
constexpr S32 Size = 512;
constexpr F32 Cell = 10.0f;
using Clock = std::chrono::steady_clock;

/// The obstacle map: 1 where blocked. Start and destination corners are open.
std::vector<U8> makeMap(U32 seed)
{
   std::mt19937 random(seed);
   std::vector<U8> map(size_t(Size) * Size);
   for (U8& cell : map)
      cell = (random() % 4) == 0 ? 1 : 0;
   map[0] = 0;
   map[map.size() - 1] = 0;
   return map;
}

/// The map as the grid's layer: a 5120-unit square centred on (0, 0).
class ArrayLayer : public pathGridLayerSource
{
 public:
   explicit ArrayLayer(const std::vector<U8>& map) : mMap(map) {}
   U32 getTileCountX() override { return Size; }
   U32 getTileCountY() override { return Size; }
   S32 getTileValue(U32 x, U32 y) override { return mMap[size_t(y) * Size + x] ? 10 : 0; }
   bool pickTile(const z2dVector& p, S32& x, S32& y) override
   {
      x = S32(std::floor(p.x / Cell + Size / 2));
      y = S32(std::floor(p.y / Cell + Size / 2));
      return x >= 0 && y >= 0 && x < Size && y < Size;
   }
   z2dVector getTileSize() override { return z2dVector(Cell, Cell); }

 private:
   const std::vector<U8>& mMap;
};

/// A plain A*: the cost of the best route in cells, or -1.
struct Reference
{
   struct Open
   {
      F32 f;
      S32 index;
      bool operator<(const Open& other) const { return f > other.f; }
   };
   std::vector<F32> g;
   std::vector<U8> closed;

   F32 search(const std::vector<U8>& map, S32 sx, S32 sy, S32 dx, S32 dy)
   {
      g.assign(map.size(), 1e30f);
      closed.assign(map.size(), 0);
      std::priority_queue<Open> open;
      const S32 start = sy * Size + sx;
      const S32 goal = dy * Size + dx;
      g[size_t(start)] = 0.0f;
      open.push({0.0f, start});
      static const S32 moves[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
      while (!open.empty())
      {
         const Open at = open.top();
         open.pop();
         if (closed[size_t(at.index)])
            continue;
         if (at.index == goal)
            return g[size_t(goal)];
         closed[size_t(at.index)] = 1;
         const S32 x = at.index % Size, y = at.index / Size;
         for (U32 i = 0; i < 8; i++)
         {
            const S32 nx = x + moves[i][0], ny = y + moves[i][1];
            if (nx < 0 || ny < 0 || nx >= Size || ny >= Size)
               continue;
            const S32 n = ny * Size + nx;
            if (map[size_t(n)] || closed[size_t(n)])
               continue;
            const F32 cost = g[size_t(at.index)] + (i < 4 ? 1.0f : 1.414214f);
            if (cost < g[size_t(n)])
            {
               g[size_t(n)] = cost;
               const F32 ex = F32(nx - dx), ey = F32(ny - dy);
               open.push({cost + std::sqrt(ex * ex + ey * ey), n});
            }
         }
      }
      return -1.0f;
   }
};

void BM_AStar512(benchmark::State& state)
{
   startSimForBench();
   // A seed whose map has a route corner to corner.
   std::vector<U8> map;
   Reference reference;
   for (U32 seed = 1;; seed++)
   {
      map = makeMap(seed);
      if (reference.search(map, 0, 0, Size - 1, Size - 1) > 0)
         break;
   }
   pathGrid2d* grid = new pathGrid2d;
   grid->setSize(z2dVector(Size * Cell, Size * Cell));
   grid->addToSim();
   grid->setTileSource(std::make_unique<ArrayLayer>(map), nullptr);
   pathAStar2d* path = new pathAStar2d;
   path->addToSim();
   path->setGrid(grid, false);
   const F32 half = Size * Cell / 2;
   const z2dVector start(-half + Cell / 2, -half + Cell / 2);
   const z2dVector destination(half - Cell / 2, half - Cell / 2);

   double engineMs = 0, referenceMs = 0;
   F32 engineCost = 0, referenceCost = 0;
   U32 rounds = 0;
   for (auto _ : state)
   {
      Clock::time_point t0 = Clock::now();
      const bool found = path->calculate(start, destination, true, false);
      Clock::time_point t1 = Clock::now();
      referenceCost = reference.search(map, 0, 0, Size - 1, Size - 1);
      Clock::time_point t2 = Clock::now();
      if (!found)
         state.SkipWithError("the engine found no route");
      engineCost = path->getDistance() / Cell;
      engineMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
      referenceMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
      rounds++;
   }
   state.counters["engine_ms"] = engineMs / rounds;
   state.counters["reference_ms"] = referenceMs / rounds;
   state.counters["ratio"] = engineMs / referenceMs;
   state.counters["engine_cost"] = engineCost;
   state.counters["reference_cost"] = referenceCost;
   path->deleteFromSim();
   grid->deleteFromSim();
}
BENCHMARK(BM_AStar512)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
