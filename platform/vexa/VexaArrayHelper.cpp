/*
 * Creates byte arrays with room reserved and appends to them; the caller owns the reference that
 * Allocate returns.
 */
#include "VexaArrayHelper.h"

#include "VexaByteArray.h"
#include "VexaException.h"

VexaByteArray* VexaArrayHelper::Allocate(int capacity)
{
    VexaByteArray* a = VexaByteArray::Create();
    try {
        // Reserve throws on a negative capacity, and the handler then releases the new array,
        // which no caller has seen yet.
        a->Reserve(capacity);
    } catch (...) {
        a->Release();
        throw;
    }
    return a;
}

VexaByteArray* VexaArrayHelper::Append(VexaByteArray* array, int count, uint8_t const* bytes)
{
    if (!array)
        throw VexaException::Create(L"No byte array to append to.");
    array->Append(bytes, count);
    return array;
}
