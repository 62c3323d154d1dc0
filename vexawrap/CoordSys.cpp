/*
 * Stores three texts, replacing null because std::wstring cannot be built from it.
 */
#include "CoordSys.h"

namespace vexa {

CoordSys::CoordSys(wchar_t const* name, wchar_t const* code, wchar_t const* wkt)
    : m_name(name ? name : L"")
    , m_code(code ? code : L"")
    , m_wkt(wkt ? wkt : L"")
{
}

} // namespace vexa
