#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "Log.h"

namespace zyl {

// Resources that many tiles share under one key (textures, shared models,
// effect instances, uploaded models), each with a reference count and a byte
// size, and the byte total of all of them: a cache counts a shared resource
// once against its memory limit and frees it with its last user.
//
// Every entry has a count of at least 1, and the total is the sum of the
// entries' sizes. The caller keeps the balance: one release for every
// successful acquire and for every add.
//
// Threads: the loader thread resolves tiles against a store while the GUI
// thread acquires and releases in it, so every operation takes the store's
// own lock for its single map search. Resources are handed out by copy (smart
// pointers), so nothing returned refers into the map.
template <class Key, class Resource>
class SharedResourceManager {
public:
    SharedResourceManager() = default;
    SharedResourceManager(const SharedResourceManager&) = delete;
    SharedResourceManager& operator=(const SharedResourceManager&) = delete;

    // Looks the resource up and takes a reference; false (out unchanged)
    // when it is not stored.
    bool acquire(Resource& out, const Key& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        ++it->second.refCount;
        out = it->second.resource;
        return true;
    }

    // Looks the resource up without taking a reference.
    bool lookup(Resource& out, const Key& key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        out = it->second.resource;
        return true;
    }

    // Stores the resource with its size, or takes one more reference on the
    // one stored under the key (which then stays as it is, size included).
    void add(const Key& key, const Resource& resource, unsigned int byteSize)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries[key];
        const int32_t old = entry.refCount;
        entry.refCount = old + 1;
        if (old == 0) {
            entry.resource = resource;
            entry.byteSize = byteSize;
            m_totalByteSize += int64_t(uint64_t(byteSize));
        } else if (byteSize != entry.byteSize) {
            ZYL_LOG_WARN(L"byteSize must not vary for the same ResourceID");
        }
    }

    // Drops one reference; the last one takes the entry and its size away.
    void release(const Key& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            ZYL_LOG_WARN(L"tried do release a ref to a non-existing resource.");
            return;
        }
        if (it->second.refCount <= 1) {
            m_totalByteSize -= int64_t(uint64_t(it->second.byteSize));
            m_entries.erase(it);
            return;
        }
        --it->second.refCount;
    }

    int64_t totalByteSize() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_totalByteSize;
    }

    // The references held on the key; 0 when it is not stored.
    int32_t refCount(const Key& key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        return it == m_entries.end() ? 0 : it->second.refCount;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

private:
    struct Entry {
        Resource resource{};
        int32_t refCount = 0;
        uint32_t byteSize = 0;
    };

    mutable std::mutex m_mutex;
    int64_t m_totalByteSize = 0;
    std::map<Key, Entry> m_entries;
};

} // namespace zyl
