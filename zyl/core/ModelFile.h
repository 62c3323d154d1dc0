#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pvcore_export.h"

namespace zyl {

// The files a model keeps in its folder beside the database (its schema
// description, storyboard, explorer settings, themes, style catalogues and
// rules, thumbnail, the versions' working files) come with the model from
// whoever made it, so each name may stand for anything a folder can hold.
// They are read and written here, so that
//  - a read never stalls or floods the program: only a regular file is
//    opened (a FIFO, device, socket or folder of that name is refused
//    before it is opened; a symbolic link is followed to what it names,
//    which must be a regular file), and at most the caller's cap of bytes is
//    read;
//  - a write never reaches outside the folder: the bytes go to a new file
//    beside the target, which is renamed over the target's name, so a
//    symbolic link there is replaced and never followed, and readers see
//    the old file or the new one whole;
//  - a file that did not read whole is kept: SetAside renames it to a free
//    name beside it, where no later write of the program goes.
//
// Paths are native (UTF-8) byte strings. Static operations only, no state;
// any thread.
class PVCORE_EXPORT ModelFile {
public:
    ModelFile() = delete;

    enum class Status {
        Read,       // the whole file is in the bytes
        Missing,    // nothing of that name (a dangling link counts as none)
        NotRegular, // a FIFO, device, socket or folder: never opened
        TooLarge,   // more bytes than the cap
        Failed      // it could not be opened or read
    };

    // Far above any file of this kind the program writes.
    static constexpr int64_t DefaultMaxBytes = int64_t(64) << 20;

    // Reads the whole file into bytes (which are cleared first). For any
    // status but Read, reason (when given) says why in words that follow a
    // file's name: "is a FIFO, not a regular file", "is larger than 64 MiB",
    // "cannot be read: Permission denied"; for Missing, "does not exist".
    static Status Read(const std::string& path, std::string& bytes, int64_t maxBytes = DefaultMaxBytes,
                       std::string* reason = nullptr);

    // Replaces whatever has the path's name with a regular file holding the
    // bytes (0666 less the umask), flushed to disk. False with reason when
    // it cannot (the entry of that name is then as it was): "cannot be
    // created: ..." when the folder cannot take a new file (missing, not
    // writable) and "cannot be written: ..." when a folder has the name or
    // the bytes could not all be written (a full disk).
    static bool Write(const std::string& path, const void* data, size_t size, std::string* reason = nullptr);
    static bool Write(const std::string& path, const std::string& bytes, std::string* reason = nullptr)
    {
        return Write(path, bytes.data(), bytes.size(), reason);
    }

    // Renames the entry of that name (whatever it is: a link is renamed,
    // not what it names) to the first free one of path + ".damaged",
    // ".damaged-2", ".damaged-3", ... and returns that path; empty, with
    // reason, when nothing of that name exists or it cannot be renamed.
    static std::string SetAside(const std::string& path, std::string* reason = nullptr);

    // "a FIFO", "a character device", "a block device", "a socket",
    // "a folder" or "not a regular file" for the stat mode bits.
    static const char* KindName(unsigned mode);
};

} // namespace zyl
