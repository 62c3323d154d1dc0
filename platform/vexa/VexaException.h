#pragma once

#include "VexaIDisposable.h"

#include <string>

// The failure of an operation of the data access layer. It is thrown as a
// pointer that carries one reference: the handler reads the message and
// releases the object.
//     catch (VexaException* e) { report(e->GetExceptionMessage()); e->Release(); }
class VEXA_EXPORT VexaException : public VexaIDisposable {
public:
    static VexaException* Create(wchar_t const* message);
    static VexaException* Create(wchar_t const* message, VexaException* cause);

    wchar_t const* GetExceptionMessage() const { return m_message.c_str(); }
    // The exception this one wraps, with a reference for the caller; may be null.
    VexaException* GetCause();

protected:
    explicit VexaException(std::wstring message) : m_message(std::move(message)) {}
    ~VexaException() override;

private:
    std::wstring m_message;
    VexaException* m_cause = nullptr;
};
