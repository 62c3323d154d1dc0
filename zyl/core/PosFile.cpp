#include "PosFile.h"

#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "AtomicFile.h"
#include "StringConvert.h"
#include "StringUtils.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

const char kHeader[] = "#VPV_ModelSettings_V1.0";
// A settings file holds a few short lines; a larger one is no settings
// file, and reading it whole (a 50 MB system line cost 1.9 GB) is refused.
constexpr std::streamoff kLargestFile = 65536;
const char kLineEnd[] = "\r\n";

fs::path posPath(const std::wstring& path)
{
    std::wstring g = path;
    for (wchar_t& c : g)
        if (c == L'\\')
            c = L'/';
    return fs::path(W2A_SLOW(g));
}

// Writes the bytes to a new file beside the target and renames it over the
// target, so readers see the old file or the whole new one, never a part.
bool replaceFile(const std::wstring& path, const std::string& bytes)
{
    fs::path target = posPath(path);
    if (target.empty())
        return false;
    std::error_code ec;
    // A link keeps pointing at the settings: the file it names is replaced.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }

    AtomicFile file;
    if (!file.open(target.string(), AtomicFile::TempName::Hidden))
        return false;
    // A replaced file keeps its permissions.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
        file.setPermissions(st.st_mode & 07777);
    return file.write(bytes.data(), bytes.size()) && file.commit();
}

} // namespace

PosFile::PosFile() = default;
PosFile::PosFile(const PosFile& other) = default;
PosFile& PosFile::operator=(const PosFile& other) = default;
PosFile::~PosFile() = default;

bool PosFile::save(const std::wstring& path) const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(15); // general notation, as "%.15g"
    out << kHeader << kLineEnd;
    if (!srs.empty())
        out << "SRS"
            << " = " << W2A_SLOW(srs) << kLineEnd;
    if (offset.x != 0 || offset.y != 0 || offset.z != 0)
        out << "Offset"
            << " = " << offset.x << ", " << offset.y << ", " << offset.z << kLineEnd;
    return replaceFile(path, out.str());
}

bool PosFile::Load(const std::wstring& path, PosFile& settings)
{
    settings.version = VersionNone;
    std::ifstream in(posPath(path), std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || length > kLargestFile)
        return false;
    in.seekg(0, std::ios::beg);

    std::string line;
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line != kHeader)
        return false;
    settings.version = Version1_0;

    std::map<std::wstring, std::wstring> values;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::wstring text = A2W_SLOW(line);
        const size_t comment = text.find(L'#');
        if (comment != std::wstring::npos)
            text.erase(comment);
        const size_t eq = text.find(L'=');
        if (eq == std::wstring::npos)
            continue;
        const std::wstring key = StringUtils::Trim(text.substr(0, eq));
        if (key.empty())
            continue;
        values[key] = StringUtils::Trim(text.substr(eq + 1));
    }

    auto it = values.find(L"Offset");
    if (it != values.end())
        settings.offset = StringUtils::String2Vector(it->second, settings.offset);
    it = values.find(L"SRS");
    if (it != values.end())
        settings.srs = it->second;
    return true;
}

} // namespace zyl
