#include "ModelFile.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"

namespace zyl {

namespace {

void SetReason(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

std::string NotRegularText(unsigned mode)
{
    return std::string("is ") + ModelFile::KindName(mode) + ", not a regular file";
}

std::string TooLargeText(int64_t maxBytes)
{
    if (maxBytes >= (int64_t(1) << 20) && maxBytes % (int64_t(1) << 20) == 0)
        return "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

// The entry exists without following a final link.
bool EntryExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

const char* ModelFile::KindName(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFDIR: return "a folder";
    default: return "not a regular file";
    }
}

ModelFile::Status ModelFile::Read(const std::string& path, std::string& bytes, int64_t maxBytes, std::string* reason)
{
    bytes.clear();
    // What the name stands for is looked at before anything is opened:
    // opening a FIFO waits for a writer, and opening a device may act on it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            SetReason(reason, "does not exist");
            return Status::Missing;
        }
        SetReason(reason, "cannot be read: " + ErrorText(error));
        return Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, NotRegularText(st.st_mode));
        return Status::NotRegular;
    }
    if (st.st_size > maxBytes) {
        SetReason(reason, TooLargeText(maxBytes));
        return Status::TooLarge;
    }
    // The name may have been given to something else in between: without
    // blocking, and what was opened is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        SetReason(reason, "cannot be read: " + ErrorText(error));
        return error == ENOENT ? Status::Missing : Status::Failed;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) {
        SetReason(reason, "cannot be read: " + ErrorText(errno));
        return Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, NotRegularText(st.st_mode));
        return Status::NotRegular;
    }
    try {
        bytes.reserve(static_cast<size_t>(st.st_size));
        // A file that grows while it is read stops at the cap too.
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                bytes.clear();
                SetReason(reason, "cannot be read: " + ErrorText(error));
                return Status::Failed;
            }
            if (n == 0)
                break;
            if (static_cast<int64_t>(bytes.size()) + n > maxBytes) {
                bytes.clear();
                bytes.shrink_to_fit();
                SetReason(reason, TooLargeText(maxBytes));
                return Status::TooLarge;
            }
            bytes.append(chunk, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        SetReason(reason, "is too large to be read into memory");
        return Status::TooLarge;
    }
    return Status::Read;
}

bool ModelFile::Write(const std::string& path, const void* data, size_t size, std::string* reason)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetReason(reason, "cannot be written: a folder has its name");
        return false;
    }
    // A new file beside the target, renamed over the target's name: the
    // rename replaces a link of that name instead of writing where it
    // points.
    AtomicFile file;
    if (!file.open(path)) {
        SetReason(reason, "cannot be created: " + file.errorText());
        return false;
    }
    if (!file.write(data, size) || !file.commit()) {
        SetReason(reason, "cannot be written: " + file.errorText());
        return false;
    }
    return true;
}

std::string ModelFile::SetAside(const std::string& path, std::string* reason)
{
    if (!EntryExists(path)) {
        SetReason(reason, "does not exist");
        return std::string();
    }
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        // Never over another entry: an earlier damaged file stays too.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        const int error = errno;
        if (error == EEXIST)
            continue;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the flag: a look first, then the rename.
            if (EntryExists(aside))
                continue;
            if (std::rename(path.c_str(), aside.c_str()) == 0)
                return aside;
        }
        SetReason(reason, "cannot be renamed: " + ErrorText(errno));
        return std::string();
    }
    SetReason(reason, "cannot be renamed: every name for it is taken");
    return std::string();
}

} // namespace zyl
