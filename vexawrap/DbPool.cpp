#include "DbPool.h"

#include "Database.h"
#include "DatabaseOgr.h"
#include "DatabaseVexa.h"
#include "ProviderConnector.h"
#include "ReportError.h"

#include "VexaCatch.h"
#include "VexaConnectionString.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vexa {

namespace {

struct Entry {
    Database* db;
    int uses;
};

using ThreadConnections = std::map<std::wstring, Entry>;

// The pool's state, made when the library is loaded. At unload the free
// connections are closed; connections still in use are left alone (their
// threads may still be running).
struct PoolState {
    std::mutex lock;
    // A thread's map exists only while it holds at least one connection.
    std::unordered_map<std::thread::id, ThreadConnections> inUse;
    // Per key, the most recently given back on top (at the back).
    std::map<std::wstring, std::vector<Database*>> free;
    // Threads opening connections ahead (OpenAhead), until joined; per key
    // the number still opening, and the signal that one is free or failed.
    std::vector<std::thread> opening;
    std::map<std::wstring, int> pending;
    std::condition_variable landed;
    // Connections in use whose data store was closed (CloseConnections):
    // destroyed when their last use is given back.
    std::set<Database*> retired;

    // Waits for the connections being opened ahead; they are free then.
    void JoinOpening()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(lock);
            threads.swap(opening);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    // The free connections, taken out of the pool.
    std::map<std::wstring, std::vector<Database*>> TakeFree()
    {
        std::map<std::wstring, std::vector<Database*>> taken;
        taken.swap(free);
        return taken;
    }

    // Closes them. The last connection of a SQLite file to close moves the
    // write-ahead log into the file and removes it, which it does only when
    // it sees no other connection open: of each stack (one file), all but
    // the bottom one close first, then the bottom one. With sideBySide the
    // first ones close on threads of their own at once (each frees its page
    // cache and statements, a few milliseconds apiece).
    static void Close(std::map<std::wstring, std::vector<Database*>> const& stacks, bool sideBySide)
    {
        for (auto const& stack : stacks) {
            std::vector<Database*> const& dbs = stack.second;
            std::vector<std::thread> closing;
            for (size_t i = dbs.size(); i-- > 1;) {
                if (sideBySide) {
                    try {
                        closing.emplace_back([db = dbs[i]] { delete db; });
                        continue;
                    } catch (const std::system_error&) {
                        // No thread to be had: this one closes here.
                    }
                }
                delete dbs[i];
            }
            for (std::thread& thread : closing)
                thread.join();
            if (!dbs.empty())
                delete dbs.front();
        }
    }

    // At unload no thread is started.
    ~PoolState()
    {
        JoinOpening();
        Close(TakeFree(), false);
    }
};

PoolState g_pool;

std::wstring MakeKey(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration)
{
    std::wstring key = connection ? connection : L"";
    if (provider && *provider)
        key.append(L"|").append(provider);
    if (configuration && *configuration)
        key.append(L"|").append(configuration);
    return key;
}

// Update mode first, read-only second; only read-only when asked.
template <class Backend>
Database* Open(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration, bool loadSchema,
               bool readOnly)
{
    std::unique_ptr<Database> db(new Backend);
    if (!readOnly && db->Connect(connection, provider, configuration, false, loadSchema))
        return db.release();
    if (db->Connect(connection, provider, configuration, true, loadSchema))
        return db.release();
    return nullptr;
}

// A text that the data access layer reads as a connection string: one or
// more Name=Value pairs. A plain file name or a GDAL data source name is
// none; given with a provider name it is meant for OGR.
bool IsConnectionString(wchar_t const* text)
{
    bool pairs = false;
    VexaCatch([&] { pairs = !VexaConnectionString(text).Items().empty(); });
    return pairs;
}

bool IsFree(Database* db)
{
    auto stack = g_pool.free.find(db->ConnId());
    if (stack == g_pool.free.end())
        return false;
    for (Database* candidate : stack->second)
        if (candidate == db)
            return true;
    return false;
}

} // namespace

Database* DbPool::CreateConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                   bool loadSchema)
{
    return CreateConnection(connection, provider, configuration, loadSchema, false);
}

Database* DbPool::CreateConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                   bool loadSchema, bool readOnly)
{
    // The data access layer's backend first, with the caller's load-schema
    // flag; OGR is the fallback and always loads its schema. A file whose
    // extension names no provider of the layer, and a named provider given
    // a text that is no connection string (a plain file name, which the
    // layer refuses as malformed), go to OGR at once: a fallback that works
    // is no error, so nothing is printed for it. When OGR fails too, its
    // message names the file and GDAL's reason.
    bool const byExtension = !provider || !*provider;
    if (byExtension ? !ProviderConnector::ProviderFromFileName(connection, false).empty()
                    : IsConnectionString(connection))
        if (Database* db = Open<DatabaseVexa>(connection, provider, configuration, loadSchema, readOnly))
            return db;
    if (Database* db = Open<DatabaseOgr>(connection, provider, configuration, true, readOnly))
        return db;
    if (byExtension && ProviderConnector::ProviderFromFileName(connection, false).empty())
        ProviderConnector::ProviderFromFileName(connection, true); // the reason of neither
    return nullptr;
}

Database* DbPool::GetConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                bool loadSchema)
{
    return GetConnection(connection, provider, configuration, loadSchema, false);
}

Database* DbPool::GetConnection(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                                bool loadSchema, bool readOnly)
{
    std::wstring key = MakeKey(connection, provider, configuration);
    if (readOnly)
        key += L"|ReadOnly";
    {
        std::unique_lock<std::mutex> guard(g_pool.lock);
        auto thread = g_pool.inUse.find(std::this_thread::get_id());
        if (thread != g_pool.inUse.end()) {
            auto entry = thread->second.find(key);
            if (entry != thread->second.end()) {
                ++entry->second.uses;
                return entry->second.db;
            }
        }
        // A connection being opened ahead is nearer than a new one.
        g_pool.landed.wait(guard, [&] {
            auto const free = g_pool.free.find(key);
            return (free != g_pool.free.end() && !free->second.empty()) || !g_pool.pending.count(key);
        });
        auto stack = g_pool.free.find(key);
        if (stack != g_pool.free.end() && !stack->second.empty()) {
            Database* db = stack->second.back();
            stack->second.pop_back();
            g_pool.inUse[std::this_thread::get_id()][key] = Entry{db, 1};
            return db;
        }
    }
    // Opening a connection (the file, its schema) takes milliseconds; other
    // threads take and give back theirs meanwhile. Only this thread can add
    // an entry for itself, so none appeared for the key in between.
    Database* db = CreateConnection(connection, provider, configuration, loadSchema, readOnly);
    if (!db)
        return nullptr;
    db->SetConnId(key.c_str());
    std::lock_guard<std::mutex> guard(g_pool.lock);
    g_pool.inUse[std::this_thread::get_id()][key] = Entry{db, 1};
    return db;
}

Database* DbPool::GetConnection(wchar_t const* connection)
{
    return GetConnection(connection, nullptr, nullptr, true);
}

void DbPool::ReleaseConnection(Database* db, bool destroy)
{
    if (!db)
        return;
    // Closing a connection can take a while (the database may write its
    // journal back): it happens after the pool is unlocked.
    std::unique_ptr<Database> closed;
    {
        std::lock_guard<std::mutex> guard(g_pool.lock);
        std::wstring const key = db->ConnId();

        // The holder is normally the calling thread. A connection handed on
        // to another thread (a handle that went with a task) is given back
        // on its holder's behalf: destroying it here would pull it from
        // under a holder that still has uses of it.
        auto holder = g_pool.inUse.end();
        ThreadConnections::iterator entry;
        auto holds = [&](decltype(holder) thread) {
            if (thread == g_pool.inUse.end())
                return false;
            auto found = thread->second.find(key);
            if (found == thread->second.end() || found->second.db != db)
                return false;
            holder = thread;
            entry = found;
            return true;
        };
        if (!holds(g_pool.inUse.find(std::this_thread::get_id()))) {
            for (auto thread = g_pool.inUse.begin(); thread != g_pool.inUse.end(); ++thread)
                if (holds(thread))
                    break;
        }

        if (holder == g_pool.inUse.end()) {
            if (IsFree(db)) {
                ReportError((L"A free connection was given back again: " + key).c_str());
                return;
            }
            closed.reset(db); // not a pooled connection
            return;
        }
        if (--entry->second.uses > 0)
            return;
        holder->second.erase(entry);
        if (holder->second.empty())
            g_pool.inUse.erase(holder);
        bool const retired = g_pool.retired.erase(db) > 0;
        if (destroy || retired)
            closed.reset(db);
        else
            g_pool.free[key].push_back(db);
    }
}

void DbPool::OpenAhead(wchar_t const* connection, int count)
{
    // The threads of an earlier call are done, or nearly.
    g_pool.JoinOpening();
    std::wstring const text = connection ? connection : L"";
    std::wstring const key = MakeKey(connection, nullptr, nullptr);
    std::lock_guard<std::mutex> guard(g_pool.lock);
    auto const stack = g_pool.free.find(key);
    int const ready = stack == g_pool.free.end() ? 0 : static_cast<int>(stack->second.size());
    int const missing = count - ready;
    if (missing <= 0)
        return;
    // One thread starts the others and opens one itself: starting a thread
    // takes a tenth of a millisecond or more (its stack, while the first
    // ones already read their schemas), which the caller need not wait for.
    auto const open = [text, key] {
        Database* db = CreateConnection(text.c_str(), nullptr, nullptr, true, false);
        if (db)
            db->SetConnId(key.c_str());
        {
            std::lock_guard<std::mutex> guard(g_pool.lock);
            if (db)
                g_pool.free[key].push_back(db);
            if (--g_pool.pending[key] == 0)
                g_pool.pending.erase(key);
        }
        g_pool.landed.notify_all();
    };
    auto const launch = [open, missing, key] {
        std::vector<std::thread> others;
        for (int i = 1; i < missing; ++i) {
            try {
                others.emplace_back(open);
            } catch (const std::system_error&) {
                // No thread to be had: the rest open when asked for.
                {
                    std::lock_guard<std::mutex> guard(g_pool.lock);
                    if ((g_pool.pending[key] -= missing - i) == 0)
                        g_pool.pending.erase(key);
                }
                g_pool.landed.notify_all();
                break;
            }
        }
        open();
        for (std::thread& thread : others)
            thread.join();
    };
    try {
        g_pool.opening.emplace_back(launch);
        g_pool.pending[key] += missing;
    } catch (const std::system_error&) {
        // No thread to be had: they open when asked for.
    }
}

void DbPool::CloseAllFreeConnections()
{
    g_pool.JoinOpening();
    // Closing takes a while (freeing a connection's statements, page cache
    // and schema): it happens after the pool is unlocked.
    std::map<std::wstring, std::vector<Database*>> taken;
    {
        std::lock_guard<std::mutex> guard(g_pool.lock);
        taken = g_pool.TakeFree();
    }
    PoolState::Close(taken, true);
}

int DbPool::ConnectionsInUse()
{
    std::lock_guard<std::mutex> guard(g_pool.lock);
    int count = 0;
    for (auto const& thread : g_pool.inUse)
        count += int(thread.second.size());
    return count;
}

int DbPool::CloseConnections(wchar_t const* connection)
{
    g_pool.JoinOpening();
    std::wstring const writable = MakeKey(connection, nullptr, nullptr);
    std::wstring const readOnly = writable + L"|ReadOnly";
    std::map<std::wstring, std::vector<Database*>> taken;
    int inUse = 0;
    {
        std::lock_guard<std::mutex> guard(g_pool.lock);
        for (std::wstring const& key : {writable, readOnly}) {
            auto stack = g_pool.free.find(key);
            if (stack == g_pool.free.end())
                continue;
            taken[key].swap(stack->second);
            g_pool.free.erase(stack);
        }
        for (auto& thread : g_pool.inUse)
            for (auto const& entry : thread.second)
                if (entry.first == writable || entry.first == readOnly) {
                    g_pool.retired.insert(entry.second.db);
                    ++inUse;
                }
    }
    // Those in use keep the file open until they go; closing the free ones
    // side by side would only race them for the last close.
    PoolState::Close(taken, inUse == 0);
    return inUse;
}

void DbPool::DestroyConnection(Database* db)
{
    delete db;
}

} // namespace vexa
