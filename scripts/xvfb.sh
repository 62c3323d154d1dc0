#!/usr/bin/env bash
# Runs a command with an X server of its own:
#
#   scripts/xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
#
# The stand-in for xvfb-run -a, whose choice of a display number races with
# other runs that start at the same moment: two of them can end up on one
# display, and the one whose server lost connects to the other's server
# with a cookie that server refuses. Here the server picks a free display
# number itself and says which one it took (-displayfd), so runs started
# together never share a display. The server accepts only clients with this
# run's cookie (XAUTHORITY in a temporary folder) and ends with the command;
# the command's exit status is the script's. The server does not reset
# when its last client leaves (-noreset): a server that resets refuses the
# connections that come meanwhile, and a program that asks the server once
# before its toolkit connects (plenvia and plenvia-city do) then failed to
# start now and then ("could not connect to display"). Default server
# arguments: "-screen 0 1280x1024x24".
set -uo pipefail
args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  args=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: xvfb.sh [-s \"SERVER ARGS\"] COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in Xvfb xauth mcookie; do
  command -v "$tool" >/dev/null || { echo "xvfb.sh: $tool is not installed" >&2; exit 3; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 3
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cookie=$(mcookie)
# The server reads its cookie from this file (the display named in it does
# not matter to the server); the client's entry is added once the number is
# known.
xauth -q -f "$dir/auth" add :0 . "$cookie" 2>/dev/null
mkfifo "$dir/display"
# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 $args -noreset -nolisten tcp -auth "$dir/auth" 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
number=
read -r number <"$dir/display"
if ! [[ $number =~ ^[0-9]+$ ]] || ! kill -0 "$server" 2>/dev/null; then
  echo "xvfb.sh: the X server did not start: $(tail -n 3 "$dir/server.log" | tr '\n' ' ')" >&2
  exit 3
fi
xauth -q -f "$dir/auth" add ":$number" . "$cookie" 2>/dev/null
DISPLAY=:$number XAUTHORITY=$dir/auth "$@"
