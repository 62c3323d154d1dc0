#include "VexaStringValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaStringValue* VexaStringValue::Create()
{
    return new VexaStringValue();
}

VexaStringValue* VexaStringValue::Create(wchar_t const* value)
{
    VexaStringValue* v = new VexaStringValue();
    v->SetString(value);
    return v;
}

wchar_t const* VexaStringValue::GetString() const
{
    CheckNotNull();
    return m_value.c_str();
}

void VexaStringValue::SetString(wchar_t const* value)
{
    m_isNull = value == nullptr;
    m_value = value ? value : L"";
}

void VexaStringValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessStringValue(*this);
}

std::wstring VexaStringValue::ToString()
{
    return m_isNull ? L"NULL" : vexatext::StringLiteral(m_value);
}

VexaStringValue::~VexaStringValue() = default;
