#pragma once

#include <cstdint>

#include "pvcore_export.h"

// Byte source of the SFF library. read() delivers up to maxLength bytes and
// returns 0 only at the end of the data; a short count is no error here.
class PVCORE_EXPORT sff_input_stream {
public:
    virtual ~sff_input_stream();
    virtual void rewind() = 0;
    virtual uint64_t read(void* destination, uint64_t maxLength) = 0;
};
