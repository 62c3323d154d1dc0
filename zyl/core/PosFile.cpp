#include "PosFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StringConvert.h"
#include "StringUtils.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

const char kHeader[] = "#VPV_ModelSettings_V1.0";
const char kLineEnd[] = "\r\n";

fs::path toFs(const std::wstring& path)
{
    std::wstring g = path;
    for (wchar_t& c : g)
        if (c == L'\\') c = L'/';
    return fs::path(W2A_SLOW(g));
}

// The process's file creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) {
            unsigned int mask = 022;
            if (std::sscanf(line.c_str() + 6, "%o", &mask) == 1) return static_cast<mode_t>(mask & 0777);
        }
    }
    return 022;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the bytes to a new file beside the target and renames it over the
// target, so readers see the old file or the whole new one, never a part.
bool replaceFile(const std::wstring& path, const std::string& bytes)
{
    fs::path target = toFs(path);
    if (target.empty()) return false;
    std::error_code ec;
    // A link keeps pointing at the settings: the file it names is replaced.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;

    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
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
    if (!srs.empty()) out << "SRS" << " = " << W2A_SLOW(srs) << kLineEnd;
    if (offset.x != 0 || offset.y != 0 || offset.z != 0)
        out << "Offset" << " = " << offset.x << ", " << offset.y << ", " << offset.z << kLineEnd;
    return replaceFile(path, out.str());
}

bool PosFile::Load(const std::wstring& path, PosFile& settings)
{
    settings.version = VersionNone;
    std::ifstream in(toFs(path), std::ios::binary);
    if (!in) return false;

    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kHeader) return false;
    settings.version = Version1_0;

    std::map<std::wstring, std::wstring> values;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::wstring text = A2W_SLOW(line);
        const size_t comment = text.find(L'#');
        if (comment != std::wstring::npos) text.erase(comment);
        const size_t eq = text.find(L'=');
        if (eq == std::wstring::npos) continue;
        const std::wstring key = StringUtils::Trim(text.substr(0, eq));
        if (key.empty()) continue;
        values[key] = StringUtils::Trim(text.substr(eq + 1));
    }

    auto it = values.find(L"Offset");
    if (it != values.end()) settings.offset = StringUtils::String2Vector(it->second, settings.offset);
    it = values.find(L"SRS");
    if (it != values.end()) settings.srs = it->second;
    return true;
}

} // namespace zyl
