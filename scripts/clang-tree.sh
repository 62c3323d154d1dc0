#!/usr/bin/env bash
# Configures the one clang tree that serves both the AddressSanitizer and
# UndefinedBehaviorSanitizer tests (scripts/sanitize.sh) and the libFuzzer
# targets (scripts/fuzz.sh): every library built with libFuzzer's coverage
# instrumentation, AddressSanitizer and UBSan (-DPLENVIA_FUZZ=ON), test
# programs and fuzz targets only (no benchmarks), so the libraries are
# compiled once for both. Prints the folder.
#   scripts/clang-tree.sh
# PLENVIA_FUZZ_DIR chooses the folder (default build-fuzz/ beside build/).
# The tree is a unity build (cmake/PlenviaUnity.cmake): CI builds it once
# from nothing, and batches of sources compile in well under the time of
# their sources one by one. PLENVIA_UNITY=OFF compiles each source alone
# (for a tree that is rebuilt after small changes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${PLENVIA_FUZZ_DIR:-$root/build-fuzz}
# lld links the sanitized programs and libraries in three quarters of GNU
# ld's time.
lld=-fuse-ld=lld
unity=${PLENVIA_UNITY:-ON}
# The libraries whose code the tests hardly run compile at -O0: the windows,
# dialogs and script bindings and the programs over them (together a third
# of the tree's compile time at -O2, a tenth of a percent of its tests' CPU
# time). The tree then builds in an eighth less CPU time, and its tests take
# a few percent more. Libraries that a fuzz target reaches stay optimised (the
# configuration refuses them here).
cold="pvframework;plenvia_objects;pvjavascript;pvsmartcityui;qtpropertybrowser;conflux;pvvideo;pvexpressionui;framework-demo"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLENVIA_FUZZ=ON -DPLENVIA_BUILD_TESTS=ON -DPLENVIA_BUILD_BENCH=OFF -DPLENVIA_TEST_SHARDS=ON -DPLENVIA_UNITY=$unity \
    -DPLENVIA_UNOPTIMIZED_TARGETS="$cold" \
    -DCMAKE_EXE_LINKER_FLAGS=$lld -DCMAKE_SHARED_LINKER_FLAGS=$lld -DCMAKE_MODULE_LINKER_FLAGS=$lld >/dev/null
else
  cmake "$dir" -DPLENVIA_TEST_SHARDS=ON -DPLENVIA_UNITY=$unity -DPLENVIA_UNOPTIMIZED_TARGETS="$cold" >/dev/null
fi
echo "$dir"
