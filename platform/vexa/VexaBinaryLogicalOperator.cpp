/*
 * Implements the AND/OR node of a filter tree, holding two operand filters and printing them with
 * the parentheses their grouping needs. Create goes through the setters, so a new node and a
 * changed one meet the same checks. Process passes the node itself to the processor and does not
 * visit the operands, so walking the tree is up to the processor.
 */
#include "VexaBinaryLogicalOperator.h"

#include "VexaIFilterProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"

namespace {
wchar_t const* const kNoLogicalOperand = L"A logical operator needs two operands.";
}

VexaBinaryLogicalOperator* VexaBinaryLogicalOperator::Create(VexaFilter* left, VexaBinaryLogicalOperations operation,
                                                             VexaFilter* right)
{
    VexaBinaryLogicalOperator* f = new VexaBinaryLogicalOperator();
    try {
        f->SetLeftOperand(left);
        f->SetOperation(operation);
        f->SetRightOperand(right);
    } catch (...) {
        // Releasing the half-built node also drops an operand that was already set; the others are
        // still null at that point.
        f->Release();
        throw;
    }
    return f;
}

VexaFilter* VexaBinaryLogicalOperator::GetLeftOperand()
{
    return vexaref::Share(m_left);
}

void VexaBinaryLogicalOperator::SetLeftOperand(VexaFilter* filter)
{
    vexaref::Assign(m_left, filter, kNoLogicalOperand);
}

void VexaBinaryLogicalOperator::SetOperation(VexaBinaryLogicalOperations operation)
{
    // Because just these two values are accepted, ToString and GetTextPrecedence can test for one
    // and take the other as given.
    if (operation != VexaBinaryLogicalOperations_And && operation != VexaBinaryLogicalOperations_Or)
        throw VexaException::Create(L"Unknown logical operation.");
    m_operation = operation;
}

VexaFilter* VexaBinaryLogicalOperator::GetRightOperand()
{
    return vexaref::Share(m_right);
}

void VexaBinaryLogicalOperator::SetRightOperand(VexaFilter* filter)
{
    vexaref::Assign(m_right, filter, kNoLogicalOperand);
}

void VexaBinaryLogicalOperator::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessBinaryLogicalOperator(*this);
}

std::wstring VexaBinaryLogicalOperator::ToString()
{
    int const own = GetTextPrecedence();
    // The right operand is held to one level more, so a AND (b AND c) keeps its parentheses while
    // (a AND b) AND c prints without them.
    return vexatext::Operand(m_left, own) + (m_operation == VexaBinaryLogicalOperations_And ? L" AND " : L" OR ") +
           vexatext::Operand(m_right, own + 1);
}

int VexaBinaryLogicalOperator::GetTextPrecedence() const
{
    // AND binds tighter than OR: in (a OR b) AND c the left operand has 1 against the required 2
    // and is parenthesised, while a AND b OR c needs no parentheses.
    return m_operation == VexaBinaryLogicalOperations_Or ? 1 : 2;
}

VexaBinaryLogicalOperator::~VexaBinaryLogicalOperator()
{
    vexaref::Drop(m_left);
    vexaref::Drop(m_right);
}
