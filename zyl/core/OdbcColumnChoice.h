#pragma once

#include <list>
#include <string>

#include "pvcore_export.h"

namespace zyl {

// One coordinate column of an ODBC layer: the columns it may be, and the one
// chosen. Reading the value of a choice without one chooses the first
// allowed column; a choice made once can only be changed to another allowed
// column, never back to none.
class PVCORE_EXPORT OdbcColumnChoice {
public:
    const std::list<std::wstring>& AllowedValues() const { return m_allowedValues; }
    void AddAllowedValue(const std::wstring& value) { m_allowedValues.push_back(value); }

    // The chosen column; with none chosen and columns allowed, the first
    // allowed one becomes the choice. Empty when nothing is allowed.
    std::wstring Value();
    // Chooses an allowed column (exact comparison); throws
    // std::invalid_argument "Not supported value." for any other.
    void Select(const std::wstring& value);

private:
    std::list<std::wstring> m_allowedValues;
    std::wstring m_value;
};

} // namespace zyl
