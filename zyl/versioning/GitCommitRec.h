#pragma once

#include <string>

namespace zyl {

// A full commit hash: 40 hexadecimal characters and a NUL; empty when the
// first character is NUL.
struct GitCommitId {
    char id[41] = {};

    bool empty() const { return id[0] == '\0'; }
    const char* c_str() const { return id; }
};

// One commit of a log listing.
struct GitCommitRec {
    GitCommitId id;
    std::wstring date;    // committer date as git printed it
    std::wstring subject; // first line of the message
};

} // namespace zyl
