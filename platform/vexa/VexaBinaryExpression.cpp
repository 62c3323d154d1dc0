/*
 * Implements an arithmetic node that holds two operand expressions, dispatches itself to a
 * processor and prints itself as text. Create fills a new node through the public setters, so the
 * same checks apply at creation and on later changes. The text form relies on GetTextPrecedence to
 * decide where parentheses are needed to keep the grouping.
 */
#include "VexaBinaryExpression.h"

#include "VexaIExpressionProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"

namespace {
wchar_t const* const kNoBinaryOperand = L"A binary expression needs two operands.";
}

VexaBinaryExpression* VexaBinaryExpression::Create(VexaExpression* left, VexaBinaryOperations operation,
                                                   VexaExpression* right)
{
    VexaBinaryExpression* e = new VexaBinaryExpression();
    try {
        e->SetLeftExpression(left);
        e->SetOperation(operation);
        e->SetRightExpression(right);
    } catch (...) {
        // A setter that throws leaves the later members null. Releasing the node runs the
        // destructor on that half-built state, so Drop has to accept null.
        e->Release();
        throw;
    }
    return e;
}

VexaExpression* VexaBinaryExpression::GetLeftExpression()
{
    return vexaref::Share(m_left);
}

void VexaBinaryExpression::SetLeftExpression(VexaExpression* expr)
{
    vexaref::Assign(m_left, expr, kNoBinaryOperand);
}

void VexaBinaryExpression::SetOperation(VexaBinaryOperations operation)
{
    // This range check also keeps the table index in ToString within bounds.
    if (operation < VexaBinaryOperations_Add || operation > VexaBinaryOperations_Divide)
        throw VexaException::Create(L"Unknown binary operation.");
    m_operation = operation;
}

VexaExpression* VexaBinaryExpression::GetRightExpression()
{
    return vexaref::Share(m_right);
}

void VexaBinaryExpression::SetRightExpression(VexaExpression* expr)
{
    vexaref::Assign(m_right, expr, kNoBinaryOperand);
}

void VexaBinaryExpression::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessBinaryExpression(*this);
}

std::wstring VexaBinaryExpression::ToString()
{
    // Indexed by the operation, so the order must match the enum from Add to Divide.
    static wchar_t const* const symbols[] = {L" + ", L" - ", L" * ", L" / "};
    // In a - (b - c), own is 1 and the right operand is held to 2; its own 1 is too low, so it
    // gets parentheses. (a - b) - c needs none and prints as a - b - c.
    int const own = GetTextPrecedence();
    // Left-associative: an equally binding right operand keeps its parentheses.
    return vexatext::Operand(m_left, own) + symbols[m_operation] + vexatext::Operand(m_right, own + 1);
}

int VexaBinaryExpression::GetTextPrecedence() const
{
    // Addition and subtraction bind at 1, multiplication and division at 2. The test relies on the
    // enum placing the first two before the others.
    return m_operation <= VexaBinaryOperations_Subtract ? 1 : 2;
}

VexaBinaryExpression::~VexaBinaryExpression()
{
    vexaref::Drop(m_left);
    vexaref::Drop(m_right);
}
