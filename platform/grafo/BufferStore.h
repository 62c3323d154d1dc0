#pragma once

// Internal: the bytes of a vertex or index buffer. The main-memory copy is
// authoritative; the GL buffer is made and refreshed from it on the drawing
// thread whenever it changed.
#include <cstdint>
#include <atomic>
#include <mutex>
#include <vector>

namespace Grafo::Devices::detail {

class BufferStore {
public:
    explicit BufferStore(size_t bytes) : m_bytes(bytes, 0) {}
    ~BufferStore();
    BufferStore(const BufferStore&) = delete;
    BufferStore& operator=(const BufferStore&) = delete;

    size_t Size() const { return m_bytes.size(); }
    // Lock holds the store's mutex until Unlock (same thread). Null for a
    // range outside the buffer.
    void* Lock(size_t offset, size_t bytes, bool readOnly);
    void Unlock();
    // The GL buffer with the current bytes, bound to target. Requires the
    // ContextLock.
    uint32_t Upload(unsigned target);
    // Whether Upload has anything to do (never uploaded, or changed since).
    // Read without the mutex: the drawing thread asks before each draw.
    bool NeedsUpload() const { return m_dirty.load(std::memory_order_acquire) || m_buffer == 0; }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_bytes;
    std::atomic<bool> m_dirty{true};
    bool m_lockedForWrite = false;
    uint32_t m_buffer = 0;
};

} // namespace Grafo::Devices::detail
