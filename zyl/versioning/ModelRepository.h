#pragma once

#include <string>

#include "pvgit_export.h"

namespace zyl {

// Whether a model's git folder ("<name>.files/git") holds a repository of
// the model's own, one that every version operation may read and write
// without reaching anything outside the model's folder or waiting for ever:
//  - "git" and its ".git" are real folders (no link, no "gitdir:" file that
//    names a repository elsewhere);
//  - everything below "git" is a folder or a regular file: no link (git
//    would store a link of the working tree as a link, and a linked folder
//    sends the writes of a checkout or of the program elsewhere), and no
//    FIFO, device or socket (git and the program would wait on them);
//  - ".git/commondir" and ".git/objects/info/alternates", where present,
//    name folders inside ".git" only: otherwise branches or objects are
//    another repository's;
//  - the files the repository's configuration includes are regular files
//    inside the model's folder.
// A folder with no "git" yet, or a "git" with no ".git" yet, is fine: the
// versions make their repository there.
//
// Static, no state; any thread.
class PVGIT_EXPORT ModelRepository {
public:
    ModelRepository() = delete;

    // Empty when the git folder is the model's own (or not there yet);
    // otherwise why not, naming the entry from the model's files folder:
    // "git/.git is a file that names another repository (gitdir:
    // /x/B.files/git/.git)", "git/exploded/Buildings is a link to /x",
    // "git/.git/HEAD is a FIFO, not a regular file", ...
    static std::string Problem(const std::string& gitFolder);
};

} // namespace zyl
