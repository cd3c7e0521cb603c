#!/usr/bin/env bash
# Builds PLXGame and runs it on the bundled sample game in demo/.
# Extra arguments are passed to the program after the entry script.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$PLX_ROOT/build"
plx_build "$BUILD" -DPLX_BUILD_TESTS=OFF
plx_with_display "$BUILD/PLXGame" -project "$PLX_ROOT/demo" main.cs "$@"
