#!/usr/bin/env bash
# Seed corpora of the fuzz targets, made by the project's own writers and
# by the tools the program reads the output of:
#   scripts/fuzz-seeds.sh <build folder> <corpus folder>
# Each fuzz program writes its own seeds (PlenviaFuzzSeeds: texts the tests
# use, files the project's writers make) into <corpus folder>/<target>/;
# then the VGF seeds go to every VGF reader, a real git repository gives the
# outputs that the git output parser reads, and GDAL writes small JPEG and
# PNG pictures. Nothing is downloaded; works with the fuzz build and with a
# normal build (its replay programs write the same seeds).
set -euo pipefail
build=$(cd "$1" && pwd)
corpus=$2
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)
manifest=$build/fuzz-targets.txt
[ -f "$manifest" ] || { echo "fuzz-seeds: no $manifest (configure the build first)" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

while read -r target _ _; do
  [ -x "$build/bin/$target" ] || continue
  PLENVIA_FUZZ_SEEDS="$corpus/$target" "$build/bin/$target" >/dev/null
done < "$manifest"

# VGF readers share the data access layer's VGF seeds.
if [ -d "$corpus/vexa_Vgf_fuzz" ]; then
  for t in tezora_LineBuffer_fuzz tezora_GeosReader_fuzz pvcore_GeometryBuffer_fuzz; do
    mkdir -p "$corpus/$t"
    for f in "$corpus"/vexa_Vgf_fuzz/seed-*; do cp "$f" "$corpus/$t/vgf-$(basename "$f")"; done
  done
fi

# What git prints for the commands the versioning layer reads.
out=$corpus/pvgit_GitOutput_fuzz
mkdir -p "$out"
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
(
  cd "$repo"
  export GIT_AUTHOR_NAME=seed GIT_AUTHOR_EMAIL=seed@example.org GIT_COMMITTER_NAME=seed GIT_COMMITTER_EMAIL=seed@example.org
  git init -q -b master .
  mkdir -p Roads styles
  printf '{"Id": 1, "Name": "Main"}\n' > Roads/12.json
  printf '<style/>\n' > styles/a.xml
  git add . && git commit -q -m "first version"
  git checkout -q -b work
  printf '{"Id": 1, "Name": "High"}\n' > Roads/12.json
  printf '{"Id": 2}\n' > "Roads/13 é.json"
  git add . && git commit -q -m "second version"
  git checkout -q master
  printf '{"Id": 1, "Name": "Low"}\n' > Roads/12.json
  git commit -qam "third version"
  git diff -U0 master work > "$out/git-diff" || true
  git merge -q work >/dev/null 2>&1 || true
  git diff -U0 > "$out/git-diff-conflict" || true
  git status -s > "$out/git-status" || true
  git status --porcelain -z > "$out/git-status-z" || true
  git merge --abort >/dev/null 2>&1 || true
  git branch > "$out/git-branch"
  git branch -a -v --no-abbrev > "$out/git-branch-heads"
  git merge-base master work > "$out/git-merge-base"
  git log --pretty=tformat:%H%n%s%n%cD > "$out/git-log"
)

# Small pictures in the kinds the image decoders read.
out=$corpus/tezora_Image_fuzz
mkdir -p "$out"
if command -v gdal_create >/dev/null && command -v gdal_translate >/dev/null; then
  for bands in 1 3 4; do
    gdal_create -q -of GTiff -outsize 9 7 -bands "$bands" -burn 200 "$repo/p$bands.tif" 2>/dev/null || continue
    gdal_translate -q -of PNG "$repo/p$bands.tif" "$out/picture-$bands.png" 2>/dev/null || true
    [ "$bands" = 4 ] || gdal_translate -q -of JPEG "$repo/p$bands.tif" "$out/picture-$bands.jpg" 2>/dev/null || true
    [ "$bands" = 4 ] || gdal_translate -q -of JPEG -co PROGRESSIVE=ON "$repo/p$bands.tif" "$out/progressive-$bands.jpg" 2>/dev/null || true
  done
  rm -f "$out"/*.aux.xml
fi

for d in "$corpus"/*/; do
  echo "fuzz-seeds: $(basename "$d"): $(find "$d" -type f | wc -l) seed(s)"
done
