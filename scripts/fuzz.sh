#!/usr/bin/env bash
# Runs every libFuzzer target (or the named ones) for a given time each:
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
# Builds the fuzz targets in the clang tree of scripts/clang-tree.sh
# (build-fuzz/, which the AddressSanitizer tests share; every library
# instrumented, AddressSanitizer and UndefinedBehaviorSanitizer on), makes
# the seed corpora once
# (scripts/fuzz-seeds.sh) and runs each target over its corpus, its
# dictionary (fuzz/<Name>.dict) and the inputs kept in
# fuzz/regressions/<Name>/. An input that crashes or breaks a checked
# property is copied into that regressions folder (the normal build's
# replay tests then run it) and the run fails.
#
# CI runs this as a smoke run (10 s per target: a target replays its seeds,
# the kept regressions and from a hundred to a million mutations, so that a
# reader broken by a change shows at once). A longer run, e.g. ten
# minutes per target, two targets at a time:
#   PLENVIA_FUZZ_PARALLEL=2 scripts/fuzz.sh 600
# PLENVIA_FUZZ_SEED fixes libFuzzer's seed (CI uses 1), so that one tree
# replays the same mutations.
# Per target the summary line gives executions, coverage (edges, features)
# and corpus size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
parallel=${PLENVIA_FUZZ_PARALLEL:-1}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# As many jobs as the cores and the memory hold (scripts/jobs.sh).
jobs=${PLENVIA_JOBS:-$("$root/scripts/jobs.sh")}
dir=$("$root/scripts/clang-tree.sh")
manifest=$dir/fuzz-targets.txt
mapfile -t all < <(cut -d' ' -f1 "$manifest")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
cmake --build "$dir" --target "${targets[@]}" -- -j"$jobs"

corpus=$dir/fuzz-corpus
[ -d "$corpus" ] || bash "$root/scripts/fuzz-seeds.sh" "$dir" "$corpus" >/dev/null
findings=$dir/fuzz-findings
logs=$dir/fuzz-logs
mkdir -p "$findings" "$logs" "$dir/fuzz-tmp"

# Leaks are findings too; leaks inside outside libraries are suppressed by
# name in lsan-suppressions.txt, each with its reason.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen TMPDIR=$dir/fuzz-tmp
# One thread per fuzzer: fuzzers running side by side already fill the cores,
# and OpenMP's pool in each would only crowd them.
export OMP_NUM_THREADS=1

# One target: its run, its summary line, its findings kept; 1 on a finding.
run_one() {
  local target=$1 folder name
  read -r _ folder name < <(grep "^$target " "$manifest")
  local regressions=$folder/regressions/$name dict=$folder/$name.dict log=$logs/$target.log
  local args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/$target-" -close_fd_mask=1)
  [ -f "$dict" ] && args+=(-dict="$dict")
  # A fixed seed replays the same mutations on every run of one tree.
  [ -n "${PLENVIA_FUZZ_SEED:-}" ] && args+=(-seed="$PLENVIA_FUZZ_SEED")
  mkdir -p "$corpus/$target"
  local dirs=("$corpus/$target")
  [ -d "$regressions" ] && dirs+=("$regressions")
  local status=0
  "$dir/bin/$target" "${args[@]}" "${dirs[@]}" >"$log" 2>&1 || status=$?
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -Eo '^#[0-9]+[[:space:]]+(DONE|INITED|NEW|REDUCE|pulse)[[:space:]]+cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 | sed -E 's/^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+//' || true)
  if [ "$status" -ne 0 ]; then
    mkdir -p "$regressions"
    for f in "$findings/$target"-*; do
      [ -f "$f" ] || continue
      cp "$f" "$regressions/$(basename "$f" | sed "s/^$target-//")"
      echo "fuzz: $target: finding kept as $regressions/$(basename "$f" | sed "s/^$target-//")"
      rm -f "$f"
    done
    echo "fuzz: $target FAILED after ${execs:-?} executions (log: $log)"
    return 1
  fi
  echo "fuzz: $target ${seconds}s executions ${execs:-?} ${cov}"
}
export -f run_one
export dir manifest corpus findings logs seconds PLENVIA_FUZZ_SEED

start=$(date +%s)
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} && ok=1 || ok=0
echo "fuzz: ${#targets[@]} target(s) in $(( $(date +%s) - start )) s"
[ "$ok" = 1 ]
