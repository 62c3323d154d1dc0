/*
 * Keeps a 64-bit number that is valid only while m_isNull is false. Create with a number goes
 * through SetInt64, so the number and the flag change together.
 */
#include "VexaInt64Value.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaInt64Value* VexaInt64Value::Create()
{
    return new VexaInt64Value();
}

VexaInt64Value* VexaInt64Value::Create(int64_t value)
{
    VexaInt64Value* v = new VexaInt64Value();
    v->SetInt64(value);
    return v;
}

int64_t VexaInt64Value::GetInt64() const
{
    CheckNotNull();
    return m_value;
}

void VexaInt64Value::SetInt64(int64_t value)
{
    m_value = value;
    m_isNull = false;
}

void VexaInt64Value::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessInt64Value(*this);
}

std::wstring VexaInt64Value::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Integer(m_value);
}

// The null test comes first, so a number left in m_value has no effect on a null value: NULL gives
// 4, -1 gives 3.
int VexaInt64Value::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && m_value < 0 ? 3 : 4;
}

VexaInt64Value::~VexaInt64Value() = default;
