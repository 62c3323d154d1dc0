#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pvgit_export.h"

namespace zyl {

// One entry of a git index, as "git ls-files -s" lists it.
struct GitIndexEntry {
    uint32_t mode = 0; // 0100644, 0100755, 0120000 or 0160000
    std::string id;    // the object's 20 bytes
    std::string path;
};

// The entries of a git index file in its order, where the file is one this
// reader knows whole: versions 2 to 4, SHA-1 ids, entries sorted, every one
// at stage 0 with one of the four modes and no extended flags (no
// intent-to-add or skip-worktree entry, no folder of a sparse index), no
// extension that git may not leave out (a split index's), its checksum
// right. Otherwise nothing: git reads it then.
PVGIT_EXPORT std::optional<std::vector<GitIndexEntry>> ReadGitIndex(const std::filesystem::path& file);

// The tree objects that "git write-tree" makes of the entries: each
// folder's ("tree <size>\0" and its entries, in git's order), the root's
// last. Nothing for no entries or a path git would refuse in a tree (empty
// parts, "." or "..", ".git").
struct GitTreeObject {
    std::string id; // 20 bytes
    std::string object;
};
PVGIT_EXPORT std::optional<std::vector<GitTreeObject>> GitTreesOf(const std::vector<GitIndexEntry>& entries);

} // namespace zyl
