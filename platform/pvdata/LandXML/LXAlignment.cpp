/*
 * Gives the alignment records their fixed element names, as static strings a caller must not free,
 * and Alignment's defaulted constructor and destructor.
 */
#include "LXAlignment.h"

namespace LX {

const wchar_t* ProfAlign::elementName() const
{
    return L"ProfAlign";
}

const wchar_t* Profile::elementName() const
{
    return L"Profile";
}

Alignment::Alignment() = default;
Alignment::~Alignment() = default;

const wchar_t* Alignment::elementName() const
{
    return L"Alignment";
}

const wchar_t* Roadway::elementName() const
{
    return L"Roadway";
}

} // namespace LX
