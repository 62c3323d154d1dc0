#pragma once

#include <stdexcept>
#include <string>

#include "pvgit_export.h"

namespace zyl {

// A failure of the data access library as a C++ exception: its message,
// taken from the library's exception object (which is released at once).
class PVGIT_EXPORT VexaSqlError : public std::runtime_error {
public:
    explicit VexaSqlError(const std::wstring& message);
    const std::wstring& Message() const { return m_message; }

private:
    std::wstring m_message;
};

} // namespace zyl
