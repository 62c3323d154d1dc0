#pragma once

#include "../VexaIListDataStores.h"
#include "../VexaPtr.h"
#include "OgrConnection.h"

namespace vexaogr {

// Command 50: the databases of a PostgreSQL or MySQL server, else the data
// source itself.
class OgrListDataStores : public VexaIListDataStores {
public:
    explicit OgrListDataStores(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrListDataStores() override;
    VexaIDataStoreReader* Execute() override;

private:
    VexaPtr<OgrConnection> m_conn;
};

} // namespace vexaogr
