#include "VexaUnaryExpression.h"

#include "VexaIExpressionProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"

VexaUnaryExpression* VexaUnaryExpression::Create(VexaUnaryOperations operation, VexaExpression* expr)
{
    if (operation != VexaUnaryOperations_Negate)
        throw VexaException::Create(L"Unknown unary operation.");
    VexaUnaryExpression* e = new VexaUnaryExpression();
    try {
        e->SetExpression(expr);
    } catch (...) {
        e->Release();
        throw;
    }
    return e;
}

VexaExpression* VexaUnaryExpression::GetExpression()
{
    return vexaref::Share(m_expr);
}

void VexaUnaryExpression::SetExpression(VexaExpression* expr)
{
    vexaref::Assign(m_expr, expr, L"A unary expression needs an operand.");
}

void VexaUnaryExpression::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessUnaryExpression(*this);
}

std::wstring VexaUnaryExpression::ToString()
{
    // A negation of a negation goes without parentheses ("- -A"): each
    // "-(" costs the reader more levels of nesting than a bare "-", so a
    // chain of negations that reads within the reader's depth limit would
    // otherwise not read back once printed.
    if (auto* inner = dynamic_cast<VexaUnaryExpression*>(m_expr))
        return L"- " + inner->ToString();
    // Only a primary operand goes without parentheses, so that "-(-5)" and
    // "-(a + b)" keep their shape.
    std::wstring operand = vexatext::Operand(m_expr, 4);
    // A number right after the minus would read back as one negative
    // literal: "-(5)" keeps the negation of 5.
    if (!operand.empty() && ((operand[0] >= L'0' && operand[0] <= L'9') || operand[0] == L'.'))
        operand = L"(" + operand + L")";
    return L"-" + operand;
}

int VexaUnaryExpression::GetTextPrecedence() const
{
    return 3;
}

VexaUnaryExpression::~VexaUnaryExpression()
{
    vexaref::Drop(m_expr);
}
