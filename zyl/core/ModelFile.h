#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
//    name beside it, where no later write of the program goes;
//  - a path that a model's file or record names (an icon, a surface, a
//    tile) is taken only inside the model's folder (Inside), and a folder
//    the program writes into is one of the model's own (OwnFolder), never a
//    link to somewhere else.
//
// Readers that hand a name to a library (GDAL, Qt's image readers, git)
// ask Look first; readers of their own open through Open.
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

    // Opens the file for reading as Read does: a regular file only, without
    // waiting on a FIFO. The descriptor (blocking, closed on exec; the
    // caller closes it), or -1 with status and reason as Read gives them.
    static int Open(const std::string& path, Status* status = nullptr, std::string* reason = nullptr);
    // The same as a stream ("rb"); null as Open.
    static std::FILE* OpenStream(const std::string& path, Status* status = nullptr, std::string* reason = nullptr);
    // What the name stands for, without opening it: Read for a regular file
    // (a link followed), else the status and reason Read would give.
    static Status Look(const std::string& path, std::string* reason = nullptr);
    // Look for a name that may stand for a folder too (a data source of many
    // files): Read for a regular file or a folder, NotRegular only for a
    // FIFO, device or socket.
    static Status LookFileOrFolder(const std::string& path, std::string* reason = nullptr);

    // The path that name (relative to folder, or absolute) gives when it
    // stays inside folder: every "..", and every link on the way that exists
    // now, resolved. Empty otherwise, with reason "lies outside the model's
    // folder" (or "leads outside the model's folder through a link" when
    // only a link takes it out). The path returned is folder joined with
    // name as given, not resolved.
    static std::string Inside(const std::string& folder, const std::string& name, std::string* reason = nullptr);

    // The folder relative (parts below folder; no "." or "..") for the
    // program to write into, freed of what would send its writes elsewhere:
    // each part of the way that exists and is a link leading out of folder,
    // or anything but a folder, is set aside (SetAside) and said in notes,
    // one line each ("Resources is a link to /x, outside the model's folder:
    // it is kept as Resources.damaged"), each also a WARN line of the log
    // (after the folder's name). With make the missing parts are made. The
    // folder's path (folder joined with relative), or empty with reason when
    // a part cannot be set aside or made. Every writer of the program that
    // writes into a folder of a model goes through here (for the model's
    // files folder, Database::OwnFolder), so that no write follows a link
    // out of the model.
    static std::string OwnFolder(const std::string& folder, const std::string& relative, bool make,
                                 std::vector<std::string>* notes = nullptr, std::string* reason = nullptr);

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
