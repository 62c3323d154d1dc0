#include "VexaSingleValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

#include <cmath>

VexaSingleValue* VexaSingleValue::Create()
{
    return new VexaSingleValue();
}

VexaSingleValue* VexaSingleValue::Create(float value)
{
    VexaSingleValue* v = new VexaSingleValue();
    v->SetSingle(value);
    return v;
}

float VexaSingleValue::GetSingle() const
{
    CheckNotNull();
    return m_value;
}

void VexaSingleValue::SetSingle(float value)
{
    m_value = value;
    m_isNull = false;
}

void VexaSingleValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessSingleValue(*this);
}

std::wstring VexaSingleValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Single(m_value);
}

int VexaSingleValue::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && std::signbit(m_value) ? 3 : 4;
}

VexaSingleValue::~VexaSingleValue() = default;
