# ThreadSanitizer for CI, in build-tsan/ beside build/: runs the tests of the
# code that shares data between threads (worker pool, tile locks, texture
# cache, atlas replacer, connection pools, caches, progress, registries, the
# graphics device, the tile cache loader, the tile generator's update thread,
# the style catalogues, the video export's hand-over, the application-link
# hub, the navigation's drawing and pictures). AddressSanitizer and UBSan
# run every test program in the clang tree (PLENVIA_TEST_TREE=sanitize
# scripts/test.sh).
# Only the test programs that are run are built (no benchmarks, no developer
# tools), with line tables for the reports' stacks and no more debug
# information; ccache keeps warm builds short. Expects the packages of
# scripts/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${PLENVIA_SANITIZE_DIR:-$root}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# As many jobs as the cores and the memory hold (scripts/jobs.sh).
jobs=${PLENVIA_JOBS:-$("$root/scripts/jobs.sh")}
start=$(date +%s)

# The test programs and the suites of each that run here: the code that
# shares data between threads. The longest runs come first (they start
# first when there are fewer jobs than runs); pvcore_tests runs as two.
tests=(
  "pvcore_tests SffCompression*"
  "pvcore_tests TfCache*:SRS*:Progress*:Registry*:BvhTraversal*"
  "pvcitymodelbase_tests WorkerPool*:TileLocker*:TextureCacheTest*:AtlasReplacer*:TriangleMeshSimplifier.SameResultOnEveryThread"
  "vexawrap_tests DbPoolTest*:VexaPool*"
  # The checkpoints of a writer's log, run on a thread beside it.
  "vexa_tests SqliteCheckpointer*"
  "pvterrain_tests RasterDataTest.Concurrent*:GdalDrivers*:TiffHeightRasterTest.Threads*"
  # A commit's feature files, read and made on several threads, and the
  # blobs, the ignore check and the commit plan that git works out beside
  # them.
  "pvgit_tests FeatureFiles.FilesMadeOnSeveralThreads*:Versions.StagingTheStoredBlobs*:Versions.ACommitHoldsTheTreeOfAPlainGitAdd:Versions.RewritingUnchangedFeatures*"
  # A vector import reads its rows on a thread of its own, ahead of the
  # writing: many rows, a cancel and a fault rows later, a source that
  # breaks off.
  "pvcoreapi_tests VexaImportTest.RowsLeftOut*:VexaImportTest.ASourceThatBreaksOff*:Table/FaultTest.*RowsLater"
  # The application-link hub's socket thread and its dispatcher.
  "conflux_tests CfxHubLink*"
  # The terrain sampler's grids, opened by one thread and shared by all.
  "pvsmartcity_tests CatalogueManager.AReaderNeverSeesHalfALoad:CatalogueManager.Listeners*:GroundHeightSampler.SamplersOnManyThreads*"
  # The tile generator's update thread, its workers and the threads that
  # pause, force and cancel it; the split criterion asked on several
  # workers at once.
  "pvgenerator_tests TileCacheUpdaterTest*:CityGeneratorTest*:UpdateTraversal*:SplitCriterion.SeveralThreads*"
  # The video export hands frames from the drawing thread to its streaming
  # thread; the progress window and the log view read what worker threads
  # write.
  "pvframework_tests D3D10ImageStreamThreads*:VideoExporter.AStalled*:VideoExporter.AStopThatTimedOut*:ProgressDialogExTest*:LogViewTest*"
  # The graphics device's and the renderer's threads, on Mesa's software
  # renderer under Xvfb.
  "grafo_tests GrafoDeviceThreads*:GrafoSceneThreads*"
  # The navigation widgets drawn on the graphics device, and the pictures
  # of the cube and of the host's resources, which Qt converts and scales
  # on its thread pool.
  "pvnavoraui_tests GrafoRendererTest*:GyrantDrawingTest*:ZylResourcesTest*"
  "pvvisualization_tests DrawLock*:DebugConsoleReader*:ZylOrthoSnapshot.WorkerThread*:GrafoGraphicsContext.RenderingSwitched*:ZylBasicMaterial.TableCompilesAKeyOnceForManyThreads:SharedResourceManager.LoaderAndDrawing*:TileData.UpdateStateMarked*:SFFTileSource.LoaderReads*:ThreadMessengerThreads*:TileSourceManagerThreads*:ViewSyncThreads*:TileModificationManagerThreads*:MainCacheLoader*:LRUCache.TwoThreads*:TerrainLODCreatorTest.Threads*:YbxMeshCache.CallersOnSeveralThreads*"
)
programs=() suites=()
for t in "${tests[@]}"; do
  programs+=("${t%% *}")
  # Suite names of the filter ("Suite.Case*" and "Suite*" give "Suite").
  IFS=: read -ra patterns <<<"${t#* }"
  for pattern in "${patterns[@]}"; do
    pattern=${pattern%%.*}
    suites+=("${pattern%\*}")
  done
done
mapfile -t programs < <(printf '%s\n' "${programs[@]}" | sort -u)

# Only the test sources of these suites are compiled (and the libraries
# under them): the other tests do not run here.
tsan=$base/build-tsan
# clang at -O0 with line tables: ThreadSanitizer instruments every access
# at any level, and its reports name the source lines. Built side by side on
# two cores, this tree took 572 CPU-s this way against 836 with gcc at -O1
# (the level its documentation suggests), and its tests ran no slower. A
# unity build, as the clang tree of scripts/clang-tree.sh (PLENVIA_UNITY=OFF
# compiles each source alone). lld links.
lld=-fuse-ld=lld
flags="-O0 -gline-tables-only -DNDEBUG"
# A tree configured with another compiler is made anew (CMake keeps the
# compiler of its first configuration).
if [ -f "$tsan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$tsan/CMakeCache.txt"; then
  rm -rf "$tsan"
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=$lld -DCMAKE_SHARED_LINKER_FLAGS=$lld -DCMAKE_MODULE_LINKER_FLAGS=$lld \
  -DPLENVIA_SANITIZE=thread -DPLENVIA_BUILD_BENCH=OFF -DPLENVIA_UNITY=${PLENVIA_UNITY:-ON} \
  -DPLENVIA_TEST_SUITES="$(IFS=:; echo "${suites[*]}")" \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
cmake --build "$tsan" --target "${programs[@]}" -- -j"$jobs"
# OpenMP's runtime is not built with ThreadSanitizer, so its hand-offs
# between pool threads look like races: OpenMP loops run on the calling
# thread here. Reports inside other outside libraries are suppressed by
# name in tsan-suppressions.txt.
export OMP_NUM_THREADS=1
# One rasterizer thread in Mesa's software renderer: the programs run side
# by side.
export LP_NUM_THREADS=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$root/scripts/tsan-suppressions.txt"
# A sanitizer report fails the program; every program runs on an X server
# of its own (the drawing ones need it, the others do not mind). The
# programs run side by side, as many as there are jobs; each one's output is
# kept apart and printed whole, in the order of the list.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for i in "${!tests[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  t=${tests[$i]}
  (
    begin=$(date +%s) status=0
    (cd "$tsan" && LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 "$root/scripts/xvfb.sh" "bin/${t%% *}" \
      --gtest_filter="${t#* }" --gtest_brief=1) >"$out/$i.log" 2>&1 || status=$?
    echo "$status $(( $(date +%s) - begin ))" >"$out/$i.status"
  ) &
done
wait
failed=0
for i in "${!tests[@]}"; do
  t=${tests[$i]}
  read -r status seconds <"$out/$i.status" || { status=1 seconds=?; }
  echo "sanitize: ${t%% *} --gtest_filter=${t#* } (${seconds} s)"
  cat "$out/$i.log"
  if [ "$status" -ne 0 ]; then
    echo "sanitize: ${t%% *} failed (status $status)"
    failed=1
  fi
done
unset TSAN_OPTIONS OMP_NUM_THREADS LP_NUM_THREADS
[ "$failed" -eq 0 ] || exit 1

end=$(date +%s)
echo "sanitize: ThreadSanitizer in $(( end - start )) s"
