#pragma once

#include "VexaICommand.h"

class VexaISpatialContextReader;

// Command 11: the spatial contexts of the store, in the order they were made.
class VEXA_EXPORT VexaIGetSpatialContexts : public VexaICommand {
public:
    bool GetActiveOnly() const { return m_activeOnly; }
    void SetActiveOnly(bool v) { m_activeOnly = v; }
    virtual VexaISpatialContextReader* Execute() = 0;

protected:
    VexaIGetSpatialContexts() = default;
    ~VexaIGetSpatialContexts() override;

    bool m_activeOnly = false;
};
