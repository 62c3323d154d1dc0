#pragma once

#include "VexaExpression.h"

// Base of what an IN list may hold: literal values and parameters.
class VEXA_EXPORT VexaValueExpression : public VexaExpression {
protected:
    VexaValueExpression() = default;
    ~VexaValueExpression() override;
};
