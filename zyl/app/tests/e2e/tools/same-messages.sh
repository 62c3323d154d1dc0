#!/usr/bin/env bash
# Checks that plenvia-city says what a script was told, for the same source:
#   same-messages.sh MESSAGES MODEL PLENVIA-CITY
# MESSAGES holds lines "FILE<tab>TEXT[<tab>OPTIONS]" (app.LastError, or a
# warning of an import; the options of plenvia-city that stand for what the
# script chose, such as "--class Buildings"); for each, "plenvia-city import
# MODEL FILE OPTIONS" must print TEXT.
set -uo pipefail
messages=$1
model=$2
city=$3
failed=0
lines=0
while IFS=$'\t' read -r file text options; do
  [ -z "$file" ] && continue
  lines=$((lines + 1))
  read -r -a extra <<<"${options:-}"
  said=$("$city" import "$model" "$file" "${extra[@]}" 2>&1)
  if ! grep -qF -- "$text" <<<"$said"; then
    echo "same-messages: for $file the script was told: $text"
    echo "  plenvia-city said: $said"
    failed=1
  fi
done <"$messages"
[ "$lines" -gt 0 ] || { echo "same-messages: no messages in $messages"; exit 1; }
[ "$failed" -eq 0 ] && echo "same-messages: $lines messages as plenvia-city says them"
exit "$failed"
