#pragma once

#include "vexa_export.h"

#include <cstdint>

class VexaByteArray;

// Allocation and appending for byte arrays, in the form callers of the data
// access layer use them.
class VEXA_EXPORT VexaArrayHelper {
public:
    VexaArrayHelper() = delete;

    // A new empty array with room for capacity bytes (one reference).
    static VexaByteArray* Allocate(int capacity);
    // Appends count bytes and returns the same array.
    static VexaByteArray* Append(VexaByteArray* array, int count, uint8_t const* bytes);
};
