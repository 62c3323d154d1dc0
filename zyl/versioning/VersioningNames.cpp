/*
 * Guards names on their way into SQL text and folder paths, by quoting for the one and by refusal
 * for the other.
 */
#include "VersioningNames.h"

namespace zyl {

std::wstring QuoteSqlIdentifier(const std::wstring& name)
{
    std::wstring quoted = L"\"";
    for (wchar_t c : name) {
        // The name a"b becomes "a""b".
        if (c == L'"')
            quoted += L'"';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

bool IsSafeClassFolderName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name == L"schema")
        return false;
    if (name[0] == L'-' || name[0] == L'.')
        return false;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace zyl
