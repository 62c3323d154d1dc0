#!/usr/bin/env bash
# Sanitizer builds for CI, beside build/:
#  - AddressSanitizer with UndefinedBehaviorSanitizer, in the clang tree that
#    the fuzz targets share (scripts/clang-tree.sh, build-fuzz/), runs the tests of the
#    parsers and decoders (VGF, WKB and geometry text, expressions and
#    filters, JSON, SFF tiles, DDS, DXT, JPEG, PNG, TGA and the other
#    pictures, coordinate-system texts, XML and LandXML), so that an
#    over-read fails a test instead of passing unnoticed;
#  - ThreadSanitizer runs the tests of the code that shares data between
#    threads (worker pool, tile locks, texture cache, atlas replacer,
#    connection pools, caches, progress, registries, the graphics device,
#    the tile cache loader, the tile generator's update thread), in
#    build-tsan/.
# Only the test programs that are run are built (no benchmarks, no developer
# tools), with line tables for the reports' stacks and no more debug
# information; ccache keeps warm builds short. Expects the packages of
# scripts/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${PLENVIA_SANITIZE_DIR:-$root}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
jobs=${PLENVIA_JOBS:-$(nproc)}
start=$(date +%s)

# A test program with a filter; a sanitizer report fails it.
run() { # folder program filter
  echo "sanitize: $2 --gtest_filter=$3"
  (cd "$1" && LC_ALL=C.UTF-8 "bin/$2" --gtest_filter="$3" --gtest_brief=1)
}

asan=$(PLENVIA_FUZZ_DIR=${PLENVIA_FUZZ_DIR:-$base/build-fuzz} "$root/scripts/clang-tree.sh")
cmake --build "$asan" --target vgf_tests vexawrap_tests vexa_tests tezora_tests pvcore_tests pvgit_tests pvxml_tests pvdata_tests pvybx_tests -- -j"$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run "$asan" vgf_tests '*'
run "$asan" vexawrap_tests 'ExprCompiler*:ExprEval*:TextConvert*:ThirdParty*'
run "$asan" vexa_tests 'Vgf*:VexaUtf8*:VexaGeometry*:VexaText*:VexaTextRoundTrip*:VexaOgrText*'
run "$asan" tezora_tests '*'
run "$asan" pvcore_tests 'Image*:DXT*:DDS*:Sff*:SFF2BVH*:Bvh*:VexaFilter*:PagedRecordFile*:SRS*:StringConvert*:DateTime*:ModelSettings*:PropertyBag*:GeometryBuffer*'
run "$asan" pvgit_tests 'JsonParser*:JsonGeomReader*:GitOutputParser*:FeatureFileReader*:LineReader*:SchemaFile*'
run "$asan" pvxml_tests '*'
run "$asan" pvdata_tests 'LandXMLParser*'
run "$asan" pvybx_tests '*'
unset ASAN_OPTIONS UBSAN_OPTIONS
asan_done=$(date +%s)

tsan=$base/build-tsan
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPLENVIA_SANITIZE=thread -DPLENVIA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
cmake --build "$tsan" --target pvcitymodelbase_tests vexawrap_tests pvcore_tests pvterrain_tests grafo_tests pvvisualization_tests pvgenerator_tests -- -j"$jobs"
# OpenMP's runtime is not built with ThreadSanitizer, so its hand-offs
# between pool threads look like races: OpenMP loops run on the calling
# thread here. Reports inside other outside libraries are suppressed by
# name in tsan-suppressions.txt.
export OMP_NUM_THREADS=1
# A test's deliberate huge allocation gets null, as without the sanitizer,
# instead of aborting the run.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$root/scripts/tsan-suppressions.txt"
run "$tsan" pvcitymodelbase_tests 'WorkerPool*:TileLocker*:TextureCacheTest*:AtlasReplacer*'
run "$tsan" vexawrap_tests 'DbPoolTest*:VexaPool*'
run "$tsan" pvcore_tests 'TfCache*:SRS*:Progress*:Registry*:SffCompression*:BvhTraversal*'
run "$tsan" pvterrain_tests 'RasterDataTest.Concurrent*'
# The tile generator's update thread, its workers and the threads that pause,
# force and cancel it.
run "$tsan" pvgenerator_tests 'TileCacheUpdaterTest*:CityGeneratorTest*:UpdateTraversal*'
# The graphics device's threads, on Mesa's software renderer under Xvfb.
echo "sanitize: grafo_tests --gtest_filter=GrafoDeviceThreads*:GrafoSceneThreads*"
(cd "$tsan" && LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/grafo_tests \
  --gtest_filter='GrafoDeviceThreads*:GrafoSceneThreads*' --gtest_brief=1)
echo "sanitize: pvvisualization_tests --gtest_filter=DrawLock*:DebugConsoleReader*:ZylOrthoSnapshot.WorkerThread*:SharedResourceManager.LoaderAndDrawing*:TileData.UpdateStateMarked*:SFFTileSource.LoaderReads*:ThreadMessengerThreads*:TileSourceManagerThreads*:ViewSyncThreads*:TileModificationManagerThreads*:MainCacheLoader*:LRUCache.TwoThreads*:TerrainLODCreatorTest.Threads*"
(cd "$tsan" && LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/pvvisualization_tests \
  --gtest_filter='DrawLock*:DebugConsoleReader*:ZylOrthoSnapshot.WorkerThread*:SharedResourceManager.LoaderAndDrawing*:TileData.UpdateStateMarked*:SFFTileSource.LoaderReads*:ThreadMessengerThreads*:TileSourceManagerThreads*:ViewSyncThreads*:TileModificationManagerThreads*:MainCacheLoader*:LRUCache.TwoThreads*:TerrainLODCreatorTest.Threads*' --gtest_brief=1)
unset TSAN_OPTIONS OMP_NUM_THREADS

end=$(date +%s)
echo "sanitize: AddressSanitizer and UndefinedBehaviorSanitizer in $(( asan_done - start )) s, ThreadSanitizer in $(( end - asan_done )) s"
