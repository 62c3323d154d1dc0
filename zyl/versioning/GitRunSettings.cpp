#include "GitRunSettings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace zyl {

namespace {

// A setting that names a program, and what stands in for the model's value
// when the user has none. Keys as git lists them: section and name in lower
// case, "*" for any subsection (driver and remote names).
struct CommandSetting {
    const char* section;
    const char* subsection; // nullptr: none; "*": any
    const char* name;
    const char* neutral;
};

// An empty filter command is no filter; "false" as a merge driver leaves
// every path it would merge in conflict, with the three stages in the index,
// where the versioning resolves conflicts itself; "cat" is a text conversion
// that changes nothing.
const CommandSetting kCommandSettings[] = {
    {"filter", "*", "clean", ""},
    {"filter", "*", "smudge", ""},
    {"filter", "*", "process", ""},
    {"filter", "*", "required", "false"},
    {"diff", "*", "textconv", "cat"},
    {"merge", "*", "driver", "false"},
    {"remote", "*", "uploadpack", "git-upload-pack"},
    {"remote", "*", "receivepack", "git-receive-pack"},
    {"core", nullptr, "sshcommand", "ssh"},
    {"core", nullptr, "askpass", ""},
    {"core", nullptr, "editor", "true"},
    {"sequence", nullptr, "editor", "true"},
    {"core", nullptr, "pager", "cat"},
    {"core", nullptr, "alternaterefscommand", "git --git-dir=\"$1\" for-each-ref --format=%(objectname)"},
    {"gpg", nullptr, "program", "gpg"},
    {"gpg", "openpgp", "program", "gpg"},
    {"gpg", "x509", "program", "gpgsm"},
    {"gpg", "ssh", "program", "ssh-keygen"},
    {"gpg", "ssh", "defaultkeycommand", ""},
    // Signing and checking signatures would run the signing program.
    {"commit", nullptr, "gpgsign", "false"},
    {"tag", nullptr, "gpgsign", "false"},
    {"push", nullptr, "gpgsign", "false"},
    {"log", nullptr, "showsignature", "false"},
    {"merge", nullptr, "verifysignatures", "false"},
};

// Settings of git's own that a version run never needs changed by anyone:
// the first two make the output the parsers read independent of the user's
// configuration. With core.symlinks off a link that a received version
// holds is checked out as a plain file with the link's text, never as a
// link that would send the program's writes out of the model.
const std::vector<std::string> kFixed = {
    "-c", "core.quotePath=false",          "-c", "color.ui=never",           "-c", "core.hooksPath=/dev/null",
    "-c", "core.fsmonitor=false",          "-c", "submodule.recurse=false",  "-c", "diff.ignoreSubmodules=all",
    "-c", "status.submoduleSummary=false", "-c", "protocol.file.allow=user", "-c", "protocol.ext.allow=never",
    "-c", "core.symlinks=false",
};

struct Key {
    std::string section, subsection, name;
    bool hasSubsection = false;
};

// "section.name" or "section.sub.section.name": the subsection is what
// lies between the first and the last dot.
Key Split(const std::string& key)
{
    Key k;
    const size_t first = key.find('.');
    const size_t last = key.rfind('.');
    if (first == std::string::npos)
        return k;
    k.section = key.substr(0, first);
    k.name = key.substr(last + 1);
    if (last > first) {
        k.hasSubsection = true;
        k.subsection = key.substr(first + 1, last - first - 1);
    }
    return k;
}

const CommandSetting* CommandSettingOf(const Key& k)
{
    for (const CommandSetting& s : kCommandSettings) {
        if (k.section != s.section || k.name != s.name)
            continue;
        if (!s.subsection ? !k.hasSubsection
                          : (k.hasSubsection && (!std::strcmp(s.subsection, "*") || k.subsection == s.subsection)))
            return &s;
    }
    return nullptr;
}

// The scopes the user's own configuration comes from; "local",
// "worktree" and anything else is the repository's.
bool IsUsersScope(const std::string& scope)
{
    return scope == "system" || scope == "global" || scope == "command";
}

struct Entry {
    bool users = false;
    std::string origin; // "file:<path>", "command line:", ...
    std::string key, value;
    bool hasValue = false;
};

// "scope\0origin\0key\nvalue\0" per entry ("...key\0" for a name without
// value). A last entry cut short is left out.
std::vector<Entry> Entries(const std::string& listing)
{
    std::vector<Entry> entries;
    size_t at = 0;
    while (at < listing.size()) {
        const size_t scopeEnd = listing.find('\0', at);
        const size_t originEnd = scopeEnd == std::string::npos ? scopeEnd : listing.find('\0', scopeEnd + 1);
        const size_t end = originEnd == std::string::npos ? originEnd : listing.find('\0', originEnd + 1);
        if (end == std::string::npos)
            break;
        Entry e;
        e.users = IsUsersScope(listing.substr(at, scopeEnd - at));
        e.origin = listing.substr(scopeEnd + 1, originEnd - scopeEnd - 1);
        const std::string entry = listing.substr(originEnd + 1, end - originEnd - 1);
        const size_t newline = entry.find('\n');
        e.key = entry.substr(0, newline);
        if (newline != std::string::npos) {
            e.value = entry.substr(newline + 1);
            e.hasValue = true;
        }
        entries.push_back(std::move(e));
        at = end + 1;
    }
    return entries;
}

bool HasVariable(const std::vector<std::string>& environment, const std::string& name)
{
    return std::any_of(environment.begin(), environment.end(),
                       [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
}

void Add(std::vector<std::string>& config, const std::string& key, const std::string& value)
{
    config.push_back("-c");
    config.push_back(key + "=" + value);
}

} // namespace

const std::vector<std::string>& GitRunSettings::Fixed()
{
    return kFixed;
}

const std::vector<std::string>& GitRunSettings::ListingArguments()
{
    static const std::vector<std::string> args = {"config", "--list", "-z", "--show-scope", "--show-origin"};
    return args;
}

GitRunSettings::Overrides GitRunSettings::For(const std::string& listing, const std::vector<std::string>& environment)
{
    Overrides overrides;
    const std::vector<Entry> entries = Entries(listing);
    // Per setting that names a program: the value in effect is the last
    // one; whose it is, and the user's own last one.
    struct Seen {
        const CommandSetting* setting = nullptr;
        bool lastIsUsers = true;
        bool usersHas = false;
        std::string usersValue;
        size_t order = 0;
    };
    std::map<std::string, Seen> seen;
    bool modelHelper = false, modelProxy = false;
    std::vector<const Entry*> userHelpers;
    for (const Entry& e : entries) {
        const Key k = Split(e.key);
        if (k.section == "credential" && k.name == "helper") {
            if (e.users)
                userHelpers.push_back(&e);
            else
                modelHelper = true;
            continue;
        }
        if (k.section == "core" && !k.hasSubsection && k.name == "gitproxy") {
            modelProxy = modelProxy || !e.users;
            continue;
        }
        const CommandSetting* setting = CommandSettingOf(k);
        if (!setting)
            continue;
        Seen& s = seen.try_emplace(e.key, Seen{setting, true, false, {}, seen.size()}).first->second;
        s.lastIsUsers = e.users;
        if (e.users) {
            s.usersHas = true;
            s.usersValue = e.value;
        }
    }
    std::vector<std::pair<size_t, std::string>> ordered;
    for (const auto& [key, s] : seen)
        if (!s.lastIsUsers)
            ordered.emplace_back(s.order, key);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [order, key] : ordered) {
        const Seen& s = seen[key];
        Add(overrides.config, key, s.usersHas ? s.usersValue : s.setting->neutral);
    }
    // Credential helpers add up: an empty one empties the list, and the
    // user's own are given again after it, in their order.
    if (modelHelper) {
        Add(overrides.config, "credential.helper", "");
        for (const Entry* e : userHelpers)
            Add(overrides.config, e->key, e->value);
    }
    // The first proxy command that matches is taken, so none given later
    // can replace the model's; the variable, when set, is taken before any.
    if (modelProxy && !HasVariable(environment, "GIT_PROXY_COMMAND"))
        overrides.environment.push_back("GIT_PROXY_COMMAND=");
    return overrides;
}

std::optional<std::vector<std::string>> GitRunSettings::FilesRead(const std::string& listing, const std::string& home)
{
    std::vector<std::string> files;
    const auto add = [&files](const std::string& file) {
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    const std::string kFile = "file:";
    for (const Entry& e : Entries(listing)) {
        if (e.users)
            continue;
        if (e.origin.compare(0, kFile.size(), kFile) != 0)
            return std::nullopt;
        const std::string origin = e.origin.substr(kFile.size());
        add(origin);
        // "include.path" and "includeIf.<condition>.path": relative to the
        // folder of the file that names it, or to the home folder.
        const Key k = Split(e.key);
        if (!((k.section == "include" && !k.hasSubsection) || (k.section == "includeif" && k.hasSubsection)) ||
            k.name != "path")
            continue;
        const std::string& path = e.value;
        if (path.empty())
            continue;
        if (path[0] == '/') {
            add(path);
        } else if (path.compare(0, 2, "~/") == 0) {
            if (home.empty())
                return std::nullopt;
            add(home + path.substr(1));
        } else if (path[0] == '~' || path[0] == '%') {
            return std::nullopt; // another user's home, git's prefix
        } else {
            const size_t slash = origin.rfind('/');
            add(slash == std::string::npos ? path : origin.substr(0, slash + 1) + path);
        }
    }
    return files;
}

std::vector<std::string> GitRunSettings::Keys(const std::string& listing)
{
    std::vector<std::string> keys;
    for (Entry& e : Entries(listing))
        keys.push_back(std::move(e.key));
    return keys;
}

std::optional<std::string> GitRunSettings::LastValue(const std::string& listing, const std::string& key)
{
    std::optional<std::string> value;
    for (Entry& e : Entries(listing)) {
        if (e.key != key)
            continue;
        if (e.hasValue)
            value = std::move(e.value);
        else
            value.reset();
    }
    return value;
}

std::vector<std::string> GitRunSettings::Argv(const std::vector<std::string>& args, const Overrides& overrides)
{
    std::vector<std::string> argv = {"git", "--no-pager"};
    argv.insert(argv.end(), kFixed.begin(), kFixed.end());
    argv.insert(argv.end(), overrides.config.begin(), overrides.config.end());
    if (args.empty())
        return argv;
    const std::string& command = args[0];
    argv.push_back(command);
    // A diff driver's external program and text conversion run on whatever
    // paths the attributes give them; a populated repository inside the
    // working tree would be asked for its status by a git that reads its
    // configuration.
    if (command == "diff" || command == "show" || command == "log") {
        argv.push_back("--no-ext-diff");
        argv.push_back("--no-textconv");
    }
    if (command == "diff" || command == "status")
        argv.push_back("--ignore-submodules=all");
    argv.insert(argv.end(), args.begin() + 1, args.end());
    return argv;
}

} // namespace zyl
