#!/usr/bin/env bash
# Looks at the tile cache of the model DIR/city.sqlite as another program
# finds it, from when OUT/watch.start is there until OUT/watch.stop is:
# each time the cache is without its stamp (complete.stamp), whether the
# lock programs share on it (TileCache.lock) is free. The first time the
# stamp is away it starts "plenvia-city import DIR/city.sqlite
# OUT/tower.gpkg" (its output in OUT/import.log, its status in
# OUT/import.status). At the end OUT/watch.txt says "held N free M": how
# often the stamp was away with the lock held, and with it free (still
# away while this script held the lock it found free).
#   watch-tile-lock.sh CITYTOOL DIR OUT &
set -uo pipefail
tool=$1
dir=$2
out=$3
files=$dir/city.files
stamp=$files/TileCache/complete.stamp
held=0
free=0
imported=
end=$((SECONDS + 240))
until [ -e "$out/watch.start" ]; do
  [ -d "$out" ] && [ $SECONDS -lt $end ] || exit 1
  sleep 0.05
done
while [ ! -e "$out/watch.stop" ] && [ -d "$out" ] && [ $SECONDS -lt $end ]; do
  if [ ! -e "$stamp" ]; then
    # The stamp is looked at again while this script holds the lock: once
    # flock lets go, a program that waited for the lock may take it and the
    # stamp away at once, which is no fault.
    flock -n -E 75 "$files/TileCache.lock" test -e "$stamp"
    case $? in
      75) held=$((held + 1)) ;;
      0) ;;
      *) free=$((free + 1)) ;;
    esac
    if [ -z "$imported" ]; then
      imported=1
      (
        "$tool" import "$dir/city.sqlite" "$out/tower.gpkg" >"$out/import.log" 2>&1
        echo $? >"$out/import.status"
      ) &
    fi
  fi
  sleep 0.001
done
wait
echo "held $held free $free" >"$out/watch.txt"
