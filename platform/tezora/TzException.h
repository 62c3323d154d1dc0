#pragma once

#include <string>

#include "TzDisposable.h"

namespace tezora {

// The engine's exception: thrown as a pointer with one reference; the handler
// reads it and calls Release.
class TEZORA_EXPORT TzException : public TzDisposable {
public:
    static TzException* Create(const std::wstring& message, const std::wstring& details = std::wstring());

    std::wstring GetExceptionMessage() const { return m_message; }
    std::wstring GetDetails() const { return m_details; }

private:
    TzException(const std::wstring& message, const std::wstring& details) : m_message(message), m_details(details) {}
    ~TzException() override;

    std::wstring m_message;
    std::wstring m_details;
};

} // namespace tezora
