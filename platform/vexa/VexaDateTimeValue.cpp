/*
 * Holds a date-time literal that is null until a value is set; reading it while null throws, and
 * its text form comes from vexatext.
 */
#include "VexaDateTimeValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaDateTimeValue* VexaDateTimeValue::Create()
{
    return new VexaDateTimeValue();
}

VexaDateTimeValue* VexaDateTimeValue::Create(VexaDateTime value)
{
    VexaDateTimeValue* v = new VexaDateTimeValue();
    v->SetDateTime(value);
    return v;
}

VexaDateTime VexaDateTimeValue::GetDateTime() const
{
    CheckNotNull();
    return m_value;
}

void VexaDateTimeValue::SetDateTime(VexaDateTime value)
{
    m_value = value;
    // Must go with the store above: with the flag still set, GetDateTime would throw and ToString
    // would give NULL.
    m_isNull = false;
}

void VexaDateTimeValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessDateTimeValue(*this);
}

std::wstring VexaDateTimeValue::ToString()
{
    return m_isNull ? L"NULL" : vexatext::DateTime(m_value);
}

VexaDateTimeValue::~VexaDateTimeValue() = default;
