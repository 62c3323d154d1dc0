/*
 * Declares an arithmetic node that is itself an expression, so operands can nest to any depth.
 * Creation goes through Create because the constructor is protected.
 */
#pragma once

#include "VexaExpression.h"
#include "VexaTypes.h"

// left op right, op one of + - * /.
class VEXA_EXPORT VexaBinaryExpression : public VexaExpression {
public:
    static VexaBinaryExpression* Create(VexaExpression* left, VexaBinaryOperations operation, VexaExpression* right);

    VexaExpression* GetLeftExpression();
    void SetLeftExpression(VexaExpression* expr);
    VexaBinaryOperations GetOperation() const { return m_operation; }
    void SetOperation(VexaBinaryOperations operation);
    VexaExpression* GetRightExpression();
    void SetRightExpression(VexaExpression* expr);

    void Process(VexaIExpressionProcessor* processor) override;
    std::wstring ToString() override;
    // Depends on the current operation, so SetOperation can change where parentheses appear in the
    // text of this node and its parent.
    int GetTextPrecedence() const override;

protected:
    VexaBinaryExpression() = default;
    ~VexaBinaryExpression() override;

private:
    // Null only until Create has set it; the node holds a reference that the destructor drops.
    VexaExpression* m_left = nullptr;
    VexaBinaryOperations m_operation = VexaBinaryOperations_Add;
    VexaExpression* m_right = nullptr;
};
