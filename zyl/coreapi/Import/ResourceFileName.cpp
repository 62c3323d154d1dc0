/*
 * Makes outside text usable as a file name, and finds a stem whose files do not exist yet.
 */
#include "ResourceFileName.h"

#include "File.h"

#include <cwchar>

namespace zyl {
namespace api {

namespace {

constexpr size_t MaxLength = 100;

bool Forbidden(wchar_t c)
{
    return c < 0x20 || c == 0x7F || std::wcschr(L"/\\:\"*<>?|", c) != nullptr;
}

} // namespace

std::wstring ResourceFileName::Safe(const std::wstring& name)
{
    // Cutting comes first; the later steps swap one character for one, so the length stays within
    // the limit.
    std::wstring out = name.substr(0, MaxLength);
    for (wchar_t& c : out) {
        if (Forbidden(c))
            c = L'_';
    }
    // Each pass replaces only the first dot of a pair and searches again from there: "a..."
    // becomes "a_.." and then "a__.".
    for (size_t at = out.find(L".."); at != std::wstring::npos; at = out.find(L"..", at))
        out[at] = L'_';
    if (!out.empty() && (out[0] == L'.' || out[0] == L'-'))
        out[0] = L'_';
    return out.empty() ? L"_" : out;
}

std::wstring ResourceFileName::Unique(const std::wstring& folder, const std::wstring& stem,
                                      std::initializer_list<const wchar_t*> extensions)
{
    for (int n = 1;; ++n) {
        const std::wstring candidate = n == 1 ? stem : stem + L"_" + std::to_wstring(n);
        bool taken = false;
        // One existing file is enough to reject the stem for all extensions.
        for (const wchar_t* extension : extensions)
            taken = taken || File::Exists(folder + candidate + extension);
        if (!taken)
            return candidate;
    }
}

} // namespace api
} // namespace zyl
