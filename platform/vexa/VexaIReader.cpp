/*
 * Implements the shared part of the row cursor: getters by name turn the name into an index with
 * IndexOf, then call the getter by index that the derived reader supplies.
 */
#include "VexaIReader.h"

#include "VexaByteArray.h"
#include "VexaDateTime.h"
#include "VexaException.h"

#include <string>

VexaIReader::~VexaIReader() = default;

int VexaIReader::IndexOf(wchar_t const* name)
{
    // A null name is treated like an unknown one: it becomes -1 and leads to the exception.
    int const index = name ? GetPropertyIndex(name) : -1;
    if (index < 0)
        throw VexaException::Create(
            (std::wstring(L"The reader has no property '") + (name ? name : L"") + L"'.").c_str());
    return index;
}

VexaDateTime VexaIReader::GetDateTime(wchar_t const* name)
{
    return GetDateTime(IndexOf(name));
}

VexaByteArray* VexaIReader::GetGeometry(int index)
{
    int count = 0;
    uint8_t const* bytes = GetGeometry(index, &count);
    return VexaByteArray::Create(bytes, count);
}
