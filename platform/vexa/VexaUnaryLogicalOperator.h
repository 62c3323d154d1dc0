/*
 * A filter node that negates one operand, handed in through Create or SetOperand and dropped by
 * the destructor.
 */
#pragma once

#include "VexaLogicalOperator.h"

// NOT operand.
class VEXA_EXPORT VexaUnaryLogicalOperator : public VexaLogicalOperator {
public:
    static VexaUnaryLogicalOperator* Create(VexaFilter* operand, VexaUnaryLogicalOperations operation);

    VexaFilter* GetOperand();
    void SetOperand(VexaFilter* filter);
    // Constant, because Create accepts no operation but Not and the node therefore stores none.
    VexaUnaryLogicalOperations GetOperation() const { return VexaUnaryLogicalOperations_Not; }

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;
    int GetTextPrecedence() const override;

protected:
    VexaUnaryLogicalOperator() = default;
    ~VexaUnaryLogicalOperator() override;

private:
    VexaFilter* m_operand = nullptr;
};
