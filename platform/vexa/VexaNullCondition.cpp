/*
 * Describes an IS NULL test of one property and prints it as text. The condition keeps its own
 * reference to the identifier until the property is replaced or the condition is destroyed.
 */
#include "VexaNullCondition.h"

#include "VexaIFilterProcessor.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaRef.h"

VexaNullCondition* VexaNullCondition::Create(VexaIdentifier* property)
{
    VexaNullCondition* c = new VexaNullCondition();
    try {
        c->SetPropertyName(property);
    } catch (...) {
        // Releases the half-made condition, which has no property yet.
        c->Release();
        throw;
    }
    return c;
}

VexaNullCondition* VexaNullCondition::Create(wchar_t const* propertyName)
{
    // Dots do not split the name: "dist.m" is one property, not m in the scope dist.
    VexaPtr<VexaIdentifier> property(VexaIdentifier::CreateName(propertyName));
    return Create(property.get());
}

VexaIdentifier* VexaNullCondition::GetPropertyName()
{
    return vexaref::Share(m_property);
}

void VexaNullCondition::SetPropertyName(VexaIdentifier* property)
{
    vexaref::Assign(m_property, property, L"A null condition needs a property.");
}

void VexaNullCondition::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessNullCondition(*this);
}

std::wstring VexaNullCondition::ToString()
{
    return m_property->ToString() + L" IS NULL";
}

VexaNullCondition::~VexaNullCondition()
{
    vexaref::Drop(m_property);
}
