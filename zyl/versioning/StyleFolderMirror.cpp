/*
 * Copies style catalogues one way between two folders so that the target ends up with the same
 * set. Both folders are first listed into maps keyed by relative path; the source map then drives
 * the copying, and the target map the removal of what the source lacks. A failure with one file is
 * logged and makes the result false, but the other files are still handled.
 */
#include "StyleFolderMirror.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "AtomicFile.h"
#include "Log.h"
#include "StringConvert.h"
#include "StringUtils.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

fs::path MirrorPath(const std::wstring& s)
{
    return fs::path(StringUtils::WString2Utf8String(s));
}

std::wstring Wide(const fs::path& p)
{
    return StringUtils::Utf8String2WString(p.string());
}

// Only the first part of the path is tested against "previews": "previews/a.xml" is left out,
// "roads/previews/a.XML" is taken.
bool IsCatalogue(const fs::path& relative)
{
    const std::string first = relative.begin() == relative.end() ? std::string() : relative.begin()->string();
    std::string ext = relative.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return first != "previews" && ext == ".xml";
}

// The catalogue files below the folder, by relative path.
bool Catalogues(const fs::path& folder, std::map<fs::path, fs::path>& out)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        // is_regular_file follows links, so the second test is what leaves linked files out.
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        const fs::path relative = it->path().lexically_relative(folder);
        if (IsCatalogue(relative))
            out[relative] = it->path();
    }
    // A failed increment turns the iterator into the end, so the loop just stops; only ec tells
    // this from a full listing. Taking a partial source list as whole would make Mirror delete
    // catalogues that still exist there.
    if (ec) {
        ZYL_LOG_ERROR(L"The style folder " << Wide(folder) << L" could not be read: " << A2W_SLOW(ec.message()));
        return false;
    }
    return true;
}

bool Read(const fs::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    // An empty file also counts as read, with no bytes.
    return !in.bad();
}

} // namespace

std::wstring StyleFolderMirror::ModelFolder(const std::wstring& versionsBase)
{
    fs::path base = MirrorPath(versionsBase);
    // With a trailing slash the last part is empty: "/m/A.files/git/" first becomes
    // "/m/A.files/git", and the result is "/m/A.files/styles" either way.
    if (!base.has_filename())
        base = base.parent_path();
    return Wide(base.parent_path() / "styles");
}

std::wstring StyleFolderMirror::TreeFolder(const std::wstring& versionsBase)
{
    return Wide(MirrorPath(versionsBase) / "styles");
}

bool StyleFolderMirror::Mirror(const std::wstring& fromText, const std::wstring& toText)
{
    const fs::path from = MirrorPath(fromText), to = MirrorPath(toText);
    std::map<fs::path, fs::path> source, target;
    if (!Catalogues(from, source) || !Catalogues(to, target))
        return false;
    bool ok = true;
    std::error_code ec;
    for (const auto& [relative, path] : source) {
        std::string bytes, old;
        if (!Read(path, bytes)) {
            ZYL_LOG_ERROR(L"The style catalogue " << Wide(path) << L" could not be read.");
            ok = false;
            continue;
        }
        const fs::path destination = to / relative;
        if (target.count(relative) && Read(destination, old) && old == bytes)
            continue;
        fs::create_directories(destination.parent_path(), ec);
        // A folder on the way that is a link out of the target (a version
        // may bring one) is not written through.
        const fs::path folder = fs::weakly_canonical(destination.parent_path(), ec);
        const fs::path root = fs::weakly_canonical(to, ec);
        // With a target of "/m/git/styles", the folder "/m/git/styles/a" gives "a" and the target
        // itself ".", both accepted; a folder that is a link to "/x" gives a path starting with
        // ".." and is refused.
        const fs::path rest = folder.lexically_relative(root);
        if (ec || rest.empty() || *rest.begin() == "..") {
            ZYL_LOG_ERROR(L"The style catalogue " << Wide(destination) << L" would be written outside " << Wide(to)
                                                  << L"; it is left out.");
            ok = false;
            continue;
        }
        AtomicFile file;
        const bool opened = file.open(destination.string());
        // Each commit mirrors the catalogues again, and git keeps the
        // versions: the copy need not wait for the disk.
        file.setDurable(false);
        if (!opened || !file.write(bytes.data(), bytes.size()) || !file.commit()) {
            ZYL_LOG_ERROR(L"The style catalogue " << Wide(destination) << L" could not be written: "
                                                  << A2W_SLOW(file.errorText()));
            ok = false;
        }
    }
    // A catalogue that failed to copy is still in source, so its older copy in the target is kept.
    for (const auto& [relative, path] : target) {
        if (source.count(relative))
            continue;
        // remove returns false without an error when the file is already gone, which is no
        // failure.
        if (!fs::remove(path, ec) && ec) {
            ZYL_LOG_ERROR(L"The style catalogue " << Wide(path) << L" could not be removed: "
                                                  << A2W_SLOW(ec.message()));
            ok = false;
        }
    }
    return ok;
}

} // namespace zyl
