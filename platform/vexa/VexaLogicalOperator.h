#pragma once

#include "VexaFilter.h"

// Base of AND, OR and NOT.
class VEXA_EXPORT VexaLogicalOperator : public VexaFilter {
protected:
    VexaLogicalOperator() = default;
    ~VexaLogicalOperator() override;
};
