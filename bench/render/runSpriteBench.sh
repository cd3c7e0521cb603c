#!/usr/bin/env bash
# Scene-window sprites against the LOVE 11.4 peer drawing the same, in one
# Xvfb server (1280x720x24), alternating engine and peer: ROUNDS passes of
# N = 1000 and 10000. Usage: bench/render/runSpriteBench.sh <spriteBench>
# [ROUNDS]. The peer is ../shared/peers/render (love, xvfb-run).
set -euo pipefail
bench="$(realpath "$1")"
rounds="${2:-3}"
peer="${PEER_RENDER:-/work/shared/peers/render}"
if [ "${3:-}" != "--inner" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$bench" "$rounds" --inner
fi
work="$(mktemp -d)"
cd "$work"
mkdir -p benchwork
for r in $(seq 1 "$rounds"); do
  for n in 1000 10000; do
    "$bench" --benchmark_filter="SpriteWindow/$n/" --benchmark_counters_tabular=true 2>/dev/null |
      awk -v r="$r" -v n="$n" '/SpriteWindow/{print "engine round " r " N=" n ": " $0}'
    love "$peer" sprites draw "$n" 2>/dev/null | grep '^RESULT' | sed "s/^/peer   round $r N=$n: /"
  done
done
