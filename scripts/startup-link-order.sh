#!/usr/bin/env bash
# Prints the system libraries that a program's symbols are resolved to when
# it starts, the library most symbols go to first, one soname per line: the
# lists of cmake/PlenviaStartupOrder.cmake are made with it.
#
#   scripts/startup-link-order.sh [--min N] PROGRAM [ARGS...]
#
# The program is started once with ARGS (choose arguments that end it right
# after the start, e.g. "--help" or a bad option) under the dynamic loader's
# binding log. Libraries of the build tree, the program itself and the loader
# are left out, and so are libraries fewer than N symbols go to (100 unless
# --min says otherwise). So is a library that exports a C++ vtable without
# its type information (built without RTTI, as WebKit): moved to the front,
# its copy of a template's vtable would serve the others' objects, whose
# dynamic_cast and typeid need it.
set -euo pipefail
min=100
if [ "${1:-}" = "--min" ]; then min=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [--min N] PROGRAM [ARGS...]" >&2; exit 2; }
program=$(readlink -f "$1"); shift
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
LD_DEBUG=bindings LD_DEBUG_OUTPUT="$log/bindings" "$program" "$@" >/dev/null 2>&1 || true
build_lib=$(dirname "$(dirname "$program")")/lib/
cat "$log"/bindings.* |
  awk -v exe="$program" -v ours="$build_lib" -v min="$min" '
    /\tbinding file / {
      to = $0; sub(/.* to /, "", to); sub(/ \[.*/, "", to); n[to]++ }
    END {
      for (lib in n)
        if (n[lib] >= min && lib != exe && index(lib, ours) != 1 && lib !~ /\/ld-linux/)
          printf "%d %s\n", n[lib], lib }' |
  sort -k1,1nr -k2 | while read -r _ lib; do
    without_rtti=$(nm -D --defined-only "$lib" 2>/dev/null | awk '
      { sub(/@.*/, "", $3) }
      $3 ~ /^_ZTV/ { vtable[substr($3, 5)] = 1 }
      $3 ~ /^_ZTI/ { info[substr($3, 5)] = 1 }
      END { n = 0; for (c in vtable) if (!(c in info)) n++; print n }')
    [ "$without_rtti" -eq 0 ] || continue
    soname=$(objdump -p "$lib" 2>/dev/null | awk '$1 == "SONAME" { print $2 }')
    echo "${soname:-$(basename "$lib")}"
  done
