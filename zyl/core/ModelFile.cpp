/*
 * Reads, writes and renames files by name while checking what each name stands for. Read and
 * OpenStream go through Open, which asks Look first and then checks the opened descriptor again.
 * Inside compares resolved paths, and OwnFolder walks a relative path part by part, asking Inside
 * about links and calling SetAside for entries in the way. Nothing is kept between calls, so an
 * answer holds for the moment it was given. Failures come back as a status, -1, null, false or an
 * empty string, with the words in an optional reason.
 */
#include "ModelFile.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "Log.h"
#include "StringConvert.h"

namespace fs = std::filesystem;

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
    // Whole MiB are shown as such, anything else in bytes: a cap of 67108864 gives 64 MiB, one of
    // 1500000 stays 1500000 bytes.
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

ModelFile::Status ModelFile::Look(const std::string& path, std::string* reason)
{
    struct stat st;
    // Only ENOENT means Missing; a path that runs through a plain file (ENOTDIR) or a folder
    // without search permission (EACCES) is Failed.
    if (::stat(path.c_str(), &st) != 0) {
        // errno is copied at once, since building the message may call library functions that
        // change it.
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
    return Status::Read;
}

ModelFile::Status ModelFile::LookFileOrFolder(const std::string& path, std::string* reason)
{
    struct stat st;
    // Only a folder is accepted here; a failed stat falls through as well, so that Look finds the
    // words for it.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Status::Read;
    return Look(path, reason);
}

int ModelFile::Open(const std::string& path, Status* status, std::string* reason)
{
    Status ignored;
    Status& said = status ? *status : ignored;
    // What the name stands for is looked at before anything is opened:
    // opening a FIFO waits for a writer, and opening a device may act on it.
    said = Look(path, reason);
    if (said != Status::Read)
        return -1;
    // The name may have been given to something else in between: without
    // blocking, and what was opened is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        SetReason(reason, "cannot be read: " + ErrorText(error));
        said = error == ENOENT ? Status::Missing : Status::Failed;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // The text is made before close, which may set errno itself.
        SetReason(reason, "cannot be read: " + ErrorText(errno));
        ::close(fd);
        said = Status::Failed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        SetReason(reason, NotRegularText(st.st_mode));
        ::close(fd);
        said = Status::NotRegular;
        return -1;
    }
    // O_NONBLOCK was for the open alone; callers get a descriptor with ordinary blocking reads. If
    // the flags cannot be read, the file is still returned as it is.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* ModelFile::OpenStream(const std::string& path, Status* status, std::string* reason)
{
    const int fd = Open(path, status, reason);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; when fdopen fails the
    // descriptor is still open, so it is closed by hand below.
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        SetReason(reason, "cannot be read: " + ErrorText(errno));
        if (status)
            *status = Status::Failed;
        ::close(fd);
    }
    return stream;
}

ModelFile::Status ModelFile::Read(const std::string& path, std::string& bytes, int64_t maxBytes, std::string* reason)
{
    bytes.clear();
    Status status = Status::Failed;
    const int fd = Open(path, &status, reason);
    if (fd < 0)
        return status;
    // Closes the descriptor on each way out below, an exception included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetReason(reason, "cannot be read: " + ErrorText(errno));
        return Status::Failed;
    }
    if (st.st_size > maxBytes) {
        SetReason(reason, TooLargeText(maxBytes));
        return Status::TooLarge;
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
            // Checked before appending, so bytes never holds more than the cap: with maxBytes
            // 100000, a first full chunk gives 65536, a second would give 131072, and the read
            // ends as TooLarge.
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

namespace {

// The path with every link of the part that exists resolved, and "." and
// ".." taken away; empty when it cannot be made absolute.
fs::path Resolved(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        return fs::path();
    // weakly_canonical accepts a path whose end does not exist yet, so a file about to be made can
    // be checked as well.
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec)
        return fs::path();
    return resolved.lexically_normal();
}

// Compares whole components, not characters: base /m/a holds /m/a/x and /m/a itself but not /m/ab.
// An empty path, which is how Resolved reports failure, is below nothing, so a path that cannot be
// resolved is refused.
bool Below(const fs::path& base, const fs::path& path)
{
    if (base.empty() || path.empty())
        return false;
    auto b = base.begin(), p = path.begin();
    // A base ending in a slash has an empty last component; stopping there lets /m/ hold /m/x.
    for (; b != base.end() && !b->empty(); ++b, ++p)
        if (p == path.end() || *p != *b)
            return false;
    return true;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    // An absolute name replaces the folder altogether, so Joined alone keeps nothing inside;
    // Inside checks the result afterwards and OwnFolder refuses such a path beforehand.
    if (!name.empty() && name[0] == '/')
        return name;
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

std::string ModelFile::Inside(const std::string& folder, const std::string& name, std::string* reason)
{
    // A NUL byte would end the name early once it is passed as a C string, so the path checked
    // would differ from the path opened.
    if (folder.empty() || name.empty() || name.find('\0') != std::string::npos) {
        SetReason(reason, "names no file");
        return std::string();
    }
    const std::string joined = Joined(folder, name);
    const fs::path base = Resolved(fs::path(folder));
    if (base.empty()) {
        SetReason(reason, "lies outside the model's folder");
        return std::string();
    }
    // Without its links the path may stay inside, and only a link takes
    // it out: said so, since the name alone looks harmless.
    std::error_code ec;
    const fs::path plain = fs::absolute(fs::path(joined), ec).lexically_normal();
    const fs::path plainBase = fs::absolute(fs::path(folder), ec).lexically_normal();
    // Decided on resolved paths: with folder /m, the name ../x becomes /x and is refused, and so
    // is the name a if /m/a is a link to /x.
    if (!Below(base, Resolved(fs::path(joined)))) {
        // The unresolved path is tried against both forms of the folder, since folder may itself
        // be reached through a link while an absolute name is given with that link resolved.
        const bool byLink = !ec && (Below(plainBase, plain) || Below(base, plain));
        SetReason(reason,
                  byLink ? "leads outside the model's folder through a link" : "lies outside the model's folder");
        return std::string();
    }
    return joined;
}

std::string ModelFile::OwnFolder(const std::string& folder, const std::string& relative, bool make,
                                 std::vector<std::string>* notes, std::string* reason)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at <= relative.size();) {
        // The last part has no slash after it: find gives npos, which min turns into the length.
        // Empty parts are dropped, so a//b/ gives a and b.
        const size_t end = std::min(relative.find('/', at), relative.size());
        const std::string part = relative.substr(at, end - at);
        if (part == "." || part == "..") {
            SetReason(reason, relative + " is no folder inside the model");
            return std::string();
        }
        if (!part.empty())
            parts.push_back(part);
        at = end + 1;
    }
    // A leading slash is refused because Joined at the end would return relative alone, without
    // folder.
    if (folder.empty() || parts.empty() || (!relative.empty() && relative[0] == '/')) {
        SetReason(reason, relative + " is no folder inside the model");
        return std::string();
    }
    std::string path = folder;
    std::string shown;
    // Once a part is missing nothing below it can exist, so later parts are only made, not looked
    // at.
    bool missing = false;
    for (const std::string& part : parts) {
        path = Joined(path, part);
        shown = shown.empty() ? part : shown + "/" + part;
        if (missing) {
            // EEXIST counts as success, as when another process makes the same folder at that
            // moment.
            if (make && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
                SetReason(reason, shown + " cannot be made: " + ErrorText(errno));
                return std::string();
            }
            continue;
        }
        struct stat st;
        // lstat looks at the entry itself; with stat, a link to a folder would pass as a plain
        // folder.
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                SetReason(reason, shown + " cannot be looked at: " + ErrorText(errno));
                return std::string();
            }
            missing = true;
            if (make && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
                SetReason(reason, shown + " cannot be made: " + ErrorText(errno));
                return std::string();
            }
            continue;
        }
        if (S_ISDIR(st.st_mode))
            continue;
        std::string what;
        if (S_ISLNK(st.st_mode)) {
            // A link that stays inside the model's folder, to a folder,
            // is the model's own arrangement.
            struct stat target;
            if (!Inside(folder, shown).empty() && ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
                continue;
            std::error_code ec;
            const fs::path to = fs::read_symlink(fs::path(path), ec);
            what = shown + " is a link to " + (ec ? std::string("another place") : to.string()) +
                   (Inside(folder, shown).empty() ? ", outside the model's folder" : ", not to a folder");
        } else {
            what = shown + " is " + KindName(st.st_mode) + ", not a folder";
            if ((st.st_mode & S_IFMT) == S_IFREG)
                what = shown + " is a file, not a folder";
        }
        std::string why;
        // The entry is renamed with make false too; the returned path then names a folder that
        // does not exist yet.
        const std::string aside = SetAside(path, &why);
        if (aside.empty()) {
            SetReason(reason, what + "; it " + why);
            return std::string();
        }
        const std::string note = what + ": it is kept as " + fs::path(aside).filename().string() +
                                 " and the model's own folder takes its place";
        ZYL_LOG_WARN(A2W_SLOW(folder) << L": " << A2W_SLOW(note) << L".");
        if (notes)
            notes->push_back(note);
        // The name is free now, and what lay below the old entry is no longer reached by this
        // path.
        missing = true;
        if (make && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            SetReason(reason, shown + " cannot be made: " + ErrorText(errno));
            return std::string();
        }
    }
    return Joined(folder, relative);
}

bool ModelFile::Write(const std::string& path, const void* data, size_t size, std::string* reason)
{
    struct stat st;
    // lstat, so only a real folder is refused; a link to a folder goes on and is replaced.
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
    // The names tried run from .damaged and .damaged-2 up to .damaged-999.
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
            // Plain rename would replace an existing entry, hence the look before it.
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
