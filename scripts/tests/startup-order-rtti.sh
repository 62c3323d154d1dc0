#!/usr/bin/env bash
# Starts a program under the dynamic loader's binding log and fails when a
# C++ vtable that the program or one of the build tree's libraries uses is
# taken from a system library that does not carry the class's type
# information (a library built without RTTI). Such a copy, found first
# because of the program's library order (cmake/PlenviaStartupOrder.cmake),
# would break dynamic_cast and typeid on the objects made with it.
#
#   scripts/tests/startup-order-rtti.sh PROGRAM [ARGS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }
program=$(readlink -f "$1"); shift
build_lib=$(dirname "$(dirname "$program")")/lib/
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
LD_DEBUG=bindings LD_DEBUG_OUTPUT="$log/bindings" "$program" "$@" >/dev/null 2>&1 || true
ls "$log"/bindings.* >/dev/null 2>&1 || { echo "no binding log from $program" >&2; exit 1; }

# "from to vtable" for every vtable that the program or a build-tree
# library takes from a system library.
cat "$log"/bindings.* | awk -v exe="$program" -v ours="$build_lib" '
  /\tbinding file / && /normal symbol `_ZTV/ {
    from = $0; sub(/.*binding file /, "", from); sub(/ \[.*/, "", from)
    to = $0; sub(/.* to /, "", to); sub(/ \[.*/, "", to)
    sym = $0; sub(/.*normal symbol `/, "", sym); sub(/'"'"'.*/, "", sym)
    if ((from == exe || index(from, ours) == 1) && to != exe && index(to, ours) != 1)
      print from, to, sym }' | sort -u >"$log/taken.txt"

failures=0
checked=0
while read -r from to sym; do
  checked=$((checked + 1))
  infos="$log/$(basename "$to").infos"
  [ -f "$infos" ] || nm -D --defined-only "$to" | awk '{ sub(/@.*/, "", $3); if ($3 ~ /^_ZTI/) print $3 }' >"$infos"
  if ! grep -qxF "_ZTI${sym#_ZTV}" "$infos"; then
    echo "$(basename "$from") takes the vtable $sym from $(basename "$to"), which has no type information for it" >&2
    failures=$((failures + 1))
  fi
done <"$log/taken.txt"
echo "$checked vtables taken from system libraries, $failures without type information"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
