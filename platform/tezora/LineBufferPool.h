#pragma once

#include <mutex>
#include <vector>

#include "tezora_export.h"

namespace tezora {

class LineBuffer;

// Reuses line buffers. With a null pool, NewLineBuffer allocates and
// FreeLineBuffer deletes. A pool may be shared between threads.
class TEZORA_EXPORT LineBufferPool {
public:
    LineBufferPool() = default;
    ~LineBufferPool();
    LineBufferPool(const LineBufferPool&) = delete;
    LineBufferPool& operator=(const LineBufferPool&) = delete;

    // An empty buffer reset to the given dimensionality and ignore-z state.
    static LineBuffer* NewLineBuffer(LineBufferPool* pool, int capacity, int dimensionality, bool ignoreZ);
    static void FreeLineBuffer(LineBufferPool* pool, LineBuffer* lb);

private:
    std::mutex m_mutex;
    std::vector<LineBuffer*> m_free;
};

} // namespace tezora
