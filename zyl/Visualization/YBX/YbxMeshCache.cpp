#include "YbxMeshCache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "StringConvert.h"
#include "YbxMesh.h"
#include "YbxMeshPriv.h"

namespace zyl {

namespace {

struct Entry {
    std::shared_ptr<YbxModelData> model;
    std::wstring stamp;
};

struct Cache {
    std::mutex mutex;
    std::map<std::wstring, Entry> entries;
};

Cache& TheCache()
{
    // Never destroyed: a model must not be torn down after the libraries
    // it reads through at process exit.
    static Cache* cache = new Cache;
    return *cache;
}

// The file's modification time in nanoseconds and its size: a file
// replaced within the same second (whole-second stamps miss that) still
// counts as changed. Empty for a file that cannot be examined.
std::wstring FileStamp(const std::wstring& path)
{
    std::error_code ec;
    const std::filesystem::path file(W2A_SLOW(path));
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec)
        return std::wstring();
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return std::wstring();
    return std::to_wstring(time.time_since_epoch().count()) + L"/" + std::to_wstring(size);
}

} // namespace

std::shared_ptr<YbxMesh> YbxMeshCache::Get(const wchar_t* path, bool create)
{
    if (!path)
        return nullptr;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    const std::wstring key(path);
    const std::wstring stamp = FileStamp(key);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end() && found->second.stamp == stamp)
        return std::shared_ptr<YbxMesh>(new YbxMesh(found->second.model));
    if (!create)
        return nullptr;
    Entry entry{std::make_shared<YbxModelData>(key), stamp};
    cache.entries[key] = entry;
    return std::shared_ptr<YbxMesh>(new YbxMesh(entry.model));
}

void YbxMeshCache::Clear()
{
    Cache& cache = TheCache();
    std::map<std::wstring, Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        dropped.swap(cache.entries);
    }
    // Models go (and delete their extracted folders) outside the lock.
}

} // namespace zyl
