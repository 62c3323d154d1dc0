/*
 * Pairs a name with the expression it stands for and prints both in the form expression AS name.
 * The name is kept by the base identifier, while this class holds the expression.
 */
#include "VexaComputedIdentifier.h"

#include "VexaIExpressionProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"

VexaComputedIdentifier* VexaComputedIdentifier::Create(wchar_t const* name, VexaExpression* expr)
{
    VexaComputedIdentifier* c = new VexaComputedIdentifier();
    try {
        c->SetText(name);
        // If this throws after the name was set, the handler releases the whole object, so no
        // identifier without an expression gets out.
        c->SetExpression(expr);
    } catch (...) {
        c->Release();
        throw;
    }
    return c;
}

VexaExpression* VexaComputedIdentifier::GetExpression()
{
    return vexaref::Share(m_expr);
}

void VexaComputedIdentifier::SetExpression(VexaExpression* expr)
{
    vexaref::Assign(m_expr, expr, L"A computed identifier needs an expression.");
}

void VexaComputedIdentifier::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessComputedIdentifier(*this);
}

std::wstring VexaComputedIdentifier::ToString()
{
    // The name after AS is one name, dots and all: the parser reads it as
    // one word or one quoted name.
    return vexatext::Operand(m_expr, 1) + L" AS " + vexatext::IdentifierPart(GetText());
}

int VexaComputedIdentifier::GetTextPrecedence() const
{
    // Lowest of the levels: as an operand of + it meets a required 1 with 0, so the text becomes
    // (x AS y) + z.
    return 0;
}

VexaComputedIdentifier::~VexaComputedIdentifier()
{
    vexaref::Drop(m_expr);
}
