#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $PLENVIA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PLENVIA_BUILD_TYPE:-RelWithDebInfo} ${PLENVIA_CMAKE_ARGS:-} >/dev/null
# As many jobs as the cores and the memory hold (scripts/jobs.sh).
cmake --build "$build" -- -j"${PLENVIA_JOBS:-$("$root/scripts/jobs.sh")}"
