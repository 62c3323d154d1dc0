#pragma once

#include "VexaICommand.h"

class VexaIDataStoreReader;

// Command 50: the data stores the connection's login can reach.
class VEXA_EXPORT VexaIListDataStores : public VexaICommand {
public:
    bool GetIncludeNonVexaEnabledDatastores() const { return m_all; }
    void SetIncludeNonVexaEnabledDatastores(bool v) { m_all = v; }
    virtual VexaIDataStoreReader* Execute() = 0;

protected:
    VexaIListDataStores() = default;
    ~VexaIListDataStores() override;

    bool m_all = false;
};
