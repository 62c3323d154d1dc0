#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the .clang-format files of
# the tree (the one at the top; Cobalt/ and platform/conflux/ have their own):
#   scripts/format.sh            formats every source in place
#   scripts/format.sh --check    lists the sources that are not formatted and
#                                fails if there is one (CI runs this)
#   scripts/format.sh [--check] FILE...   only these files
# Debian 12's clang-format 14 is the formatter (scripts/packages.txt): other
# versions break some lines differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0
# A fresh machine gets the formatter with the other packages.
command -v clang-format >/dev/null || "$root/scripts/setup.sh"
jobs=$("$root/scripts/jobs.sh" 256)
if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P"$jobs" -n50 clang-format -i
  exit 0
fi
# clang-format names each file that would change in a warning of its own.
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P"$jobs" -n50 clang-format --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "format: these files are not formatted (scripts/format.sh FILE... formats them):"
  printf '  %s\n' $bad
  exit 1
fi
echo "format: ${#files[@]} files formatted"
