/*
 * Holds the bytes of a large object by reference and prints them as hexadecimal. SetData and
 * SetNull change the array and the null flag together, because ToString reads the array whenever
 * the flag is off.
 */
#include "VexaLOBValue.h"

#include "VexaByteArray.h"
#include "VexaRef.h"

VexaByteArray* VexaLOBValue::GetData()
{
    return vexaref::Share(m_data);
}

void VexaLOBValue::SetData(VexaByteArray* data)
{
    vexaref::Assign(m_data, data, nullptr);
    m_isNull = data == nullptr;
}

void VexaLOBValue::SetNull()
{
    vexaref::Drop(m_data);
    m_isNull = true;
}

std::wstring VexaLOBValue::ToString()
{
    if (m_isNull)
        return L"NULL";
    static wchar_t const digits[] = L"0123456789ABCDEF";
    std::wstring text = L"X'";
    uint8_t const* bytes = m_data->GetData();
    for (int i = 0; i < m_data->GetCount(); ++i) {
        // High half first: the byte 31 becomes 1F.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text + L"'";
}

VexaLOBValue::~VexaLOBValue()
{
    vexaref::Drop(m_data);
}
