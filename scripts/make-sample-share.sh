#!/usr/bin/env bash
# Builds the regression suite's sample share from data this machine has:
#
#   scripts/make-sample-share.sh DIR [SET...]    (SET: Salzburg Berlin Vancouver
#                                                 Boston LandXML; default all)
#
# Every data set is the demonstration data of "plenvia-city demo-data" (a DEM,
# an RGB image, buildings, roads and water, 1000 m square) moved into the data
# set's coordinate system and extent (gdal_translate -a_ullr, ogr2ogr
# ST_Translate), with the files, names and attributes the suite's recipes read.
# Attributes the sources lack are filled by fixed rules of the feature id
# (written beside each rule below), so every run makes the same share.
#
# Boston's water and land use are real data: the Boston census tracts of the
# Debian package r-cran-spdata (taken with apt-get download and unpacked with
# dpkg -x, no R needed), reprojected to EPSG:26986. The Boston data set is a
# substitute city made by this recipe, not the original sample data.
#
# Data that has no reader here is not made: Berlin's ECW aerial images and
# its SDF street file (the recipe skips both and says so).
#
# Environment: PLENVIA_CITY (the plenvia-city program; default the build's),
# PLENVIA_DEB_CACHE (where the downloaded packages are kept; default
# DIR/.debs). Exit status 0 done, 1 failed (the reason on standard error).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  sed -n '2,/^set -e/p' "$0" | sed -n 's/^# \{0,1\}//p' >&2
  exit 1
fi
share=$1
shift
sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(Salzburg Berlin Vancouver Boston LandXML)
city=${PLENVIA_CITY:-${PLENVIA_BUILD_DIR:-$root/build}/bin/plenvia-city}
debs=${PLENVIA_DEB_CACHE:-$share/.debs}

die() { echo "make-sample-share: $*" >&2; exit 1; }
for tool in gdal_translate gdal_contour ogr2ogr ogrinfo; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian package gdal-bin)"
done
[ -x "$city" ] || die "no plenvia-city at $city (build it first)"

mkdir -p "$share"
share=$(cd "$share" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/plenvia-share.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$city" demo-data "$work/demo" >/dev/null 2>&1 || die "plenvia-city demo-data failed"
demo=$work/demo
# The demonstration data's lower left corner (EPSG:32632).
X0=500000
Y0=5500000

# The coordinate systems, as the recipes name them.
cat >"$work/salzburg.wkt" <<'EOF'
PROJCS["MGI / Austria GK Central",GEOGCS["MGI",DATUM["Militar_Geographische_Institute",SPHEROID["Bessel 1841",6377397.155,299.1528128],TOWGS84[577.326,90.129,463.919,5.137,1.474,5.297,2.4232]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",13.33333333333333],PARAMETER["scale_factor",1],PARAMETER["false_easting",0],PARAMETER["false_northing",-5000000],UNIT["metre",1]]
EOF
cat >"$work/berlin.wkt" <<'EOF'
PROJCS["DHDN.Berlin/Cassini",GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128],TOWGS84[582,105,414,-1.04,-0.35,3.08,8.3]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Cassini_Soldner"],PARAMETER["latitude_of_origin",52.41864827777778],PARAMETER["central_meridian",13.62720366666667],PARAMETER["false_easting",40000],PARAMETER["false_northing",10000],UNIT["metre",1]]
EOF

# raster SRC DST SRS X Y [gdal_translate options]: the raster moved so that
# its lower left corner is X,Y.
raster() {
  local src=$1 dst=$2 srs=$3 x=$4 y=$5
  shift 5
  mkdir -p "$(dirname "$dst")"
  gdal_translate -q -a_srs "$srs" -a_ullr "$x" "$((y + 1000))" "$((x + 1000))" "$y" "$@" "$src" "$dst"
}
# vector DST SRS X Y SELECT [ogr2ogr options]: an SQLite-dialect query over the
# demonstration layers, with the geometry moved so that the data's lower left
# corner is X,Y (the query names the geometry "geom" and reads "layers").
vector() {
  local dst=$1 srs=$2 x=$3 y=$4 sql=$5
  shift 5
  mkdir -p "$(dirname "$dst")"
  local dx=$((x - X0)) dy=$((y - Y0))
  sql=${sql//MOVED/ST_Translate(geom, $dx, $dy, 0)}
  rm -f "${dst%.*}".*
  ogr2ogr -f "ESRI Shapefile" -a_srs "$srs" -dialect SQLite -sql "$sql" "$@" "$dst" "$demo/city.gpkg"
}

salzburg() {
  # Centre of the Salzburg model (13.0378 E, 47.8168 N) in MGI / Austria GK
  # Central, less 500 m.
  local srs=$work/salzburg.wkt x=-22575 y=297122 d=$share/Salzburg
  local v="$d/Vector Geospatial"
  rm -rf "$d"
  raster "$demo/dem.tif" "$d/Terrain/salzburg_terrain_4m.tif" "$srs" $x $y
  # The orthophotos: the image in 2 x 2 JPEG tiles with world files.
  raster "$demo/imagery.tif" "$work/salzburg-image.tif" "$srs" $x $y
  mkdir -p "$d/Orthophotography"
  for row in 0 1; do
    for col in 0 1; do
      gdal_translate -q -of JPEG -co WORLDFILE=YES -srcwin $((col * 500)) $((row * 500)) 500 500 \
        "$work/salzburg-image.tif" "$d/Orthophotography/ortho_${row}_${col}.jpg"
    done
  done
  rm -f "$d"/Orthophotography/*.aux.xml
  # GDO_GID: the feature id.
  vector "$v/KAT_GEBAEUDE_FL.shp" "$srs" $x $y \
    "SELECT MOVED AS geom, fid + 0 AS GDO_GID FROM buildings" -nlt POLYGON
  # STRNR "S<fid>"; STR_SPEED 30, 50, 70 by fid mod 3; STR_EINBAH fid mod 3.
  vector "$v/SIC_STRASSE_AKT_LI.shp" "$srs" $x $y \
    "SELECT MOVED AS geom, fid + 0 AS GDO_GID, 'S' || fid AS STRNR, 30 + (fid % 3) * 20 AS STR_SPEED, fid % 3 AS STR_EINBAH FROM roads" \
    -nlt LINESTRING
  # Biotopes: 20 m circles around every fifth building; SIC_BT_BIO "BT<fid mod 4>".
  vector "$v/BIOTOP.shp" "$srs" $x $y \
    "SELECT ST_Buffer(ST_Centroid(MOVED), 20) AS geom, fid + 0 AS GDO_GID, 'BT' || (fid % 4) AS SIC_BT_BIO FROM buildings WHERE fid % 5 = 0" \
    -nlt POLYGON
  vector "$v/Hochwasser 30jaehrige.shp" "$srs" $x $y "SELECT MOVED AS geom, fid + 0 AS GDO_GID FROM water" -nlt POLYGON
  # Trees: the centroids of every other building.
  vector "$v/BAUM.shp" "$srs" $x $y \
    "SELECT ST_Centroid(MOVED) AS geom, fid + 0 AS GDO_GID FROM buildings WHERE fid % 2 = 0" -nlt POINT
  # Traffic signs at the start of each road: SB_VZART "VZ<fid>", OB_WINKEL (fid * 37) mod 360.
  vector "$v/VERKEHRSZEICHEN.shp" "$srs" $x $y \
    "SELECT ST_StartPoint(MOVED) AS geom, fid + 0 AS GDO_GID, 'VZ' || fid AS SB_VZART, (fid * 37) % 360 AS OB_WINKEL FROM roads" \
    -nlt POINT
  vector "$v/HALTUNG.shp" "$srs" $x $y "SELECT MOVED AS geom, fid + 0 AS GDO_GID FROM roads" -nlt LINESTRING
}

berlin() {
  # 52.5 N 13.42 E in DHDN.Berlin/Cassini, less 500 m.
  local srs=$work/berlin.wkt x=18727 y=25549 d=$share/Berlin
  rm -rf "$d"
  raster "$demo/dem.tif" "$work/berlin-dem.tif" "$srs" $x $y
  mkdir -p "$d/Terrain" "$d/AerialImage"
  gdal_translate -q -of AAIGrid "$work/berlin-dem.tif" "$d/Terrain/DGM10_GRID.asc"
  # Two building files (fid mod 2). LOCATION "Block <fid mod 20>"; LowestZ 30;
  # EavesAbsol LowestZ + height; RidgeAbsol EavesAbsol + 4 for every third,
  # else EavesAbsol; FaceType 1 (left out by the recipe's filter) for every
  # seventh, else 0.
  for part in 0 1; do
    vector "$d/Buildings/buildings_$part.shp" "$srs" $x $y \
      "SELECT MOVED AS geom, 'Block ' || (fid % 20) AS LOCATION, 30 + height AS EavesAbsol, 30.0 AS LowestZ, 30 + height + CASE WHEN fid % 3 = 0 THEN 4 ELSE 0 END AS RidgeAbsol, CASE WHEN fid % 7 = 0 THEN 1 ELSE 0 END AS FaceType FROM buildings WHERE fid % 2 = $part" \
      -nlt POLYGON
  done
  vector "$d/Trees/street_trees.shp" "$srs" $x $y \
    "SELECT ST_Centroid(MOVED) AS geom, fid + 0 AS TREE_NO, CASE WHEN fid % 7 = 0 THEN 1 ELSE 0 END AS FaceType FROM buildings WHERE fid % 3 = 0" \
    -nlt POINT
  vector "$work/water.shp" "$srs" $x $y "SELECT MOVED AS geom, name AS NAME FROM water" -nlt POLYGON
  mkdir -p "$d/Water"
  for ext in shp shx dbf prj; do
    cp "$work/water.$ext" "$d/Water/Gewässerflächen.${ext^^}"
  done
  vector "$d/S-Bahn/s-bahn.shp" "$srs" $x $y "SELECT MOVED AS geom, name AS NAME FROM roads WHERE fid % 4 = 0" \
    -nlt LINESTRING
}

vancouver() {
  local srs=EPSG:26910 x=490000 y=5459000 d=$share/VanCity
  rm -rf "$d"
  raster "$demo/dem.tif" "$work/vancouver-dem.tif" "$srs" $x $y
  mkdir -p "$d"
  gdal_contour -q -a ELEVATION -i 10 "$work/vancouver-dem.tif" "$d/10-metre_contour_lines.shp"
  # Footprints in six files by fid mod 6. BLDGID fid; SA_Num "<fid>";
  # SA_Name "Building <fid>"; HGT_AGL the height; MED_SLOPE fid mod 30;
  # Code "C<fid mod 5>".
  local i=0
  for area in Westend Downtown Fairview Kits MountPleasant Strathcona; do
    vector "$d/footprints/$area.shp" "$srs" $x $y \
      "SELECT MOVED AS geom, fid + 0 AS BLDGID, CAST(fid AS TEXT) AS SA_Num, 'Building ' || fid AS SA_Name, height AS HGT_AGL, fid % 30 AS MED_SLOPE, 'C' || (fid % 5) AS Code FROM buildings WHERE fid % 6 = $i" \
      -nlt POLYGON
    i=$((i + 1))
  done
  # Districts: the envelopes of the buildings by fid mod 4; CODE and NAME by
  # that number.
  vector "$d/gis/shp/Local Areas_region.shp" "$srs" $x $y \
    "SELECT ST_Envelope(ST_Collect(MOVED)) AS geom, CASE fid % 4 WHEN 0 THEN 'WES' WHEN 1 THEN 'CBD' WHEN 2 THEN 'KIT' ELSE 'FAI' END AS CODE, CASE fid % 4 WHEN 0 THEN 'West End' WHEN 1 THEN 'Downtown' WHEN 2 THEN 'Kitsilano' ELSE 'Fairview' END AS NAME FROM buildings GROUP BY fid % 4" \
    -nlt POLYGON
  vector "$d/gis/shp/park_polygons.shp" "$srs" $x $y \
    "SELECT ST_Buffer(ST_Centroid(MOVED), 25) AS geom, 'Park ' || fid AS NAME FROM buildings WHERE fid % 9 = 0" \
    -nlt POLYGON
  vector "$d/water_outline.shp" "$srs" $x $y "SELECT MOVED AS geom, name AS NAME FROM water" -nlt POLYGON
  # HBLOCK "<fid * 100> Block"; USE "Residential" or "Arterial" by fid mod 2.
  vector "$d/gis/shp/public_streets.shp" "$srs" $x $y \
    "SELECT MOVED AS geom, (fid * 100) || ' Block' AS HBLOCK, CASE WHEN fid % 2 = 0 THEN 'Residential' ELSE 'Arterial' END AS USE FROM roads" \
    -nlt LINESTRING
}

# The Boston census tracts of r-cran-spdata, in EPSG:26986.
tracts() {
  mkdir -p "$debs"
  local deb
  deb=$(find "$debs" -maxdepth 1 -name 'r-cran-spdata_*.deb' -print -quit)
  if [ -z "$deb" ]; then
    (cd "$debs" && apt-get download r-cran-spdata >/dev/null 2>"$work/apt.log") ||
      die "the Debian package r-cran-spdata could not be downloaded (apt-get download: $(tail -n 1 "$work/apt.log")); the Boston data set needs its census tracts"
    deb=$(find "$debs" -maxdepth 1 -name 'r-cran-spdata_*.deb' -print -quit)
  fi
  [ -n "$deb" ] || die "apt-get download left no r-cran-spdata package in $debs"
  dpkg -x "$deb" "$work/spdata" || die "dpkg -x of $deb failed"
  local shp
  shp=$(find "$work/spdata" -name boston_tracts.shp -print -quit)
  [ -n "$shp" ] || die "$deb holds no boston_tracts.shp"
  ogr2ogr -t_srs EPSG:26986 "$work/tracts.shp" "$shp"
}

boston() {
  local d=$share/Boston
  rm -rf "$d"
  tracts
  # The terrain in UTM zone 19 (NAD 1983) at the model's centre less 500 m.
  raster "$demo/dem.tif" "$d/Terrain/terrain-utm.tif" EPSG:26919 330125 4690250
  # The vectors in Massachusetts State Plane (EPSG:26986) at the same place.
  local x=236045 y=899604
  # GND 5 + fid mod 4; ROOF GND + the height; AREA the footprint's area.
  vector "$d/Buildings/boston_bldg.shp" EPSG:26986 $x $y \
    "SELECT MOVED AS geom, 5.0 + fid % 4 AS GND, 5.0 + fid % 4 + height AS ROOF, ST_Area(geom) AS AREA FROM buildings" \
    -nlt POLYGON
  # SPEEDLIMIT 25, 35, 45 by fid mod 3.
  vector "$d/Roads/EOTROADS_ARC.shp" EPSG:26986 $x $y \
    "SELECT MOVED AS geom, name AS STREETNAME, 25 + (fid % 3) * 10 AS SPEEDLIMIT FROM roads" -nlt LINESTRING
  vector "$d/Rail/TRAINS_ARC.shp" EPSG:26986 $x $y \
    "SELECT MOVED AS geom, 'Line ' || fid AS LINE_BRNCH FROM roads WHERE fid % 4 = 0" -nlt LINESTRING
  # Water: the tracts by the Charles River (CHAS 1).
  mkdir -p "$d/WaterAreas" "$d/LandUse"
  ogr2ogr -dialect SQLite -sql "SELECT geometry, poltract, TOWN FROM tracts WHERE CHAS = '1'" \
    "$d/WaterAreas/HYDRO25K_POLY.shp" "$work/tracts.shp" -nln HYDRO25K_POLY -nlt POLYGON
  # Land use: every tract; LUCODE entry (fid mod 13) of 1 2 3 6 7 10 11 12 13 18 20 25 26.
  ogr2ogr -dialect SQLite -sql "SELECT geometry, poltract, TOWN, CASE ROWID % 13 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 6 WHEN 4 THEN 7 WHEN 5 THEN 10 WHEN 6 THEN 11 WHEN 7 THEN 12 WHEN 8 THEN 13 WHEN 9 THEN 18 WHEN 10 THEN 20 WHEN 11 THEN 25 ELSE 26 END AS LUCODE FROM tracts" \
    "$d/LandUse/LANDUSE2005_POLY.shp" "$work/tracts.shp" -nln LANDUSE2005_POLY -nlt POLYGON
}

landxml() {
  local d=$share/LandXML
  mkdir -p "$d/Civil" "$d/Bentley"
  local f
  for f in "Corridor-5c.xml" "Olympus Subdivision Road.xml" "Civil/Parcel-3A_all.xml" \
    "Bentley/Bentley MX 2004 Edition Demo landxml data.xml" "M6 Wigan Link - Existing Ground.xml"; do
    cat >"$d/$f" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2" date="2026-12-19" time="10:00:00">
<Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units>
<Surfaces><Surface name="Ground" desc="Existing ground"><Definition surfType="TIN"><Pnts>
<P id="1">10000 40000 30</P><P id="2">10000 40100 31</P><P id="3">10100 40100 32</P><P id="4">10100 40000 33</P>
</Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface></Surfaces>
</LandXML>
EOF
  done
}

for set in "${sets[@]}"; do
  case $set in
    Salzburg) salzburg ;;
    Berlin) berlin ;;
    Vancouver) vancouver ;;
    Boston) boston ;;
    LandXML) landxml ;;
    *) die "unknown data set \"$set\" (Salzburg, Berlin, Vancouver, Boston, LandXML)" ;;
  esac
  echo "make-sample-share: $set written into $share"
done
