#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvcore_export.h"
#include "IEnumerate.h"

namespace zyl {

// Flag word of File::MatchingEntries and File::CopyDir. The script layer
// exposes the same bits under the same names, so the values are fixed.
struct FileOptions {
    enum Flag : int {
        AbsolutePaths = 1,     // report full paths, not paths relative to the listed folder
        IncludeFiles = 2,      // report regular files
        IncludeSubfolders = 4, // report folders
        Recursive = 8,         // descend into every folder found
        CaseInsensitive = 16,  // match the pattern without regard to letter case
        IncludeHidden = 32,    // do not skip hidden entries (names starting with '.')
        OverwriteExisting = 64 // CopyDir only: delete an existing target folder first
    };
};

// Paths, files and folders. Static operations only, no state; every
// operation may run on any thread.
//
// Paths are wide strings; both '\' and '/' are separators. Texts such as
// "C:\a\b" and "\\srv\share" follow the Windows text rules (drive and server
// root names); a path that starts with a single '/' is a Linux absolute path.
// The "generic form" of a path is its text with every backslash turned into
// a slash. Operations that touch the file system hand it the generic form,
// encoded as UTF-8.
class PVCORE_EXPORT File {
public:
    File() = delete;

    // ---- Path text -------------------------------------------------------

    // ':' as second character ("C:\x", "C:x"), a leading "\\" or "//", or a
    // leading '/' (a Linux absolute path).
    static bool IsAbsolute(const std::wstring& path);
    // The name ends with the extension (a '.' is put in front of an extension
    // that lacks one). An empty extension matches every name.
    static bool IsExtensionName(const wchar_t* name, const wchar_t* extension, bool ignoreCase);
    // The path, with "." and the extension appended unless it already ends with it.
    static std::wstring EnsureExtensionName(const std::wstring& path, const std::wstring& extension, bool ignoreCase);
    // The text holds '"', '*', '<', '>', '?' or '|'; with nameOnly also '/', '\' or ':'.
    static bool HasInvalidPathChars(const std::wstring& text, bool nameOnly);

    // Folder part with its final separator, in slashes; a leading "\\" of a
    // network path is kept. Empty when the path holds no separator.
    static std::wstring PathName(const std::wstring& path);
    // Last element (generic): "." after a trailing non-root slash, "/" for a
    // root directory, a bare root name ("C:", "//srv") for itself.
    static std::wstring FileName(const std::wstring& path);
    // Last element up to its last '.'.
    static std::wstring BaseName(const std::wstring& path);
    // Extension of the last element with its dot; empty when it has none.
    static std::wstring GetExtensionName(const std::wstring& path, bool lowerCase = false);
    // Generic path with its extension replaced; an empty extension removes it.
    static std::wstring ReplaceExtensionName(const std::wstring& path, const std::wstring& extension);
    // The two paths joined with one slash (generic). The second path is
    // appended as it is, so callers pass a relative one.
    static std::wstring ConcatPaths(const std::wstring& first, const std::wstring& second);

    // Appends the normalised elements of the path to the list: "." dropped,
    // ".." removes the previous element, empty elements dropped. A leading
    // separator is kept as one empty element, a leading "\\" or "//" as two.
    static void NormalizedPath(const std::wstring& path, std::vector<std::wstring>& segments);
    // The normalised elements joined with "/".
    static std::wstring NormalizedPathString(const std::wstring& path);
    // "file://" followed by the normalised path; nothing is escaped
    // ("/home/a" gives "file:///home/a", "C:\a" gives "file://C:/a").
    static std::wstring MakeFileUrl(const std::wstring& path);
    // The normalised texts are equal (letter case counts).
    static bool Equals(const std::wstring& a, const std::wstring& b);
    // The normalised path begins with the normalised folder (characters only,
    // so "C:\database" lies inside "C:\data"). Letter case is ignored except
    // for Linux paths.
    static bool IsRootFolderOf(const std::wstring& folder, const std::wstring& path);
    // The path relative to the base folder, in slashes ("../tex/a.png"); the
    // path unchanged when the two share no leading element. Elements compare
    // without regard to letter case except for Linux paths.
    static std::wstring RelativeFilePath(const std::wstring& base, const std::wstring& path);
    // The path completed against the current folder, "." and ".." resolved
    // (generic). Drive and network texts are absolute already and only turn
    // generic. Throws std::filesystem::filesystem_error when the current
    // folder cannot be read.
    static std::wstring AbsoluteFilePath(const std::wstring& path);
    // The parent of AbsoluteFilePath(path).
    static std::wstring AbsoluteDir(const std::wstring& path);

    // base + "_" + a UTC time stamp "%Y_%m_%dT_%H_%M_%SZ" naming nothing that
    // exists yet; waits for the next second while the name is taken.
    static std::wstring UniquePath(const std::wstring& basePath);
    // The user's temporary folder ($TMPDIR, else /tmp), with a final '/'.
    static std::wstring TempPath();
    // Creates a new empty file named prefix + unique characters (+ "." +
    // extension) in the folder (TempPath() when null) and returns its path;
    // the file is made atomically, so the name is the caller's alone. Empty
    // when no file could be created.
    static std::wstring TempFileName(const wchar_t* folder, const wchar_t* prefix, const wchar_t* extension);
    // Folder of the running program file, no final separator; empty on failure.
    static std::wstring ApplicationFolder();
    // The current folder at the first call (generic); later calls return the
    // same text.
    static std::wstring InitialPath();

    // ---- File system -----------------------------------------------------

    // A file or folder of that name exists.
    static bool Exists(const std::wstring& path);
    static bool IsDir(const std::wstring& path);
    static bool IsFile(const std::wstring& path);
    // Size in bytes of a regular file, else -1.
    static int64_t Size(const std::wstring& path);
    // The whole content of a regular file in one read; false (and no bytes)
    // when it cannot be opened or read whole.
    static bool ReadBytes(const std::wstring& path, std::vector<unsigned char>& bytes);
    // Last-write time of a regular file in UTC as "%d-%d-%d_%d-%d-%d"
    // (year, month, day, hour, minute, second); empty for anything else.
    // Throws std::filesystem::filesystem_error when the time cannot be read.
    static std::wstring LastModifiedDateTime(const std::wstring& path);
    // Last-write time of a minus that of b, in seconds. Throws as above.
    static int64_t CompareLastModifiedDateTime(const std::wstring& a, const std::wstring& b);
    // Gives the target the source's last-write time. Throws as above.
    static void SyncLastModifiedDateTime(const std::wstring& source, const std::wstring& target);

    // Copies a file; without failIfExists an existing target, also a
    // read-only one, is replaced.
    static bool Copy(const std::wstring& source, const std::wstring& target, bool failIfExists);
    static bool Rename(const std::wstring& oldPath, const std::wstring& newPath);
    // Removes a file or an empty folder; false without a log when nothing of
    // that name exists.
    static bool Remove(const std::wstring& path);
    // Makes the entry writable for its owner.
    static bool RemoveReadOnlyAttribute(const std::wstring& path);

    // Creates the folder and its missing parents; false for an empty path or
    // an existing folder (no log), false with a log on failure.
    static bool MakePath(const std::wstring& path);
    // True when the name exists (a file counts too), else MakePath.
    static bool CheckCreateDirectory(const std::wstring& path);
    // Removes a folder; only an empty one unless recursive. Symbolic links
    // inside are removed, never followed.
    static bool DeleteFolder(const std::wstring& path, bool recursive);

    // Passes every entry of the folder whose name matches the wildcard
    // pattern ('*' any text, '?' one character, everything else literal; an
    // empty pattern matches all) to the sink, by the FileOptions flags. The
    // pointer is valid only during the call. A false from the sink ends the
    // whole listing. Symbolic links to folders are reported but never
    // descended into.
    static void MatchingEntries(IEnumerate<const wchar_t*>& sink, const std::wstring& folder,
                                const std::wstring& pattern, int flags);
    // Copies the source folder into a folder of the same name inside the
    // target parent, by the FileOptions flags; true when nothing failed.
    static bool CopyDir(const std::wstring& source, const std::wstring& targetParent, int flags);
};

} // namespace zyl
