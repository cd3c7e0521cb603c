#!/usr/bin/env bash
# Builds everything and runs every test through ctest.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   address and undefined-behaviour sanitizers, in build-asan/
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$PLX_ROOT/build"
OPTS=(-DPLX_BUILD_TESTS=ON)
TEST_PRELOAD=""
if [ "${1:-}" = "--sanitize" ]; then
  BUILD="$PLX_ROOT/build-asan"
  OPTS+=(-DPLX_SANITIZE=ON)
  # Leaks fail the run; only the system libraries' own leaks are suppressed.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PLX_ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The OpenGL driver is unloaded when the window closes, before the leak check
  # at exit: what it still holds then shows up as leaks with no symbols. Loaded
  # from the start, the driver stays until the end and its memory stays reachable.
  # The same holds for the EGL driver that SDL's off-screen video uses.
  gl_libs=()
  for lib in libGL.so.1 libGLX_mesa.so.0 dri/swrast_dri.so libEGL.so.1 libEGL_mesa.so.0; do
    path="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/$lib"
    [ -f "$path" ] && gl_libs+=("$path")
  done
  if [ ${#gl_libs[@]} -gt 0 ]; then
    TEST_PRELOAD="${gl_libs[*]}"
    ASAN_OPTIONS+=":verify_asan_link_order=0"
  fi
fi
plx_build "$BUILD" "${OPTS[@]}"
export PLX_HEADLESS=1
LD_PRELOAD="${TEST_PRELOAD:-${LD_PRELOAD:-}}" plx_with_display ctest --test-dir "$BUILD" --output-on-failure --parallel "$(plx_jobs)"
