#!/usr/bin/env bash
# Builds everything and runs every test through ctest.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   address and undefined-behaviour sanitizers, in build-asan/
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$PLX_ROOT/build"
OPTS=(-DPLX_BUILD_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  BUILD="$PLX_ROOT/build-asan"
  OPTS+=(-DPLX_SANITIZE=ON)
  # Leaks fail the run; only the system libraries' own leaks are suppressed.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PLX_ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
plx_build "$BUILD" "${OPTS[@]}"
export PLX_HEADLESS=1
plx_with_display ctest --test-dir "$BUILD" --output-on-failure --parallel "$(plx_jobs)"
