#!/usr/bin/env bash
# The GUI frame against LOVE 11.4: the engine's canvas benchmark (guiBench) and
# LOVE's twin of the same screen (love/) run alternately inside one Xvfb
# server, ROUNDS times each (default 7), and the medians of their per-round
# frame-time medians are compared. Both measure the wall time between
# successive frame starts over 600 frames after 60 warm-up frames, vsync off;
# both fill the whole window every frame and read their last warm-up frame
# back before timing.
#
#   bench/gui/run.sh [guiBench executable]      (default build-bench/bench/guiBench)
#
# Needs: xvfb-run, and LOVE 11.4 (Debian's `love`; see ../../../shared/peers).
# Env: ROUNDS=N, LP_NUM_THREADS (llvmpipe threads, the same for both),
#      BENCH_SHOT=1 (screenshots of both screens into $BENCH_OUT, default /tmp).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
engine="${1:-build-bench/bench/guiBench}"
if [ "${PLX_GUI_BENCH_INNER:-}" != "1" ]; then
  export PLX_GUI_BENCH_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$engine"
fi
rounds="${ROUNDS:-7}"
out="${BENCH_OUT:-/tmp}"
export BENCH_OUT="$out"
results="$out/gui-bench-results.txt"
: > "$results"
command -v love >/dev/null || { echo "run.sh: LOVE is not installed (apt-get install love)" >&2; exit 1; }

echo "LP_NUM_THREADS=${LP_NUM_THREADS:-default}; load: $(uptime | sed 's/.*load average: //')"
field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p"; }

for round in $(seq 1 "$rounds"); do
  e="$("$engine" 2>/dev/null | grep '^RESULT')"
  l="$(love "$here/love" 2>/dev/null | grep '^RESULT')"
  if [ "$round" = 1 ] && [ "${BENCH_SHOT:-}" = 1 ]; then
    cp "$HOME/.local/share/love/bench-gui/shot-gui.png" "$out/shot-love-gui.png" 2>/dev/null || true
  fi
  echo "round=$round $e" >> "$results"
  echo "round=$round $l" >> "$results"
  printf 'round %d: engine %s ms, LOVE %s ms (medians)\n' "$round" \
    "$(echo "$e" | field frame_ms_median)" "$(echo "$l" | field frame_ms_median)"
done

# Median, lowest and highest of one field of one peer's lines.
summary() {
  grep "peer=$1 " "$results" | field "$2" | sort -n | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}
read -r em emin emax < <(summary engine frame_ms_median)
read -r lm lmin lmax < <(summary love frame_ms_median)
read -r emean _ _ < <(summary engine frame_ms_mean)
read -r lmean _ _ < <(summary love frame_ms_mean)
draws="$(grep 'peer=engine' "$results" | head -1 | field draws)"
ldraws="$(grep 'peer=love' "$results" | head -1 | field drawcalls)"

echo
echo "GUI screen, 60 controls with text, 800x600, Xvfb, $rounds interleaved rounds of 600 frames; load at the end: $(uptime | sed 's/.*load average: //')"
echo "| | engine | LOVE 11.4 | engine / LOVE |"
echo "|---|---|---|---|"
awk -v a="$em" -v b="$lm" 'BEGIN { printf "| frame ms, median of round medians | %.3f | %.3f | %.2f |\n", a, b, a / b }'
awk -v a="$emin" -v b="$lmin" 'BEGIN { printf "| lowest round median | %.3f | %.3f | %.2f |\n", a, b, a / b }'
awk -v a="$emax" -v b="$lmax" 'BEGIN { printf "| highest round median | %.3f | %.3f | %.2f |\n", a, b, a / b }'
awk -v a="$emean" -v b="$lmean" 'BEGIN { printf "| frame ms, median of round means | %.3f | %.3f | %.2f |\n", a, b, a / b }'
echo "| GL draws per frame | $draws | $ldraws | |"
echo "(raw lines: $results)"
