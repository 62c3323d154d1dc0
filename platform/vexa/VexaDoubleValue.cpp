/*
 * Holds a double literal that is null until a value is set; reading it while null throws, while
 * its text form gives NULL instead.
 */
#include "VexaDoubleValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

#include <cmath>

VexaDoubleValue* VexaDoubleValue::Create()
{
    return new VexaDoubleValue();
}

VexaDoubleValue* VexaDoubleValue::Create(double value)
{
    VexaDoubleValue* v = new VexaDoubleValue();
    v->SetDouble(value);
    return v;
}

double VexaDoubleValue::GetDouble() const
{
    CheckNotNull();
    return m_value;
}

void VexaDoubleValue::SetDouble(double value)
{
    m_value = value;
    m_isNull = false;
}

void VexaDoubleValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessDoubleValue(*this);
}

std::wstring VexaDoubleValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Real(m_value);
}

// Testing the sign bit makes -0.0 bind like -1.5, at 3; a null value prints as a plain word and
// stays at 4.
int VexaDoubleValue::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && std::signbit(m_value) ? 3 : 4;
}

VexaDoubleValue::~VexaDoubleValue() = default;
