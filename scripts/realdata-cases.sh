#!/usr/bin/env bash
# Awkward inputs of the kinds real users bring, made with GDAL's programs
# (gdal-bin) and the shell; nothing is downloaded:
#   scripts/realdata-cases.sh <folder>
# The model's area is a 1 km square in UTM 32N at (500000, 5500000).
# Elevation: Float32, Int16, with no-data holes, in EPSG:4326, rotated and
# north-down geotransforms, one cell, far from the buildings. Imagery: RGB,
# in EPSG:4326, paletted, 16-bit, with alpha. Vectors: multipolygons, 3D
# polygons, bow ties, duplicate points, zero area, unclosed rings, empty
# and null geometries, huge coordinates and roof heights, non-ASCII text,
# the same in EPSG:4326 in a Latin-1 Shapefile, upper-case attribute names,
# roads of one point, repeated points and 50 km, water with a bow tie and an
# island, 50,000 small buildings. LandXML with a TIN, a broken number and
# no coordinate system. 3D models, sound and damaged.
# scripts/realdata-chain.sh runs plenvia-city over them.
set -euo pipefail
D=$1; mkdir -p "$D"; cd "$D"
X0=500000; Y0=5500000   # UTM 32N, the model's area: 1 km square
q() { "$@" >/dev/null 2>&1 || { echo "FAILED: $*" >&2; exit 1; }; }
# --- elevation -------------------------------------------------------------
grid() { # name ncols nrows cell x0 y0 nodata-holes(0/1)
  awk -v n=$2 -v m=$3 -v c=$4 -v x=$5 -v y=$6 -v holes=$7 'BEGIN{
    printf "ncols %d\nnrows %d\nxllcorner %f\nyllcorner %f\ncellsize %f\nNODATA_value -9999\n", n,m,x,y,c;
    for(r=0;r<m;r++){ line="";
      for(k=0;k<n;k++){ v=100+20*sin(k/15.0)+10*cos(r/11.0);
        if(holes && ((k>40&&k<70&&r>40&&r<70) || (r%37==0) || (k>150))) v=-9999;
        line=line sprintf("%.2f ", v) }
      print line } }' > $1.asc
}
grid dem_utm 200 200 5 $X0 $Y0 0
q gdal_translate -a_srs EPSG:32632 -ot Float32 dem_utm.asc dem_utm.tif
q gdal_translate -ot Int16 dem_utm.tif dem_int16.tif
grid dem_holes 200 200 5 $X0 $Y0 1
q gdal_translate -a_srs EPSG:32632 -ot Float32 -a_nodata -9999 dem_holes.asc dem_holes.tif
q gdalwarp -t_srs EPSG:4326 -r bilinear dem_utm.tif dem_4326.tif
grid dem_1x1 1 1 1000 $X0 $Y0 0
q gdal_translate -a_srs EPSG:32632 -ot Float32 dem_1x1.asc dem_1x1.tif
grid dem_far 50 50 5 $((X0+20000)) $((Y0+20000)) 0
q gdal_translate -a_srs EPSG:32632 -ot Float32 dem_far.asc dem_far.tif
# rotated (10 degrees) and north-down geotransforms through VRTs
vrt() { # name geotransform
cat > $1.vrt <<V
<VRTDataset rasterXSize="200" rasterYSize="200">
  <SRS>EPSG:32632</SRS>
  <GeoTransform>$2</GeoTransform>
  <VRTRasterBand dataType="Float32" band="1">
    <SimpleSource><SourceFilename relativeToVRT="1">dem_utm.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>
</VRTDataset>
V
q gdal_translate $1.vrt $1.tif
}
vrt dem_rot "$X0, 4.924, -0.868, $((Y0+1000)), -0.868, -4.924"
vrt dem_northdown "$X0, 5, 0, $Y0, 0, 5"
# --- imagery ---------------------------------------------------------------
q gdal_translate -ot Byte -scale 70 130 0 255 dem_utm.tif gray.tif
cat > img_rgb.vrt <<V
<VRTDataset rasterXSize="200" rasterYSize="200">
  <SRS>EPSG:32632</SRS><GeoTransform>$X0, 5, 0, $((Y0+1000)), 0, -5</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1"><ColorInterp>Red</ColorInterp><SimpleSource><SourceFilename relativeToVRT="1">gray.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand>
  <VRTRasterBand dataType="Byte" band="2"><ColorInterp>Green</ColorInterp><ComplexSource><SourceFilename relativeToVRT="1">gray.tif</SourceFilename><SourceBand>1</SourceBand><ScaleOffset>40</ScaleOffset><ScaleRatio>0.5</ScaleRatio></ComplexSource></VRTRasterBand>
  <VRTRasterBand dataType="Byte" band="3"><ColorInterp>Blue</ColorInterp><ComplexSource><SourceFilename relativeToVRT="1">gray.tif</SourceFilename><SourceBand>1</SourceBand><ScaleOffset>20</ScaleOffset><ScaleRatio>0.3</ScaleRatio></ComplexSource></VRTRasterBand>
</VRTDataset>
V
q gdal_translate img_rgb.vrt img_rgb.tif
q gdalwarp -t_srs EPSG:4326 img_rgb.tif img_4326.tif
q gdal_translate -ot UInt16 -scale 0 255 0 65535 img_rgb.tif img_16.tif
q gdal_translate -b 1 -b 2 -b 3 -b 1 -co ALPHA=YES img_rgb.tif img_alpha.tif
{ echo '<VRTDataset rasterXSize="200" rasterYSize="200"><SRS>EPSG:32632</SRS><GeoTransform>'$X0', 5, 0, '$((Y0+1000))', 0, -5</GeoTransform>'
  echo '<VRTRasterBand dataType="Byte" band="1"><ColorInterp>Palette</ColorInterp><ColorTable>'
  for i in $(seq 0 255); do echo "<Entry c1=\"$i\" c2=\"$((255-i))\" c3=\"$((i/2))\" c4=\"255\"/>"; done
  echo '</ColorTable><SimpleSource><SourceFilename relativeToVRT="1">gray.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>'; } > img_pal.vrt
q gdal_translate img_pal.vrt img_pal.tif
# --- vectors ---------------------------------------------------------------
csv() { # name then rows "wkt|height|name"
  local n=$1; shift
  { echo 'wkt,HEIGHT,Name'; for r in "$@"; do IFS='|' read -r w h nm <<<"$r"; echo "\"$w\",$h,\"$nm\""; done; } > $n.csv
}
b() { # square building at offset dx dy size
  local x=$((X0+$1)) y=$((Y0+$2)) s=$3; echo "POLYGON(($x $y,$((x+s)) $y,$((x+s)) $((y+s)),$x $((y+s)),$x $y))"; }
csv awkward_buildings \
 "$(b 100 100 20)|12|plain" \
 "MULTIPOLYGON((($((X0+200)) $((Y0+100)),$((X0+220)) $((Y0+100)),$((X0+220)) $((Y0+120)),$((X0+200)) $((Y0+120)),$((X0+200)) $((Y0+100)))),(($((X0+230)) $((Y0+100)),$((X0+250)) $((Y0+100)),$((X0+250)) $((Y0+120)),$((X0+230)) $((Y0+120)),$((X0+230)) $((Y0+100)))))|15|multi" \
 "POLYGON(($((X0+300)) $((Y0+100)),$((X0+320)) $((Y0+120)),$((X0+320)) $((Y0+100)),$((X0+300)) $((Y0+120)),$((X0+300)) $((Y0+100))))|10|bowtie" \
 "POLYGON(($((X0+400)) $((Y0+100)),$((X0+400)) $((Y0+100)),$((X0+420)) $((Y0+100)),$((X0+420)) $((Y0+100)),$((X0+420)) $((Y0+120)),$((X0+400)) $((Y0+120)),$((X0+400)) $((Y0+100))))|9|duplicates" \
 "POLYGON(($((X0+500)) $((Y0+100)),$((X0+520)) $((Y0+100)),$((X0+540)) $((Y0+100)),$((X0+500)) $((Y0+100))))|9|zeroarea" \
 "POLYGON(($((X0+600)) $((Y0+100)),$((X0+620)) $((Y0+100)),$((X0+620)) $((Y0+120)),$((X0+600)) $((Y0+120))))|9|unclosed" \
 "POLYGON EMPTY|9|empty" \
 "|9|null" \
 "POLYGON Z (($((X0+700)) $((Y0+100)) 105,$((X0+720)) $((Y0+100)) 106,$((X0+720)) $((Y0+120)) 107,$((X0+700)) $((Y0+120)) 106,$((X0+700)) $((Y0+100)) 105))|11|z" \
 "$(b 100 300 20)|-5|negative height" \
 "$(b 200 300 20)|1e30|huge height" \
 "$(b 300 300 20)||no height" \
 "POLYGON((1e15 1e15,1.00000000001e15 1e15,1.00000000001e15 1.00000000001e15,1e15 1e15))|9|huge coords" \
 "POLYGON((nan 0,1 0,1 1,nan 0))|9|nan"  \
 "$(b 400 300 20)|8|Müllerstraße ÄÖÜ 北京"
q ogr2ogr -f GPKG awkward_buildings.gpkg awkward_buildings.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -a_srs EPSG:32632 -nln awkward_buildings -nlt GEOMETRY
# the same in EPSG:4326, in a Shapefile with a Latin-1 .cpg, lower-case attribute names
q ogr2ogr -f "ESRI Shapefile" buildings_4326.shp awkward_buildings.gpkg -t_srs EPSG:4326 -lco ENCODING=ISO-8859-1 -nlt POLYGON -skipfailures
# upper-case attribute names, in a GeoJSON
{ echo '{"type":"FeatureCollection","features":['
  echo '{"type":"Feature","properties":{"ROOF_HEIGHT":20,"DESC":"upper"},"geometry":{"type":"Polygon","coordinates":[[['$((X0+100))','$((Y0+500))'],['$((X0+130))','$((Y0+500))'],['$((X0+130))','$((Y0+530))'],['$((X0+100))','$((Y0+530))'],['$((X0+100))','$((Y0+500))']]]}},'
  echo '{"type":"Feature","properties":{"ROOF_HEIGHT":"high","DESC":null},"geometry":null}'
  echo '],"crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}}}'; } > Buildings_upper.geojson
# roads: one point, repeated points, a long line over many tiles, a 4326 copy
{ echo 'wkt,lanes,name'
  echo "\"LINESTRING($((X0+50)) $((Y0+50)))\",2,one point"
  echo "\"LINESTRING($((X0+50)) $((Y0+60)),$((X0+50)) $((Y0+60)),$((X0+50)) $((Y0+60)))\",2,repeated"
  echo "\"LINESTRING($((X0+50)) $((Y0+700)),$((X0+60)) $((Y0+700)),$((X0+60)) $((Y0+700)),$((X0+300)) $((Y0+700)))\",2,some repeats"
  echo "\"LINESTRING($((X0-25000)) $((Y0+800)),$((X0+500)) $((Y0+800)),$((X0+25000)) $((Y0+810)))\",2,very long"
  echo "\"MULTILINESTRING(($((X0+10)) $((Y0+900)),$((X0+990)) $((Y0+900))),($((X0+900)) $((Y0+10)),$((X0+900)) $((Y0+990))))\",4,multi"
  echo "\"LINESTRING EMPTY\",2,empty"; } > roads.csv
q ogr2ogr -f GPKG roads.gpkg roads.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32632 -nln roads -nlt GEOMETRY
# water with a bow tie and a hole
{ echo 'wkt,name'
  echo "\"POLYGON(($((X0+600)) $((Y0+600)),$((X0+800)) $((Y0+800)),$((X0+800)) $((Y0+600)),$((X0+600)) $((Y0+800)),$((X0+600)) $((Y0+600))))\",bowtie lake"
  echo "\"POLYGON(($((X0+600)) $((Y0+300)),$((X0+800)) $((Y0+300)),$((X0+800)) $((Y0+500)),$((X0+600)) $((Y0+500)),$((X0+600)) $((Y0+300))),($((X0+650)) $((Y0+350)),$((X0+700)) $((Y0+350)),$((X0+700)) $((Y0+400)),$((X0+650)) $((Y0+350))))\",lake with island"; } > water.csv
q ogr2ogr -f GPKG water.gpkg water.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32632 -nln water -nlt GEOMETRY
# 50,000 small buildings (4 m squares on a 4.5 m lattice... 224 x 224)
awk -v x0=$X0 -v y0=$Y0 'BEGIN{print "wkt,height"; n=0; for(i=0;i<224;i++)for(j=0;j<224;j++){ if(n>=50000) break; x=x0+i*4.4+2; y=y0+j*4.4+2; n++;
  printf "\"POLYGON((%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f))\",%d\n", x,y,x+3,y,x+3,y+3,x,y+3,x,y, 3+(i*j)%20 }}' > many_buildings.csv
q ogr2ogr -f GPKG many_buildings.gpkg many_buildings.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32632 -nln many_buildings -nlt POLYGON
# --- LandXML ---------------------------------------------------------------
landxml() { # name, value-of-one-coordinate[, "nocrs": without a coordinate system]
cat > $1.xml <<X
<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
 <Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter"/></Units>
$([ "${3:-}" = nocrs ] || echo ' <CoordinateSystem name="WGS 84 / UTM 32N" epsgCode="32632"/>')
 <Surfaces><Surface name="tin"><Definition surfType="TIN">
  <Pnts>
   <P id="1">$((Y0+200)) $((X0+200)) 100</P>
   <P id="2">$((Y0+200)) $((X0+400)) 101</P>
   <P id="3">$((Y0+400)) $((X0+400)) $2</P>
   <P id="4">$((Y0+400)) $((X0+200)) 103</P>
  </Pnts>
  <Faces><F>1 2 3</F><F>1 3 4</F></Faces>
 </Definition></Surface></Surfaces>
</LandXML>
X
}
landxml tin 102
landxml tin_broken "1O2.x"
landxml tin_nocrs 102 nocrs
# --- 3D models -------------------------------------------------------------
printf 'v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 10\nf 1 2 3\nf 1 3 4\n' > box.obj
printf 'v 0 0 0\nv 10 0 0\nv 1e\nf 1 2 9\nf 1 2\n' > damaged.obj
head -c 300 /dev/urandom > damaged.glb
printf 'glTF\x02\x00\x00\x00\xff\xff\xff\x7f' > truncated.glb
cp damaged.glb damaged.ybx; cp truncated.glb truncated.ybx
printf '<?xml version="1.0"?><COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"><library_geometries><geometry id="g"><mesh><source id="s"><float_array id="a" count="9">0 0 0 1 0 0 1 1' > damaged.dae
printf 'Kaydara FBX Binary  \x00\x1a\x00\xe8\x1c\x00\x00' > truncated.fbx
# two buildings, the east one taller: where each lands in a view
printf 'wkt,height,name\n"POLYGON((500100 5500400,500300 5500400,500300 5500600,500100 5500600,500100 5500400))",30,west\n"POLYGON((500700 5500400,500900 5500400,500900 5500600,500700 5500600,500700 5500400))",60,east\n' > two.csv
q ogr2ogr -f GPKG two_buildings.gpkg two.csv -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -a_srs EPSG:32632 -nln two_buildings
echo "realdata-cases: written to $PWD"
