#!/usr/bin/env bash
# The tile-layer benchmark against its LOVE 11.4 twin (love/), alternately in
# one Xvfb server (1280x720x24), ROUNDS times each (default 5); prints each
# round's median frame times and the ratio of the medians. Both clear every
# frame and read their last warm-up frame back before timing. BENCH_SHOT=1
# copies both screenshots to $BENCH_OUT (default /tmp); LP_NUM_THREADS, when
# set, fixes llvmpipe's threads for both.
#   bench/z2d/run.sh <z2dBench executable> [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="$(realpath "$1")"
rounds="${2:-5}"
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$bench" "$rounds" --inner
fi
out="${BENCH_OUT:-/tmp}"
export BENCH_OUT="$out"
work="$(mktemp -d)"
cd "$work"
mkdir -p benchwork
engine=()
peer=()
echo "LP_NUM_THREADS=${LP_NUM_THREADS:-default}; load: $(uptime | sed 's/.*load average: //')"
for r in $(seq 1 "$rounds"); do
  # Tabular columns: name, time, unit, CPU, unit, iterations, mean_ms, median_ms, p95_ms, quads.
  emed="$("$bench" --benchmark_filter='TileLayerScroll/layer:1' --benchmark_counters_tabular=true 2>/dev/null |
    awk '/TileLayerScroll/{print $8}')"
  l="$(love "$here/love" 2>/dev/null | grep '^RESULT' || true)"
  lmed="$(echo "$l" | sed -n 's/.*frame_ms_median=\([^ ]*\).*/\1/p')"
  echo "round $r: engine median ${emed} ms, LOVE median ${lmed} ms"
  engine+=("$emed")
  peer+=("$lmed")
done
if [ "${BENCH_SHOT:-}" = 1 ]; then
  cp "$HOME/.local/share/love/bench-tiles/shot-tiles.png" "$out/shot-love-tiles.png" 2>/dev/null || true
fi
med() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
e="$(med "${engine[@]}")"
p="$(med "${peer[@]}")"
echo "load at the end: $(uptime | sed 's/.*load average: //')"
echo "median of medians: engine $e ms, LOVE $p ms, engine / LOVE = $(awk -v a="$e" -v b="$p" 'BEGIN{printf "%.2f", a/b}')"
