/*
 * Ties a property to a list of values for an IN test and prints it as text. Both forms of Create
 * end in the one that checks the list, and both operands are held by reference until the
 * destructor drops them.
 */
#include "VexaInCondition.h"

#include "VexaIFilterProcessor.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaRef.h"
#include "VexaText.h"
#include "VexaValueExpression.h"
#include "VexaValueExpressionCollection.h"

VexaInCondition* VexaInCondition::Create(VexaIdentifier* property, VexaValueExpressionCollection* values)
{
    // Tested before anything is allocated, so this throw has nothing to release.
    if (!values || values->GetCount() == 0)
        throw VexaException::Create(L"An IN condition needs at least one value.");
    VexaInCondition* c = new VexaInCondition();
    try {
        c->SetPropertyName(property);
        vexaref::Assign(c->m_values, values, nullptr);
    } catch (...) {
        c->Release();
        throw;
    }
    return c;
}

VexaInCondition* VexaInCondition::Create(wchar_t const* propertyName, VexaValueExpressionCollection* values)
{
    // CreateName keeps a dotted name whole; the VexaPtr gives up its own reference after the
    // condition has taken one.
    VexaPtr<VexaIdentifier> property(VexaIdentifier::CreateName(propertyName));
    return Create(property.get(), values);
}

VexaIdentifier* VexaInCondition::GetPropertyName()
{
    return vexaref::Share(m_property);
}

void VexaInCondition::SetPropertyName(VexaIdentifier* property)
{
    vexaref::Assign(m_property, property, L"An IN condition needs a property.");
}

VexaValueExpressionCollection* VexaInCondition::GetValues()
{
    return vexaref::Share(m_values);
}

void VexaInCondition::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessInCondition(*this);
}

// Width with the values 1 and 2 reads Width IN (1, 2).
std::wstring VexaInCondition::ToString()
{
    std::wstring text = m_property->ToString() + L" IN (";
    for (int i = 0; i < m_values->GetCount(); ++i) {
        // GetItem hands over a reference, which the VexaPtr releases each round.
        VexaPtr<VexaValueExpression> value(m_values->GetItem(i));
        if (i > 0)
            text += L", ";
        text += value->ToString();
    }
    return text + L")";
}

VexaInCondition::~VexaInCondition()
{
    vexaref::Drop(m_property);
    vexaref::Drop(m_values);
}
