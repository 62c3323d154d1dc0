#pragma once

#include "vexa_export.h"

// VGF, the binary geometry encoding of the data access library, and its
// conversion to and from WKB.
//
// The VGF layout and its codes are described in VgfFormat.h.
//
// WKB as converted here: little-endian, types 1 to 6, 2D or with z (the
// 0x80000000 flag when written; the ISO codes 1001 to 1006 are read too).
//
// Every read is bounded by the given length: truncated or hostile bytes
// throw VgfError("Invalid VGF stream!") (or "Invalid WKB stream!"), and
// nothing is read or written outside the buffers.
#include <cstddef>
#include <vector>

namespace vexa {

// Writes the VGF form of a WKB geometry into vgf (capacity bytes; twice the
// WKB length always suffices) and returns the bytes written. A null vgf only
// counts. Throws VgfError for malformed WKB, big-endian WKB, geometries with
// m, types other than 1 to 6, or a too small output buffer.
VEXA_EXPORT int WkbToVgf(unsigned char const* wkb, int wkbLen, unsigned char* vgf, int capacity);

// Writes the WKB form of a VGF geometry into wkb (capacity bytes) and returns
// the bytes written. A null wkb only counts (the WKB is at most one byte
// longer than the VGF: an empty multi-geometry has its byte-order byte more).
// Throws VgfError for malformed VGF, geometries with m, types other
// than 1 to 6, or a too small output buffer.
VEXA_EXPORT int VgfToWkb(unsigned char const* vgf, int vgfLen, unsigned char* wkb, int capacity);

// The VGF form of any ISO WKB geometry the data access layer reads (z, m,
// curves, either byte order), converted as its providers convert what they
// store, so that a geometry reads the same on every route. Throws VgfError
// for what it cannot read.
VEXA_EXPORT std::vector<unsigned char> IsoWkbToVgf(unsigned char const* wkb, size_t wkbLen);

// The ISO WKB form (little-endian) of any VGF geometry, m included, as the
// providers store it. Throws VgfError for malformed VGF.
VEXA_EXPORT std::vector<unsigned char> VgfToIsoWkb(unsigned char const* vgf, size_t vgfLen);

// Advances pos past the geometry that starts there. Unknown geometry types
// leave pos just after the type.
VEXA_EXPORT void VgfSkip(unsigned char const*& pos, unsigned char const* end);

// The x/y box of a VGF geometry: minimum x, minimum y, maximum x, maximum y.
// An unknown type or a geometry without positions gives the empty box
// (+DBL_MAX, +DBL_MAX, -DBL_MAX, -DBL_MAX).
VEXA_EXPORT void VgfBBox(unsigned char const* vgf, int len, double* box);

} // namespace vexa
