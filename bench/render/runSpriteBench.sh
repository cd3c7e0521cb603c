#!/usr/bin/env bash
# Scene-window sprites against the LOVE 11.4 peer drawing the same, in one
# Xvfb server (1280x720x24), alternating engine and peer: ROUNDS passes of
# N = 1000 and 10000. Usage: bench/render/runSpriteBench.sh <spriteBench>
# [ROUNDS]. The peer is ../shared/peers/render (love, xvfb-run).
#
# Both sides clear every frame and both read their last warm-up frame back
# before timing: the engine does it itself, the peer does it through its
# screenshot switch (BENCH_SHOT=1 is always given to it; its screenshot is taken
# at frame 60, outside the timed frames). With BENCH_SHOT=1 the screenshots of
# both are copied to $BENCH_OUT (default /tmp). LP_NUM_THREADS, when set, fixes
# llvmpipe's threads for both. BEFORE, when set to another spriteBench (an
# older build), runs it too in every round, before the engine, so a change is
# measured against the same rounds.
set -euo pipefail
bench="$(realpath "$1")"
before="${BEFORE:+$(realpath "$BEFORE")}"
rounds="${2:-3}"
peer="${PEER_RENDER:-/work/shared/peers/render}"
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$bench" "$rounds" --inner
fi
out="${BENCH_OUT:-/tmp}"
export BENCH_OUT="$out"
work="$(mktemp -d)"
cd "$work"
mkdir -p benchwork
results="$out/sprite-bench-results.txt"
: > "$results"
echo "LP_NUM_THREADS=${LP_NUM_THREADS:-default}; load: $(uptime | sed 's/.*load average: //')"
# Tabular columns are found by the header's names; a row has two more fields
# before them than the header (the time and CPU units).
engineRun() {
  "$1" --benchmark_filter="SpriteWindow/$2/" --benchmark_counters_tabular=true 2>/dev/null |
    awk '/^Benchmark/{for (i = 1; i <= NF; i++) c[$i] = i + 2}
         /SpriteWindow/{print "median=" $c["median_ms"] " mean=" $c["mean_ms"] " p95=" $c["p95_ms"] " drawn=" $c["drawn"] \
           " sum=" $c["sum_x"] "," $c["sum_y"] " move=" $c["move_ms"] " swap=" $c["swap_ms"] " view=" $c["view_ms"] " cpu=" $4}'
}
for r in $(seq 1 "$rounds"); do
  for n in 1000 10000; do
    if [ -n "$before" ]; then
      b="$(engineRun "$before" "$n")"
      echo "before round=$r N=$n $b" >> "$results"
      echo "round $r N=$n: before ${b%% *} ms"
    fi
    e="$(engineRun "$bench" "$n")"
    l="$(BENCH_SHOT=1 love "$peer" sprites draw "$n" 2>/dev/null | grep '^RESULT' || true)"
    lm="$(echo "$l" | sed -n 's/.*frame_ms_median=\([^ ]*\).*/\1/p')"
    echo "engine round=$r N=$n $e" >> "$results"
    echo "peer round=$r N=$n median=$lm $l" >> "$results"
    echo "round $r N=$n: engine ${e%% *} ms, LOVE median=$lm ms"
  done
done
if [ "${BENCH_SHOT:-}" = 1 ]; then
  for n in 1000 10000; do
    cp "$HOME/.local/share/love/bench-render/shot-draw-$n.png" "$out/shot-love-sprites-$n.png" 2>/dev/null || true
  done
fi

# Median of one side's per-round medians for one N.
med() {
  grep "^$1 .* N=$2 " "$results" | sed -n 's/.* median=\([^ ]*\).*/\1/p' | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo
echo "Moving sprites, 1280x720, Xvfb, $rounds interleaved rounds of 600 frames; load at the end: $(uptime | sed 's/.*load average: //')"
echo "| sprites | engine median ms | LOVE median ms | engine / LOVE |"
echo "|---|---|---|---|"
for n in 1000 10000; do
  awk -v n="$n" -v a="$(med engine "$n")" -v b="$(med peer "$n")" \
    'BEGIN { printf "| %d | %.2f | %.2f | %.2f |\n", n, a, b, a / b }'
done
if [ -n "$before" ]; then
  for n in 1000 10000; do
    echo "before, $n sprites: median $(med before "$n") ms, $(awk -v a="$(med before "$n")" -v b="$(med peer "$n")" 'BEGIN { printf "%.2f", a / b }') of LOVE"
  done
fi
echo "(raw lines: $results)"
