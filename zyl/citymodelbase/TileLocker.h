#pragma once

#include <cstddef>
#include <memory>

#include "TileCoords.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// The process-wide table of per-tile reader/writer locks that keeps the
// tile generator's writers apart from the tile loaders' readers. Keyed by
// the tile key alone: the same key in two tile sets is one lock.
//
// Any thread may take and release locks. Locks are granted without
// fairness (a shared request is granted whenever the tile has no exclusive
// holder, even while exclusive requests wait), are not re-entrant and are
// not tied to threads: a request conflicts with a lock held by the caller
// itself as with any other holder. There is no upgrade: a holder that wants
// the tile exclusively releases its shared lock and asks again.
class PVCITYMODELBASE_EXPORT TileLocker {
    struct Impl;

public:
    // One lock on one tile; the tile is released when the last shared
    // pointer to the lock goes (on whatever thread that is).
    class PVCITYMODELBASE_EXPORT Lock {
    public:
        virtual ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        const TileCoords& tile() const { return m_tile; }

    private:
        friend class TileLocker;
        Lock() = default;
        Lock(const TileCoords& tile, const TileLocker& locker, bool shared);

        TileCoords m_tile;
        std::shared_ptr<Impl> m_locker;
        bool m_shared = true;
    };

    static TileLocker& Instance();

    // Locks tile shared or exclusively. When the tile is busy for that kind
    // (shared: locked exclusively; exclusive: locked at all), returns an
    // empty pointer at once unless wait is true, in which case it blocks
    // until the tile is free for that kind.
    std::shared_ptr<Lock> lockTile(const TileCoords& tile, bool wait, bool shared);

    // Number of live locks on tile (0 when the table does not hold it) and
    // whether one of them is exclusive: for diagnostics and tests.
    int holderCount(const TileCoords& tile) const;
    bool isExclusive(const TileCoords& tile) const;

private:
    TileLocker();
    static void Initialize();

    std::shared_ptr<Impl> m_impl;
};

} // namespace zyl
