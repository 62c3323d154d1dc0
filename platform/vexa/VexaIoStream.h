#pragma once

#include "VexaIDisposable.h"

#include <cstdint>

// A byte stream (configuration documents and the like).
class VEXA_EXPORT VexaIoStream : public VexaIDisposable {
public:
    // Reads up to count bytes at the position; returns the bytes read.
    virtual int64_t Read(uint8_t* buffer, int64_t count) = 0;
    virtual void Write(uint8_t const* buffer, int64_t count) = 0;
    virtual int64_t GetLength() = 0;
    virtual int64_t GetIndex() = 0;
    // Moves the position to the start.
    virtual void Reset() = 0;

protected:
    VexaIoStream() = default;
    ~VexaIoStream() override;
};
