#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "IEnumerate.h"

namespace zyl {

// Values by key under a weight limit: every entry carries a weight, the sum
// of the weights stays at most the capacity, and the entries used least
// recently (stored or found) go first when it would not.
//
// Threads: one lock per instance serialises every operation, so an instance
// may be shared (the main-memory cache asks its existence answers from the
// render thread and the loader thread at once). The sink of enumerateKeys
// runs under that lock and must not call back into the same cache.
template <class K, class V>
class LRUCache {
public:
    explicit LRUCache(const uint64_t& capacity) : m_capacity(capacity) {}
    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    // Stores or replaces the value; the entry becomes the most recent. The
    // entry itself may be evicted when its weight alone exceeds the capacity.
    void insert(const K& key, const V& value, int weight)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            m_entries.emplace(key, Entry{value, weight, m_nextStamp});
            m_totalWeight += uint64_t(int64_t(weight));
        } else {
            m_recency.erase(std::make_pair(key, it->second.stamp));
            m_totalWeight += uint64_t(int64_t(weight) - int64_t(it->second.weight));
            it->second = Entry{value, weight, m_nextStamp};
        }
        m_recency.emplace(key, m_nextStamp);
        ++m_nextStamp;
        while (m_totalWeight > m_capacity && !m_recency.empty()) {
            auto oldest = m_recency.begin();
            auto victim = m_entries.find(oldest->first);
            m_totalWeight -= uint64_t(int64_t(victim->second.weight));
            m_entries.erase(victim);
            m_recency.erase(oldest);
        }
    }

    // Copies the value out and makes the entry the most recent; false (value
    // unchanged) when the key is not stored.
    bool find(const K& key, V& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        value = it->second.value;
        m_recency.erase(std::make_pair(key, it->second.stamp));
        it->second.stamp = m_nextStamp;
        m_recency.emplace(key, m_nextStamp);
        ++m_nextStamp;
        return true;
    }

    bool erase(const K& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        m_totalWeight -= uint64_t(int64_t(it->second.weight));
        m_recency.erase(std::make_pair(key, it->second.stamp));
        m_entries.erase(it);
        return true;
    }

    // The names the generator's ground hierarchy cache uses: put stores with
    // a cost, get finds, clear empties the cache and restarts the stamps.
    void put(const K& key, const V& value, int cost) { insert(key, value, cost); }
    bool get(const K& key, V& value) { return find(key, value); }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
        m_recency.clear();
        m_totalWeight = 0;
        m_nextStamp = 0;
    }

    // Every stored key in key order until the sink returns false; recency
    // stays as it is.
    void enumerateKeys(IEnumerate<K>& sink) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_entries)
            if (!sink(entry.first))
                return;
    }

    uint64_t totalWeight() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_totalWeight;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

private:
    struct Entry {
        V value;
        int weight;
        // The stamp of the entry's last use; stamps are unique, so the
        // recency order has no ties.
        uint64_t stamp;
    };
    // (key, stamp) by stamp, then key: the first pair is the entry used
    // least recently.
    struct ByStamp {
        bool operator()(const std::pair<K, uint64_t>& a, const std::pair<K, uint64_t>& b) const
        {
            if (a.second != b.second)
                return a.second < b.second;
            return a.first < b.first;
        }
    };

    mutable std::mutex m_mutex;
    std::map<K, Entry> m_entries;
    std::set<std::pair<K, uint64_t>, ByStamp> m_recency;
    uint64_t m_capacity;
    uint64_t m_totalWeight = 0;
    uint64_t m_nextStamp = 0;
};

} // namespace zyl
