#pragma once

#include "../VexaISelectAggregates.h"
#include "../VexaPtr.h"
#include "OgrConnection.h"

namespace vexaogr {

// Command 47: Count() and SpatialExtents(), computed over the features read.
class OgrSelectAggregates : public VexaISelectAggregates {
public:
    explicit OgrSelectAggregates(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrSelectAggregates() override;
    VexaIDataReader* Execute() override;

private:
    VexaPtr<OgrConnection> m_conn;
};

} // namespace vexaogr
