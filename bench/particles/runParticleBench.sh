#!/usr/bin/env bash
# 20,000 live particles in a 1280 x 720 scene window against the LOVE 11.4
# twin (love/) drawing the same ParticleSystem, in one Xvfb server
# (1280x720x24), alternating engine and peer for ROUNDS passes.
# Usage: bench/particles/runParticleBench.sh <particlesBench> [ROUNDS]
set -euo pipefail
bench="$(realpath "$1")"
rounds="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$bench" "$rounds" --inner
fi
command -v love >/dev/null || { echo "runParticleBench.sh: LOVE is not installed" >&2; exit 1; }
work="$(mktemp -d)"
cd "$work"
mkdir -p benchwork
for r in $(seq 1 "$rounds"); do
  "$bench" --benchmark_counters_tabular=true 2>/dev/null |
    awk -v r="$r" '/ParticleWindow/{print "engine round " r ": " $0}'
  love "$here/love" 2>/dev/null | grep '^RESULT' | sed "s/^/peer   round $r: /"
done
