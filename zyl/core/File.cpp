/*
 * Works on paths as wide text and on the file system entries they name. The text functions bring a
 * path into a form with forward slashes and cut or join it there, and they also understand Windows
 * drive and server names. The file system functions convert the text with toFs at the last moment
 * and use std::filesystem or POSIX calls. Yes-or-no operations turn file system errors into a log
 * line and false, while the modification time helpers throw. Folder listings run through Lister
 * into a caller's sink, and CopyDir builds on such a listing.
 */
#include "File.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Log.h"
#include "StringConvert.h"
#include "StringUtils.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

// The separator the normalising operations split and join with (a plain
// array, so it is usable from other libraries' static initialisers).
constexpr wchar_t kSeparator[] = L"/";

bool isSep(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Backslashes turned into slashes; a leading "//:" is dropped first.
std::wstring genericForm(const std::wstring& path)
{
    // compare clamps its range, so a path shorter than three characters simply does not match.
    std::wstring g = path.compare(0, 3, L"//:") == 0 ? path.substr(3) : path;
    for (wchar_t& c : g)
        if (c == L'\\')
            c = L'/';
    return g;
}

// A Linux absolute path: one leading separator, not two (those make a
// network root name).
bool isLinuxRooted(const std::wstring& path)
{
    // "/" and "/usr" qualify, "//srv" does not.
    return !path.empty() && path[0] == L'/' && (path.size() == 1 || !isSep(path[1]));
}

// Drive ("C:", "C:x") or network ("\\srv") text.
bool isWindowsAbsolute(const std::wstring& path)
{
    // The first character is not looked at, and "C:x" counts although it names no root directory.
    if (path.size() >= 2 && path[1] == L':')
        return true;
    return path.size() >= 2 && isSep(path[0]) && isSep(path[1]);
}

// Length of the root name of a generic path: a server "//srv" or a drive,
// the text up to and including the first ':' when no slash precedes it.
size_t rootNameLength(const std::wstring& g)
{
    // A third slash rules out a server: "///x" is a rooted path with surplus slashes. "//srv/a"
    // gives 5, the length of "//srv".
    if (g.size() > 2 && g[0] == L'/' && g[1] == L'/' && g[2] != L'/') {
        const size_t slash = g.find(L'/', 2);
        return slash == std::wstring::npos ? g.size() : slash;
    }
    const size_t colon = g.find(L':');
    if (colon != std::wstring::npos && g.find(L'/') > colon)
        return colon + 1;
    return 0;
}

// The text is a root directory alone: "/", "C:/", "//srv/" (or only slashes).
bool isRootDirOnly(const std::wstring& g)
{
    if (!g.empty() && g.find_first_not_of(L'/') == std::wstring::npos)
        return true;
    const size_t rn = rootNameLength(g);
    // The size test comes first and guarantees that g[rn] exists; an empty text fails it.
    return g.size() == rn + 1 && g[rn] == L'/';
}

// Last element of a generic path.
std::wstring lastElement(const std::wstring& g)
{
    if (g.empty())
        return g;
    // A root name alone, such as "C:" or "//srv", is its own last element.
    if (rootNameLength(g) == g.size())
        return g;
    // A slash at the end stands for an element ".": "a/b/" gives ".", while "C:/" gives "/".
    // Callers that want the folder's name must strip the slash first.
    if (g.back() == L'/')
        return isRootDirOnly(g) ? L"/" : L".";
    size_t pos = g.rfind(L'/');
    // With no slash the drive's colon is the boundary, so "C:x" gives "x".
    if (pos == std::wstring::npos)
        pos = g.rfind(L':');
    return pos == std::wstring::npos ? g : g.substr(pos + 1);
}

// Parent of a generic path: the last element dropped, then the slashes that
// end what is left, but never a root directory.
std::wstring parentOf(const std::wstring& g)
{
    if (g.empty())
        return g;
    const size_t rn = rootNameLength(g);
    if (rn == g.size())
        return std::wstring();
    // The final slash counts as the last element, so "a/b/" has the parent "a/b". A root directory
    // falls back to its root name: "C:/" gives "C:" and "/" gives an empty text.
    if (g.back() == L'/') {
        if (isRootDirOnly(g))
            return g.substr(0, rn);
        return g.substr(0, g.size() - 1);
    }
    size_t pos = g.rfind(L'/');
    if (pos == std::wstring::npos)
        pos = g.rfind(L':');
    std::wstring t = pos == std::wstring::npos ? std::wstring() : g.substr(0, pos + 1);
    // "a//b" is cut to "a//" and then to "a". For "/a" and "//srv/a" the loop stops at once,
    // because "/" and "//srv/" are root directories.
    while (!t.empty() && t.back() == L'/' && !isRootDirOnly(t))
        t.pop_back();
    return t;
}

// Compares one character with one character under the current C locale, so spellings of different
// length are never equal.
bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

fs::path toFs(const std::wstring& path)
{
    // Backslashes must be converted before the path is built: on Linux a backslash is an ordinary
    // character of a name, not a separator.
    return fs::path(W2A_SLOW(genericForm(path)));
}

std::wstring fromFs(const fs::path& p)
{
    return A2W_SLOW(p.generic_string());
}

// Copies each piece as it arrives, so nothing depends on the pointer after the call. It returns
// true to receive all pieces.
class SegmentCollector : public IEnumerate<const wchar_t*> {
public:
    explicit SegmentCollector(std::vector<std::wstring>& out) : m_out(out) {}
    bool operator()(const wchar_t* const& piece) override
    {
        m_out.emplace_back(piece ? piece : L"");
        return true;
    }

private:
    std::vector<std::wstring>& m_out;
};

std::wstring joinSegments(const std::vector<std::wstring>& segments)
{
    // A lone empty element is the root directory of a Linux path.
    if (segments.size() == 1 && segments[0].empty())
        return std::wstring(kSeparator);
    // Empty leading elements turn back into separators: {"", "usr"} gives "/usr" and {"", "",
    // "srv"} gives "//srv".
    std::wstring out;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i)
            out += kSeparator;
        out += segments[i];
    }
    return out;
}

// Wildcard match of a whole name: '*' any text, '?' one character, every
// other character literal. Iterative with one backtrack point, so no
// pattern can make it recurse deeply or run away.
bool wildcardMatch(const std::wstring& pattern, const std::wstring& name, bool ignoreCase)
{
    auto same = [ignoreCase](wchar_t a, wchar_t b) {
        return ignoreCase ? std::towlower(a) == std::towlower(b) : a == b;
    };
    // p and i walk the pattern and the name. starP is the position of the latest star and starI
    // the place in the name where the text it has taken so far ends.
    size_t p = 0, i = 0;
    size_t starP = std::wstring::npos, starI = 0;
    while (i < name.size()) {
        // The star is tested before the literal comparison, because a name may itself contain '*'.
        // It starts by taking no text at all.
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starI = i;
        } else if (p < pattern.size() && (pattern[p] == L'?' || same(pattern[p], name[i]))) {
            ++p;
            ++i;
        } else if (starP != std::wstring::npos) {
            // On a mismatch the latest star takes one more character and the pattern resumes
            // behind it. Earlier stars need no second try, since the latest one can absorb
            // whatever they would. With "a*b" and "abcb" the star first takes nothing, then "b",
            // then "bc", and the last 'b' fits.
            p = starP + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    // Stars left over match empty text, so "a**" fits "a".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// Adds the owner permission bits to an entry (the counterpart of resetting
// its attributes to normal); false when the entry cannot be read or changed.
bool addOwnerPermissions(const std::string& path, mode_t bits)
{
    // stat and chmod both follow links, so for a link it is the target that is examined and
    // changed.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if ((st.st_mode & bits) == bits)
        return true;
    // The mask drops the file type but keeps the set-id and sticky bits, so nothing but the
    // requested bits is added.
    return ::chmod(path.c_str(), (st.st_mode & 07777) | bits) == 0;
}

// Reads errno itself, so it must be called before anything else can overwrite the value of the
// failed call.
[[noreturn]] void throwErrno(const char* operation, const fs::path& path)
{
    throw fs::filesystem_error(operation, path, std::error_code(errno, std::generic_category()));
}

// Throws filesystem_error when the entry cannot be read, so callers need a check or a handler of
// their own. The nanoseconds are kept.
struct timespec lastWriteTime(const std::wstring& path)
{
    const fs::path p = toFs(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        throwErrno("last_write_time", p);
    return st.st_mtim;
}

// Empties a folder and removes it. Each level logs its own failure and lets
// the level above go on with its next entry. Links are removed, never
// followed, so nothing outside the folder is touched.
void removeTree(const fs::path& dir)
{
    std::error_code ec;
    if (fs::symlink_status(dir, ec).type() == fs::file_type::not_found)
        return;
    // An entry that cannot be removed ends the loop of this level; the second block still tries
    // the folder itself and logs that it is not empty.
    try {
        // Entries can be unlinked only from a folder the owner may write.
        addOwnerPermissions(dir.string(), S_IRWXU);
        // The entries are collected before the first removal, because it is unspecified what a
        // directory walk delivers while the directory changes.
        std::vector<fs::directory_entry> entries;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            entries.push_back(e);
        for (const fs::directory_entry& e : entries) {
            // symlink_status describes the link and not its target, so a link to a folder takes
            // the plain removal below.
            if (fs::is_directory(e.symlink_status()))
                removeTree(e.path());
            else
                fs::remove(e.path());
        }
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
    }
    try {
        if (fs::exists(fs::symlink_status(dir)))
            fs::remove(dir);
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
    }
}

// One listing of File::MatchingEntries; relative names are built from the
// prefix of the subfolder being listed.
class Lister {
public:
    // The sink is kept by reference and must outlive the listing.
    Lister(IEnumerate<const wchar_t*>& sink, const std::wstring& pattern, int flags)
        : m_sink(sink)
        , m_pattern(pattern)
        , m_flags(flags)
    {
    }

    // False once the sink asked to stop.
    bool list(const std::wstring& folder, const std::wstring& prefix)
    {
        // A missing folder is an empty listing, not a request to stop.
        if (!File::IsDir(folder))
            return true;
        try {
            for (const fs::directory_entry& entry : fs::directory_iterator(toFs(folder))) {
                const std::wstring name = A2W_SLOW(entry.path().filename().string());
                // Skipping a hidden folder here also leaves out everything below it.
                if (!(m_flags & FileOptions::IncludeHidden) && !name.empty() && name[0] == L'.')
                    continue;

                std::error_code ec;
                // status follows links: a link to a file is listed as a file, and a link whose
                // target is gone is neither file nor folder and is not reported.
                const fs::file_status st = entry.status(ec);
                if (st.type() == fs::file_type::none)
                    continue; // unreadable: skipped like a hidden entry
                const bool isDir = fs::is_directory(st);
                const bool isFile = fs::is_regular_file(st);

                const std::wstring path = File::ConcatPaths(folder, name);
                const std::wstring relative = prefix.empty() ? name : prefix + kSeparator + name;
                // The flags choose the kinds of entry to report; with neither flag set nothing
                // reaches the sink, though subfolders may still be walked.
                const bool candidate = ((m_flags & FileOptions::IncludeSubfolders) && isDir) ||
                                       ((m_flags & FileOptions::IncludeFiles) && isFile);
                if (candidate && (m_pattern.empty() ||
                                  wildcardMatch(m_pattern, name, (m_flags & FileOptions::CaseInsensitive) != 0))) {
                    const std::wstring& reported = (m_flags & FileOptions::AbsolutePaths) ? path : relative;
                    // The text belongs to this round of the loop, so a sink that keeps it must
                    // copy it.
                    const wchar_t* text = reported.c_str();
                    if (!m_sink(text))
                        return false;
                }
                // A link to a folder is never entered: it could lead back up
                // the tree and make the listing endless.
                if ((m_flags & FileOptions::Recursive) && isDir && !entry.is_symlink(ec)) {
                    // The descent does not depend on the pattern: "*.png" also finds files in a
                    // folder called "textures". A folder is reported before its contents, so
                    // CopyDir meets parents first.
                    if (!list(path, relative))
                        return false;
                }
            }
        } catch (const fs::filesystem_error& e) {
            // Each level catches its own errors, so an unreadable subfolder ends its own listing
            // and its siblings are still visited.
            ZYL_LOG_ERROR(e.what());
        }
        return true;
    }

private:
    IEnumerate<const wchar_t*>& m_sink;
    const std::wstring m_pattern;
    const int m_flags;
};

class ListCollector : public IEnumerate<const wchar_t*> {
public:
    explicit ListCollector(std::vector<std::wstring>& out) : m_out(out) {}
    bool operator()(const wchar_t* const& item) override
    {
        m_out.emplace_back(item);
        return true;
    }

private:
    std::vector<std::wstring>& m_out;
};

// The path without separators at its end, unless they are its root.
std::wstring withoutTrailingSeparators(const std::wstring& path)
{
    // FileName answers "." for a path that ends in a slash, so CopyDir needs this form to get the
    // folder's name.
    std::wstring p = genericForm(path);
    while (p.size() > 1 && p.back() == L'/' && !isRootDirOnly(p))
        p.pop_back();
    return p;
}

// The normalised absolute segments of a begins with those of b.
bool startsWithFolder(const std::wstring& a, const std::wstring& b)
{
    // Whole segments are compared, so "/a/bc" does not lie in "/a/b". Relative paths are completed
    // from the current folder, which can throw; links are not resolved.
    std::vector<std::wstring> sa, sb;
    File::NormalizedPath(File::AbsoluteFilePath(a), sa);
    File::NormalizedPath(File::AbsoluteFilePath(b), sb);
    if (sb.size() > sa.size())
        return false;
    for (size_t i = 0; i < sb.size(); ++i)
        if (sa[i] != sb[i])
            return false;
    return true;
}

} // namespace

// ---- Path text -------------------------------------------------------------

bool File::IsAbsolute(const std::wstring& path)
{
    // One leading slash is enough, but a single leading backslash is not.
    return isWindowsAbsolute(path) || (!path.empty() && path[0] == L'/');
}

bool File::IsExtensionName(const wchar_t* name, const wchar_t* extension, bool ignoreCase)
{
    // The dot is optional: "png" and ".png" mean the same. An empty extension matches every name.
    std::wstring ext = extension ? extension : L"";
    if (!ext.empty() && ext[0] != L'.')
        ext.insert(0, 1, L'.');
    const std::wstring n = name ? name : L"";
    if (n.size() < ext.size())
        return false;
    // The end of the text is compared, not the part after the last dot, so "a.tar.gz" also has the
    // extension "tar.gz".
    const std::wstring tail = n.substr(n.size() - ext.size());
    return ignoreCase ? equalsNoCase(tail, ext) : tail == ext;
}

std::wstring File::EnsureExtensionName(const std::wstring& path, const std::wstring& extension, bool ignoreCase)
{
    // A different extension is kept and the new one added behind it: "a.jpg" with "png" becomes
    // "a.jpg.png".
    if (IsExtensionName(path.c_str(), extension.c_str(), ignoreCase))
        return path;
    std::wstring out = path;
    if (!extension.empty() && extension[0] != L'.')
        out += L'.';
    return out + extension;
}

bool File::HasInvalidPathChars(const std::wstring& text, bool nameOnly)
{
    for (wchar_t c : text) {
        switch (c) {
        case L'"':
        case L'*':
        case L'<':
        case L'>':
        case L'?':
        case L'|': return true;
        case L'/':
        case L'\\':
        case L':':
            // Separators and the colon are legal inside a path but not inside a single name.
            if (nameOnly)
                return true;
            break;
        default: break;
        }
    }
    return false;
}

std::wstring File::PathName(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    const size_t backslash = path.rfind(L'\\');
    size_t last;
    if (slash == std::wstring::npos)
        last = backslash;
    else if (backslash == std::wstring::npos)
        last = slash;
    else
        last = std::max(slash, backslash);
    if (last == std::wstring::npos)
        return std::wstring();

    // The last separator stays in the result, so a file name can be appended directly: "a\b.txt"
    // gives "a/", and "\\srv\x\f" gives "\\srv/x/".
    std::wstring out = path.substr(0, last + 1);
    // A network path keeps its leading double backslash.
    const size_t from = (out.size() > 2 && out[0] == L'\\' && out[1] == L'\\') ? 2 : 0;
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] == L'\\')
            out[i] = L'/';
    return out;
}

std::wstring File::FileName(const std::wstring& path)
{
    return lastElement(genericForm(path));
}

std::wstring File::BaseName(const std::wstring& path)
{
    const std::wstring leaf = FileName(path);
    // The last dot decides: "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
    const size_t dot = leaf.rfind(L'.');
    return dot == std::wstring::npos ? leaf : leaf.substr(0, dot);
}

std::wstring File::GetExtensionName(const std::wstring& path, bool lowerCase)
{
    const std::wstring leaf = FileName(path);
    const size_t dot = leaf.rfind(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    // The dot is part of the result, ".gz" for "a.tar.gz"; a name such as ".profile" is all
    // extension.
    const std::wstring ext = leaf.substr(dot);
    return lowerCase ? StringUtils::ToLowerCase(ext) : ext;
}

std::wstring File::ReplaceExtensionName(const std::wstring& path, const std::wstring& extension)
{
    std::wstring out = genericForm(path);
    const std::wstring old = GetExtensionName(path);
    // The old extension is cut only if the text really ends with it. For "a/" the last element is
    // "." and so is its extension, but the text ends in a slash and is left whole.
    if (!old.empty() && out.size() >= old.size() && out.compare(out.size() - old.size(), old.size(), old) == 0)
        out.erase(out.size() - old.size());
    if (!extension.empty() && extension[0] != L'.')
        out += L'.';
    return out + extension;
}

std::wstring File::ConcatPaths(const std::wstring& first, const std::wstring& second)
{
    std::wstring out = genericForm(first);
    if (out.empty())
        return genericForm(second);
    if (second.empty())
        return out;
    // No slash is added after a colon, so "C:" and "x" give "C:x". Separators present on both
    // sides are both kept: "a/" and "/b" give "a//b".
    if (!isSep(second[0]) && out.back() != L'/' && out.back() != L':')
        out += L'/';
    // The first part is already converted, so the loop starts at the appended text.
    const size_t from = out.size();
    out += second;
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] == L'\\')
            out[i] = L'/';
    return out;
}

// Appends to segments without clearing it, so callers pass an empty vector. The work is on the
// text alone: ".." drops the name before it even where that name is a link on disk.
void File::NormalizedPath(const std::wstring& path, std::vector<std::wstring>& segments)
{
    std::wstring text = path;
    for (wchar_t& c : text)
        if (c == L'\\')
            c = L'/';

    std::vector<std::wstring> pieces;
    SegmentCollector collect(pieces);
    StringUtils::Split(text, kSeparator, collect);

    // "/a/./b//../c" ends as {"", "a", "c"}: the dot and the inner empty piece are skipped, and
    // ".." takes "b" away.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::wstring& piece = pieces[i];
        if (piece == L".")
            continue;
        if (piece.empty()) {
            if (i != 0)
                continue;
            // A leading separator: one empty element for a Linux root, two
            // for a network root ("//srv"), so that joining restores it.
            segments.emplace_back();
            // The size test tells "//srv", with the pieces "", "" and "srv", from "/", which
            // yields just two empty pieces and must stay a single root.
            if (pieces.size() > 2 && pieces[1].empty())
                segments.emplace_back();
            continue;
        }
        if (piece == L"..") {
            if (segments.empty())
                segments.push_back(piece);
            else if (!segments.back().empty()) // the root stays the root
                segments.pop_back();
            continue;
        }
        if (i == 0 && piece.size() > 2 && piece.back() == L':')
            segments.push_back(piece + kSeparator); // a scheme such as "res:" keeps its "//"
        else
            segments.push_back(piece);
    }
}

std::wstring File::NormalizedPathString(const std::wstring& path)
{
    std::vector<std::wstring> segments;
    NormalizedPath(path, segments);
    return joinSegments(segments);
}

std::wstring File::MakeFileUrl(const std::wstring& path)
{
    return L"file://" + NormalizedPathString(path);
}

bool File::Equals(const std::wstring& a, const std::wstring& b)
{
    // Compares text, with letter case: a relative and an absolute spelling of the same file
    // differ, and so do a link and its target.
    return NormalizedPathString(a) == NormalizedPathString(b);
}

bool File::IsRootFolderOf(const std::wstring& folder, const std::wstring& path)
{
    // Linux file systems tell letter case apart; Windows texts do not.
    const bool caseSensitive = isLinuxRooted(folder) && isLinuxRooted(path);
    return StringUtils::StartsWith(NormalizedPathString(path), NormalizedPathString(folder), caseSensitive);
}

std::wstring File::RelativeFilePath(const std::wstring& base, const std::wstring& path)
{
    std::vector<std::wstring> a, b;
    NormalizedPath(base, a);
    NormalizedPath(path, b);
    const bool caseSensitive = isLinuxRooted(base) && isLinuxRooted(path);

    size_t n = 0;
    const size_t shorter = std::min(a.size(), b.size());
    // Two Linux absolute paths share at least the empty root segment, so n is 0 only where the
    // starts differ, for example on two drives. The path is then returned as it came.
    while (n < shorter && (caseSensitive ? a[n] == b[n] : equalsNoCase(a[n], b[n])))
        ++n;
    if (n == 0)
        return path;

    std::wstring out;
    // base is taken as a folder, and each segment it has beyond the common part costs one step up.
    // From "/a/b/c" to "/a/d" two segments are shared and two remain, giving "../../d". Equal
    // paths give an empty text.
    for (size_t i = n; i < a.size(); ++i)
        out += std::wstring(L"..") + kSeparator;
    for (size_t i = n; i < b.size(); ++i) {
        if (i != n)
            out += kSeparator;
        out += b[i];
    }
    return out;
}

std::wstring File::AbsoluteFilePath(const std::wstring& path)
{
    if (path.empty())
        return path;
    // Drive and network texts name no place on this system's tree; they are
    // complete as they stand.
    if (isWindowsAbsolute(path))
        return genericForm(path);
    // Puts the current folder in front of a relative path and resolves "." and ".." in the text,
    // so the entry need not exist. It throws when the current folder cannot be determined.
    return fromFs(fs::absolute(toFs(path)).lexically_normal());
}

std::wstring File::AbsoluteDir(const std::wstring& path)
{
    // A slash at the end matters: "/a/b/" gives "/a/b", while "/a/b" gives "/a".
    return parentOf(AbsoluteFilePath(path));
}

std::wstring File::UniquePath(const std::wstring& basePath)
{
    for (;;) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::wstring stamp;
        std::tm tm{};
        char buffer[32];
        if (::gmtime_r(&t, &tm) && std::strftime(buffer, sizeof buffer, "%Y_%m_%dT_%H_%M_%SZ", &tm) > 0)
            stamp = A2W_SLOW(buffer);

        // The stamp is in UTC, as in "log_2024_03_05T10_20_30Z". Nothing is created here.
        const std::wstring candidate = basePath + L"_" + stamp;
        if (!Exists(candidate))
            return candidate;

        // The stamp changes once a second: wait for the next one.
        const auto next = std::chrono::system_clock::from_time_t(t) + std::chrono::seconds(1);
        // The 5 ms beyond the full second make sure the next round reads a new stamp.
        std::this_thread::sleep_until(next + std::chrono::milliseconds(5));
    }
}

std::wstring File::TempPath()
{
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    // The lookup also fails when the configured folder does not exist; "/tmp" stands in then. The
    // result ends with a slash in either case.
    std::wstring out = ec ? std::wstring(L"/tmp") : fromFs(dir);
    if (out.empty() || out.back() != L'/')
        out += L'/';
    return out;
}

std::wstring File::TempFileName(const wchar_t* folder, const wchar_t* prefix, const wchar_t* extension)
{
    const std::wstring dir = folder ? std::wstring(folder) : TempPath();
    const std::string suffix = extension ? "." + W2A_SLOW(extension) : std::string();
    // mkstemps replaces the six X's, which must stand directly before the suffix; that is why the
    // suffix length is passed. The dot is added here, so extension comes without one.
    std::string name = W2A_SLOW(ConcatPaths(dir, std::wstring(prefix ? prefix : L"") + L"XXXXXX")) + suffix;

    // mkstemps writes the final name into its argument, so it needs a modifiable, null-terminated
    // buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // This also creates the file, so the name stays taken after the descriptor is closed and the
    // empty file remains until someone deletes it.
    const int fd = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return std::wstring();
    ::close(fd);
    return A2W_SLOW(buffer.data());
}

std::wstring File::ApplicationFolder()
{
    char buffer[4096];
    // readlink writes no terminator; the text is built from the returned length instead.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::wstring();
    const std::string exe(buffer, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return std::wstring();
    return A2W_SLOW(exe.substr(0, slash));
}

// The answer is the current folder at the first successful call and does not follow later changes,
// so a first call after a change of folder would fix the wrong place.
std::wstring File::InitialPath()
{
    // Filled by the first call that succeeds; a failure throws and the next
    // call tries again.
    static const std::wstring initial = fromFs(fs::current_path());
    return initial;
}

// ---- File system -----------------------------------------------------------

bool File::Exists(const std::wstring& path)
{
    if (path.empty())
        return false;
    // access follows links, so a link whose target is gone counts as missing. Errors give false
    // without a log line.
    return ::access(toFs(path).c_str(), F_OK) == 0;
}

bool File::IsDir(const std::wstring& path)
{
    try {
        // A missing entry is an ordinary status and gives false quietly; the handler deals with
        // real errors, such as a parent folder that may not be searched.
        return fs::is_directory(fs::status(toFs(path)));
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
        return false;
    }
}

bool File::IsFile(const std::wstring& path)
{
    try {
        return fs::is_regular_file(fs::status(toFs(path)));
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
        return false;
    }
}

int64_t File::Size(const std::wstring& path)
{
    try {
        const fs::path p = toFs(path);
        // Folders, devices and missing entries answer -1, so 0 means a regular file that is empty.
        if (!fs::is_regular_file(fs::status(p)))
            return -1;
        return static_cast<int64_t>(fs::file_size(p));
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
        return -1;
    }
}

bool File::ReadBytes(const std::wstring& path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    // The size first: it is known only for a regular file, and opening
    // anything else (a FIFO) could wait for ever.
    const int64_t size = Size(path);
    if (size < 0)
        return false;
    std::ifstream in(toFs(path), std::ios::binary);
    if (!in)
        return false;
    bytes.resize(static_cast<size_t>(size));
    // A file that became shorter since its size was taken fails the read, and bytes is left empty,
    // as after every other failure here.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}

std::wstring File::LastModifiedDateTime(const std::wstring& path)
{
    // Also keeps lastWriteTime from throwing for a missing file.
    if (!IsFile(path))
        return std::wstring();
    const std::time_t t = lastWriteTime(path).tv_sec;
    std::tm tm{};
    if (!::gmtime_r(&t, &tm))
        return std::wstring();
    wchar_t buffer[64];
    // The numbers are not padded, as in "2024-3-5_7-8-9" (UTC), so these texts do not sort by
    // time.
    std::swprintf(buffer, 64, L"%d-%d-%d_%d-%d-%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return buffer;
}

int64_t File::CompareLastModifiedDateTime(const std::wstring& a, const std::wstring& b)
{
    // Positive when a is newer. Fractions of a second are ignored, and an unreadable entry on
    // either side throws.
    return static_cast<int64_t>(lastWriteTime(a).tv_sec) - static_cast<int64_t>(lastWriteTime(b).tv_sec);
}

void File::SyncLastModifiedDateTime(const std::wstring& source, const std::wstring& target)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    // Read before the target is touched, so an unreadable source throws and leaves the target as
    // it was. The nanoseconds are carried over too.
    times[1] = lastWriteTime(source);
    const fs::path t = toFs(target);
    if (::utimensat(AT_FDCWD, t.c_str(), times, 0) != 0)
        throwErrno("last_write_time", t);
}

bool File::Copy(const std::wstring& source, const std::wstring& target, bool failIfExists)
{
    try {
        const fs::path s = toFs(source);
        const fs::path t = toFs(target);
        // A read-only target must not block its replacement.
        if (!failIfExists && Exists(target))
            addOwnerPermissions(t.string(), S_IWUSR);
        // With the option none an existing target makes copy_file throw, which is how failIfExists
        // comes to return false.
        fs::copy_file(s, t, failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing);
        return true;
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(L"Cannot copy file from '" << source << L"' to '" << target << L"': " << e.what());
        return false;
    }
}

bool File::Rename(const std::wstring& oldPath, const std::wstring& newPath)
{
    try {
        // An existing file at newPath is replaced. A move to another file system fails, since
        // rename does not copy.
        fs::rename(toFs(oldPath), toFs(newPath));
        return true;
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
        return false;
    }
}

bool File::Remove(const std::wstring& path)
{
    const fs::path p = toFs(path);
    std::error_code ec;
    // Looks at the link itself, so a link without a target can still be removed. A missing entry
    // gives false without a log line.
    if (fs::symlink_status(p, ec).type() == fs::file_type::not_found)
        return false;
    try {
        // An empty folder goes as well; one with entries throws and is logged.
        return fs::remove(p);
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what() << L"File: " << path);
        return false;
    }
}

bool File::RemoveReadOnlyAttribute(const std::wstring& path)
{
    if (path.empty())
        return false;
    return addOwnerPermissions(toFs(path).string(), S_IWUSR);
}

bool File::MakePath(const std::wstring& path)
{
    if (path.empty())
        return false;
    try {
        const fs::path p = toFs(path);
        // A folder that already exists gives false, so true means that the path was created now,
        // along with any missing parents. Callers who accept an existing folder ask Exists first.
        if (fs::is_directory(fs::status(p)))
            return false;
        fs::create_directories(p);
        return true;
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what() << L" Dir:" << path);
        return false;
    }
}

bool File::CheckCreateDirectory(const std::wstring& path)
{
    return Exists(path) || MakePath(path);
}

bool File::DeleteFolder(const std::wstring& path, bool recursive)
{
    // IsDir follows links, so a link to a folder gets past this check and is dealt with below.
    if (!IsDir(path))
        return false;
    const fs::path p = toFs(path);
    std::error_code ec;
    if (!recursive || fs::is_symlink(fs::symlink_status(p, ec))) {
        // A link to a folder goes alone; its target is left as it is.
        try {
            return fs::remove(p);
        } catch (const fs::filesystem_error& e) {
            ZYL_LOG_ERROR(e.what() << L" Dir:" << path);
            return false;
        }
    }
    // removeTree reports failures in the log alone, so the result is taken from whether the folder
    // is gone.
    removeTree(p);
    return !Exists(path);
}

void File::MatchingEntries(IEnumerate<const wchar_t*>& sink, const std::wstring& folder, const std::wstring& pattern,
                           int flags)
{
    std::wstring start = folder;
    if (flags & FileOptions::AbsolutePaths) {
        try {
            // Lister builds its paths from the start folder, so making that one absolute makes
            // every reported path absolute.
            start = AbsoluteFilePath(folder);
        } catch (const fs::filesystem_error& e) {
            ZYL_LOG_ERROR(e.what());
            return;
        }
    }
    Lister(sink, pattern, flags).list(start, std::wstring());
}

bool File::CopyDir(const std::wstring& source, const std::wstring& targetParent, int flags)
{
    if (source.empty() || !IsDir(source)) {
        ZYL_LOG_ERROR(L"invalid source directory: " << source);
        return false;
    }
    if (targetParent.empty()) {
        ZYL_LOG_ERROR(L"invalid target directory: " << targetParent);
        return false;
    }

    const std::wstring src = withoutTrailingSeparators(source);
    // The folder itself is copied, not just its contents: "/a/b" copied to "/c" arrives as "/c/b".
    const std::wstring target = ConcatPaths(targetParent, FileName(src));
    try {
        // Copying a folder onto itself, or deleting a target that holds the
        // source, would destroy the source.
        if (startsWithFolder(src, target) &&
            (Equals(AbsoluteFilePath(src), AbsoluteFilePath(target)) || (flags & FileOptions::OverwriteExisting))) {
            // Copying "/x/c/c" to "/x" has the target "/x/c", which holds the source: with
            // OverwriteExisting it is refused, without it the copy is merged into that folder.
            ZYL_LOG_ERROR(L"invalid target directory: " << targetParent);
            return false;
        }
    } catch (const fs::filesystem_error& e) {
        ZYL_LOG_ERROR(e.what());
        return false;
    }

    std::vector<std::wstring> names;
    ListCollector collect(names);
    // The list is complete before anything is written, so a target inside the source does not add
    // its own copies to the work. Names must be relative because they are joined to both folders
    // below.
    MatchingEntries(collect, src, L"*", flags & ~FileOptions::AbsolutePaths);

    // Without OverwriteExisting an existing target stays and is merged into; files of the same
    // name are still replaced by the copy step.
    if (IsDir(target) && (flags & FileOptions::OverwriteExisting) && !DeleteFolder(target, true)) {
        ZYL_LOG_ERROR(L"target directory: " << target << L" could not be deleted");
        return false;
    }
    if (!Exists(target) && !MakePath(target)) {
        ZYL_LOG_ERROR(L"target directory: " << target << L" could not be created");
        return false;
    }

    // A failed entry does not stop the others; false then means that the copy is incomplete.
    bool ok = true;
    for (const std::wstring& name : names) {
        const std::wstring s = ConcatPaths(src, name);
        const std::wstring d = ConcatPaths(target, name);
        if (IsDir(s)) {
            if (!Exists(d) && !MakePath(d)) {
                ZYL_LOG_ERROR(L"directory creation failed for: " << d);
                ok = false;
            }
        } else if (IsFile(s)) {
            // Listings without subfolders still hold files of subfolders.
            const std::wstring dir = parentOf(d);
            // The result can be ignored, because the copy below fails and is reported if the
            // folder is still missing.
            if (!dir.empty() && !Exists(dir))
                MakePath(dir);
            if (!Copy(s, d, false)) {
                ZYL_LOG_ERROR(L"file copy failed for: " << s << L" to " << d);
                ok = false;
            }
        }
    }
    return ok;
}

} // namespace zyl
