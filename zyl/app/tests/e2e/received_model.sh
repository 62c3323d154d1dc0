#!/usr/bin/env bash
# Makes the received models of received_model.js in OUT from the
# demonstration city MODEL, as a user would receive them from someone else:
#   received_model.sh OUT MODEL
#  OUT/damaged/   its theme, explorer and storyboard files damaged (cut
#                 short, an unknown coordinate system), their bytes kept in
#                 OUT/originals/ to compare with afterwards;
#  OUT/hostile/   its storyboard a link to a file of the user's elsewhere
#                 (OUT/outside/precious.xml), its explorer settings and
#                 thumbnail dangling links into OUT/outside/, its themes and
#                 schema description FIFOs.
set -euo pipefail
out=$1
model=$2
files=${model%.sqlite}.files
copy() { # copy NAME
  mkdir -p "$out/$1"
  cp "$model" "$out/$1/city.sqlite"
  cp -a "$files" "$out/$1/city.files"
}

copy damaged
d=$out/damaged/city.files
mkdir -p "$out/originals"
printf '%s' '<?xml version="1.0" encoding="UTF-8"?><Thematics version="1.0"><Theme name="Heights" priority="1" active="true" paletteType="0"><Type>2</Type><ClassName>Buildings</ClassName><PropertyName>RoofHeight</PropertyName><Transparency>10</Transparency><NumberOfRules>5</NumberOfRules><StartColor>4294901760</StartColor><EndColor>4278190335</EndColor></Theme><Theme name="Na' >"$out/originals/Thematics.xml"
printf '%s\r\n' '<!DOCTYPE ModelExplorer>' '<ModelExplorer version="1.0">' ' <Category name="Buildings">' '  <Feature className="Buildings" visible="false" lod="true" sel' >"$out/originals/ModelExplorer.xml"
cat >"$out/originals/Reelcast.xml" <<'XML'
<?xml version="1.1" encoding="UTF-8"?>
<reelcast srscode="NOSUCH-SYSTEM-99">
    <storyboard>
        <story name="Harbour tour">
            <sequence name="Quay" type="0"/>
        </story>
    </storyboard>
</reelcast>
XML
cp "$out/originals/Thematics.xml" "$out/originals/ModelExplorer.xml" "$out/originals/Reelcast.xml" "$d/"

copy hostile
h=$out/hostile/city.files
mkdir -p "$out/outside"
printf 'the user'"'"'s own file\n' >"$out/outside/precious.xml"
rm -f "$h/Reelcast.xml" "$h/ModelExplorer.xml" "$h/Thumbnail.png" "$h/Thematics.xml" "$h/CityModelSchema.pvschema"
ln -s "$out/outside/precious.xml" "$h/Reelcast.xml"
ln -s "$out/outside/made-explorer.xml" "$h/ModelExplorer.xml"
ln -s "$out/outside/made-thumbnail.png" "$h/Thumbnail.png"
mkfifo "$h/Thematics.xml" "$h/CityModelSchema.pvschema"
