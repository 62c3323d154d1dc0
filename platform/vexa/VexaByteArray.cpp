/*
 * Implements creation, appending and reserving over one vector of bytes, treating missing input as
 * nothing to add.
 */
#include "VexaByteArray.h"

#include "VexaException.h"

VexaByteArray* VexaByteArray::Create()
{
    return new VexaByteArray();
}

VexaByteArray* VexaByteArray::Create(uint8_t const* bytes, int count)
{
    VexaByteArray* a = new VexaByteArray();
    // A null pointer or a count of zero or less gives an empty array, not an error.
    if (bytes && count > 0)
        a->m_bytes.assign(bytes, bytes + count);
    return a;
}

void VexaByteArray::Append(uint8_t const* bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void VexaByteArray::Reserve(int capacity)
{
    // A negative int would turn into a huge size_t in the cast below.
    if (capacity < 0)
        throw VexaException::Create(L"Negative byte array capacity.");
    m_bytes.reserve(static_cast<size_t>(capacity));
}

VexaByteArray::~VexaByteArray() = default;
