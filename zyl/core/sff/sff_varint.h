#pragma once

// Variable-length integers of the SFF format: big-endian groups of 7 bits,
// the top bit of a byte saying that another follows; from 2^56 on, nine
// bytes of which the last carries 8 bits whole (SQLite's varint).

#include <cstdint>

#include "pvcore_export.h"

// Writes v into p (room for 9 bytes); returns the byte count 1..9.
PVCORE_EXPORT int sff_put_varint64(unsigned char* p, uint64_t v);
// For v >= 128 (callers write smaller values as one byte); returns 2..5.
PVCORE_EXPORT int sff_put_varint32(unsigned char* p, uint32_t v);
// Reads a value starting at p, which must hold a complete varint (up to 9
// bytes); returns the byte count.
PVCORE_EXPORT int sff_get_varint64(const unsigned char* p, uint64_t* v);
// p[0] has its top bit set. Keeps the low 32 bits; returns the byte count.
PVCORE_EXPORT int sff_get_varint32(const unsigned char* p, uint32_t* v);

// Bounded form for packed arrays: decodes the varint at p without reading at
// or beyond end; returns the byte count, or 0 when it runs past end.
PVCORE_EXPORT int sff_get_varint64_bounded(const unsigned char* p, const unsigned char* end, uint64_t* v);
