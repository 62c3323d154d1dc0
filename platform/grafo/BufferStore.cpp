/*
 * Lock hands out the main-memory bytes, Unlock records whether they may have changed, and Upload
 * passes them to GL when they have. One mutex keeps an upload from reading bytes while a writer
 * holds them.
 */
#include "BufferStore.h"

#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices::detail {

BufferStore::~BufferStore()
{
    GLRuntime::DeleteLater(GLObjectKind::Buffer, m_buffer);
}

void* BufferStore::Lock(size_t offset, size_t bytes, bool readOnly)
{
    if (bytes == 0 && offset <= m_bytes.size())
        bytes = m_bytes.size() - offset;
    // Subtracting avoids the overflow that offset + bytes could have. With 100 bytes, offset 40
    // and length 0 gives 60, while length 70 is refused. A null return leaves the mutex untaken,
    // so Unlock must not follow it.
    if (offset > m_bytes.size() || bytes > m_bytes.size() - offset)
        return nullptr;
    m_mutex.lock();
    m_lockedForWrite = !readOnly;
    return m_bytes.data() + offset;
}

void BufferStore::Unlock()
{
    if (m_lockedForWrite)
        m_dirty = true;
    m_lockedForWrite = false;
    m_mutex.unlock();
}

uint32_t BufferStore::Upload(unsigned target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& gl = GL();
    if (!m_buffer) {
        gl.GenBuffers(1, &m_buffer);
        m_dirty = true;
    }
    gl.BindBuffer(target, m_buffer);
    if (m_dirty) {
        gl.BufferData(target, GLsizeiptr(m_bytes.size()), m_bytes.data(), GL_STATIC_DRAW);
        m_dirty = false;
    }
    return m_buffer;
}

} // namespace Grafo::Devices::detail
