/*
 * Hands one message to two holders: narrowed for what(), unchanged for Message().
 */
#include "VexaSqlError.h"

#include "StringConvert.h"

namespace zyl {

VexaSqlError::VexaSqlError(const std::wstring& message) : std::runtime_error(W2A_SLOW(message)), m_message(message) {}

} // namespace zyl
