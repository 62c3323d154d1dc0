#pragma once

#include <string>

#include "pvgenerator_export.h"

namespace zyl {

// The one lock on a model's tile cache in use that programs share: held by
// a program from before it changes the model until its tiles are brought
// up to date and the cache's stamp (TileCacheStamp) tells the truth again,
// and by a generation while it puts its new cache in place. Without it, one
// program's complete pass stamped the cache complete over the change of
// another that had found the cache being made, thought it incomplete and
// left its tiles as they were.
//
// An exclusive flock on "<cache folder>.lock" beside the cache folder (in
// the model's files folder), taken in the constructor (waiting, with an
// INFO line, while another program holds it) and given up by the
// destructor or when the process ends. The lock file is opened as a regular
// file only (no link, FIFO or device); when it cannot be had the object
// holds nothing (held() is false) and the caller goes on without it.
//
// Threads: an object is used by one thread at a time; it may be given up on
// another thread than the one that made it (a window's update thread gives
// up the lock of its regeneration: TileCacheUpdater::keepCacheLockUntilComplete).
class PVGENERATOR_EXPORT TileCacheLock {
public:
    explicit TileCacheLock(const std::wstring& cacheFolder);
    ~TileCacheLock();
    TileCacheLock(const TileCacheLock&) = delete;
    TileCacheLock& operator=(const TileCacheLock&) = delete;

    bool held() const { return m_fd >= 0; }

    // The cache folder as a lock is named and compared by: without its
    // closing separators.
    static std::wstring Folder(const std::wstring& cacheFolder);

private:
    int m_fd = -1;
};

} // namespace zyl
