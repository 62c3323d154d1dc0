#pragma once

#include "../VexaIGetSpatialContexts.h"
#include "../VexaPtr.h"
#include "OgrConnection.h"

namespace vexaogr {

// Command 11: one spatial context per distinct reference system of the
// layers' geometry fields.
class OgrGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit OgrGetSpatialContexts(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrGetSpatialContexts() override;
    VexaISpatialContextReader* Execute() override;

private:
    VexaPtr<OgrConnection> m_conn;
};

} // namespace vexaogr
