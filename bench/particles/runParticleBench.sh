#!/usr/bin/env bash
# 20,000 live particles in a 1280 x 720 scene window against the LOVE 11.4
# twin (love/) drawing the same ParticleSystem, in one Xvfb server
# (1280x720x24), alternating engine and peer for ROUNDS passes.
# Usage: bench/particles/runParticleBench.sh <particlesBench> [ROUNDS]
# Both sides clear every frame and read their last warm-up frame back before
# timing. BENCH_SHOT=1 copies both screenshots to $BENCH_OUT (default /tmp);
# LP_NUM_THREADS, when set, fixes llvmpipe's threads for both. BEFORE, when
# set to another particlesBench (an older build), runs it too in every round,
# before the engine, so a change is measured against the same rounds.
set -euo pipefail
bench="$(realpath "$1")"
before="${BEFORE:+$(realpath "$BEFORE")}"
rounds="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$bench" "$rounds" --inner
fi
command -v love >/dev/null || { echo "runParticleBench.sh: LOVE is not installed" >&2; exit 1; }
out="${BENCH_OUT:-/tmp}"
export BENCH_OUT="$out"
work="$(mktemp -d)"
cd "$work"
mkdir -p benchwork
results="$out/particle-bench-results.txt"
: > "$results"
echo "LP_NUM_THREADS=${LP_NUM_THREADS:-default}; load: $(uptime | sed 's/.*load average: //')"
# Tabular columns: name, time, unit, CPU, unit, iterations, drawn, mean_ms, median_ms, p95_ms, particles.
engineRun() {
  "$1" --benchmark_counters_tabular=true 2>/dev/null |
    awk '/ParticleWindow/{print "median=" $9 " mean=" $8 " p95=" $10 " particles=" $11 " cpu_ms=" $4}'
}
for r in $(seq 1 "$rounds"); do
  if [ -n "$before" ]; then
    b="$(engineRun "$before")"
    echo "before round=$r $b" >> "$results"
    echo "round $r: before ${b%% *} ms"
  fi
  e="$(engineRun "$bench")"
  l="$(love "$here/love" 2>/dev/null | grep '^RESULT' || true)"
  lm="$(echo "$l" | sed -n 's/.*frame_ms_median=\([^ ]*\).*/\1/p')"
  echo "engine round=$r $e" >> "$results"
  echo "peer round=$r median=$lm $l" >> "$results"
  echo "round $r: engine ${e%% *} ms, LOVE median=$lm ms"
done
if [ "${BENCH_SHOT:-}" = 1 ]; then
  cp "$HOME/.local/share/love/bench-particles/shot-particles.png" "$out/shot-love-particles.png" 2>/dev/null || true
fi

med() {
  grep "^$1 " "$results" | sed -n 's/.* median=\([^ ]*\).*/\1/p' | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo
echo "20,000 particles, 1280x720, Xvfb, $rounds interleaved rounds of 600 frames; load at the end: $(uptime | sed 's/.*load average: //')"
echo "| engine median ms | LOVE median ms | engine / LOVE |"
echo "|---|---|---|"
awk -v a="$(med engine)" -v b="$(med peer)" 'BEGIN { printf "| %.2f | %.2f | %.2f |\n", a, b, a / b }'
if [ -n "$before" ]; then
  echo "before: median $(med before) ms, $(awk -v a="$(med before)" -v b="$(med peer)" 'BEGIN { printf "%.2f", a / b }') of LOVE"
fi
echo "(raw lines: $results)"
