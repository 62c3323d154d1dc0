#pragma once

#include <cstddef>

#include "tezora_export.h"

namespace tezora {

// A sink of bytes (the stylization library's output stream).
class TEZORA_EXPORT RS_OutputStream {
public:
    virtual ~RS_OutputStream() = default;
    virtual void write(const unsigned char* bytes, size_t count) = 0;
};

} // namespace tezora
