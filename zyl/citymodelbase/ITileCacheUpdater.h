#pragma once

#include "pvcitymodelbase_export.h"

namespace zyl {
namespace api {

// The tile cache updater as an import run sees it: the run pauses the
// updater (waiting for its running generation tasks) before it writes and
// resumes it afterwards, so that no tile is generated from a half-imported
// model. Pauses nest: the updater runs again when the last pause ends.
//
// The tile generator's process-wide updater registers itself here at
// start-up (SetInstance); without one an import pauses nothing. The
// registered updater must outlive every import run; both calls may come
// from any thread that runs an import. Declared here, below both the tile
// generator (which implements it) and the core API (which calls it).
class PVCITYMODELBASE_EXPORT ITileCacheUpdater {
public:
    // With join true, returns only after the running generation tasks ended.
    virtual void pauseUpdateThread(bool join) = 0;
    virtual void resumeUpdateThread() = 0;

    // The registered updater, or null.
    static ITileCacheUpdater* Instance();
    // Registers updater (null: none) and returns the one it replaces.
    static ITileCacheUpdater* SetInstance(ITileCacheUpdater* updater);

protected:
    ~ITileCacheUpdater() = default;
};

// Pauses the registered updater for the life of the object (waiting for its
// running generation tasks), so that it runs again on every way out of the
// scope: an import run while it writes, a copy of the model's files while
// it reads them.
class UpdaterPause {
public:
    UpdaterPause() : m_updater(ITileCacheUpdater::Instance())
    {
        if (m_updater)
            m_updater->pauseUpdateThread(true);
    }
    ~UpdaterPause()
    {
        if (m_updater)
            m_updater->resumeUpdateThread();
    }
    UpdaterPause(const UpdaterPause&) = delete;
    UpdaterPause& operator=(const UpdaterPause&) = delete;

private:
    ITileCacheUpdater* m_updater;
};

} // namespace api
} // namespace zyl
