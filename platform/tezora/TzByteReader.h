#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "TzDisposable.h"

namespace tezora {

// A reference-counted reader over a copy of some bytes, with a mime type.
class TEZORA_EXPORT TzByteReader : public TzDisposable {
public:
    static TzByteReader* Create(const unsigned char* bytes, size_t length, const wchar_t* mimeType);

    std::wstring GetMimeType() const { return m_mimeType; }
    // Bytes not read yet.
    size_t GetLength() const { return m_bytes.size() - m_pos; }
    // Reads up to count bytes; returns how many were read.
    size_t Read(unsigned char* out, size_t count);
    // All bytes, regardless of the read position.
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    TzByteReader() = default;
    ~TzByteReader() override;

    std::vector<unsigned char> m_bytes;
    size_t m_pos = 0;
    std::wstring m_mimeType;
};

} // namespace tezora
