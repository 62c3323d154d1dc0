/*
 * Declares the OGR select command, which shares ownership of its connection, so a command still
 * held keeps the connection alive.
 */
#pragma once

#include "../VexaISelect.h"
#include "../VexaPtr.h"
#include "OgrConnection.h"

namespace vexaogr {

// Command 0, without ordering.
class OgrSelect : public VexaISelect {
public:
    explicit OgrSelect(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrSelect() override;
    VexaIFeatureReader* Execute() override;

private:
    VexaPtr<OgrConnection> m_conn;
};

} // namespace vexaogr
