#!/usr/bin/env bash
# Builds PLXGame and runs it on the bundled sample game in demo/.
# Extra arguments are passed to the program after the entry script.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$PLX_ROOT/build"
plx_build "$BUILD" -DPLX_BUILD_TESTS=OFF
# With nobody at a display the level would wait for a player for ever: it
# plays itself for a while instead (a quarter turn included) and quits.
if [ -z "${DISPLAY:-}" ] && [ $# -eq 0 ]; then set -- -frames 600 -autoturn; fi
plx_with_display "$BUILD/PLXGame" -project "$PLX_ROOT/demo" main.cs "$@"
