/*
 * Holds an unsigned byte that may be null and prints it as NULL or as a decimal number. Setting a
 * value clears the inherited null flag.
 */
#include "VexaByteValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaByteValue* VexaByteValue::Create()
{
    return new VexaByteValue();
}

VexaByteValue* VexaByteValue::Create(uint8_t value)
{
    VexaByteValue* v = new VexaByteValue();
    v->SetByte(value);
    return v;
}

uint8_t VexaByteValue::GetByte() const
{
    // Throws for a null value, so the stored 0 is not mistaken for a real one.
    CheckNotNull();
    return m_value;
}

void VexaByteValue::SetByte(uint8_t value)
{
    m_value = value;
    m_isNull = false;
}

void VexaByteValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessByteValue(*this);
}

std::wstring VexaByteValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    return vexatext::Integer(m_value);
}

int VexaByteValue::GetTextPrecedence() const
{
    // Higher than the 1 and 2 of binary expressions, so the number stands in them without
    // parentheses.
    return 4;
}

VexaByteValue::~VexaByteValue() = default;
