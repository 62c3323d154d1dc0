#pragma once

#include <string>

#include "pvgit_export.h"

namespace zyl {

// Appends the members of the JSON geometry object of one VGF geometry to
// text: "type": "<kind>","coordinates": <arrays>, in the manner of GeoJSON,
// without spaces or line ends beyond the blank after each colon. The caller
// writes the enclosing braces. Kinds 1 to 6 (Point to MultiPolygon) with XY
// or XYZ positions; a measure is not written. Bytes of another kind, or bytes
// that end before their geometry does, have no JSON form: nothing is
// appended (the object then holds no geometry), an ERROR line says so, and
// false is returned.
PVGIT_EXPORT bool GeometryToJson(std::string& text, const unsigned char* vgf, int length);

// Appends "[x,y]" or "[x,y,z]" with each number in "%.17g"; NaN and the
// infinities, which JSON has no number for, as the strings "NaN",
// "Infinity" and "-Infinity" (JsonGeomReader reads them back).
PVGIT_EXPORT void AppendPosition(std::string& text, double x, double y);
PVGIT_EXPORT void AppendPosition(std::string& text, double x, double y, double z);

} // namespace zyl
