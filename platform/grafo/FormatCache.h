#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "AutoPtr.h"
#include "VertexFormat.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Vertex formats by code, one shared format per code. Thread-safe (the
// loader thread builds buffers with these formats).
class GRAFO_EXPORT FormatCache {
public:
    Objects::AutoPtr<VertexFormat> Acquire(uint32_t code);
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::map<uint32_t, Objects::AutoPtr<VertexFormat>> m_formats;
};

} // namespace Grafo::Devices
