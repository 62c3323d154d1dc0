/*
 * Builds a connection string by testing the provider name against known prefixes in turn. The
 * overload with readOnly calls the two-argument one and only appends to its result.
 */
#include "MakeConnectionString.h"

#include "TextConvert.h"

#include "VexaConnectionString.h"

#include <cwchar>
#include <unistd.h>

namespace vexa {

namespace {

bool StartsWith(wchar_t const* text, wchar_t const* prefix)
{
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

bool Writable(std::wstring const& file)
{
    // access also fails for a file that does not exist, so the SDF string for a missing file says
    // ReadOnly=true.
    return ::access(WideToUtf8String(file.c_str()).c_str(), W_OK) == 0;
}

} // namespace

std::wstring MakeConnectionString(wchar_t const* provider, wchar_t const* file)
{
    std::wstring const name = file ? file : L"";
    // This test must stay ahead of StartsWith, which hands provider straight to wcsncmp.
    if (!provider)
        return name;
    std::wstring const quoted = VexaConnectionString::Quote(name);
    if (StartsWith(provider, L"Tesmo.SQLite"))
        return L"File=" + quoted + L";UseVexaMetadata=TRUE";
    if (StartsWith(provider, L"Tesmo.SDF"))
        return L"File=" + quoted + L"; ReadOnly=" + (Writable(name) ? L"false" : L"true");
    if (StartsWith(provider, L"Tesmo.SHP"))
        return L"DefaultFileLocation=" + quoted + L";";
    if (StartsWith(provider, L"Velmora.DesignService"))
        return L"File=" + quoted + L";ReadOnly=true";
    return name;
}

std::wstring MakeConnectionString(wchar_t const* provider, wchar_t const* file, bool readOnly)
{
    std::wstring text = MakeConnectionString(provider, file);
    // The string extended here ends in "UseVexaMetadata=TRUE" with no semicolon, hence the leading
    // one in the addition.
    if (readOnly && provider && StartsWith(provider, L"Tesmo.SQLite"))
        text += L";ReadOnly=TRUE";
    return text;
}

} // namespace vexa
