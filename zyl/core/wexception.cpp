/*
 * Keeps an exception's message as wide text and converts it to a narrow one only when what() is
 * first asked for it.
 */
#include "wexception.h"

#include "StringConvert.h"

namespace zyl {

wexception::wexception() = default;

wexception::wexception(const std::wstring& message) : m_message(message) {}

wexception::wexception(const wexception& other) = default;

wexception& wexception::operator=(const wexception& other) = default;

wexception::~wexception() = default;

const char* wexception::what() const noexcept
{
    // The second test spares an empty message the conversion, since its cached text would look
    // unconverted on each call.
    if (m_narrow.empty() && !m_message.empty()) {
        try {
            m_narrow = W2A_SLOW(m_message);
        } catch (...) {
            // Out of memory: an empty text rather than an escaping exception.
            return "";
        }
    }
    return m_narrow.c_str();
}

const wchar_t* wexception::message() const
{
    return m_message.c_str();
}

std::wstring ExceptionMessage(const std::exception& e)
{
    // Takes the wide text directly where it exists, avoiding a round trip through the narrow form.
    if (const auto* wide = dynamic_cast<const wexception*>(&e))
        return wide->message();
    return A2W_SLOW(e.what());
}

} // namespace zyl
