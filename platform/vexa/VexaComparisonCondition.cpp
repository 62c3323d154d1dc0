/*
 * Implements a comparison of two expressions as a filter condition. Create and later changes share
 * the setters and their checks, the processor receives the condition through its own handler, and
 * ToString writes both operands around the operator's symbol.
 */
#include "VexaComparisonCondition.h"

#include "VexaExpression.h"
#include "VexaIFilterProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"

namespace {
wchar_t const* const kNoComparisonOperand = L"A comparison needs two operands.";
}

VexaComparisonCondition* VexaComparisonCondition::Create(VexaExpression* left, VexaComparisonOperations operation,
                                                         VexaExpression* right)
{
    VexaComparisonCondition* c = new VexaComparisonCondition();
    try {
        c->SetLeftExpression(left);
        c->SetOperation(operation);
        c->SetRightExpression(right);
    } catch (...) {
        // The destructor drops what was set before the failure; members not yet reached are still
        // null.
        c->Release();
        throw;
    }
    return c;
}

VexaExpression* VexaComparisonCondition::GetLeftExpression()
{
    return vexaref::Share(m_left);
}

void VexaComparisonCondition::SetLeftExpression(VexaExpression* expr)
{
    vexaref::Assign(m_left, expr, kNoComparisonOperand);
}

void VexaComparisonCondition::SetOperation(VexaComparisonOperations operation)
{
    // EqualTo and Like are the ends of the enum range that ToString's table covers, so a new
    // operation needs both this check and the table extended.
    if (operation < VexaComparisonOperations_EqualTo || operation > VexaComparisonOperations_Like)
        throw VexaException::Create(L"Unknown comparison operation.");
    m_operation = operation;
}

VexaExpression* VexaComparisonCondition::GetRightExpression()
{
    return vexaref::Share(m_right);
}

void VexaComparisonCondition::SetRightExpression(VexaExpression* expr)
{
    vexaref::Assign(m_right, expr, kNoComparisonOperand);
}

void VexaComparisonCondition::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessComparisonCondition(*this);
}

std::wstring VexaComparisonCondition::ToString()
{
    // The position in this table is the operation's enum value, so the two orders must agree.
    static wchar_t const* const symbols[] = {L" = ", L" <> ", L" > ", L" >= ", L" < ", L" <= ", L" LIKE "};
    // Level 1 lets arithmetic through bare, as in a + b > c, since + already has 1. A computed
    // identifier has 0 and is parenthesised.
    return vexatext::Operand(m_left, 1) + symbols[m_operation] + vexatext::Operand(m_right, 1);
}

VexaComparisonCondition::~VexaComparisonCondition()
{
    vexaref::Drop(m_left);
    vexaref::Drop(m_right);
}
