#pragma once

#include "RS_OutputStream.h"

namespace tezora {

// A growable in-memory byte sink. The first buffer holds the initial capacity;
// it grows by doubling, or to the needed size when that is larger.
class TEZORA_EXPORT RS_BufferOutputStream : public RS_OutputStream {
public:
    explicit RS_BufferOutputStream(size_t initialCapacity = 32);
    ~RS_BufferOutputStream() override;
    RS_BufferOutputStream(const RS_BufferOutputStream&) = delete;
    RS_BufferOutputStream& operator=(const RS_BufferOutputStream&) = delete;

    void write(const unsigned char* bytes, size_t count) override;

    const unsigned char* data() const { return m_data; }
    size_t length() const { return m_length; }
    size_t capacity() const { return m_capacity; }
    void reset() { m_length = 0; }

private:
    unsigned char* m_data = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
};

} // namespace tezora
