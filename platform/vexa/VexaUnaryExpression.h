/*
 * A negation node: it stores its single operand and no operation, and passes itself to the
 * processor through Process.
 */
#pragma once

#include "VexaExpression.h"
#include "VexaTypes.h"

// -expr.
class VEXA_EXPORT VexaUnaryExpression : public VexaExpression {
public:
    static VexaUnaryExpression* Create(VexaUnaryOperations operation, VexaExpression* expr);

    // No field is needed, because Create throws for every operation other than Negate.
    VexaUnaryOperations GetOperation() const { return VexaUnaryOperations_Negate; }
    VexaExpression* GetExpression();
    void SetExpression(VexaExpression* expr);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaUnaryExpression() = default;
    ~VexaUnaryExpression() override;

private:
    VexaExpression* m_expr = nullptr;
};
