#!/usr/bin/env bash
# Gives the model DIR/city.sqlite a style catalogue of its own with one red
# facade, "E2EFacade:Red", and sets it by hand on every building (with
# --catalogue-only it only adds the catalogue):
#   red-facade.sh DIR [--catalogue-only]
set -euo pipefail
dir=$1
styles=$dir/city.files/styles
cat >"$styles/E2EFacade.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<StyleCatalogue format="1" type="2" id="E2EFacade" name="Test Facades">
  <Style id="Red" name="Red">
    <Value key="WallColor">#FF0000FF</Value>
    <Value key="RoofColor">#FF0000FF</Value>
  </Style>
</StyleCatalogue>
XML
sed -i 's|</CatalogueCollection>|  <Catalogue type="2" path="E2EFacade.xml"/>\n</CatalogueCollection>|' "$styles/CatalogueCollection.xml"
grep -q E2EFacade.xml "$styles/CatalogueCollection.xml"
if [ "${2:-}" != --catalogue-only ]; then
  sqlite3 "$dir/city.sqlite" "UPDATE Buildings SET ManualStyle = 'E2EFacade:Red'"
fi
