/*
 * Recycles line buffers through a mutex-guarded list, last returned first out, allocating when it
 * is empty.
 */
#include "LineBufferPool.h"

#include "LineBuffer.h"

namespace tezora {

LineBufferPool::~LineBufferPool()
{
    // Buffers still handed out are not in the list, so their holders keep them.
    for (LineBuffer* lb : m_free)
        delete lb;
}

LineBuffer* LineBufferPool::NewLineBuffer(LineBufferPool* pool, int capacity, int dimensionality, bool ignoreZ)
{
    if (pool) {
        std::lock_guard<std::mutex> lock(pool->m_mutex);
        if (!pool->m_free.empty()) {
            LineBuffer* lb = pool->m_free.back();
            pool->m_free.pop_back();
            // The requested capacity plays no part for a recycled buffer.
            lb->Reset(dimensionality, ignoreZ);
            return lb;
        }
    }
    return new LineBuffer(capacity, dimensionality, ignoreZ);
}

void LineBufferPool::FreeLineBuffer(LineBufferPool* pool, LineBuffer* lb)
{
    if (!lb)
        return;
    if (!pool) {
        delete lb;
        return;
    }
    std::lock_guard<std::mutex> lock(pool->m_mutex);
    // Give a buffer back once; a second entry would hand it to two callers.
    pool->m_free.push_back(lb);
}

} // namespace tezora
