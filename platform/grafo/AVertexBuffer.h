#pragma once

#include <cstdint>
#include <memory>

#include "AObject.h"
#include "AutoPtr.h"
#include "VertexFormat.h"
#include "grafo_export.h"

namespace Grafo::Devices {

namespace detail {
class BufferStore;
}

enum ELockFlags : int { LOCK_READONLY = 0x10 };

// Vertices of one stream of a format. Made and locked on any thread (the
// loader thread builds them without touching GL); the GL buffer is made and
// refreshed on the drawing thread at the next draw after a write.
// Lock and Unlock pair on one thread; a locked buffer blocks its upload.
class GRAFO_EXPORT AVertexBuffer : public Objects::AObject {
public:
    // Null for a zero count or an empty stream. data (count x stride bytes)
    // may be null: the vertices are zero.
    static Objects::AutoPtr<AVertexBuffer> Create(const Objects::AutoPtr<VertexFormat>& format, uint32_t count,
                                                  const void* data = nullptr, int stream = 0);

    const VertexFormat* Format() const { return m_format.get(); }
    uint32_t VertexCount() const { return m_count; }
    uint32_t Stride() const { return m_stride; }
    int Stream() const { return m_stream; }

    // bytes 0 locks up to the end. Null for a range outside the buffer.
    void* Lock(uint32_t offset = 0, uint32_t bytes = 0, int flags = 0);
    void Unlock();

    // Internal: the up-to-date GL buffer bound as the array buffer.
    // Requires the ContextLock.
    uint32_t Upload();
    bool NeedsUpload() const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    AVertexBuffer(const Objects::AutoPtr<VertexFormat>& format, uint32_t count, int stream);
    ~AVertexBuffer() override;

private:
    Objects::AutoPtr<VertexFormat> m_format;
    uint32_t m_count;
    uint32_t m_stride;
    int m_stream;
    std::unique_ptr<detail::BufferStore> m_store;
};

} // namespace Grafo::Devices
