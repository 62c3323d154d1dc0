/*
 * Holds an exclusive flock for the lifetime of the object: the constructor opens the lock file and
 * takes the lock, the destructor closes the descriptor. m_fd is set only as the constructor's last
 * step, so every early return leaves held() false and the destructor with nothing to close.
 */
#include "TileCacheLock.h"

#include "Log.h"
#include "StringConvert.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyl {

std::wstring TileCacheLock::Folder(const std::wstring& cacheFolder)
{
    std::wstring folder = cacheFolder;
    // Strips repeated separators too: "cache//" gives "cache", while "/" gives an empty name, for
    // which the constructor takes no lock.
    while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    return folder;
}

TileCacheLock::TileCacheLock(const std::wstring& cacheFolder)
{
    const std::wstring folder = Folder(cacheFolder);
    if (folder.empty())
        return;
    const std::string path = W2A_SLOW(folder + L".lock");
    // Never blocks on a FIFO, never follows a link out of the model.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ZYL_LOG_WARN(L"The lock of the tile cache " << folder << L" cannot be had ("
                                                    << A2W_SLOW(fd < 0 ? std::strerror(errno) : "not a regular file")
                                                    << L"); its tiles are made without it.");
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Tried without waiting first, so that a lock that is free is taken without a log line or a
    // time measurement.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ZYL_LOG_INFO(L"Another program is making the tiles of " << folder << L"; this one waits for it.");
        const auto start = std::chrono::steady_clock::now();
        // A signal can end the blocking call with EINTR; the wait then starts over, and any other
        // error gives up.
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ZYL_LOG_WARN(L"The lock of the tile cache " << folder << L" cannot be had ("
                                                            << A2W_SLOW(std::strerror(errno))
                                                            << L"); its tiles are made without it.");
                ::close(fd);
                return;
            }
        }
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ZYL_LOG_INFO(L"Waited " << static_cast<int64_t>(waited * 1000.0) << L" ms for the tiles of " << folder << L".");
    }
    m_fd = fd;
}

TileCacheLock::~TileCacheLock()
{
    // Closing the descriptor releases the flock; the lock file itself stays on disk.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace zyl
