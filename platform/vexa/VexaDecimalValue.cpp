/*
 * Holds a decimal literal that is null until a value is set; reading it while null throws, while
 * its text form gives NULL instead.
 */
#include "VexaDecimalValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

#include <cmath>

VexaDecimalValue* VexaDecimalValue::Create()
{
    return new VexaDecimalValue();
}

VexaDecimalValue* VexaDecimalValue::Create(double value)
{
    VexaDecimalValue* v = new VexaDecimalValue();
    v->SetDecimal(value);
    return v;
}

double VexaDecimalValue::GetDecimal() const
{
    CheckNotNull();
    return m_value;
}

void VexaDecimalValue::SetDecimal(double value)
{
    m_value = value;
    m_isNull = false;
}

void VexaDecimalValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessDecimalValue(*this);
}

std::wstring VexaDecimalValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Real(m_value);
}

// The sign bit is tested rather than "< 0", so -0.0 counts as negative too: -2.5 and -0.0 give 3,
// while 2.5 and a null value give 4.
int VexaDecimalValue::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && std::signbit(m_value) ? 3 : 4;
}

VexaDecimalValue::~VexaDecimalValue() = default;
