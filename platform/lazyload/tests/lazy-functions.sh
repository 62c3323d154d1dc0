#!/usr/bin/env bash
# Fails when a library or program of the build calls a function of a library
# that loads on first use (it links that library's entries in its place,
# plenvia_add_lazy_library) without linking the library itself, and the
# entries have none of that name: the call would end the program with
# "undefined symbol" once it is reached.
#
#   lazy-functions.sh BUILD_FOLDER LIBRARY ENTRIES_LIBRARY LIST_NAME
set -euo pipefail
usage="usage: $0 BUILD_FOLDER LIBRARY ENTRIES_LIBRARY LIST_NAME"
build=${1:?$usage}
real=${2:?$usage}
entries=${3:?$usage}
list=${4:?$usage}
[ -f "$entries" ] || { echo "no $entries"; exit 1; }
soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "$real has no soname"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The library's own functions; the weak ones are C++ template and inline
# code that the standard library and the caller's objects define as well.
nm -D --defined-only "$real" | awk '$2 == "T" || $2 == "i" { print $3 }' | sort -u >"$tmp/real"
nm -D --defined-only "$entries" | awk '{ print $3 }' | sort -u >"$tmp/entries"
status=0
checked=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'\x7fELF' || continue
  [ "$file" -ef "$real" ] && continue
  needed=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # One that links the library itself gets every function from it.
  if grep -qxF "$soname" <<<"$needed"; then continue; fi
  nm -D --undefined-only "$file" 2>/dev/null | awk '{ print $2 }' | sed 's/@.*//' | sort -u >"$tmp/wants"
  missing=$(comm -12 "$tmp/wants" "$tmp/real" | comm -23 - "$tmp/entries")
  checked=$((checked + 1))
  if [ -n "$missing" ]; then
    echo "${file#"$build"/} calls functions of $soname that $list lacks:"
    sed 's/^/  /' <<<"$missing"
    status=1
  fi
done < <(find "$build/lib" "$build/bin" -maxdepth 1 -type f -print0 2>/dev/null)
[ "$checked" -gt 0 ] || { echo "no library or program found below $build/lib and $build/bin"; exit 1; }
exit $status
