#include "VexaPropertyValue.h"

#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaRef.h"
#include "VexaValueExpression.h"

VexaPropertyValue* VexaPropertyValue::Create(wchar_t const* name, VexaValueExpression* value)
{
    VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(name));
    return Create(id.get(), value);
}

VexaPropertyValue* VexaPropertyValue::Create(VexaIdentifier* name, VexaValueExpression* value)
{
    VexaPtr<VexaPropertyValue> pv(new VexaPropertyValue());
    pv->SetName(name);
    pv->SetValue(value);
    return pv.Detach();
}

VexaPropertyValue::~VexaPropertyValue()
{
    vexaref::Drop(m_name);
    vexaref::Drop(m_value);
}

VexaIdentifier* VexaPropertyValue::GetName()
{
    return vexaref::Share(m_name);
}

void VexaPropertyValue::SetName(VexaIdentifier* name)
{
    vexaref::Assign(m_name, name, L"A property value needs a name.");
}

void VexaPropertyValue::SetName(wchar_t const* name)
{
    VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(name));
    SetName(id.get());
}

VexaValueExpression* VexaPropertyValue::GetValue()
{
    return vexaref::Share(m_value);
}

void VexaPropertyValue::SetValue(VexaValueExpression* value)
{
    vexaref::Assign(m_value, value, nullptr);
    if (!value)
        vexaref::Drop(m_value);
}

wchar_t const* VexaPropertyValue::NameText() const
{
    return m_name->GetName();
}
