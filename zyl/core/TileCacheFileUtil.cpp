/*
 * Turns tile keys into cache paths, makes the folders for them, writes the null and empty marker
 * tiles and tells a tile's state from its file. The naming functions only build strings; the disk
 * is touched by the folder, state, create and usability functions, which convert wide paths to
 * narrow ones for the system calls. For converted copies, CacheFolderUtil maps a source file to
 * its cache file and makes the folder, while CacheFileUsable decides by modification time whether
 * the copy still serves. The one piece of state kept between static calls is the set of refused
 * tile names, guarded by a mutex.
 */
#include "TileCacheFileUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "File.h"
#include "Log.h"
#include "ModelFile.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_writer.h"

namespace zyl {

namespace {

constexpr size_t kNameBuffer = 256;
// Counts the terminating null too, so the longest path that fits has 259 characters.
constexpr size_t kTilePathBuffer = 260;

// A null path becomes an empty string, which the callers treat as a path that cannot be opened.
std::string narrow(const wchar_t* path)
{
    return path ? StringUtils::WString2Utf8String(path) : std::string();
}

} // namespace

// The separator has no effect, since the name has a single part.
std::wstring TileCacheFileUtil::GetLevelName(const TileCoords& key, wchar_t /*separator*/)
{
    return StringUtils::Int2String(key.level, 0, L' ');
}

void TileCacheFileUtil::GetLevelRowName(std::wstring& out, const TileCoords& key, wchar_t separator)
{
    // Three 32-bit numbers of at most 11 characters each and two separators need 35 characters, so
    // these names cannot overflow the buffer.
    wchar_t buffer[kNameBuffer];
    // The %lc conversion reads a wint_t from the variable arguments, hence the cast. Level 3, row
    // -2 and '/' give "3/-2".
    std::swprintf(buffer, kNameBuffer, L"%d%lc%d", key.level, static_cast<wint_t>(separator), key.row);
    out = buffer;
}

void TileCacheFileUtil::GetLevelRowColumnName(std::wstring& out, const TileCoords& key, wchar_t separator)
{
    wchar_t buffer[kNameBuffer];
    std::swprintf(buffer, kNameBuffer, L"%d%lc%d%lc%d", key.level, static_cast<wint_t>(separator), key.row,
                  static_cast<wint_t>(separator), key.column);
    out = buffer;
}

std::wstring TileCacheFileUtil::GetTileFolder(const std::wstring& base, const TileCoords& key)
{
    std::wstring levelRow;
    GetLevelRowName(levelRow, key, L'/');
    return base + L"/" + levelRow;
}

bool TileCacheFileUtil::OwnCacheFolder(const std::wstring& base, const std::wstring& relative, bool make,
                                       std::wstring* error)
{
    std::string reason;
    // OwnFolder reports success by a non-empty result; the reason is passed on only when it fails,
    // so error keeps its old value on success.
    if (!ModelFile::OwnFolder(W2A_SLOW(base), W2A_SLOW(relative), make, nullptr, &reason).empty())
        return true;
    if (error)
        *error = A2W_SLOW(reason);
    return false;
}

bool TileCacheFileUtil::MakeTileFolder(const std::wstring& base, const TileCoords& key, std::wstring* error)
{
    std::wstring levelRow;
    GetLevelRowName(levelRow, key, L'/');
    return OwnCacheFolder(base, levelRow, true, error);
}

namespace {

// Keeps the cause of a refusal apart from its logging, so that GetTileFile can log it and
// TileFileFits can stay silent.
enum class TileFileProblem { None, Prefix, Length };

TileFileProblem FormatTileFile(std::wstring& out, const std::wstring& base, const std::wstring& namePrefix,
                               const TileCoords& key)
{
    // Clearing first leaves out empty on each refusal. It also means that out must not be the same
    // string as base or namePrefix.
    out.clear();
    // The test for ".." looks anywhere in the prefix, so "a..b" is refused as well.
    if (namePrefix.find_first_of(L"/\\") != std::wstring::npos || namePrefix.find(L"..") != std::wstring::npos)
        return TileFileProblem::Prefix;
    wchar_t buffer[kTilePathBuffer];
    // Base "c", prefix "t" and the key 3, 5, 7 give "c/3/5/t_3_5_7.sff". The folder part must stay
    // the same as what GetTileFolder and MakeTileFolder build, or tiles would be looked for
    // outside the folders made for them.
    const int n = std::swprintf(buffer, kTilePathBuffer, L"%ls/%d/%d/%ls_%d_%d_%d.sff", base.c_str(), key.level,
                                key.row, namePrefix.c_str(), key.level, key.row, key.column);
    // Unlike snprintf, swprintf returns a negative value when the text does not fit, not the
    // length needed, so the test for n < 0 is what catches a path that is too long.
    if (n < 0 || static_cast<size_t>(n) >= kTilePathBuffer)
        return TileFileProblem::Length;
    out.assign(buffer, static_cast<size_t>(n));
    return TileFileProblem::None;
}

} // namespace

bool TileCacheFileUtil::GetTileFile(std::wstring& out, const std::wstring& base, const std::wstring& namePrefix,
                                    const TileCoords& key)
{
    switch (FormatTileFile(out, base, namePrefix, key)) {
    case TileFileProblem::Prefix: ZYL_LOG_ERROR(L"Invalid tile set name prefix: " << namePrefix); return false;
    case TileFileProblem::Length:
        ZYL_LOG_ERROR(L"Tile file path too long: " << base << L" " << namePrefix);
        return false;
    default: return true;
    }
}

bool TileCacheFileUtil::TileFileFits(const std::wstring& base, const std::wstring& namePrefix, const TileCoords& key)
{
    std::wstring path;
    return FormatTileFile(path, base, namePrefix, key) == TileFileProblem::None;
}

std::wstring TileCacheFileUtil::GetAtlasInfoFileName()
{
    return L"atlasInfo.xml";
}

std::wstring TileCacheFileUtil::GetCitySharedResourceFolder()
{
    return L"SharedResources/";
}

std::wstring TileCacheFileUtil::GetAtlasFolderName()
{
    return GetCitySharedResourceFolder() + L"Facades/";
}

std::wstring TileCacheFileUtil::GetColorTexFolderName()
{
    return GetCitySharedResourceFolder() + L"Colors/";
}

void TileCacheFileUtil::GetAtlasInfoFile(std::wstring& out, const std::wstring& folder, const std::wstring& root)
{
    out = File::ConcatPaths(root,
                            File::ConcatPaths(GetAtlasFolderName(), File::ConcatPaths(folder, GetAtlasInfoFileName())));
}

std::wstring TileCacheFileUtil::GetSharedAtlasFileName(uint32_t index)
{
    return L"__atlasImage__" + StringUtils::Int2String(index, 0, L' ') + L".dds";
}

std::wstring TileCacheFileUtil::GetTerrainLODImpostorTextureFile(const TileCoords& key)
{
    return L"terrain_impostor_texture_" + StringUtils::Int2String(key.level, 0, L' ') + L"_" +
           StringUtils::Int2String(key.row, 0, L' ') + L"_" + StringUtils::Int2String(key.column, 0, L' ') + L".dds";
}

namespace {

// Whether the tile file of that name is refused for the first time in this
// process (the loader looks at a tile again and again).
bool FirstRefusal(const std::string& path)
{
    static std::mutex mutex;
    static std::set<std::string> refused;
    // Held until the return, so when two threads meet the same name at once, exactly one insert
    // reports it as new. The set keeps its names until the process ends.
    std::lock_guard<std::mutex> lock(mutex);
    return refused.insert(path).second;
}

} // namespace

TileCacheFileUtil::SffFileState TileCacheFileUtil::GetSffFileState(const wchar_t* path)
{
    const std::string p = narrow(path);
    if (p.empty())
        return SffMissing;
    // Only a regular file is a tile: a folder, or a FIFO (opening it would
    // wait for a writer for ever), is none. What is no regular file is said
    // once per name.
    ModelFile::Status status = ModelFile::Status::Failed;
    std::string reason;
    const int fd = ModelFile::Open(p, &status, &reason);
    if (fd < 0) {
        // The other failures of Open give SffMissing too, but without a log line.
        if (status == ModelFile::Status::NotRegular && FirstRefusal(p))
            ZYL_LOG_WARN(L"The tile " << A2W_SLOW(p) << L" " << A2W_SLOW(reason) << L"; it counts as missing.");
        return SffMissing;
    }
    char byte;
    ssize_t got;
    // A signal can interrupt the read before it delivers anything. Without the retry, got would be
    // -1 and a tile with content would be reported as null.
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got == 1 ? SffHasContent : SffNull;
}

bool TileCacheFileUtil::CreateEmptySff(const wchar_t* path, std::wstring* error)
{
    try {
        sff_atomic_file_os file(W2A_SLOW(path ? path : L"").c_str());
        {
            // The inner block destroys the writer before commit, so nothing its destructor does
            // can reach the file after it has been committed.
            sff_writer writer(&file, false);
            writer.begin_model();
            writer.end_group();
        }
        file.commit();
        return true;
    } catch (const sff_write_error& e) {
        if (error)
            *error = A2W_SLOW(e.reason());
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = A2W_SLOW(e.what());
        return false;
    }
}

bool TileCacheFileUtil::CreateNullSff(const wchar_t* path, std::wstring* error)
{
    const std::string p = narrow(path);
    // A link in the tile's place (a cache received from someone else) is
    // replaced, never written through: its target stays as it is. So is a
    // FIFO or any other entry that is no regular file (opening a FIFO to
    // write would wait for a reader for ever).
    struct stat st;
    // lstat looks at the link itself, where stat would report its target. A folder is left alone,
    // and the open below then fails on it. If unlink fails, the open still refuses a link.
    if (!p.empty() && ::lstat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        ::unlink(p.c_str());
    // O_TRUNC turns an existing tile into a null one. O_NOFOLLOW and O_NONBLOCK cover an entry put
    // there after the lstat: a link makes open fail, and a FIFO without a reader gives an error
    // instead of blocking.
    const int fd =
        p.empty() ? -1 : ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    // errno has to be read before another call can change it. An empty path counts as ENOENT, and
    // a failing close counts as a failure to create the tile.
    const int failure = fd < 0 ? (p.empty() ? ENOENT : errno) : (::close(fd) != 0 ? errno : 0);
    if (failure != 0) {
        ZYL_LOG_ERROR(L"Failed to create NULL sff:" << (path ? path : L"") << failure);
        if (error)
            *error = A2W_SLOW(std::strerror(failure));
        return false;
    }
    return true;
}

void TileCacheFileUtil::CacheFolderUtil::registerPaths(const std::wstring& sourceFolder,
                                                       const std::wstring& cacheFolder)
{
    // Order matters, because getCacheFile searches from the front: register the narrower folder
    // before one that contains it.
    m_pairs.emplace_back(sourceFolder, cacheFolder);
}

bool TileCacheFileUtil::CacheFolderUtil::getCacheFile(std::wstring& out, const std::wstring& file) const
{
    // With the pair "/src" and "/cache", the file "/src/a/b.png" maps to "/cache/a/b.png". When no
    // pair holds the file, out is left unchanged.
    for (const auto& pair : m_pairs) {
        if (File::IsRootFolderOf(pair.first, file)) {
            out = File::ConcatPaths(pair.second, File::RelativeFilePath(pair.first, file));
            return true;
        }
    }
    return false;
}

bool TileCacheFileUtil::CacheFolderUtil::makeFolderOf(const std::wstring& cacheFile) const
{
    // Without an own root nothing is made, and a cache file outside that root is refused.
    if (m_ownRoot.empty() || !File::IsRootFolderOf(m_ownRoot, cacheFile))
        return false;
    const std::wstring folder = File::PathName(File::RelativeFilePath(m_ownRoot, cacheFile));
    // An empty folder part gives false without touching the disk. The reason for a failure in
    // OwnCacheFolder is dropped here.
    return !folder.empty() && OwnCacheFolder(m_ownRoot, folder, true);
}

bool TileCacheFileUtil::CacheFileUsable(const std::wstring& sourceFile, const std::wstring& cachedFile)
{
    if (!File::IsFile(sourceFile) || !File::IsFile(cachedFile))
        return false;
    struct stat source, cached;
    if (::stat(narrow(sourceFile.c_str()).c_str(), &source) != 0)
        return false;
    if (::stat(narrow(cachedFile.c_str()).c_str(), &cached) != 0)
        return false;
    // Whole seconds are compared and a tie counts as usable: for a source of second 100, a copy of
    // second 100 serves and one of 99 does not.
    return cached.st_mtim.tv_sec >= source.st_mtim.tv_sec;
}

TileCacheFileUtil::CacheFolderUtil TileCacheFileUtil::DefaultRendererCachePaths(const std::wstring& applicationFolder,
                                                                                const std::wstring& cityFolder)
{
    const std::wstring root = File::ConcatPaths(cityFolder, L"RendererCache");
    CacheFolderUtil util;
    // Both cache folders lie below cityFolder, so makeFolderOf accepts the paths that getCacheFile
    // builds from these pairs.
    util.setOwnRoot(cityFolder);
    // Registered first, so a file that lies under both source folders is cached under "app".
    util.registerPaths(applicationFolder, File::ConcatPaths(root, L"app"));
    util.registerPaths(cityFolder, File::ConcatPaths(root, L"city"));
    return util;
}

} // namespace zyl
