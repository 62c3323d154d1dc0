/*
 * Builds exceptions on the heap, because the handler's Release deletes them.
 */
#include "TzException.h"

namespace tezora {

TzException* TzException::Create(const std::wstring& message, const std::wstring& details)
{
    return new TzException(message, details);
}

TzException::~TzException() = default;

} // namespace tezora
