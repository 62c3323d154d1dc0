#pragma once

// Geometry as the providers store and exchange it (internal): ISO WKB,
// little-endian, with the ISO type codes for z (+1000), m (+2000) and both
// (+3000). Every VGF geometry has an exact WKB form here: curve strings are
// compound curves of circular strings (one per arc segment) and line
// strings, curve polygons are curve polygons of such rings, and the multi
// curve types are multi curves and multi surfaces; reading gives the same
// VGF back. Reading also takes big-endian WKB and the 0x80000000/0x40000000
// z/m flags that older writers use. Every read is bounded; malformed input
// throws a VexaException.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vgf {
struct Geometry;
}

namespace vexadata {

void AppendWkb(vgf::Geometry const& g, std::vector<uint8_t>& out);
// Also reads the geometry blobs of GeoPackage (header and WKB) and of
// SpatiaLite (its own documented layout; compressed geometries are refused).
vgf::Geometry ReadWkb(uint8_t const* data, size_t length);

bool IsSpatiaLiteBlob(uint8_t const* data, size_t length);
bool IsGeoPackageBlob(uint8_t const* data, size_t length);
// The WKB (same byte order) of a SpatiaLite geometry blob.
std::vector<uint8_t> SpatiaLiteToWkb(uint8_t const* data, size_t length);

// VGF bytes straight to WKB and back, with the x/y box of the positions
// (minX, minY, maxX, maxY; false when there is none).
std::vector<uint8_t> VgfToIsoWkb(uint8_t const* vgf, size_t length, double box[4], bool* hasBox);
// The same into out, which it replaces (its memory is reused).
void VgfToIsoWkb(uint8_t const* vgf, size_t length, double box[4], bool* hasBox, std::vector<uint8_t>& out);
std::vector<uint8_t> IsoWkbToVgf(uint8_t const* wkb, size_t length);

} // namespace vexadata
