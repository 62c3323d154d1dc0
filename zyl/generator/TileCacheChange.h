#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pvgenerator_export.h"

namespace zyl {

class Database;
class TileCacheLock;

// A change of a model's rows that its tile cache must know about, made
// before the rows are written, by every writer of them (the command line's
// import, the window's edits and data source operations, the script API's
// row writes and imports): the stamp (TileCacheStamp) never says "complete"
// over tiles of rows as they were, also when the program ends between the
// rows and their tiles.
//
// Made, it takes the lock programs share on the model's cache in use
// (TileCacheLock) and takes the stamp away when the cache is complete. The
// lock is reentrant within the process: a change within another of the same
// cache (a regeneration handling events while it waits, a script's call
// within a command) goes on under the outer one's, which decides; a lock the
// tile updater kept for a regeneration of this process that has not
// finished yet is taken over instead of waited for. It ends in one of two
// ways:
// - nothing the tiles show was written (the write failed or changed
//   nothing): the stamp taken away is put back, while the lock is held;
// - rowsWritten(): the stamp stays away; a regeneration of this process
//   (TileCacheUpdater) marks the cache complete again once its tiles are
//   made, and keeps the lock until then (keepCacheLockUntilComplete).
// While a change is under way, no pass of this process's tile updater marks
// the cache complete (TileCacheUpdater::beginRowsChange): a pass that made
// the tiles of an earlier change would mark them over this change's rows.
// A change that wrote rows and did not regenerate them (a script's row
// write) keeps every pass from marking the cache complete until their
// writer's regeneration (regeneratesUntiledRows) or a whole generation.
// Only a model's own cache folder is looked at: none at all (never
// generated), or a link out of the model (set aside), has no stamp and no
// lock; a read-only model is not changed.
//
// The regeneration form (a cache folder, no database) takes the lock alone,
// for the regeneration that takes the stamp away itself (a tile transaction
// or a new cache) and hands the lock to the tile updater at its end.
//
// Threads: an object is used by one thread; the record of the caches whose
// lock this process holds is shared by all.
class PVGENERATOR_EXPORT TileCacheChange {
public:
    // Before the rows of the model of db are written.
    explicit TileCacheChange(const std::shared_ptr<Database>& db);
    // Before the tiles of the cache folder are made again.
    explicit TileCacheChange(const std::wstring& cacheFolder);
    ~TileCacheChange();
    TileCacheChange(const TileCacheChange&) = delete;
    TileCacheChange& operator=(const TileCacheChange&) = delete;

    // The change wrote rows the tiles show: the stamp stays away.
    void rowsWritten() { m_rowsWritten = true; }
    // The change's regeneration is the one asked for rows written before
    // without theirs (a script's InvalidateTileCache after its row writes):
    // from its end the tile updater may mark the cache complete again.
    void regeneratesUntiledRows()
    {
        m_rowsWritten = true;
        m_regeneratesUntiled = true;
    }

    // Whether the model has a cache folder of its own (before its first
    // generation it has none).
    bool hasCache() const { return m_hasCache; }
    // Whether the cache folder was a link out of the model, set aside now.
    bool cacheSetAside() const { return m_setAside; }
    // Whether the cache was complete when the change began, for the layers
    // the model has now.
    bool wasComplete() const;
    // Whether this change holds the lock (not an outer one of the process).
    bool holdsLock() const { return m_lock != nullptr; }

private:
    void takeLock();

    std::shared_ptr<Database> m_db;
    // The cache folder without its closing separator.
    std::wstring m_folder;
    std::unique_ptr<TileCacheLock> m_lock;
    // The lock is an outer change's of this process.
    bool m_within = false;
    bool m_hasCache = false, m_setAside = false, m_rowsWritten = false;
    // The tile updater counts this change among those under way, since its
    // count of regenerations was this.
    bool m_counted = false;
    uint64_t m_regenerations = 0;
    bool m_regeneratesUntiled = false;
    // The layer table of the stamp taken away; empty when there was none.
    std::string m_layerTable;
};

} // namespace zyl
