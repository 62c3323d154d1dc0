#!/usr/bin/env bash
# Prints the libraries that a program's symbols are resolved to when it
# starts, the library most symbols go to first, one per line: the lists of
# cmake/PlenviaStartupOrder.cmake are made with it. A system library is
# named by its soname, a library of the build tree by its target name
# (libgrafo.so: grafo).
#
#   scripts/startup-link-order.sh [--min N] PROGRAM [ARGS...]
#
# The program is started once with ARGS (choose arguments that end it right
# after the start, e.g. "--help" or a bad option) under the dynamic loader's
# binding log. The program itself and the loader are left out, and so are
# libraries fewer than N symbols go to (100 unless --min says otherwise).
# So is a library that exports a C++ vtable without its type information
# (built without RTTI, as WebKit) where another loaded library exports the
# same vtable with it: moved to the front, its copy would serve the others'
# objects, whose dynamic_cast and typeid need the type information. A vtable
# that only libraries without RTTI share (the KML libraries' own) is no such
# case.
set -euo pipefail
min=100
if [ "${1:-}" = "--min" ]; then min=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [--min N] PROGRAM [ARGS...]" >&2; exit 2; }
program=$(readlink -f "$1"); shift
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
LD_DEBUG=bindings LD_DEBUG_OUTPUT="$log/bindings" "$program" "$@" >/dev/null 2>&1 || true
build_lib=$(dirname "$(dirname "$program")")/lib/

# "count library" of every library symbols go to, most first.
cat "$log"/bindings.* |
  awk -v exe="$program" -v min="$min" '
    /\tbinding file / {
      to = $0; sub(/.* to /, "", to); sub(/ \[.*/, "", to); n[to]++ }
    END {
      for (lib in n)
        if (n[lib] >= min && lib != exe && lib !~ /\/ld-linux/)
          printf "%d %s\n", n[lib], lib }' |
  sort -k1,1nr -k2 >"$log/counts.txt"

# "library class" for every vtable (V) and type information (I) a loaded
# library exports; "class" is the mangled name after the _ZTV or _ZTI.
ldd "$program" | awk '$3 ~ /^\// { print $3 }' | while read -r lib; do
  nm -D --defined-only "$lib" 2>/dev/null |
    awk -v lib="$(readlink -f "$lib")" '{ sub(/@.*/, "", $3) }
      $3 ~ /^_ZTV/ { print "V", lib, substr($3, 5) }
      $3 ~ /^_ZTI/ { print "I", lib, substr($3, 5) }'
done >"$log/classes.txt"
# The libraries with a vtable without type information that another library
# exports with it.
awk '$1 == "V" { v[$2 " " $3] = 1 }
     $1 == "I" { i[$2 " " $3] = 1; typed[$3] = 1 }
     END {
       for (key in v) {
         split(key, part, " ")
         if (!(key in i) && (part[2] in typed)) print part[1] } }' "$log/classes.txt" |
  sort -u >"$log/hazards.txt"

while read -r _ lib; do
  real=$(readlink -f "$lib")
  grep -qxF "$real" "$log/hazards.txt" && continue
  if [ "${lib#"$build_lib"}" != "$lib" ]; then
    name=$(basename "$lib" .so)
    echo "${name#lib}"
  else
    soname=$(objdump -p "$lib" 2>/dev/null | awk '$1 == "SONAME" { print $2 }')
    echo "${soname:-$(basename "$lib")}"
  fi
done <"$log/counts.txt"
