#!/usr/bin/env bash
# scripts/xvfb.sh started many times at once: every run gets a display of
# its own whose server accepts the run's client (and no two runs share
# one), the command's exit status comes back, and no server or scratch
# folder is left behind. The server keeps running as it is between one
# client and the next: a server that resets when its last client leaves
# refuses the clients that come during the reset.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
runs=12
for i in $(seq 1 "$runs"); do
  "$root/scripts/xvfb.sh" sh -c 'xdpyinfo >/dev/null 2>&1 || exit 9; echo "$DISPLAY" >"$0"; sleep 2; xdpyinfo >/dev/null 2>&1 || exit 9' \
    "$work/display.$i" &
done
failed=0
for job in $(jobs -p); do
  wait "$job" || { echo "a run ended with status $?"; failed=1; }
done
displays=$(cat "$work"/display.* 2>/dev/null | sort | uniq | wc -l)
[ "$displays" -eq "$runs" ] || { echo "$displays distinct displays for $runs runs"; failed=1; }
# What one client leaves on the root window, the next one finds: the
# server did not reset between them.
kept=$("$root/scripts/xvfb.sh" sh -c 'xprop -root -f PLENVIA_KEPT 8s -set PLENVIA_KEPT yes && xprop -root PLENVIA_KEPT')
[ "$kept" = 'PLENVIA_KEPT(STRING) = "yes"' ] || { echo "the server reset between two clients: $kept"; failed=1; }
"$root/scripts/xvfb.sh" sh -c 'exit 7'
status=$?
[ "$status" -eq 7 ] || { echo "status $status came back, expected 7"; failed=1; }
left=$(find "$work" -maxdepth 1 -name 'xvfb.*' | wc -l)
[ "$left" -eq 0 ] || { echo "$left scratch folders left"; failed=1; }
[ "$failed" -eq 0 ] && echo "xvfb.sh: $runs runs at once, $displays displays"
exit "$failed"
