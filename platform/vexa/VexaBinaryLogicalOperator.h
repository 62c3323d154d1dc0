/*
 * Declares a filter node whose operands are filters too, so conditions can be combined into trees.
 * Objects come from Create and end through Release, since constructor and destructor are
 * protected.
 */
#pragma once

#include "VexaLogicalOperator.h"

// left AND right, left OR right.
class VEXA_EXPORT VexaBinaryLogicalOperator : public VexaLogicalOperator {
public:
    static VexaBinaryLogicalOperator* Create(VexaFilter* left, VexaBinaryLogicalOperations operation,
                                             VexaFilter* right);

    VexaFilter* GetLeftOperand();
    void SetLeftOperand(VexaFilter* filter);
    VexaBinaryLogicalOperations GetOperation() const { return m_operation; }
    void SetOperation(VexaBinaryLogicalOperations operation);
    VexaFilter* GetRightOperand();
    void SetRightOperand(VexaFilter* filter);

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;
    // Follows the current operation, so the value must be read again after SetOperation.
    int GetTextPrecedence() const override;

protected:
    VexaBinaryLogicalOperator() = default;
    ~VexaBinaryLogicalOperator() override;

private:
    // Holds a reference until it is replaced or the destructor drops it; null only before Create
    // has set it.
    VexaFilter* m_left = nullptr;
    VexaBinaryLogicalOperations m_operation = VexaBinaryLogicalOperations_And;
    VexaFilter* m_right = nullptr;
};
