# ThreadSanitizer for CI, in build-tsan/ beside build/: runs the tests of the
# code that shares data between threads (worker pool, tile locks, texture
# cache, atlas replacer, connection pools, caches, progress, registries, the
# graphics device, the tile cache loader, the tile generator's update thread,
# the style catalogues, the video export's hand-over, the application-link
# hub). AddressSanitizer and UBSan run every test
# program in the clang tree (PLENVIA_TEST_TREE=sanitize scripts/test.sh).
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

tsan=$base/build-tsan
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPLENVIA_SANITIZE=thread -DPLENVIA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
cmake --build "$tsan" --target pvcitymodelbase_tests vexawrap_tests pvcore_tests pvterrain_tests grafo_tests pvvisualization_tests pvgenerator_tests pvframework_tests pvsmartcity_tests conflux_tests -- -j"$jobs"
# OpenMP's runtime is not built with ThreadSanitizer, so its hand-offs
# between pool threads look like races: OpenMP loops run on the calling
# thread here. Reports inside other outside libraries are suppressed by
# name in tsan-suppressions.txt.
export OMP_NUM_THREADS=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$root/scripts/tsan-suppressions.txt"
run "$tsan" pvcitymodelbase_tests 'WorkerPool*:TileLocker*:TextureCacheTest*:AtlasReplacer*'
run "$tsan" vexawrap_tests 'DbPoolTest*:VexaPool*'
run "$tsan" pvcore_tests 'TfCache*:SRS*:Progress*:Registry*:SffCompression*:BvhTraversal*'
run "$tsan" pvterrain_tests 'RasterDataTest.Concurrent*'
# The application-link hub's socket thread and its dispatcher.
run "$tsan" conflux_tests 'CfxHubLink*'
run "$tsan" pvsmartcity_tests 'CatalogueManager.AReaderNeverSeesHalfALoad:CatalogueManager.Listeners*'
# The tile generator's update thread, its workers and the threads that pause,
# force and cancel it.
run "$tsan" pvgenerator_tests 'TileCacheUpdaterTest*:CityGeneratorTest*:UpdateTraversal*'
# The video export hands frames from the drawing thread to its streaming
# thread.
run "$tsan" pvframework_tests 'D3D10ImageStreamThreads*:VideoExporter.AStalled*:VideoExporter.AStopThatTimedOut*'
# The graphics device's threads, on Mesa's software renderer under Xvfb.
echo "sanitize: grafo_tests --gtest_filter=GrafoDeviceThreads*:GrafoSceneThreads*"
(cd "$tsan" && LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/grafo_tests \
  --gtest_filter='GrafoDeviceThreads*:GrafoSceneThreads*' --gtest_brief=1)
echo "sanitize: pvvisualization_tests --gtest_filter=DrawLock*:DebugConsoleReader*:ZylOrthoSnapshot.WorkerThread*:GrafoGraphicsContext.RenderingSwitched*:ZylBasicMaterial.TableCompilesAKeyOnceForManyThreads:SharedResourceManager.LoaderAndDrawing*:TileData.UpdateStateMarked*:SFFTileSource.LoaderReads*:ThreadMessengerThreads*:TileSourceManagerThreads*:ViewSyncThreads*:TileModificationManagerThreads*:MainCacheLoader*:LRUCache.TwoThreads*:TerrainLODCreatorTest.Threads*"
(cd "$tsan" && LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bin/pvvisualization_tests \
  --gtest_filter='DrawLock*:DebugConsoleReader*:ZylOrthoSnapshot.WorkerThread*:GrafoGraphicsContext.RenderingSwitched*:ZylBasicMaterial.TableCompilesAKeyOnceForManyThreads:SharedResourceManager.LoaderAndDrawing*:TileData.UpdateStateMarked*:SFFTileSource.LoaderReads*:ThreadMessengerThreads*:TileSourceManagerThreads*:ViewSyncThreads*:TileModificationManagerThreads*:MainCacheLoader*:LRUCache.TwoThreads*:TerrainLODCreatorTest.Threads*' --gtest_brief=1)
unset TSAN_OPTIONS OMP_NUM_THREADS

end=$(date +%s)
echo "sanitize: ThreadSanitizer in $(( end - start )) s"
