#pragma once

// Geometry work over GEOS's reentrant C API (internal). Each thread has its
// own GEOS context, made on first use and finished when the thread ends.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vgf {
struct Geometry;
}

namespace geos {

// WKB (either byte order, with or without z; m is dropped) to the VGF model.
// Throws a VexaException on malformed input.
vgf::Geometry FromWkb(uint8_t const* bytes, size_t count);
// Little-endian WKB with the extended z flag.
std::vector<uint8_t> ToWkb(vgf::Geometry const& g);

// The spatial predicates of VexaSpatialUtility, operation codes as there.
bool Relate(vgf::Geometry const& a, int operation, vgf::Geometry const& b);
double Distance(vgf::Geometry const& a, vgf::Geometry const& b);

} // namespace geos
