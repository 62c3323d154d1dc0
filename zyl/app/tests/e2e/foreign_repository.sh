#!/usr/bin/env bash
# Makes the models of foreign_repository.js in OUT with plenvia-city (TOOL):
#   foreign_repository.sh OUT TOOL
#  OUT/B.sqlite   a model with one import, its version in B.files/git;
#  OUT/A.sqlite   a model received with a git folder that is not its own:
#                 its "git/.git" a "gitdir:" file naming B's repository;
#  OUT/b.sums     the checksum of every file of B, to compare afterwards.
set -euo pipefail
out=$1
tool=$2
cat >"$out/trees.geojson" <<'JSON'
{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:32632"}},"features":[{"type":"Feature","properties":{"name":"a"},"geometry":{"type":"Point","coordinates":[500100,5500100]}}]}
JSON
"$tool" create "$out/A.sqlite" --crs EPSG:32632 >/dev/null
"$tool" create "$out/B.sqlite" --crs EPSG:32632 >/dev/null
"$tool" import "$out/B.sqlite" "$out/trees.geojson" >/dev/null 2>&1
rm -rf "$out/A.files/git/.git"
printf 'gitdir: %s\n' "$out/B.files/git/.git" >"$out/A.files/git/.git"
(cd "$out" && find B.sqlite B.files -type f -print0 | sort -z | xargs -0 sha256sum >b.sums)
