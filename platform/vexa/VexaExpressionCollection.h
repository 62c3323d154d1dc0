/*
 * Declares the expression list that a VexaFunction keeps as its arguments, obtained through Create
 * because the constructor is protected.
 */
#pragma once

#include "VexaCollection.h"

class VexaExpression;

// The arguments of a function call.
class VEXA_EXPORT VexaExpressionCollection : public VexaCollection<VexaExpression> {
public:
    static VexaExpressionCollection* Create();

protected:
    VexaExpressionCollection() = default;
    ~VexaExpressionCollection() override;
};
