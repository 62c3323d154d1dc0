/*
 * Holds one stream of vertices by joining a vertex format, which gives the stride, to a
 * BufferStore, which keeps the bytes. Writers go through Lock and Unlock, and the draw side calls
 * Upload to get the GL buffer; all of these forward to the store.
 */
#include "AVertexBuffer.h"

#include <cstring>

#include "BufferStore.h"
#include "GLFunctions.h"

namespace Grafo::Devices {

Objects::AutoPtr<AVertexBuffer> AVertexBuffer::Create(const Objects::AutoPtr<VertexFormat>& format, uint32_t count,
                                                      const void* data, int stream)
{
    if (!format || count == 0 || format->Stride(stream) == 0)
        return nullptr;
    Objects::AutoPtr<AVertexBuffer> b(new AVertexBuffer(format, count, stream));
    if (data) {
        void* p = b->Lock();
        // The data is copied, so the caller may free its block afterwards. It must hold count x
        // stride bytes: 100 vertices of 32 bytes need 3200.
        std::memcpy(p, data, size_t(count) * b->Stride());
        b->Unlock();
    }
    return b;
}

// The store's size uses m_stride, so m_stride must stay declared before m_store in the class.
AVertexBuffer::AVertexBuffer(const Objects::AutoPtr<VertexFormat>& format, uint32_t count, int stream)
    : m_format(format)
    , m_count(count)
    , m_stride(format->Stride(stream))
    , m_stream(stream)
    , m_store(new detail::BufferStore(size_t(count) * m_stride))
{
}

// Defined here because the header only forward-declares BufferStore, and unique_ptr needs the full
// type to delete it.
AVertexBuffer::~AVertexBuffer() = default;

void* AVertexBuffer::Lock(uint32_t offset, uint32_t bytes, int flags)
{
    return m_store->Lock(offset, bytes, (flags & LOCK_READONLY) != 0);
}

void AVertexBuffer::Unlock()
{
    m_store->Unlock();
}

bool AVertexBuffer::NeedsUpload() const
{
    return m_store->NeedsUpload();
}

uint32_t AVertexBuffer::Upload()
{
    return m_store->Upload(GL_ARRAY_BUFFER);
}

const Objects::Name* AVertexBuffer::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AVertexBuffer");
    return name;
}

Objects::AObject* AVertexBuffer::GetInterface(const Objects::Name* name)
{
    return name == AVertexBuffer::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
