#include "TileLocker.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace zyl {

// Invariants: a tile is in m_exclusive only when its count is 1; every count
// is at least 1; a tile without live locks is in neither container. One
// condition serves all tiles: every release wakes every waiter, and each
// re-tests its own tile.
struct TileLocker::Impl {
    std::mutex mutex;
    std::map<TileCoords, int32_t> m_holders;
    std::set<TileCoords> m_exclusive;
    std::condition_variable condition;
};

namespace {
std::once_flag g_instanceOnce;
TileLocker* g_instance = nullptr;
} // namespace

TileLocker::TileLocker() : m_impl(std::make_shared<Impl>()) {}

void TileLocker::Initialize()
{
    // Never destroyed: locks may outlive static destruction order, and each
    // keeps its own reference to the table anyway.
    g_instance = new TileLocker();
}

TileLocker& TileLocker::Instance()
{
    std::call_once(g_instanceOnce, &TileLocker::Initialize);
    return *g_instance;
}

std::shared_ptr<TileLocker::Lock> TileLocker::lockTile(const TileCoords& tile, bool wait, bool shared)
{
    Impl& t = *m_impl;
    std::unique_lock<std::mutex> guard(t.mutex);
    auto busy = [&] { return shared ? t.m_exclusive.count(tile) != 0 : t.m_holders.count(tile) != 0; };
    if (busy()) {
        if (!wait)
            return nullptr;
        t.condition.wait(guard, [&] { return !busy(); });
    }
    ++t.m_holders[tile];
    if (!shared)
        t.m_exclusive.insert(tile);
    // Made under the mutex so that a failed allocation cannot leave a count
    // without a lock to release it.
    try {
        return std::shared_ptr<Lock>(new Lock(tile, *this, shared));
    } catch (...) {
        if (--t.m_holders[tile] <= 0)
            t.m_holders.erase(tile);
        if (!shared)
            t.m_exclusive.erase(tile);
        throw;
    }
}

int TileLocker::holderCount(const TileCoords& tile) const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    auto it = m_impl->m_holders.find(tile);
    return it == m_impl->m_holders.end() ? 0 : it->second;
}

bool TileLocker::isExclusive(const TileCoords& tile) const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    return m_impl->m_exclusive.count(tile) != 0;
}

TileLocker::Lock::Lock(const TileCoords& tile, const TileLocker& locker, bool shared)
    : m_tile(tile)
    , m_locker(locker.m_impl)
    , m_shared(shared)
{
}

TileLocker::Lock::~Lock()
{
    if (!m_locker)
        return;
    Impl& t = *m_locker;
    {
        std::lock_guard<std::mutex> guard(t.mutex);
        auto it = t.m_holders.find(m_tile);
        if (it != t.m_holders.end() && --it->second <= 0)
            t.m_holders.erase(it);
        if (!m_shared)
            t.m_exclusive.erase(m_tile);
    }
    t.condition.notify_all();
}

} // namespace zyl
