#pragma once

#include <cstdint>
#include <memory>

#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

namespace detail {
class BufferStore;
}

// Indices, 16 or 32 bits each; threading as AVertexBuffer.
class GRAFO_EXPORT AIndexBuffer : public Objects::AObject {
public:
    // Null for a zero count. data (count indices of the chosen width) may be
    // null: the indices are zero.
    static Objects::AutoPtr<AIndexBuffer> Create(uint32_t count, bool shortIndices, const void* data = nullptr);

    uint32_t IndexCount() const { return m_count; }
    bool HasShortIndex() const { return m_short; }
    uint32_t IndexBytes() const { return m_short ? 2 : 4; }
    // The index at i, whatever the width.
    uint32_t Index(uint32_t i);

    void* Lock(uint32_t offset = 0, uint32_t bytes = 0, int flags = 0);
    void Unlock();

    // Internal: the up-to-date GL buffer bound as the element buffer (of
    // the bound vertex array). Requires the ContextLock.
    uint32_t Upload();
    bool NeedsUpload() const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    AIndexBuffer(uint32_t count, bool shortIndices);
    ~AIndexBuffer() override;

private:
    uint32_t m_count;
    bool m_short;
    std::unique_ptr<detail::BufferStore> m_store;
};

} // namespace Grafo::Devices
