#!/usr/bin/env bash
# Fails when a library or program of the build calls a function of GDAL's
# library without linking that library (it links libpvgdal.so in its place)
# and libpvgdal.so has no entry of that name: the call would end the program
# with "undefined symbol" once it is reached.
#
#   lazy-functions.sh BUILD_FOLDER GDAL_LIBRARY PVGDAL_LIBRARY
set -euo pipefail
usage="usage: $0 BUILD_FOLDER GDAL_LIBRARY PVGDAL_LIBRARY"
build=${1:?$usage}
gdal=${2:?$usage}
entries=${3:?$usage}
[ -f "$entries" ] || { echo "no $entries"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# GDAL's own functions; the weak ones are C++ template and inline code that
# the standard library and the caller's objects define as well.
nm -D --defined-only "$gdal" | awk '$2 == "T" || $2 == "i" { print $3 }' | sort -u >"$tmp/gdal"
nm -D --defined-only "$entries" | awk '{ print $3 }' | sort -u >"$tmp/entries"
status=0
checked=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'\x7fELF' || continue
  needed=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # One that links GDAL's library itself gets every function from it.
  if grep -q '^libgdal\.so' <<<"$needed"; then continue; fi
  nm -D --undefined-only "$file" 2>/dev/null | awk '{ print $2 }' | sed 's/@.*//' | sort -u >"$tmp/wants"
  missing=$(comm -12 "$tmp/wants" "$tmp/gdal" | comm -23 - "$tmp/entries")
  checked=$((checked + 1))
  if [ -n "$missing" ]; then
    echo "${file#"$build"/} calls GDAL functions that platform/gdal/gdal-functions.txt lacks:"
    sed 's/^/  /' <<<"$missing"
    status=1
  fi
done < <(find "$build/lib" "$build/bin" -maxdepth 1 -type f -print0 2>/dev/null)
[ "$checked" -gt 0 ] || { echo "no library or program found below $build/lib and $build/bin"; exit 1; }
exit $status
