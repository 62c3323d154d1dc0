#!/bin/sh
# The compile launcher of the build: runs the rest of the command line (the
# compiler cache and the compiler):
#   compile-launcher.sh <source tree> <command...>
# When the command makes a precompiled header (an output ending in .gch or
# .pch), it writes beside it the sum file that the compiler cache hashes in
# the header's place (CCACHE_PCH_EXTSUM): the precompiled header itself names
# the checkout's folders, so each clone would miss on every source that uses
# it. The sum lists every file the header was made from (the compiler's
# dependency file) with the hash of its contents, paths below the source
# tree or the build folder written relative to them, so that it changes with
# any of them and with nothing else.
root=$1
shift
out= deps= prev=
for arg in "$@"; do
  case $prev in
    -o) out=$arg ;;
    -MF) deps=$arg ;;
  esac
  prev=$arg
done
case $out in
  *.gch | *.pch) ;;
  *) exec "$@" ;;
esac
# A failed compile leaves no sum that could match an older header.
rm -f "$out.sum"
"$@" || exit
[ -n "$deps" ] && [ -f "$deps" ] || exit 0
build=$(pwd)
# The dependency file: "target: file file \" lines; each file once.
sed -e '1s/^[^:]*://' -e 's/\\$//' "$deps" | tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' '\0' |
  xargs -0 sha256sum |
  awk -v build="$build/" -v root="$root/" '{
    hash = $1; file = substr($0, length(hash) + 3)
    if (index(file, build) == 1) file = "build/" substr(file, length(build) + 1)
    else if (index(file, root) == 1) file = "source/" substr(file, length(root) + 1)
    else if (substr(file, 1, 1) != "/") file = "build/" file
    print hash, file
  }' | sort >"$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum"
