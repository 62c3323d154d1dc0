#!/usr/bin/env bash
# Copies the demonstration city MODEL (its ".sqlite" file and its files
# folder) to DIR/city.sqlite, so that a script may change it:
#   copy-city.sh DIR MODEL
set -euo pipefail
dir=$1
model=$2
mkdir -p "$dir"
cp "$model" "$dir/city.sqlite"
cp -a "${model%.sqlite}.files" "$dir/city.files"
