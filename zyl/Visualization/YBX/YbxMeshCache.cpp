#include "YbxMeshCache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "StringConvert.h"
#include "YbxMesh.h"

namespace zyl {

namespace {

struct Entry {
    std::shared_ptr<YbxMesh> mesh;
    std::wstring stamp;
};

struct Cache {
    std::mutex mutex;
    std::map<std::wstring, Entry> entries;
};

Cache& TheCache()
{
    // Never destroyed: cached models hold graphics objects that must not
    // outlive the graphics layer at process exit.
    static Cache* cache = new Cache;
    return *cache;
}

// The file's modification time in nanoseconds and its size: a file
// replaced within the same second (whole-second stamps miss that) still
// counts as changed. Empty for a file that cannot be examined.
std::wstring Stamp(const std::wstring& path)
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
    const std::wstring stamp = Stamp(key);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end() && found->second.stamp == stamp) {
        YbxMesh& mesh = *found->second.mesh;
        mesh.setAnchorType(AnchorType::LocalOrigin);
        mesh.setScaling(Vec<3, float>(1, 1, 1));
        mesh.setTranslation(Vec<3, float>(0, 0, 0));
        mesh.setRotation(Vec<3, float>(0, 0, 0));
        mesh.setInvertAxisSign(false);
        mesh.setInvertWindingOrder(false);
        mesh.setFlipYZ(false);
        return found->second.mesh;
    }
    if (!create)
        return nullptr;
    Entry entry{std::make_shared<YbxMesh>(key), stamp};
    cache.entries[key] = entry;
    return entry.mesh;
}

void YbxMeshCache::Clear()
{
    Cache& cache = TheCache();
    std::map<std::wstring, Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        dropped.swap(cache.entries);
    }
    // Meshes go (and delete their extracted folders) outside the lock.
}

} // namespace zyl
