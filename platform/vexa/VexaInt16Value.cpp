/*
 * Holds a 16-bit number with the null flag of its base. SetInt16 stores a number and clears the
 * flag; GetInt16 and ToString look at the flag before they use the number.
 */
#include "VexaInt16Value.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaInt16Value* VexaInt16Value::Create()
{
    return new VexaInt16Value();
}

VexaInt16Value* VexaInt16Value::Create(int16_t value)
{
    VexaInt16Value* v = new VexaInt16Value();
    v->SetInt16(value);
    return v;
}

int16_t VexaInt16Value::GetInt16() const
{
    CheckNotNull();
    return m_value;
}

void VexaInt16Value::SetInt16(int16_t value)
{
    m_value = value;
    m_isNull = false;
}

void VexaInt16Value::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessInt16Value(*this);
}

std::wstring VexaInt16Value::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Integer(m_value);
}

// -5 gives 3; 5, 0 and a null value give 4.
int VexaInt16Value::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && m_value < 0 ? 3 : 4;
}

VexaInt16Value::~VexaInt16Value() = default;
