/*
 * Builds, prints and dispatches a NOT node around one operand filter, whose reference is managed
 * by the vexaref helpers.
 */
#include "VexaUnaryLogicalOperator.h"

#include "VexaIFilterProcessor.h"
#include "VexaRef.h"

VexaUnaryLogicalOperator* VexaUnaryLogicalOperator::Create(VexaFilter* operand, VexaUnaryLogicalOperations operation)
{
    if (operation != VexaUnaryLogicalOperations_Not)
        throw VexaException::Create(L"Unknown unary logical operation.");
    VexaUnaryLogicalOperator* f = new VexaUnaryLogicalOperator();
    // When SetOperand throws, no caller holds the new node yet, so it is released here before the
    // exception travels on.
    try {
        f->SetOperand(operand);
    } catch (...) {
        f->Release();
        throw;
    }
    return f;
}

VexaFilter* VexaUnaryLogicalOperator::GetOperand()
{
    return vexaref::Share(m_operand);
}

void VexaUnaryLogicalOperator::SetOperand(VexaFilter* filter)
{
    vexaref::Assign(m_operand, filter, L"NOT needs an operand.");
}

void VexaUnaryLogicalOperator::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessUnaryLogicalOperator(*this);
}

std::wstring VexaUnaryLogicalOperator::ToString()
{
    // The parentheses are unconditional, so an operand such as a AND b stays wholly under the NOT.
    return L"NOT (" + m_operand->ToString() + L")";
}

int VexaUnaryLogicalOperator::GetTextPrecedence() const
{
    return 3;
}

VexaUnaryLogicalOperator::~VexaUnaryLogicalOperator()
{
    vexaref::Drop(m_operand);
}
