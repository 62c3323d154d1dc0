#pragma once

#include "VexaValueExpression.h"

// Base of the literals: data values and geometry values.
class VEXA_EXPORT VexaLiteralValue : public VexaValueExpression {
public:
    virtual bool IsNull() const = 0;
    virtual void SetNull() = 0;

protected:
    VexaLiteralValue() = default;
    ~VexaLiteralValue() override;
};
