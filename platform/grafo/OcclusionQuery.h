#pragma once

#include <cstdint>

#include "AObject.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Counts the samples that pass the depth test between Begin and End. One
// query can be open at a time on the device. Drawing thread only.
class GRAFO_EXPORT OcclusionQuery : public Objects::AObject {
public:
    OcclusionQuery() = default;

    void Begin();
    void End();
    // Whether the count of the last End is ready without waiting.
    bool IsResultAvailable();
    // The count of the last End (waits for it); 0 before the first End.
    uint64_t Result();
    bool IsOpen() const { return m_open; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~OcclusionQuery() override;

private:
    uint32_t m_query = 0;
    bool m_open = false;
    bool m_ended = false;
};

} // namespace Grafo::Devices
