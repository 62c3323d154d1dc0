#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pvgit_export.h"

namespace zyl {

// What every git run of the versioning is given so that a repository that
// came with a model from someone else runs none of its own commands: a
// model's folder may carry "git/.git" with hooks, a configuration that
// names programs (filters, diff and merge drivers, an fsmonitor, editors,
// signing programs, transport commands) and attributes that select them.
//
// Two parts, both passed as "-c name=value" before the subcommand (git
// hands them on to the git processes it starts itself):
// - Fixed settings, the same for every run: no hooks (the repository's own
//   and a hooks folder named anywhere), no fsmonitor, no submodule
//   recursion, and the file and ext transports at git's safe defaults.
// - Overrides of what the repository's own configuration (scopes "local"
//   and "worktree", with every file it includes) sets among the settings
//   that name a program: each such setting gets the value of the user's own
//   configuration (system or global) where it has one, else a value that
//   runs nothing of the model's. The user's own settings are left as
//   they are.
//
// Diff, show and log runs also get "--no-ext-diff --no-textconv", status
// and diff runs "--ignore-submodules=all" (Argv).
class PVGIT_EXPORT GitRunSettings {
public:
    // "-c" and "name=value" pairs of the fixed settings.
    static const std::vector<std::string>& Fixed();

    // The arguments of the run that lists the repository's configuration
    // for Overrides (after "git" and the fixed settings).
    static const std::vector<std::string>& ListingArguments();

    struct Overrides {
        std::vector<std::string> config;      // "-c" and "name=value" pairs
        std::vector<std::string> environment; // "NAME=value" for the run
    };
    // The overrides for a configuration as "git config --list -z
    // --show-scope --show-origin" prints it (ListingArguments); environment is the
    // program's own environment ("NAME=value" entries), which decides
    // whether a variable already stands in for a setting.
    static Overrides For(const std::string& listing, const std::vector<std::string>& environment);

    // The files of the repository's own configuration that a listing was
    // read from, and every file that it includes or would include under
    // another condition (another branch checked out, a file that does not
    // exist yet): while none of them changes, nor the current branch, the
    // listing stays what it is. Paths as the listing names them (relative
    // ones to the working tree); home is the home folder. Nothing when the
    // listing names a source that is no file or an include that cannot be
    // followed here.
    static std::optional<std::vector<std::string>> FilesRead(const std::string& listing, const std::string& home);

    // The keys of a listing's entries, in its order, as git names them
    // (section and name in lower case), each as often as it is set.
    static std::vector<std::string> Keys(const std::string& listing);

    // The value git takes for a key (in lower case, as Keys names it): its
    // last entry's. Nothing when no entry sets it or the last one has no
    // value ("[section] name" alone).
    static std::optional<std::string> LastValue(const std::string& listing, const std::string& key);

    // The whole argument vector of one run: "git", "--no-pager", the fixed
    // settings, the overrides, the subcommand with the options above, and
    // the rest of args (args[0] is the subcommand).
    static std::vector<std::string> Argv(const std::vector<std::string>& args, const Overrides& overrides);
};

} // namespace zyl
