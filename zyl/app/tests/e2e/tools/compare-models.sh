#!/usr/bin/env bash
# Compares what two models hold, row by row, as sqlite3 reads them:
#   compare-models.sh A.sqlite B.sqlite
# Every feature class, the model record and the data sources: each row's
# values (blobs in hex)
# with the parts that differ between any two imports of the same sources
# left out: feature ids and record ids (they follow the order of the
# imports), the dates of import, and each data source's GUID, which stands
# in feature rows and resource paths as the data source's name instead. The
# rows of a table are compared as sorted lists. Prints the differences and
# fails when there are any, or when the models hold no features at all.
set -euo pipefail
a=$1
b=$2

dump() { # dump MODEL -> the normalised rows on standard output
  local model=$1 table names select
  # GUID -> <name> of each data source, as sed expressions.
  local map
  map=$(sqlite3 -readonly "$model" "SELECT GUID || '|' || Name FROM DataSources" |
    awk -F'|' '{ gsub(/[\/&]/, "\\\\&", $2); printf "s/%s/<%s>/g;", $1, $2 }')
  # The model's classes, as its data access layer lists them; not the
  # layers, which a generation of the tiles makes (the windows regenerate
  # after an import, plenvia-city does not).
  for table in $(sqlite3 -readonly "$model" "SELECT name FROM vexa_classes WHERE name <> 'Layers' ORDER BY name"); do
    names=$(sqlite3 -readonly "$model" "SELECT name FROM pragma_table_info('$table')
      WHERE name NOT IN ('FeatId', 'DateOfImport', 'GUID', 'RenderPriority') ORDER BY cid")
    [ -z "$names" ] && continue
    # One line per row: each value quoted, a line end inside shown as \n.
    select="'$table'"
    while IFS= read -r name; do
      select="$select || '|' || replace(quote(\"$name\"), char(10), '\\n')"
    done <<<"$names"
    sqlite3 -readonly "$model" "SELECT $select FROM \"$table\"" | sed "$map" | LC_ALL=C sort
  done
}

da=$(mktemp) db=$(mktemp)
trap 'rm -f "$da" "$db"' EXIT
dump "$a" >"$da"
dump "$b" >"$db"
features=$(grep -cv '^\(City\|DataSources\|Layers\)|' "$da" || true)
if [ "$features" -eq 0 ]; then
  echo "compare-models: $a holds no features" >&2
  exit 1
fi
if ! diff -u "$da" "$db"; then
  echo "compare-models: $a and $b differ (above)" >&2
  exit 1
fi
echo "compare-models: $features feature rows and the data sources alike"
