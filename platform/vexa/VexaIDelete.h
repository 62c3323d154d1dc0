#pragma once

#include "VexaIFeatureCommand.h"

#include <cstdint>

// Command 2: deletes every feature the filter selects; returns their number.
class VEXA_EXPORT VexaIDelete : public VexaIFeatureCommand {
public:
    virtual int64_t Execute() = 0;

protected:
    VexaIDelete() = default;
    ~VexaIDelete() override;
};
