/*
 * Keeps 16-bit or 32-bit indices in a BufferStore and forwards locking and upload to it. Callers
 * write between Lock and Unlock, and Upload later provides the content to GL as an element buffer.
 * The width is fixed at construction and sets the size of the store.
 */
#include "AIndexBuffer.h"

#include <cstring>

#include "AVertexBuffer.h"
#include "BufferStore.h"
#include "GLFunctions.h"

namespace Grafo::Devices {

Objects::AutoPtr<AIndexBuffer> AIndexBuffer::Create(uint32_t count, bool shortIndices, const void* data)
{
    if (count == 0)
        return nullptr;
    Objects::AutoPtr<AIndexBuffer> b(new AIndexBuffer(count, shortIndices));
    if (data) {
        void* p = b->Lock();
        std::memcpy(p, data, size_t(count) * b->IndexBytes());
        b->Unlock();
    }
    return b;
}

AIndexBuffer::AIndexBuffer(uint32_t count, bool shortIndices)
    : m_count(count)
    , m_short(shortIndices)
    , m_store(new detail::BufferStore(size_t(count) * (shortIndices ? 2 : 4)))
{
}

AIndexBuffer::~AIndexBuffer() = default;

uint32_t AIndexBuffer::Index(uint32_t i)
{
    // An index out of range reads as 0, which a caller cannot tell from a stored 0.
    if (i >= m_count)
        return 0;
    // With short indices, i = 5 locks 2 bytes at offset 10; the flag tells the store that nothing
    // will be written.
    const void* p = Lock(i * IndexBytes(), IndexBytes(), LOCK_READONLY);
    uint32_t v = 0;
    if (m_short) {
        uint16_t s;
        std::memcpy(&s, p, 2);
        v = s;
    } else {
        std::memcpy(&v, p, 4);
    }
    Unlock();
    return v;
}

void* AIndexBuffer::Lock(uint32_t offset, uint32_t bytes, int flags)
{
    return m_store->Lock(offset, bytes, (flags & LOCK_READONLY) != 0);
}

void AIndexBuffer::Unlock()
{
    m_store->Unlock();
}

bool AIndexBuffer::NeedsUpload() const
{
    return m_store->NeedsUpload();
}

uint32_t AIndexBuffer::Upload()
{
    return m_store->Upload(GL_ELEMENT_ARRAY_BUFFER);
}

const Objects::Name* AIndexBuffer::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AIndexBuffer");
    return name;
}

Objects::AObject* AIndexBuffer::GetInterface(const Objects::Name* name)
{
    return name == AIndexBuffer::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
