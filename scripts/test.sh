#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Tests that draw run under a virtual X server with Mesa's software renderer.
# Each test program runs as a few shards, not one process per case.
#
# PLENVIA_TEST_TREE=sanitize builds and runs them instead in the clang tree of
# scripts/clang-tree.sh (build-fuzz/: AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's instrumentation), where a memory error or undefined
# behaviour fails the test. CI runs its tests there, so that one tree serves
# the tests, the sanitizer and the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
"$root/scripts/setup.sh"
# As many jobs as the cores and the memory hold (scripts/jobs.sh).
jobs=${PLENVIA_JOBS:-$("$root/scripts/jobs.sh")}
timeout=600
if [ "${PLENVIA_TEST_TREE:-}" = sanitize ]; then
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  build=$("$root/scripts/clang-tree.sh")
  cmake --build "$build" -- -j"$jobs"
  # Leaks are looked for by the fuzz run; a test that provokes a failed huge
  # allocation gets a null pointer, as in the normal build. A report names
  # the ten innermost callers of the allocation and of the free (instead of
  # thirty): every allocation records its callers, and the shorter record
  # takes a twentieth less of the tests' time.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1:malloc_context_size=10:suppressions=$root/scripts/asan-suppressions.txt
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  timeout=1800
else
  build=${PLENVIA_BUILD_DIR:-$root/build}
  PLENVIA_CMAKE_ARGS="-DPLENVIA_TEST_SHARDS=ON ${PLENVIA_CMAKE_ARGS:-}" "$root/scripts/build.sh"
fi
export LIBGL_ALWAYS_SOFTWARE=1
# One rasterizer thread per process: the tests already run side by side on
# every core, and llvmpipe's own pool of one thread per core in each process
# only adds hand-overs (a third of the drawing tests' CPU time).
export LP_NUM_THREADS=1
# OpenMP's idle threads sleep at once instead of spinning: LLVM's runtime (the
# clang tree's) spins each of them for 200 ms after every parallel loop,
# which took two fifths of the CPU time of the raster import tests.
export OMP_WAIT_POLICY=passive
cd "$build"
# CTest starts the longest tests first when it knows their times: a build
# that has not run its tests yet starts from the times of an earlier run
# (scripts/test-costs.txt; refresh it from Testing/Temporary/CTestCostData.txt
# when tests move), so that a long test does not start last.
if [ ! -f Testing/Temporary/CTestCostData.txt ] && [ -f "$root/scripts/test-costs.txt" ]; then
  mkdir -p Testing/Temporary
  cp "$root/scripts/test-costs.txt" Testing/Temporary/CTestCostData.txt
fi
# One test process more than the cores: the tests wait now and then (on the
# programs they start, the X server, the disk), and the extra one keeps the
# cores busy meanwhile. Pinned to two cores, the clang tree's tests took
# 1060 and 996 s this way against 1140 and 1077 s with one per core (two
# rounds side by side, the trees swapped), for the same CPU time.
test_jobs=${PLENVIA_JOBS:-$("$root/scripts/jobs.sh" 2048 1)}
"$root/scripts/xvfb.sh" \
  ctest --output-on-failure --timeout "$timeout" -j"$test_jobs" "$@"
echo "test.sh: passed in $(( $(date +%s) - start )) s"
