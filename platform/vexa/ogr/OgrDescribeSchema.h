#pragma once

#include "../VexaIDescribeSchema.h"
#include "../VexaPtr.h"
#include "OgrConnection.h"

namespace vexaogr {

// Command 4: every layer of the data source as a class of the one schema.
class OgrDescribeSchema : public VexaIDescribeSchema {
public:
    explicit OgrDescribeSchema(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrDescribeSchema() override;
    VexaFeatureSchemaCollection* Execute() override;

private:
    VexaPtr<OgrConnection> m_conn;
};

} // namespace vexaogr
