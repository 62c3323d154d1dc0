#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pvgit_export.h"

namespace zyl {

// The ignore rules of a working tree where they are plain enough to be
// followed here exactly as "git check-ignore" does: the ".gitignore" files
// of the tree's folders and the repository's "info/exclude", each line a
// comment, blank, or a literal pattern (no wildcard, negation, escape or
// carriage return; a "/" before its end anchors it to its file's folder, one
// at its end makes it match folders only). A path is ignored when a pattern
// matches it or one of its folders. The caller makes sure that no other
// rule applies (core.excludesFile, the user's global file, core.ignoreCase)
// and that the path is not tracked (a tracked file is never ignored).
class PVGIT_EXPORT GitIgnoreRules {
public:
    GitIgnoreRules(std::filesystem::path tree, std::filesystem::path gitFolder);

    // Whether git ignores the file (its path relative to the tree, with
    // "/" between folders); nothing where a rule file on its way is not
    // plain (then git must be asked).
    std::optional<bool> Ignores(const std::string& path);
    // The same of a folder of that path: whether git ignores it, and so
    // everything below it that is not tracked.
    std::optional<bool> IgnoresFolder(const std::string& path);

private:
    struct Pattern {
        std::string text;
        bool anchored = false;
        bool foldersOnly = false;
    };
    // The patterns of a rule file, read once; nothing when it is not plain.
    const std::optional<std::vector<Pattern>>& PatternsOf(const std::filesystem::path& file);
    std::optional<bool> IgnoresPath(const std::string& path, bool folder);

    const std::filesystem::path m_tree, m_gitFolder;
    std::map<std::string, std::optional<std::vector<Pattern>>> m_files;
};

} // namespace zyl
