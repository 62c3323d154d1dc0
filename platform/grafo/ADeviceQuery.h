#pragma once

#include <cstdint>

#include "AObject.h"
#include "AutoPtr.h"
#include "OcclusionQuery.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class QueryCache;

// A device query as the graphics system offers it: an occlusion query
// (samples that pass the depth test between Begin and End) read as a
// 64-bit result. Drawing thread only.
class GRAFO_EXPORT ADeviceQuery : public Objects::AObject {
public:
    ADeviceQuery();

    // Bytes of the result (8).
    unsigned DataSize() const { return 8; }
    // Copies the result (its low bytes when size is less than 8); false,
    // copying nothing, while the result is not ready or nothing was
    // measured. flags: unused (the read never waits).
    bool GetData(void* buffer, unsigned size, int flags = 0);
    // False when another query is open on the device.
    bool Begin();
    void End();
    // Called once after the result was read: the query goes back to the
    // cache it came from (if any) to be used again.
    void ResultRead();

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~ADeviceQuery() override;

private:
    friend class QueryCache;
    Objects::AutoPtr<OcclusionQuery> m_query;
    QueryCache* m_cache = nullptr;
    bool m_measured = false;
};

} // namespace Grafo::Devices
