#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Tests that draw run under a virtual X server with Mesa's software renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
start=$(date +%s)
"$root/scripts/setup.sh"
# Each test program runs as a few shards, not one process per case.
PLENVIA_CMAKE_ARGS="-DPLENVIA_TEST_SHARDS=ON ${PLENVIA_CMAKE_ARGS:-}" "$root/scripts/build.sh"
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --timeout 600 -j"$(nproc)" "$@"
echo "test.sh: passed in $(( $(date +%s) - start )) s"
