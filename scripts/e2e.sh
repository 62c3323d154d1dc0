#!/usr/bin/env bash
# Runs the end-to-end scripts: each one through the program, as
#   timeout N scripts/xvfb.sh plenvia -script SCRIPT.js OUT
# with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME in a fresh temporary folder
# and OUT an empty folder (the script's args[0]).
#
#   scripts/e2e.sh [SCRIPT...]    (default: every zyl/app/tests/e2e/*.js)
#
# A script passes when it printed "E2E PASS" (the program's log holds
# "JavaScript output: E2E PASS"), no "JavaScript error" was logged, no
# script error reached standard error and the program ended by itself (or
# by app.Exit()) with status 0 before the time-out.
# A script counts its checks with zyl/app/tests/e2e/lib/check.js
# (include("lib/check.js"); check(what, ok) prints "FAILED: what" for each
# one that fails, report() prints "E2E PASS" once none failed).
#
# Lines at the top of a script may change what is expected:
#   // e2e-then: WORDS           more command-line words after the script's
#                                group (OUT and E2EDIR, the folder of the
#                                scripts, are replaced; E2ECITY is replaced
#                                by the demonstration city's model, which
#                                plenvia-city beside the program makes once
#                                in the build folder's e2e-city/)
#   // e2e-then-word: TEXT       one more word after those of e2e-then, blanks
#                                and all (OUT and E2EDIR replaced)
#   // e2e-arg: TEXT             one more argument of the script's own group,
#                                blanks and all (before the words of e2e-then)
#   // e2e-as: PATH              the script runs as a copy at PATH (blanks
#                                and all) inside the run's temporary folder
#   // e2e-expect-error: TEXT    the run must log a "JavaScript error" with
#                                TEXT and have TEXT on standard error
#   // e2e-status: N             the run must end with status N (default 0)
#   // e2e-stderr: TEXT          standard error must hold TEXT (OUT and
#                                E2EDIR replaced)
#   // e2e-never-printed: TEXT   the run must not log "JavaScript output: TEXT"
#   // e2e-before: COMMAND       before the run, a shell command that must
#                                succeed: fixtures made with outside tools
#                                (ogr2ogr, gdal_translate, plenvia-city) and
#                                files a script cannot make (FIFOs, links)
#   // e2e-check: COMMAND        after the run, a shell command that must
#                                succeed: checks of the files the script
#                                wrote that a script cannot make
#                                (in both, OUT, E2EDIR and CITYTOOL, the
#                                plenvia-city beside the program, are
#                                replaced; in e2e-before also E2ECITY, the
#                                demonstration city of the run; in e2e-check
#                                also PROGRAM, the program, and XVFB,
#                                scripts/xvfb.sh)
#   // e2e-setting: KEY=VALUE    a user setting the program finds at its start
#                                (in its user settings file; KEY may be
#                                GROUP/NAME)
#   // e2e-env: NAME=VALUE       an environment variable of the program's run
#                                (OUT replaced)
#   // e2e-timeout: SECONDS      a shorter time-out for this script
#
# Environment: PLENVIA_PROGRAM (default: the build's bin/plenvia),
# PLENVIA_E2E_TIMEOUT (seconds, default 300: a sanitized program under load).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
xvfb=$root/scripts/xvfb.sh
build=${PLENVIA_BUILD_DIR:-$root/build}
program=${PLENVIA_PROGRAM:-$build/bin/plenvia}
limit=${PLENVIA_E2E_TIMEOUT:-300}
e2edir=$root/zyl/app/tests/e2e

if [ ! -x "$program" ]; then
  echo "e2e: no program at $program (build first)" >&2
  exit 2
fi
scripts=("$@")
if [ ${#scripts[@]} -eq 0 ]; then
  scripts=("$e2edir"/*.js)
fi

header() { # header FILE KEY -> the values of "// e2e-KEY: ..." lines
  sed -n "s|^// e2e-$2: ||p" "$1"
}

# The demonstration city, made once (under a lock: tests run in parallel).
citydir=${PLENVIA_E2E_CITY_DIR:-$build/e2e-city}
city() {
  local tool
  tool=$(dirname "$program")/plenvia-city
  mkdir -p "$citydir"
  (
    flock 9
    if [ ! -f "$citydir/done" ]; then
      rm -rf "$citydir/data" "$citydir/city.sqlite" "$citydir/city.files"
      "$tool" demo-data "$citydir/data" &&
        "$tool" create "$citydir/city.sqlite" --crs EPSG:32632 --name "Demo City" &&
        "$tool" import "$citydir/city.sqlite" "$citydir/data/dem.tif" "$citydir/data/imagery.tif" \
          "$citydir/data/city.gpkg" &&
        "$tool" generate "$citydir/city.sqlite" --threads 2 &&
        touch "$citydir/done"
    fi
  ) 9>"$citydir/.lock" >"$citydir/make.log" 2>&1
  [ -f "$citydir/done" ] || { echo "e2e: the demonstration city could not be made (see $citydir/make.log)" >&2; return 1; }
}

passed=0
failed=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .js)
  script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
  work=$(mktemp -d "${TMPDIR:-/tmp}/plenvia-e2e-$name.XXXXXX")
  mkdir -p "$work/home" "$work/config" "$work/data" "$work/out"
  out=$work/out
  extra=()
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    line=${line//OUT/$out}
    line=${line//E2EDIR/$e2edir}
    if [[ $line == *E2ECITY* ]]; then
      city || exit 2
      line=${line//E2ECITY/$citydir/city.sqlite}
    fi
    read -r -a words <<<"$line"
    extra+=("${words[@]}")
  done < <(header "$script" then)
  while IFS= read -r word; do
    word=${word//OUT/$out}
    extra+=("${word//E2EDIR/$e2edir}")
  done < <(header "$script" then-word)

  # User settings before the start: the file the settings root beside the
  # program names (its organisation and application).
  while IFS= read -r setting; do
    [ -z "$setting" ] && continue
    root=$(sed -n 's|^ProductRegistryRootKey=||p' "$(dirname "$program")/identity.ini" | tr -d '\r')
    IFS='\' read -r -a parts <<<"$root"
    ini=$work/config/${parts[1]}/${parts[2]}.ini
    mkdir -p "$(dirname "$ini")"
    key=${setting%%=*}
    section=General
    if [[ $key == */* ]]; then section=${key%%/*}; key=${key#*/}; fi
    printf '[%s]\n%s=%s\n' "$section" "$key" "${setting#*=}" >>"$ini"
  done < <(header "$script" setting)
  args=()
  while IFS= read -r arg; do
    args+=("${arg//OUT/$out}")
  done < <(header "$script" arg)
  run=$script
  as=$(header "$script" as)
  if [ -n "$as" ]; then
    run=$work/$as
    mkdir -p "$(dirname "$run")"
    cp "$script" "$run"
  fi
  timeout=$(header "$script" timeout)
  [ -n "$timeout" ] && [ "$timeout" -lt "$limit" ] || timeout=$limit
  environment=()
  while IFS= read -r variable; do
    [ -z "$variable" ] && continue
    environment+=("${variable//OUT/$out}")
  done < <(header "$script" env)

  # Fixtures the script reads, made by outside tools before it starts.
  before_failed=
  while IFS= read -r before; do
    [ -z "$before" ] && continue
    before=${before//OUT/$out}
    before=${before//E2EDIR/$e2edir}
    before=${before//CITYTOOL/$(dirname "$program")/plenvia-city}
    if [[ $before == *E2ECITY* ]]; then
      city || exit 2
      before=${before//E2ECITY/$citydir/city.sqlite}
    fi
    bash -c "$before" >>"$work/before" 2>&1 || { before_failed="$before"; break; }
  done < <(header "$script" before)
  if [ -n "$before_failed" ]; then
    echo "FAIL $name: the fixture command failed: $before_failed"
    cat "$work/before"
    echo "(kept in $work)"
    failed=$((failed + 1))
    continue
  fi

  start=$(date +%s)
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "${environment[@]}" \
    timeout "$timeout" "$xvfb" \
    "$program" -script "$run" "$out" "${args[@]}" "${extra[@]}" >"$work/stdout" 2>"$work/stderr"
  status=$?
  seconds=$(( $(date +%s) - start ))
  log=$(find "$work/data" -name 'plenvia.log' -print -quit)

  problems=()
  expectedStatus=$(header "$script" status)
  expectedStatus=${expectedStatus:-0}
  if [ "$status" -eq 124 ] && [ "$expectedStatus" -ne 124 ]; then
    problems+=("did not end within $timeout s")
  elif [ "$status" -ne "$expectedStatus" ]; then
    problems+=("ended with status $status, not $expectedStatus")
  fi
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    text=${text//OUT/$out}
    text=${text//E2EDIR/$e2edir}
    grep -qF -- "$text" "$work/stderr" || problems+=("\"$text\" not on standard error")
  done < <(header "$script" stderr)
  if [ -z "$log" ]; then
    problems+=("no log file under the isolated data folder")
  else
    grep -q "JavaScript output: E2E PASS" "$log" || problems+=("no \"E2E PASS\" in the log")
    expected=$(header "$script" expect-error)
    if [ -n "$expected" ]; then
      grep -q "JavaScript error: .*$expected" "$log" || problems+=("no JavaScript error with \"$expected\" in the log")
      grep -qF "$expected" "$work/stderr" || problems+=("\"$expected\" not on standard error")
    else
      grep -q "JavaScript error" "$log" && problems+=("a JavaScript error was logged")
      grep -qE "^plenvia: a script failed|\.js:[0-9]+: " "$work/stderr" &&
        problems+=("a script error on standard error")
    fi
    while IFS= read -r never; do
      [ -z "$never" ] && continue
      grep -qF "JavaScript output: $never" "$log" && problems+=("\"$never\" was printed")
    done < <(header "$script" never-printed)
    while IFS= read -r check; do
      [ -z "$check" ] && continue
      command=${check//OUT/$out}
      command=${command//E2EDIR/$e2edir}
      command=${command//CITYTOOL/$(dirname "$program")/plenvia-city}
      command=${command//PROGRAM/$program}
      command=${command//XVFB/$xvfb}
      bash -c "$command" >>"$work/checks" 2>&1 || problems+=("check failed: $check")
    done < <(header "$script" check)
  fi

  if [ ${#problems[@]} -eq 0 ]; then
    echo "PASS $name (${seconds} s)"
    passed=$((passed + 1))
    rm -rf "$work"
  else
    echo "FAIL $name (${seconds} s): $(IFS=';'; echo "${problems[*]}")"
    echo "--- standard output"; cat "$work/stdout"
    echo "--- standard error"; cat "$work/stderr"
    if [ -f "$work/before" ]; then echo "--- preparation"; cat "$work/before"; fi
    if [ -f "$work/checks" ]; then echo "--- checks"; cat "$work/checks"; fi
    if [ -n "$log" ]; then echo "--- log"; tail -n 40 "$log"; fi
    echo "(kept in $work)"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
