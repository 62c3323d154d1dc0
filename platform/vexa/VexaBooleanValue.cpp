/*
 * Holds a boolean that may be null, and prints it as NULL, TRUE or FALSE. The null flag is
 * inherited, and setting a value clears it.
 */
#include "VexaBooleanValue.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaBooleanValue* VexaBooleanValue::Create()
{
    return new VexaBooleanValue();
}

VexaBooleanValue* VexaBooleanValue::Create(bool value)
{
    VexaBooleanValue* v = new VexaBooleanValue();
    v->SetBoolean(value);
    return v;
}

bool VexaBooleanValue::GetBoolean() const
{
    // Without this check a null value would read as whatever m_value last held.
    CheckNotNull();
    return m_value;
}

void VexaBooleanValue::SetBoolean(bool value)
{
    m_value = value;
    // Both members must change together, or the new value would still count as null.
    m_isNull = false;
}

void VexaBooleanValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessBooleanValue(*this);
}

std::wstring VexaBooleanValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    return m_value ? L"TRUE" : L"FALSE";
}

VexaBooleanValue::~VexaBooleanValue() = default;
