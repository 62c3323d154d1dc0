#pragma once

#include <sqlite3.h>

#include <cstddef>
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

// The x/y box (minX, minY, maxX, maxY) over the boxes added; any is false
// until the first. Plain data: zero-filled memory, as SQLite's aggregate
// context gives it, is an empty extent.
struct Extent {
    double box[4];
    bool any;

    void Add(double const b[4]);
    // Adds the box of a VGF geometry that has positions (throws on bad VGF).
    void AddVgf(uint8_t const* vgf, size_t length);
};

// The VGF polygon of a box: (minX minY), (maxX minY), (maxX maxY),
// (minX maxY), (minX minY).
std::vector<uint8_t> BoxPolygon(double const box[4]);

} // namespace vexasqlite
