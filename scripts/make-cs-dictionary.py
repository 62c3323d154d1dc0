#!/usr/bin/env python3
"""Writes the coordinate-system dictionary of the tezora layer.

The dictionary is one tab-separated UTF-8 file, "Coordsys.tsv", in the
dictionary folder (the folder that TEZORA_DICTIONARY_PATH names, or
"CSDictionaries" beside the program). Lines starting with '#' are comments.
Every other line is one system, with these columns:

  code         the engine's code of the system ("LL84", "UTM84-32N", ...)
  epsg         the EPSG code it stands for, empty for local XY systems
  projection   the projection key: "LL" geographic, "NERTH" local XY, else
               a key of the projection method ("TM", "UTM", "LM", ...)
  projcode     the projection number: 1 geographic, 55 local XY, else the
               EPSG number of the projection method
  unitcode     the unit code (1 m, 2 US ft, 3 US in, 4 ft, 6 in, 7 cm,
               8 km, 9 yd, 11 mi, 19 mm, 1001 degree; 99 any other)
  unitname     the unit's name
  unitscale    metres per unit (radians per unit for angles)
  west south east north
               the area of use in degrees of longitude and latitude (for
               local XY systems their extent in their own units)
  categories   the category names, separated by '|'
  description  the system's name

Codes: EPSG 4326 is "LL84", WGS 84 UTM zones are "UTM84-<zone><N|S>",
NAD83 UTM zones are "UTM83-<zone>", every other EPSG system is "EPSG:<n>".
Local XY systems "XY-<unit>" come from the table below, not from PROJ.

Only the Python standard library is used: python3 make-cs-dictionary.py
--proj-db /usr/share/proj/proj.db --output <folder>/Coordsys.tsv
"""

import argparse
import os
import re
import sqlite3
import sys
import tempfile

# EPSG length unit -> (unit code, name). Angles: degree only.
UNITS = {
    "9001": (1, "Meter"),
    "9003": (2, "Foot"),
    "9002": (4, "IFoot"),
    "1033": (7, "Centimeter"),
    "9036": (8, "Kilometer"),
    "9096": (9, "IYard"),
    "9093": (11, "IMile"),
    "1025": (19, "Millimeter"),
}
DEGREE_CODE = 1001
OTHER_UNIT = 99

# Local engineering systems between which only units scale.
LOCAL_SYSTEMS = [
    ("XY-M", 1, "Meter", 1.0, "Arbitrary X-Y Coordinates (Meters)"),
    ("XY-FT", 2, "Foot", 1200.0 / 3937.0, "Arbitrary X-Y Coordinates (US Survey Feet)"),
    ("XY-IN", 3, "Inch", 100.0 / 3937.0, "Arbitrary X-Y Coordinates (US Survey Inches)"),
    ("XY-IFT", 4, "IFoot", 0.3048, "Arbitrary X-Y Coordinates (International Feet)"),
    ("XY-IIN", 6, "IInch", 0.0254, "Arbitrary X-Y Coordinates (International Inches)"),
    ("XY-CM", 7, "Centimeter", 0.01, "Arbitrary X-Y Coordinates (Centimeters)"),
    ("XY-KM", 8, "Kilometer", 1000.0, "Arbitrary X-Y Coordinates (Kilometers)"),
    ("XY-YD", 9, "IYard", 0.9144, "Arbitrary X-Y Coordinates (International Yards)"),
    ("XY-MI", 11, "IMile", 1609.344, "Arbitrary X-Y Coordinates (International Miles)"),
    ("XY-MM", 19, "Millimeter", 0.001, "Arbitrary X-Y Coordinates (Millimeters)"),
]
LOCAL_CATEGORY = "Arbitrary X-Y Coordinates"
# Local systems are not tied to the earth: their extent is given in their own
# units, not in degrees.
LOCAL_EXTENT = (-1.0e10, -1.0e10, 1.0e10, 1.0e10)

# EPSG projection method -> projection key.
METHOD_KEYS = {
    "9807": "TM", "9808": "TMSO", "9801": "LM1SP", "9802": "LM", "9803": "LMBLGN",
    "9804": "MRCAT", "9805": "MRCAT2SP", "1024": "PSEUDO-MERCATOR", "9806": "CSINI",
    "9809": "OSTRO", "9810": "PSTRO", "9829": "PSTRO2", "9812": "HOM1", "9815": "HOM2",
    "9820": "AZMEA", "9822": "AEA", "9842": "EQCYL", "9819": "KROVAK",
}

UTM_WGS84 = re.compile(r"^WGS 84 / UTM zone (\d+)([NS])$")
UTM_NAD83 = re.compile(r"^NAD83 / UTM zone (\d+)N$")


def clean(text):
    return " ".join(str(text or "").replace("\t", " ").split())


def categories_of(db, table, code):
    rows = db.execute(
        "SELECT e.name FROM usage u JOIN extent e ON e.auth_name = u.extent_auth_name "
        "AND e.code = u.extent_code WHERE u.object_table_name = ? AND u.object_auth_name = 'EPSG' "
        "AND u.object_code = ? ORDER BY u.code", (table, code)).fetchall()
    names = []
    for (name,) in rows:
        head = clean(name.split(" - ")[0])
        if head and head not in names:
            names.append(head)
    return names or ["Unclassified"]


def area_of(db, table, code):
    row = db.execute(
        "SELECT MIN(e.west_lon), MIN(e.south_lat), MAX(e.east_lon), MAX(e.north_lat) FROM usage u "
        "JOIN extent e ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code "
        "WHERE u.object_table_name = ? AND u.object_auth_name = 'EPSG' AND u.object_code = ?",
        (table, code)).fetchone()
    if row is None or row[0] is None:
        return (-180.0, -90.0, 180.0, 90.0)
    west, south, east, north = row
    if west > east:  # crosses the antimeridian
        west, east = -180.0, 180.0
    return (west, south, east, north)


def first_axis_unit(db, cs_code):
    return db.execute(
        "SELECT a.uom_code, u.name, u.conv_factor, u.type FROM axis a JOIN unit_of_measure u "
        "ON u.auth_name = a.uom_auth_name AND u.code = a.uom_code WHERE a.coordinate_system_auth_name = 'EPSG' "
        "AND a.coordinate_system_code = ? ORDER BY a.coordinate_system_order LIMIT 1", (cs_code,)).fetchone()


def unit_columns(db, cs_code):
    row = first_axis_unit(db, cs_code)
    if row is None:
        return (OTHER_UNIT, "Unknown", 1.0)
    uom, name, factor, kind = row
    if kind == "angle":
        code = DEGREE_CODE if str(uom) in ("9122", "9102") else OTHER_UNIT
        return (code, "Degree" if code == DEGREE_CODE else clean(name), factor or 1.0)
    if str(uom) in UNITS:
        code, uname = UNITS[str(uom)]
        return (code, uname, factor)
    return (OTHER_UNIT, clean(name), factor or 1.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--proj-db", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    db = sqlite3.connect("file:%s?mode=ro" % args.proj_db, uri=True)
    lines = []

    def add(code, epsg, key, projcode, unit, west_south_east_north, cats, desc):
        ucode, uname, uscale = unit
        lines.append("\t".join([
            code, epsg, key, str(projcode), str(ucode), uname, repr(float(uscale)),
            *(repr(float(v)) for v in west_south_east_north), "|".join(cats), clean(desc)]))

    for code, name, cs_code in db.execute(
            "SELECT code, name, coordinate_system_code FROM geodetic_crs WHERE auth_name = 'EPSG' "
            "AND deprecated = 0 AND type = 'geographic 2D' AND coordinate_system_auth_name = 'EPSG' "
            "ORDER BY CAST(code AS INTEGER)").fetchall():
        ecode = "LL84" if str(code) == "4326" else "EPSG:%s" % code
        add(ecode, str(code), "LL", 1, unit_columns(db, cs_code), area_of(db, "geodetic_crs", code),
            categories_of(db, "geodetic_crs", code), name)

    for code, name, cs_code, method in db.execute(
            "SELECT p.code, p.name, p.coordinate_system_code, c.method_code FROM projected_crs p "
            "JOIN conversion_table c ON c.auth_name = p.conversion_auth_name AND c.code = p.conversion_code "
            "WHERE p.auth_name = 'EPSG' AND p.deprecated = 0 AND p.coordinate_system_auth_name = 'EPSG' "
            "ORDER BY CAST(p.code AS INTEGER)").fetchall():
        key = METHOD_KEYS.get(str(method), "M%s" % method)
        ecode = "EPSG:%s" % code
        wgs, nad = UTM_WGS84.match(name), UTM_NAD83.match(name)
        if wgs:
            ecode, key = "UTM84-%d%s" % (int(wgs.group(1)), wgs.group(2)), "UTM"
        elif nad:
            ecode, key = "UTM83-%d" % int(nad.group(1)), "UTM"
        try:
            projcode = int(method)
        except (TypeError, ValueError):
            projcode = 0
        add(ecode, str(code), key, projcode, unit_columns(db, cs_code), area_of(db, "projected_crs", code),
            categories_of(db, "projected_crs", code), name)

    for code, ucode, uname, scale, desc in LOCAL_SYSTEMS:
        add(code, "", "NERTH", 55, (ucode, uname, scale), LOCAL_EXTENT, [LOCAL_CATEGORY], desc)

    codes = [line.split("\t", 1)[0] for line in lines]
    if len(codes) != len(set(codes)):
        sys.exit("make-cs-dictionary: duplicate codes")

    header = ("# Coordinate-system dictionary of the tezora layer, generated from %s.\n"
              "# code\tepsg\tprojection\tprojcode\tunitcode\tunitname\tunitscale\twest\tsouth\teast\tnorth"
              "\tcategories\tdescription\n" % os.path.basename(args.proj_db))
    folder = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".Coordsys-")
    with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as out:
        out.write(header)
        out.write("\n".join(lines))
        out.write("\n")
    # mkstemp makes the file for its owner only; the dictionary is read by
    # every user of the program and follows the umask like other files.
    mask = os.umask(0)
    os.umask(mask)
    os.chmod(tmp, 0o666 & ~mask)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()
