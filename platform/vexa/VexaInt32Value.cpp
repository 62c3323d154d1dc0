/*
 * Pairs a 32-bit number with the inherited null flag, which decides whether the number means
 * anything. Reading it through GetInt32 fails on a null value, while ToString prints NULL instead.
 */
#include "VexaInt32Value.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaInt32Value* VexaInt32Value::Create()
{
    return new VexaInt32Value();
}

VexaInt32Value* VexaInt32Value::Create(int32_t value)
{
    VexaInt32Value* v = new VexaInt32Value();
    v->SetInt32(value);
    return v;
}

int32_t VexaInt32Value::GetInt32() const
{
    CheckNotNull();
    return m_value;
}

// Storing any number, 0 included, ends the null state.
void VexaInt32Value::SetInt32(int32_t value)
{
    m_value = value;
    m_isNull = false;
}

void VexaInt32Value::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessInt32Value(*this);
}

std::wstring VexaInt32Value::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Integer(m_value);
}

// -7 gives 3, while 7 and a null value give 4.
int VexaInt32Value::GetTextPrecedence() const
{
    // A negative number reads like a negation.
    return !m_isNull && m_value < 0 ? 3 : 4;
}

VexaInt32Value::~VexaInt32Value() = default;
