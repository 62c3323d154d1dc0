#pragma once

#include <exception>
#include <string>

#include "pvcore_export.h"

namespace zyl {

// The core's exception: a standard exception carrying a wide message.
// what() gives the message as UTF-8, converted on first use and cached; an
// exception object belongs to the thread that caught it.
class PVCORE_EXPORT wexception : public std::exception {
public:
    wexception();
    explicit wexception(const std::wstring& message);
    wexception(const wexception& other);
    wexception& operator=(const wexception& other);
    ~wexception() override;

    // The message as UTF-8; valid as long as this object.
    const char* what() const noexcept override;
    virtual const wchar_t* message() const;

private:
    std::wstring m_message;
    mutable std::string m_narrow;
};

// The message of any standard exception as wide text: a wexception's own
// message, else what() read as UTF-8. This is how a library's public
// operation reports an exception it caught (see the README's error rules).
PVCORE_EXPORT std::wstring ExceptionMessage(const std::exception& e);

} // namespace zyl
