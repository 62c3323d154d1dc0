#pragma once

#include "vexawrap_export.h"

#include <string>

namespace vexa {

// A coordinate system of the data access layer: the data store's name for
// it (its spatial context), its code and its well-known text.
class VEXAWRAP_EXPORT CoordSys {
public:
    CoordSys() = default;
    // A null pointer leaves its text empty.
    CoordSys(wchar_t const* name, wchar_t const* code, wchar_t const* wkt);

    wchar_t const* Name() const { return m_name.c_str(); }
    wchar_t const* Code() const { return m_code.c_str(); }
    wchar_t const* Wkt() const { return m_wkt.c_str(); }

private:
    std::wstring m_name;
    std::wstring m_code;
    std::wstring m_wkt;
};

} // namespace vexa
