#!/usr/bin/env bash
# Fills a folder with real textures for the DXT benchmark, as PNG files:
# the Landsat 7 scene that Debian's r-cran-stars ships (L7_ETMs.tif, six
# bands) in true colour (bands 3, 2, 1) and in false colour (4, 3, 2), and
# textures of assimp's test models (Debian's assimp-testmodels). The two
# packages are downloaded with apt-get (not installed) and removed again.
# Needs gdal_translate and ImageMagick's convert. Not run in CI.
#
#   zyl/core/bench/dxt-textures.sh FOLDER
#   PLENVIA_DXT_TEXTURES=FOLDER build/bin/pvcore_bench --benchmark_filter=DXT
set -euo pipefail
out=${1:?usage: dxt-textures.sh FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download r-cran-stars assimp-testmodels >/dev/null
for deb in ./*.deb; do dpkg-deb -x "$deb" x; done

landsat=x/usr/lib/R/site-library/stars/tif/L7_ETMs.tif
gdal_translate -q -of PNG -b 3 -b 2 -b 1 "$landsat" "$out/landsat7-321.png"
gdal_translate -q -of PNG -b 4 -b 3 -b 2 "$landsat" "$out/landsat7-432.png"
rm -f "$out"/*.aux.xml

models=x/usr/share/assimp/models
for f in glTF/CesiumMilkTruck/CesiumMilkTruck.png Collada/duckCM.tga SMD/holygrail.tga OBJ/drkwood2.jpg \
         IQM/Body.jpg 3DS/IMAGE2.jpg 3DS/CWALL02.jpg MS3D/jeep1.jpg IRRMesh/crackedground_1-6.jpg \
         Ogre/TheThing/Wrinkles.jpg; do
  name=$(basename "$f")
  convert "$models/$f" -alpha off "PNG24:$out/model-${name%.*}.png"
done
ls "$out"
