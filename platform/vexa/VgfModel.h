#pragma once

// VGF decoded into a tree, with its byte form, its text form (WKT) and the
// bounds (internal).
//
// The layout and its codes are described in VgfFormat.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VgfFormat.h"

namespace vgf {

struct Segment {
    int type = 0;             // VgfSegmentType
    std::vector<double> ords; // arc: two positions; line: its positions
};

struct CurveRing {
    std::vector<double> start; // one position
    std::vector<Segment> segments;
};

struct Geometry {
    int type = 0;
    int dim = 0;
    // Point: one ring of one position; line string: one ring; polygon: its rings.
    std::vector<std::vector<double>> rings;
    // Curve string: one ring; curve polygon: its rings.
    std::vector<CurveRing> curves;
    // Multi types: the complete member geometries.
    std::vector<Geometry> parts;
};

// Reads one geometry from the start of the bytes; every read is bounded by the
// length. Throws a VexaException ("Invalid VGF stream!" and what is wrong) on
// bad input. Bytes after the geometry are ignored.
Geometry Decode(uint8_t const* data, size_t length);
std::vector<uint8_t> Encode(Geometry const& g);

// Text form: POINT, LINESTRING, POLYGON, MULTIPOINT, MULTILINESTRING,
// MULTIPOLYGON, GEOMETRYCOLLECTION, CURVESTRING, CURVEPOLYGON,
// MULTICURVESTRING, MULTICURVEPOLYGON, with the dimension tag Z, M or ZM.
std::wstring ToWkt(Geometry const& g);
// Throws a VexaException that names the position of the error.
Geometry FromWkt(std::wstring const& text);

// x/y bounds over every position (arc positions included, not their bulge);
// false when the geometry has no position.
bool Bounds(Geometry const& g, double box[4]);

} // namespace vgf
