/*
 * Judges names by their characters alone, without looking at the file system.
 */
#include "AssetName.h"

#include <cwctype>

namespace SmartCity {

bool AssetName::IsSafe(const std::wstring& name)
{
    // The pair of dots is refused anywhere, so "a..b.png" fails as well as "../a.png".
    if (name.empty() || name == L"." || name.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool AssetName::IsModelFile(const std::wstring& name)
{
    static const wchar_t suffix[] = L".sff";
    const size_t n = sizeof(suffix) / sizeof(suffix[0]) - 1;
    // A bare ".sff" has nothing before the ending and does not count.
    if (name.size() <= n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (wchar_t(std::towlower(name[name.size() - n + i])) != suffix[i])
            return false;
    }
    return true;
}

} // namespace SmartCity
