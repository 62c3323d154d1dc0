#!/usr/bin/env bash
# The main window against its anchors on the same model, each run a
# process of its own under Xvfb, in alternating rounds (the anchor first in
# even rounds, the window first in odd ones), with min and median of each
# figure and the ratios of the medians and of the minima:
#  - the time from the process's start (the kernel's, so loading the
#    libraries before main counts) to the first drawn frame, and the frame
#    time while the camera turns, against the first window's view (goal for
#    both: within 1.2 times the first window's); the time before main is
#    reported beside them;
#  - the time from the process's start to the whole home view drawn (every
#    tile of the view in; "plenvia --whole-view"), against "plenvia-city
#    snapshot" of the same view at the same size, the whole process
#    (goal: within 1.2 times the snapshot's). Both pictures are kept in the
#    work folder and must show the model alike.
# Not run in CI.
#
#   zyl/app/bench/window-times.sh [MODEL] [ROUNDS]
#
# MODEL defaults to the demonstration city that scripts/e2e.sh makes in the
# build folder; ROUNDS to PLENVIA_BENCH_ROUNDS or 5.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
program=$build/bin/plenvia
tool=$build/bin/plenvia-city
model=${1:-$build/e2e-city/city.sqlite}
rounds=${2:-${PLENVIA_BENCH_ROUNDS:-5}}
frames=${PLENVIA_BENCH_FRAMES:-200}
if [ ! -f "$model" ]; then
  dir=$(dirname "$model")
  mkdir -p "$dir"
  "$tool" demo-data "$dir/data" >/dev/null 2>&1
  "$tool" create "$model" --crs EPSG:32632 --name "Demo City" >/dev/null 2>&1
  "$tool" import "$model" "$dir/data/dem.tif" "$dir/data/imagery.tif" "$dir/data/city.gpkg" >/dev/null 2>&1
  "$tool" generate "$model" >/dev/null 2>&1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${PLENVIA_BENCH_PICTURES:-$build/window-times}
mkdir -p "$keep"

in_fresh_home() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$@"
}

run() { # run LABEL [ARGS...] -> "first", "main" and "frame" lines on stdout
  shift
  in_fresh_home "$root/scripts/xvfb.sh" "$program" --model "$model" --frames "$frames" --timing "$@" \
    2>/dev/null | sed -n 's/^Timing: .* first frame after \([0-9]*\) ms$/first \1/p; s/^Timing: .* main after \([0-9]*\) ms$/main \1/p; s/^Timing: .* frame time \([0-9.]*\) ms.*$/frame \1/p'
}

# Milliseconds of a whole process, from before its start to its end.
now_ms() { date +%s%3N; }

whole_view() { # -> "whole MS" (the whole process) and "camera C"
  local t0 out
  t0=$(now_ms)
  local status=0
  out=$(in_fresh_home "$root/scripts/xvfb.sh" "$program" --model "$model" --whole-view --timing \
    --screenshot "$keep/window.png" 2>"$work/whole.err") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "window-times: the whole view was not reached (status $status):" >&2
    tail -n 5 "$work/whole.err" >&2
    exit 1
  fi
  echo "whole $(($(now_ms) - t0))"
  echo "$out" | sed -n 's/^Timing: main window home camera \(.*\)$/camera \1/p'
}

snapshot() { # CAMERA -> "snap MS"
  local t0
  t0=$(now_ms)
  in_fresh_home "$root/scripts/xvfb.sh" "$tool" snapshot "$model" --out "$keep/snapshot.png" --camera "$1" \
    --size 960x640 >/dev/null 2>&1 || { echo "window-times: the snapshot failed" >&2; exit 1; }
  echo "snap $(($(now_ms) - t0))"
}

declare -a wFirst wFrame wMain aFirst aFrame aMain wWhole aSnap
collect() { # collect -> appends the figures read on standard input
  while read -r key value; do
    case $key in
      first) [ "$side" = anchor ] && aFirst+=("$value") || wFirst+=("$value") ;;
      main) [ "$side" = anchor ] && aMain+=("$value") || wMain+=("$value") ;;
      frame) [ "$side" = anchor ] && aFrame+=("$value") || wFrame+=("$value") ;;
      whole) wWhole+=("$value") ;;
      snap) aSnap+=("$value") ;;
      camera) camera=$value ;;
    esac
  done
}

# The load beside the figures: the machine's load averages before the
# rounds and after them (1, 5 and 15 minutes).
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The home camera, for the snapshot's view: from a run before the rounds.
camera=
side=window
collect < <(whole_view)
[ -n "$camera" ] || { echo "window-times: the window printed no home camera" >&2; exit 1; }
wWhole=()
for ((i = 0; i < rounds; ++i)); do
  if ((i % 2 == 0)); then
    side=anchor; collect < <(run anchor --first-window)
    side=window; collect < <(run window)
    side=anchor; collect < <(snapshot "$camera")
    side=window; collect < <(whole_view)
  else
    side=window; collect < <(run window)
    side=anchor; collect < <(run anchor --first-window)
    side=window; collect < <(whole_view)
    side=anchor; collect < <(snapshot "$camera")
  fi
done

stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "nan nan"; else { m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; print v[1], m } }'; }
report() { # report WHAT "OURS..." "ANCHOR..." ANCHOR_NAME
  local what=$1 anchorName=$4
  read -r omin omed < <(stats $2)
  read -r amin amed < <(stats $3)
  awk -v w="$what" -v omin="$omin" -v omed="$omed" -v amin="$amin" -v amed="$amed" -v an="$anchorName" 'BEGIN {
    rmed = (amed > 0) ? omed / amed : 0; rmin = (amin > 0) ? omin / amin : 0;
    printf "%-36s main window min %9.3f med %9.3f | %s min %9.3f med %9.3f | RATIO min %.3f med %.3f %s\n",
      w, omin, omed, an, amin, amed, rmin, rmed, (rmed <= 1.2 ? "(goal 1.2 met)" : "(goal 1.2 missed)") }'
}
echo "model: $model, $rounds rounds, $frames frames per run, load before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
report "time to the first frame (ms)" "${wFirst[*]}" "${aFirst[*]}" "first window"
report "frame time, camera turning (ms)" "${wFrame[*]}" "${aFrame[*]}" "first window"
report "time to the whole home view (ms)" "${wWhole[*]}" "${aSnap[*]}" "snapshot"
read -r wmin wmed < <(stats "${wMain[@]}")
read -r amin amed < <(stats "${aMain[@]}")
printf "%-36s main window min %9.3f med %9.3f | first window min %9.3f med %9.3f\n" "time before main (ms)" \
  "$wmin" "$wmed" "$amin" "$amed"
# The two pictures of the whole view show the model alike: the pixels of
# the model (the snapshot's, where it does not show its plain background;
# the window draws a sky there) that differ by more than a little.
if command -v compare >/dev/null && compare -version >/dev/null 2>&1; then
  convert "$keep/snapshot.png" -fuzz 6% -transparent "rgb(10,10,51)" "$work/model.png"
  convert "$keep/window.png" "$work/model.png" -composite "$work/mixed.png"
  differ=$(compare -metric AE -fuzz 12% "$work/mixed.png" "$keep/window.png" null: 2>&1 || true)
  echo "pictures of the whole view (in $keep): $differ of 614400 pixels of the model differ by more than 12 %"
fi
