#pragma once

#include "VexaCollection.h"

class VexaValueExpression;

// The values of an IN condition, in their order.
class VEXA_EXPORT VexaValueExpressionCollection : public VexaCollection<VexaValueExpression> {
public:
    static VexaValueExpressionCollection* Create();

protected:
    VexaValueExpressionCollection() = default;
    ~VexaValueExpressionCollection() override;
};
