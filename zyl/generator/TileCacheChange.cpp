#include "TileCacheChange.h"

#include "CityDatabase.h"
#include "CityGenerator.h"
#include "File.h"
#include "StringConvert.h"
#include "TileCacheLock.h"
#include "TileCacheStamp.h"
#include "TileCacheUpdater.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace zyl {

namespace {

// The cache folders (TileCacheLock::Folder form) whose lock a change of this
// process holds: another lock of the same file would wait for it for ever.
std::mutex g_heldMutex;
std::set<std::wstring> g_held;

} // namespace

TileCacheChange::TileCacheChange(const std::shared_ptr<Database>& db) : m_db(db)
{
    if (!m_db || m_db->ReadOnly())
        return;
    // A link out of the model in the cache's place is set aside: nothing of
    // another place is locked or unstamped.
    const std::wstring own = m_db->OwnFolder(CityGenerator::TileCacheFolderName, false, nullptr, &m_setAside);
    std::error_code ec;
    m_hasCache = !own.empty() && !m_setAside && std::filesystem::is_directory(W2A_SLOW(own), ec);
    if (!m_hasCache)
        return;
    // Named as the regeneration names it (CityGenerator::TileCacheFolder),
    // so that a lock it kept is found.
    m_folder = TileCacheLock::Folder(File::ConcatPaths(m_db->FilesPath(), CityGenerator::TileCacheFolderName));
    // Taken before the rows' transaction: a program holding the lock never
    // waits for this one's rows.
    takeLock();
    // From here no pass of this process's tile updater marks the cache
    // complete until the change's regeneration has cleared its tiles.
    if (TileCacheUpdater* updater = TileCacheUpdater::Existing()) {
        m_regenerations = updater->beginRowsChange();
        m_counted = true;
    }
    if (!TileCacheStamp::IsComplete(m_db, m_folder))
        return;
    m_layerTable = TileCacheStamp::LayerTable(m_db);
    TileCacheStamp::Remove(m_folder);
}

TileCacheChange::TileCacheChange(const std::wstring& cacheFolder) : m_folder(TileCacheLock::Folder(cacheFolder))
{
    if (!m_folder.empty())
        takeLock();
}

void TileCacheChange::takeLock()
{
    {
        std::lock_guard<std::mutex> guard(g_heldMutex);
        if (g_held.count(m_folder) != 0) {
            m_within = true;
            return;
        }
    }
    if (TileCacheUpdater* updater = TileCacheUpdater::Existing())
        m_lock = updater->takeKeptCacheLock(m_folder);
    if (!m_lock) {
        // Waits while another program holds it.
        auto lock = std::make_unique<TileCacheLock>(m_folder);
        if (lock->held())
            m_lock = std::move(lock);
    }
    if (m_lock) {
        std::lock_guard<std::mutex> guard(g_heldMutex);
        g_held.insert(m_folder);
    }
}

TileCacheChange::~TileCacheChange()
{
    // The tiles are as they were: the stamp goes back while the lock is
    // held. Within an outer change, the outer one decides.
    if (!m_rowsWritten && !m_within && !m_layerTable.empty() && TileCacheStamp::LayerTable(m_db) == m_layerTable)
        TileCacheStamp::Write(m_folder, m_layerTable);
    TileCacheUpdater* updater = TileCacheUpdater::Existing();
    if (updater && m_counted)
        updater->endRowsChange(m_regenerations, m_rowsWritten);
    if (updater && m_regeneratesUntiled)
        updater->forgetUntiledRows();
    if (!m_lock)
        return;
    // Handed over in one step: no other change of this process finds the
    // lock neither held nor kept and waits for it.
    std::lock_guard<std::mutex> guard(g_heldMutex);
    g_held.erase(m_folder);
    if (updater)
        updater->keepCacheLockUntilComplete(std::move(m_lock), m_folder);
    m_lock.reset();
}

bool TileCacheChange::wasComplete() const
{
    return !m_layerTable.empty() && TileCacheStamp::LayerTable(m_db) == m_layerTable;
}

} // namespace zyl
