#pragma once

#include "VexaIFeatureCommand.h"

#include <cstdint>

class VexaPropertyValueCollection;

// Command 3: sets the given property values on every feature the filter
// selects; returns the number of features updated.
class VEXA_EXPORT VexaIUpdate : public VexaIFeatureCommand {
public:
    VexaPropertyValueCollection* GetPropertyValues();
    virtual int64_t Execute() = 0;

protected:
    VexaIUpdate();
    ~VexaIUpdate() override;

    VexaPropertyValueCollection* m_values;
};
