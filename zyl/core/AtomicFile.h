#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

#include "pvcore_export.h"

namespace zyl {

// Replaces a file as a whole. The bytes go to a new temporary file in the
// target's folder, and commit() renames it over the target: readers see the
// old file or the complete new one, never a part, and a crash leaves at
// worst a stray temporary beside an intact target. Without commit() the
// temporary is removed.
//
// Paths are native (UTF-8) byte strings; callers convert wide paths as they
// need. Failures are returned as false with the errno kept (error(),
// errorText()), so that each caller reports them in its own words.
// One writer per object; not thread-safe.
class PVCORE_EXPORT AtomicFile {
public:
    enum class TempName {
        Suffixed, // "<target>.XXXXXX"
        Hidden    // "<folder>/.<name>.XXXXXX"
    };

    AtomicFile();
    // Removes the temporary unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file (mode 0600 until commit, closed on exec).
    // A temporary of an earlier open() that was not committed is removed
    // first. False for an empty target or when the folder cannot take the
    // file (missing, not writable, full).
    bool open(const std::string& target, TempName name = TempName::Suffixed);
    bool isOpen() const { return m_fd >= 0; }

    // Appends all bytes, retrying short writes and interrupted calls. After
    // a failure every further write and commit() fail.
    bool write(const void* data, size_t size);

    // The permissions the committed file gets; open() forgets them. Without
    // this call it gets what a file created by open(2) would: 0666 less the
    // process umask.
    void setPermissions(mode_t mode);

    // A file that is a copy of what is kept elsewhere, and is made again
    // from it when lost, need not wait for the disk: with false, commit()
    // renames without its two flushes (still never a half-written target).
    // open() makes the next file durable again.
    void setDurable(bool durable) { m_durable = durable; }

    // Flushes the temporary to disk, gives it its permissions, closes it,
    // renames it over the target and flushes the folder so the rename
    // survives a crash (both flushes are left to the batch while a
    // DeferredSync lives). On failure the temporary is removed and the
    // target is untouched. The object is closed afterwards either way.
    bool commit();

    // Closes and removes the temporary; the target stays as it was.
    void discard();

    // While one lives (on any thread, any number at once), commit() leaves
    // out its two flushes to disk, the file's and its folder's. For a batch
    // that writes a whole new folder which nothing reads before a rename at
    // its end makes it the one in use: the batch flushes the file system
    // once (SyncFileSystem) before that rename, instead of once per file
    // (the tile generator's threads spent their time waiting for the disk).
    class PVCORE_EXPORT DeferredSync {
    public:
        DeferredSync();
        ~DeferredSync();
        DeferredSync(const DeferredSync&) = delete;
        DeferredSync& operator=(const DeferredSync&) = delete;
    };
    // Flushes to disk everything written to the file system that holds the
    // path (a file or folder); false with errno kept in `error` when it
    // cannot.
    static bool SyncFileSystem(const std::string& path, int* error = nullptr);
    // Makes the entries of a folder durable (on ext4 that commits the
    // journal's running transaction); nothing when it cannot be opened.
    static void SyncFolder(const std::string& folder);

    const std::string& target() const { return m_target; }
    // The temporary's path while open. A writer that needs a stream of its
    // own (a serialization archive, say) may open the file by this name and
    // write through it; commit() then flushes and renames what it wrote.
    const std::string& tempPath() const { return m_temp; }

    // errno of the last failure, 0 when there was none, and its text.
    int error() const { return m_errno; }
    std::string errorText() const;

    // The process's file creation mask, read from /proc/self/status because
    // umask(2) can only be read by changing it, for every thread at once;
    // 022 when it cannot be read.
    static mode_t processUmask();

private:
    bool fail(int error);

    std::string m_target;
    std::string m_temp;
    std::string m_folder;
    int m_fd = -1;
    int m_errno = 0;
    bool m_failed = false;
    bool m_hasMode = false;
    bool m_durable = true;
    mode_t m_mode = 0;
};

} // namespace zyl
