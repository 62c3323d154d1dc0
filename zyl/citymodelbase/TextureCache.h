#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "IImage.h"
#include "PathResolver.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Texture images loaded once and shared by every thread that asks for them,
// as RGBA. The most recently requested images are kept up to a limit in
// bytes (sizeInBytes of the RGBA images, all mip levels); beyond it the
// least recently requested ones are forgotten first. Cached images are never
// refreshed, and a name that failed to load stays cached as a failure (an
// empty image of no cost) until it is evicted like any other entry.
//
// Threads: acquireTexture may be called from any thread. m_lock guards every
// member but m_resolver and m_byteLimit, which do not change after
// construction; file reading and conversion run without it. While one thread
// loads a name, others asking for it poll for its result (10 times, 10 ms
// apart) before they give up and load it themselves.
class PVCITYMODELBASE_EXPORT TextureCache {
public:
    // resolver is copied: its search folders turn names into paths.
    TextureCache(const PathResolver& resolver, uint64_t byteLimit);
    // Images already handed out stay valid for their holders.
    virtual ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image of name (a name the resolver finds, or an absolute path) in
    // RGBA; the same object for every caller while it stays cached. Empty
    // when name is empty, cannot be resolved (nothing is cached then) or
    // cannot be loaded or converted (the failure is cached and logged once).
    // Shared images are read-only.
    IImageConstPtr acquireTexture(const std::wstring& name);

protected:
    // The image of the file at a resolved path, in the file's own format.
    // Throws (or returns an empty pointer) when the file cannot be read.
    // Called without the lock; may run on several threads at once.
    virtual IImageConstPtr readImage(const std::wstring& path);
    // One pause between two looks at a name that another thread loads:
    // 10 ms. Called without the lock.
    virtual void pauseForPendingLoad();

private:
    struct Entry {
        IImageConstPtr image; // empty when loading failed
        uint64_t lastAccess = 0;
    };

    // Called with m_lock held: gives entry the current access number.
    void updateLRUEntry(const std::wstring& name, Entry& entry);
    // Called with m_lock held: stores the result of a load as the most
    // recent entry, then evicts while the cache is over its limit.
    void storeLoaded(const std::wstring& name, const IImageConstPtr& image);
    // Without the lock: the RGBA image of the file at path; empty (logged)
    // on failure.
    IImageConstPtr load(const std::wstring& name, const std::wstring& path);

    std::mutex m_lock;
    uint64_t m_accessCounter = 0;
    std::map<std::wstring, Entry> m_entries;
    // (last access, name) of every entry; the first is the least recent.
    std::set<std::pair<uint64_t, std::wstring>> m_recency;
    // Names some thread is loading right now.
    std::set<std::wstring> m_loading;
    const uint64_t m_byteLimit;
    uint64_t m_byteCount = 0;
    const PathResolver m_resolver;
};

} // namespace zyl
