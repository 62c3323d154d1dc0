#pragma once

#include "VexaFilter.h"

// Base of the conditions on property values.
class VEXA_EXPORT VexaSearchCondition : public VexaFilter {
protected:
    VexaSearchCondition() = default;
    ~VexaSearchCondition() override;
};
