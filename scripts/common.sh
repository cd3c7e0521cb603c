# Shared by the run and test commands: install what is missing, then configure
# and build one build folder.  Usage: plx_build <build-dir> [cmake options...]
set -euo pipefail
PLX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

plx_jobs() { nproc 2>/dev/null || echo 2; }

plx_build() {
  local dir="$1"; shift
  bash "$PLX_ROOT/scripts/install-deps.sh"
  local gen=()
  if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/CMakeCache.txt" ]; then gen=(-G Ninja); fi
  cmake -S "$PLX_ROOT" -B "$dir" "${gen[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(plx_jobs)"
}

# Runs a command under a virtual X server when there is no display.
plx_with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    # -noreset: a server that resets when its last client leaves drops the
    # clients connecting meanwhile, which parallel tests on a busy machine do.
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
  fi
}
