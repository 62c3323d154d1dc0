/*
 * Gives the typed literals their shared null check, which getters run before they return a value.
 */
#include "VexaDataValue.h"

#include "VexaException.h"

VexaDataValue::~VexaDataValue() = default;

void VexaDataValue::CheckNotNull() const
{
    if (m_isNull)
        throw VexaException::Create(L"The value is null.");
}
