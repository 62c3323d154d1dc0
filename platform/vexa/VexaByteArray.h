#pragma once

#include "VexaIDisposable.h"

#include <cstdint>
#include <vector>

// A reference-counted, growable array of bytes (geometry in VGF or WKB,
// large object data).
class VEXA_EXPORT VexaByteArray : public VexaIDisposable {
public:
    static VexaByteArray* Create();
    static VexaByteArray* Create(uint8_t const* bytes, int count);

    uint8_t const* GetData() const { return m_bytes.data(); }
    uint8_t* GetData() { return m_bytes.data(); }
    int GetCount() const { return static_cast<int>(m_bytes.size()); }
    void Append(uint8_t const* bytes, int count);
    void Reserve(int capacity);
    void Clear() { m_bytes.clear(); }

protected:
    VexaByteArray() = default;
    ~VexaByteArray() override;

private:
    std::vector<uint8_t> m_bytes;
};
