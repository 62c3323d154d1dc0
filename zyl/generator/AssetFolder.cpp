#include "AssetFolder.h"

#include <filesystem>
#include <system_error>

#include "AssetName.h"

namespace zyl {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The real location of an existing path, or empty when it cannot be had.
fs::path RealPath(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? fs::path() : real;
}

// Whether inner lies strictly below folder; both are real paths.
bool IsInside(const fs::path& inner, const fs::path& folder)
{
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *i != *f)
            return false;
    }
    return i != inner.end();
}

} // namespace

AssetFolder::AssetFolder(const std::wstring& resourcePath)
{
    m_folder = resourcePath;
    if (!m_folder.empty() && !IsSeparator(m_folder.back()))
        m_folder += L'/';
    m_folder += L"assets";
}

bool AssetFolder::IsSafeName(const std::wstring& name)
{
    return SmartCity::AssetName::IsSafe(name);
}

std::wstring AssetFolder::resolve(const std::wstring& name) const
{
    if (!IsSafeName(name))
        return std::wstring();
    const fs::path candidate = fs::path(m_folder) / fs::path(name);
    std::error_code error;
    if (!fs::is_regular_file(candidate, error))
        return std::wstring();
    // A link inside the folder may still lead out of it.
    const fs::path folder = RealPath(m_folder);
    const fs::path real = RealPath(candidate);
    if (folder.empty() || real.empty() || !IsInside(real, folder))
        return std::wstring();
    return candidate.generic_wstring();
}

} // namespace zyl
