#!/usr/bin/env bash
# Makes the model of huge_textures.js in OUT/m with plenvia-city TOOL, each
# of its commands a child with a limit of address space (prlimit) and time,
# as a user's run would meet them:
#   huge_textures.sh OUT TOOL
#  huge.obj   a box whose texture is a 1 MB PNG of 20000 x 20000 pixels
#             (1.6 GB decoded), imported (its output in OUT/import-huge.txt);
#  wide.obj   a box whose texture has 16384 x 2048 pixels: within the
#             picture budget, longer than a texture's side;
#  small.obj  a box with a small texture, imported, whose texture in the
#             model's Resources is then replaced by the 20000 x 20000 PNG
#             under its ".jpg" name, as a received model may hold it;
# then the tiles made by generate (its output in OUT/generate.txt).
set -euo pipefail
out=$1
tool=$2
tools=$(dirname "$0")/tools
src=$out/src
mkdir -p "$src" "$out/m"
# A tool built with AddressSanitizer reserves terabytes of address space
# for its shadow memory and cannot start under such a limit: there the
# sanitizer's own allocator limit stands in for it (an allocation beyond it
# fails as one beyond the address space would).
if prlimit --as=$((3 << 30)) "$tool" --help > /dev/null 2>&1; then
  limited() { prlimit --as=$((3 << 30)) timeout -s KILL 60 "$@"; }
else
  limited() {
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_limit_mb=3072:allocator_may_return_null=1 \
      timeout -s KILL 60 "$@"
  }
fi

python3 "$tools/flat-png.py" "$src/huge.png" 20000
python3 "$tools/flat-png.py" "$src/small.png" 64
python3 "$tools/flat-png.py" "$src/wide.png" 16384 2048
for name in huge wide small; do
  {
    echo "mtllib $name.mtl"
    printf 'v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 0 0 10\nv 10 0 10\nv 10 10 10\nv 0 10 10\n'
    printf 'vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl tex\n'
    printf 'f 1/1 2/2 3/3 4/4\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\nf 2/1 3/2 7/3 6/4\nf 3/1 4/2 8/3 7/4\nf 4/1 1/2 5/3 8/4\n'
  } > "$src/$name.obj"
  printf 'newmtl tex\nKd 1 1 1\nmap_Kd %s.png\n' "$name" > "$src/$name.mtl"
done

"$tool" create "$out/m/city.sqlite" --crs EPSG:32632 > /dev/null 2>&1
limited "$tool" import "$out/m/city.sqlite" "$src/huge.obj" --at 500000,5000000 > "$out/import-huge.txt" 2>&1
limited "$tool" import "$out/m/city.sqlite" "$src/wide.obj" --at 500040,5000000 > /dev/null 2>&1
limited "$tool" import "$out/m/city.sqlite" "$src/small.obj" --at 500080,5000000 > /dev/null 2>&1
texture=$(find "$out/m/city.files/Resources" -name 'small.png.jpg')
test -n "$texture"
cp "$src/huge.png" "$texture"
limited "$tool" generate "$out/m/city.sqlite" > "$out/generate.txt" 2>&1
