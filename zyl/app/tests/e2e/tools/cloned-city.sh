#!/usr/bin/env bash
# The demonstration city MODEL as a user receives it from a colleague who
# keeps it in a git repository of their own: DIR/shared holds the model's
# ".sqlite" file and files folder, committed (git leaves the model's own
# repository, city.files/git, out as an embedded one), and DIR/clone is a
# clone of it:
#   cloned-city.sh DIR MODEL
set -euo pipefail
dir=$1
model=$2
bash "$(dirname "$0")/copy-city.sh" "$dir/shared" "$model"
git -C "$dir/shared" init -q
git -C "$dir/shared" add -A 2>/dev/null
git -C "$dir/shared" -c user.name=Colleague -c user.email=colleague@example.org commit -qm "The city"
git clone -q "$dir/shared" "$dir/clone"
