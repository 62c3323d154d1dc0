#pragma once

#include <cstdint>

#include "pvcore_export.h"

// Byte sink of the SFF library: files, memory or a compressing layer.
// Failures are thrown as std::runtime_error.
class PVCORE_EXPORT sff_output_stream {
public:
    virtual ~sff_output_stream();
    virtual void write(const void* data, uint64_t length) = 0;
};
