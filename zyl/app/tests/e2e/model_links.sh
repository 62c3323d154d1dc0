#!/usr/bin/env bash
# Makes the received model of model_links.js in OUT from the demonstration
# city MODEL: its tile cache and its styles folder are links to folders of
# someone else's (OUT/outside/), whose bytes are kept in OUT/outside.orig
# to compare with afterwards; its styles hold a rule that paints the
# buildings red brick.
#   model_links.sh OUT MODEL
set -euo pipefail
out=$1
model=$2
bash "$(dirname "$0")/tools/copy-city.sh" "$out/city" "$model"
f=$out/city/city.files
mkdir -p "$out/outside" "$f/styles/rules"
printf 'Buildings | 0 | DefaultFacade:Brick |\n' >"$f/styles/rules/model.pvrules"
for name in TileCache styles; do
  mv "$f/$name" "$out/outside/$name"
  ln -s "$out/outside/$name" "$f/$name"
done
cp -a "$out/outside" "$out/outside.orig"
