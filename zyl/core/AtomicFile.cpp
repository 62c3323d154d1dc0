/*
 * Writes a file under a temporary name in the target's own folder and renames it over the target
 * on commit. open() creates the temporary, write() appends to it, and commit() or discard() ends
 * its life. The first failure is latched in m_failed, so later writes do nothing and commit() only
 * cleans up. A process-wide count of DeferredSync objects decides whether commit() flushes to disk
 * itself.
 */
#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyl {

namespace {

// The folder part of a path, "." when there is none.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/x" the part before the slash is empty, so the root has to be named outright.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The number of live DeferredSync objects.
std::atomic<int> g_deferredSyncs{0};

} // namespace

// A count instead of a flag: when one of two overlapping batches ends, commits stay deferred for
// the other.
AtomicFile::DeferredSync::DeferredSync()
{
    ++g_deferredSyncs;
}

AtomicFile::DeferredSync::~DeferredSync()
{
    --g_deferredSyncs;
}

bool AtomicFile::SyncFileSystem(const std::string& path, int* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::syncfs(fd) == 0;
    // Taken before close(), which may overwrite errno.
    const int cause = ok ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    if (error)
        *error = cause;
    return ok;
}

void AtomicFile::SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

AtomicFile::AtomicFile() = default;

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(const std::string& target, TempName name)
{
    discard();
    m_errno = 0;
    m_failed = false;
    m_hasMode = false;
    m_durable = true;
    m_target = target;
    if (target.empty() || target.back() == '/')
        return fail(EINVAL);

    m_folder = folderOf(target);
    std::string tmpl;
    // "a/b.txt" gives "a/.b.txt.XXXXXX" here and "a/b.txt.XXXXXX" in the other branch. Both stay
    // in the target's folder, as rename() cannot cross file systems.
    if (name == TempName::Hidden) {
        const size_t slash = target.rfind('/');
        tmpl = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + "." +
               target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    } else {
        tmpl = target + ".XXXXXX";
    }
    // mkostemp() writes the chosen name into its argument, so it needs a writable, terminated
    // copy.
    std::vector<char> buffer(tmpl.begin(), tmpl.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_temp = buffer.data();
    return true;
}

bool AtomicFile::write(const void* data, size_t size)
{
    if (m_fd < 0)
        return fail(EBADF);
    // Returns without calling fail(), so the errno of the first failure is kept.
    if (m_failed)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        // No progress on a regular file means no room left.
        if (n == 0)
            return fail(ENOSPC);
        // A short write goes on behind the bytes taken: 4 of 10 written leaves 6.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void AtomicFile::setPermissions(mode_t mode)
{
    // Drops the file type bits, so a whole st_mode can be passed: 0100644 becomes 0644.
    m_mode = mode & 07777;
    m_hasMode = true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    if (m_failed) {
        discard();
        return false;
    }
    // mkostemp() created the file with 0600, so the usual mode has to be worked out: a umask of
    // 022 gives 0644.
    const mode_t mode = m_hasMode ? m_mode : (0666 & ~processUmask());
    // Read once, so that the file's flush and the folder's follow the same decision even if a
    // batch begins or ends meanwhile.
    const bool sync = m_durable && g_deferredSyncs.load() == 0;
    int error = 0;
    // The mode is set before fsync() so that it reaches the disk with the data.
    if (::fchmod(m_fd, mode) != 0 || (sync && ::fsync(m_fd) != 0))
        error = errno;
    // A deferred flush finds less to write when the file's pages are on
    // their way to the disk already (this only starts their writing).
    if (!sync && error == 0)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    // Cleared even when close() failed: Linux has released the number by then, and closing it
    // again could hit another thread's file.
    m_fd = -1;
    if (error == 0 && std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return fail(error);
    }
    // The name is gone after the rename; forgetting it keeps discard() from unlinking it.
    m_temp.clear();
    if (sync)
        // A failure changes nothing for the caller: the target has been
        // replaced already.
        SyncFolder(m_folder);
    return true;
}

// Can be called repeatedly, and leaves m_errno alone so that the cause of a failed commit
// survives.
void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

std::string AtomicFile::errorText() const
{
    return m_errno == 0 ? std::string() : std::generic_category().message(m_errno);
}

mode_t AtomicFile::processUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 022;
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // Matches the name only at the start of a line; the search for the colon then works from
    // either position.
    size_t at = text.compare(0, 6, "Umask:") == 0 ? 0 : text.find("\nUmask:");
    if (at == std::string::npos)
        return 022;
    at = text.find(':', at) + 1;
    char* end = nullptr;
    // strtoul() skips the blanks before the number and reads it as octal; no digits at all gives
    // the default.
    const unsigned long mask = std::strtoul(text.c_str() + at, &end, 8);
    if (end == text.c_str() + at)
        return 022;
    return static_cast<mode_t>(mask & 0777);
}

bool AtomicFile::fail(int error)
{
    m_errno = error;
    m_failed = true;
    return false;
}

} // namespace zyl
