#!/usr/bin/env bash
# Imports SOURCE into MODEL with plenvia-city, killed (SIGKILL) once it has
# stored its rows (more rows in CLASS than before), at the git run that
# stages their version ("git update-index", or "git add" where the commit
# leaves the staging to it; a git on PATH before the real one kills its
# caller): the model keeps the rows, its tiles are not made again. Fails unless the
# import was killed so.
#   killed-import.sh CITYTOOL MODEL SOURCE CLASS OUT
set -euo pipefail
citytool=$1
model=$(realpath "$2")
source=$3
class=$4
out=$5
bin=$(realpath "$out")/killing-git
mkdir -p "$bin"
git=$(command -v git)
before=$(sqlite3 -readonly "$model" "SELECT count(*) FROM \"$class\"")
cat >"$bin/git" <<SCRIPT
#!/bin/sh
for a in "\$@"; do
  if { [ "\$a" = add ] || [ "\$a" = update-index ]; } && [ ! -e '$bin/killed' ] &&
    [ "\$(sqlite3 -readonly '$model' 'SELECT count(*) FROM "$class"')" -gt $before ]; then
    : >'$bin/killed'
    kill -9 \$PPID; sleep 10; exit 1
  fi
done
exec '$git' "\$@"
SCRIPT
chmod +x "$bin/git"
status=0
PATH="$bin:$PATH" "$citytool" import "$model" "$source" >"$out/killed-import.log" 2>&1 || status=$?
if [ "$status" -ne 137 ] || [ ! -e "$bin/killed" ]; then
  echo "killed-import: the import was not killed after it stored its rows (status $status)" >&2
  cat "$out/killed-import.log" >&2
  exit 1
fi
