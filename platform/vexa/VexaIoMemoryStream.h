/*
 * Declares a memory-backed stream whose reads and writes move the same position.
 */
#pragma once

#include "VexaIoStream.h"

#include <cstddef>
#include <vector>

// A stream in memory that grows as it is written.
class VEXA_EXPORT VexaIoMemoryStream : public VexaIoStream {
public:
    // The capacity sets no limit and does not count as length.
    static VexaIoMemoryStream* Create(int64_t capacity = 4096);

    int64_t Read(uint8_t* buffer, int64_t count) override;
    void Write(uint8_t const* buffer, int64_t count) override;
    int64_t GetLength() override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t GetIndex() override { return static_cast<int64_t>(m_pos); }
    // Keeps the bytes; later writes replace them from the start.
    void Reset() override { m_pos = 0; }

protected:
    VexaIoMemoryStream() = default;
    ~VexaIoMemoryStream() override;

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};
