/*
 * Declares a condition that joins the two trees: it is a filter itself, but its operands are
 * expressions. Objects are made by Create and freed by their last Release.
 */
#pragma once

#include "VexaSearchCondition.h"

// A forward declaration is enough here, as the header uses just pointers to it.
class VexaExpression;

// left op right with op one of = <> > >= < <= LIKE.
class VEXA_EXPORT VexaComparisonCondition : public VexaSearchCondition {
public:
    static VexaComparisonCondition* Create(VexaExpression* left, VexaComparisonOperations operation,
                                           VexaExpression* right);

    VexaExpression* GetLeftExpression();
    void SetLeftExpression(VexaExpression* expr);
    VexaComparisonOperations GetOperation() const { return m_operation; }
    void SetOperation(VexaComparisonOperations operation);
    VexaExpression* GetRightExpression();
    void SetRightExpression(VexaExpression* expr);

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaComparisonCondition() = default;
    ~VexaComparisonCondition() override;

private:
    // Holds a reference that the destructor drops; null only until Create has set it.
    VexaExpression* m_left = nullptr;
    VexaComparisonOperations m_operation = VexaComparisonOperations_EqualTo;
    VexaExpression* m_right = nullptr;
};
