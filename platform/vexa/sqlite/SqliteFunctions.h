#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace vexasqlite {

// Registers on a connection:
//   vexa_relate(wkb, op, vgf): 1 when the stored geometry stands in the
//     spatial relation op (VexaSpatialOperations) to the VGF geometry, over
//     GEOS; op 10 compares the x/y boxes exactly. Null geometry gives null.
//   vexa_extent(wkb): aggregate; the x/y box of all geometries as a VGF
//     polygon of five points, or null when there is none.
void RegisterFunctions(sqlite3* db);

// The VGF polygon of a box: (minX minY), (maxX minY), (maxX maxY),
// (minX maxY), (minX minY).
std::vector<uint8_t> BoxPolygon(double const box[4]);

}  // namespace vexasqlite
