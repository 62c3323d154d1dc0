/*
 * Runs occlusion queries one at a time and recycles them through a free list guarded by a mutex. A
 * query goes from Acquire through Begin, End and GetData, repeated until it succeeds, to
 * ResultRead, which puts it back in its cache. The g_open flag is shared by all queries, so a
 * second Begin is refused until the open query ends or is destroyed.
 */
#include "ADeviceQuery.h"

#include <cstring>

#include "ContextLock.h"
#include "GLFunctions.h"
#include "QueryCache.h"

namespace Grafo::Devices {

namespace {

bool g_open = false; // one query open at a time (drawing thread)

} // namespace

ADeviceQuery::ADeviceQuery() : m_query(new OcclusionQuery) {}

ADeviceQuery::~ADeviceQuery()
{
    if (m_query->IsOpen()) {
        m_query->End();
        g_open = false;
    }
}

bool ADeviceQuery::Begin()
{
    if (g_open)
        return false;
    m_query->Begin();
    g_open = true;
    m_measured = false;
    return true;
}

void ADeviceQuery::End()
{
    if (!m_query->IsOpen())
        return;
    m_query->End();
    g_open = false;
    m_measured = true;
}

bool ADeviceQuery::GetData(void* buffer, unsigned size, int)
{
    if (!m_measured || !buffer)
        return false;
    if (!m_query->IsResultAvailable()) {
        // A query may stay pending until the commands before it are sent to
        // the device; send them (no waiting) and look once more.
        {
            ContextLock lock;
            detail::GL().Flush();
        }
        if (!m_query->IsResultAvailable())
            return false;
    }
    const uint64_t result = m_query->Result();
    // A size of 4 copies the first 4 bytes, the low half on a little-endian machine; a size above
    // 8 leaves the rest of the buffer as it was.
    std::memcpy(buffer, &result, size < 8 ? size : 8);
    return true;
}

void ADeviceQuery::ResultRead()
{
    m_measured = false;
    if (m_cache)
        m_cache->GiveBack(this);
}

const Objects::Name* ADeviceQuery::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ADeviceQuery");
    return name;
}

Objects::AObject* ADeviceQuery::GetInterface(const Objects::Name* name)
{
    return name == ADeviceQuery::ClassName() ? this : Objects::AObject::GetInterface(name);
}

QueryCache::~QueryCache()
{
    Clear();
}

Objects::AutoPtr<ADeviceQuery> QueryCache::Acquire()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_free.empty()) {
        // Taking a reference before pop_back keeps the count above 0, so the query is not deleted
        // as it leaves the list.
        Objects::AutoPtr<ADeviceQuery> q = m_free.back();
        m_free.pop_back();
        return q;
    }
    Objects::AutoPtr<ADeviceQuery> q(new ADeviceQuery);
    q->m_cache = this;
    return q;
}

void QueryCache::GiveBack(ADeviceQuery* query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A query given back twice is listed once; otherwise two calls of Acquire could hand out the
    // same one.
    for (const auto& q : m_free)
        if (q.get() == query)
            return;
    m_free.emplace_back(query);
}

size_t QueryCache::FreeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_free.size();
}

void QueryCache::Clear()
{
    // The swap moves the references out, so they are dropped after the mutex is released.
    std::vector<Objects::AutoPtr<ADeviceQuery>> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old.swap(m_free);
    }
    // Queries still out forget the cache when it goes.
    for (auto& q : old)
        q->m_cache = nullptr;
}

} // namespace Grafo::Devices
