#include "GitInterface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <regex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <libdeflate.h>
#include <openssl/evp.h>

#include "ChildProcess.h"
#include "FeatureFiles.h"
#include "GitDeflater.h"
#include "GitIgnoreRules.h"
#include "GitIndexFile.h"
#include "GitOutputParser.h"
#include "GitRunSettings.h"
#include "LineReader.h"
#include "Log.h"
#include "ModelFile.h"
#include "Processors.h"
#include "StringConvert.h"

extern char** environ;

namespace fs = std::filesystem;

namespace zyl {

const wchar_t* const GitInterface::kUserName = L"hjamejmkjup";
const wchar_t* const GitInterface::kUserEmail = L"versioning@plenvia.invalid";
const wchar_t* const GitInterface::kEmptyTree = L"4b825dc642cb6eb9a060e54bf8d69288fbee4904";

namespace {

bool HasText(const wchar_t* value)
{
    return value && *value;
}

void AddIfGiven(std::vector<std::wstring>& args, const wchar_t* value)
{
    if (HasText(value))
        args.emplace_back(value);
}

// "-m <message>" for a commit when a message is given.
void AddMessage(std::vector<std::wstring>& args, const wchar_t* message)
{
    if (HasText(message)) {
        args.emplace_back(L"-m");
        args.emplace_back(message);
    }
}

std::wstring Joined(const std::vector<std::wstring>& args)
{
    std::wstring text;
    for (const std::wstring& a : args) {
        if (!text.empty())
            text += L' ';
        text += a;
    }
    return text;
}

// Everything the child writes, to its end.
std::string ReadAll(FILE* stream)
{
    std::string text;
    char buffer[65536];
    size_t got;
    while (stream && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, got);
    return text;
}

fs::path GitPath(const std::wstring& text)
{
    return fs::u8path(W2A_SLOW(text));
}

// Settings every git child gets: no credential prompt on a terminal (there is
// no one to answer and no time-out), untranslated messages (the parsers read
// fixed columns), and no repository found above the working tree or named by
// an inherited GIT_DIR.
std::vector<std::string> GitEnvironment(const std::string& folder)
{
    // GIT_OPTIONAL_LOCKS=0: commands that only read (status, diff) do not
    // take the index lock to refresh it, so a reader that is killed leaves
    // no stale lock behind.
    std::vector<std::string> env = {"GIT_TERMINAL_PROMPT=0", "LC_ALL=C", "GIT_OPTIONAL_LOCKS=0"};
    if (!folder.empty()) {
        std::error_code ec;
        fs::path tree = fs::absolute(fs::u8path(folder), ec).lexically_normal();
        if (!tree.has_filename()) // a trailing separator
            tree = tree.parent_path();
        fs::path parent = tree.parent_path();
        if (!ec)
            env.push_back("GIT_CEILING_DIRECTORIES=" + parent.u8string());
    }
    return env;
}

// GitEnvironment, with the repository named: the working tree and its
// ".git". A repository's own "core.worktree" would otherwise send checkouts,
// resets and cleans to a folder anywhere; these variables outrank it.
std::vector<std::string> TreeEnvironment(const std::string& folder)
{
    std::vector<std::string> env = GitEnvironment(folder);
    std::error_code ec;
    fs::path tree = fs::absolute(fs::u8path(folder), ec).lexically_normal();
    if (!tree.has_filename())
        tree = tree.parent_path();
    if (!ec) {
        env.push_back("GIT_DIR=" + (tree / ".git").u8string());
        env.push_back("GIT_WORK_TREE=" + tree.u8string());
    }
    return env;
}

const std::vector<std::string> kUnsetGitEnvironment = {
    "LANGUAGE",       "GIT_DIR",       "GIT_WORK_TREE", "GIT_INDEX_FILE",         "GIT_OBJECT_DIRECTORY",
    "GIT_COMMON_DIR", "GIT_NAMESPACE", "GIT_PREFIX",    "GIT_CEILING_DIRECTORIES"};

std::vector<std::string> Narrow(const std::vector<std::wstring>& args)
{
    std::vector<std::string> narrow;
    for (const std::wstring& a : args)
        narrow.push_back(W2A_SLOW(a));
    return narrow;
}

// The program's environment as "NAME=value" entries.
std::vector<std::string> OwnEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        env.emplace_back(*e);
    return env;
}

// A run outside any repository: the fixed settings alone.
std::unique_ptr<ChildProcess> StartOutsideRepository(const std::vector<std::wstring>& args, const std::string& folder)
{
    return ChildProcess::Start(GitRunSettings::Argv(Narrow(args), {}), folder, GitEnvironment(std::string()),
                               kUnsetGitEnvironment);
}

// Hands the output of a started git command to read, then ends the command;
// git's exit code, as EndGitCommand gives it.
template <class Read>
int ReadGitOutput(std::unique_ptr<ChildProcess> child, Read read)
{
    if (child) {
        LineReader reader(child->output);
        read(reader);
    }
    return GitInterface::EndGitCommand(std::move(child));
}

// The first line a started git command prints, and its exit code.
int FirstLineOf(std::unique_ptr<ChildProcess> child, std::wstring& line)
{
    line.clear();
    return ReadGitOutput(std::move(child), [&](LineReader& reader) { line = GitOutputParser::ReadFirstLine(reader); });
}

} // namespace

// A git run fed on its standard input while a thread of its own collects
// what git answers, so that neither side waits on a full pipe.
class FedGit {
public:
    // Null when git could not start.
    static std::unique_ptr<FedGit> Start(const GitInterface& git, const std::vector<std::wstring>& args)
    {
        std::unique_ptr<ChildProcess> child = git.CallGitFed(args);
        if (!child)
            return nullptr;
        auto fed = std::unique_ptr<FedGit>(new FedGit(std::move(child)));
        FedGit* self = fed.get();
        fed->m_reader = std::thread([self] {
            char buffer[4096];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, self->m_child->output)) > 0;)
                self->m_output.append(buffer, got);
        });
        return fed;
    }
    ~FedGit() { Finish(); }
    FedGit(const FedGit&) = delete;
    FedGit& operator=(const FedGit&) = delete;

    // False when git no longer reads.
    bool Write(const char* bytes, size_t length) { return m_child && m_child->WriteInput(bytes, length); }
    // Closes the input, waits for the answer and for git's end: its exit
    // code (the same again on later calls).
    int Finish()
    {
        if (m_child) {
            m_child->CloseInput();
            m_reader.join();
            m_rc = ChildProcess::Finish(std::move(m_child));
        }
        return m_rc;
    }
    // What git wrote, complete after Finish.
    const std::string& Output() const { return m_output; }

private:
    explicit FedGit(std::unique_ptr<ChildProcess> child) : m_child(std::move(child)) {}

    std::unique_ptr<ChildProcess> m_child;
    std::thread m_reader;
    std::string m_output;
    int m_rc = -1;
};

// What the last listing of a working tree's settings gave, with the state
// of every file it was read from (GitRunSettings::FilesRead) and of the
// current branch when it was made: while that state holds, the next run
// takes the same overrides without listing again. The state is taken before
// the listing, so a change while it runs makes the next run list anew.
// Runs that threads start at once share it under its lock.
class GitSettingsCache {
public:
    explicit GitSettingsCache(std::string folder) : m_folder(std::move(folder)) {}

    // The overrides for the next run, from the cache or a new listing;
    // nothing when the settings cannot be read.
    std::optional<GitRunSettings::Overrides> Overrides(const std::vector<std::string>& env)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!Refresh(env))
            return std::nullopt;
        return m_overrides;
    }

    // The keys that the configuration a run reads sets (the fixed settings
    // among them), as "git config --get-regexp" would match them; nothing
    // when the settings cannot be read.
    std::optional<std::vector<std::string>> Keys(const std::vector<std::string>& env)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!Refresh(env))
            return std::nullopt;
        return m_keys;
    }

    // The value git takes for the key (GitRunSettings::LastValue); nothing
    // also when the settings cannot be read.
    std::optional<std::string> Value(const std::vector<std::string>& env, const std::string& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!Refresh(env))
            return std::nullopt;
        return GitRunSettings::LastValue(m_listing, key);
    }

private:
    bool Refresh(const std::vector<std::string>& env)
    {
        if (m_known && State(m_files) == m_state)
            return true;
        m_known = false;
        const std::string before = State(m_files);
        auto listing = ChildProcess::Start(GitRunSettings::Argv(GitRunSettings::ListingArguments(), {}), m_folder, env,
                                           kUnsetGitEnvironment);
        if (!listing)
            return false;
        const std::string text = ReadAll(listing->output);
        if (const int rc = ChildProcess::Finish(std::move(listing)); rc != 0) {
            ZYL_LOG_WARN(L"The git settings of " << A2W_SLOW(m_folder) << L" cannot be read (exit code " << rc << L"): "
                                                 << A2W_SLOW(text));
            return false;
        }
        const char* home = std::getenv("HOME");
        m_overrides = GitRunSettings::For(text, OwnEnvironment());
        m_keys = GitRunSettings::Keys(text);
        m_listing = text;
        std::optional<std::vector<std::string>> files = GitRunSettings::FilesRead(text, home ? home : "");
        if (files)
            WithoutOwnFiles(*files);
        // The state taken before the listing is only good for the files
        // it named; named anew, they are looked at on the next run.
        if (files && *files == m_files) {
            m_state = before;
            m_known = Cacheable();
        } else if (files) {
            m_files = std::move(*files);
            m_state = std::string();
        }
        return true;
    }

    // Leaves out the repository's own configuration files, as git names
    // them in the working tree's ".git" (TreeEnvironment): State looks at
    // them always.
    void WithoutOwnFiles(std::vector<std::string>& files) const
    {
        std::error_code ec;
        fs::path tree = fs::absolute(fs::u8path(m_folder), ec).lexically_normal();
        if (ec)
            return;
        if (!tree.has_filename())
            tree = tree.parent_path();
        const std::string config = (tree / ".git" / "config").u8string();
        const std::string worktree = (tree / ".git" / "config.worktree").u8string();
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const std::string& f) { return f == config || f == worktree; }),
                    files.end());
    }

    // A ".git" that is no folder of the tree keeps its files elsewhere.
    bool Cacheable() const
    {
        struct stat st {};
        return ::lstat((m_folder + "/.git").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // The identity, size and times of each file, its link followed and not.
    std::string State(const std::vector<std::string>& files) const
    {
        std::string state;
        const auto add = [&](const std::string& path) {
            const std::string full = !path.empty() && path[0] == '/' ? path : m_folder + "/" + path;
            for (const bool follow : {false, true}) {
                struct stat st {};
                const int rc = follow ? ::stat(full.c_str(), &st) : ::lstat(full.c_str(), &st);
                state += path;
                if (rc != 0) {
                    state += " -\n";
                    continue;
                }
                for (const long long v :
                     {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                      static_cast<long long>(st.st_mode), static_cast<long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
                      static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)})
                    state += ' ' + std::to_string(v);
                state += '\n';
            }
        };
        for (const char* own : {".git/config", ".git/config.worktree", ".git/HEAD"})
            add(own);
        for (const std::string& file : files)
            add(file);
        return state;
    }

    const std::string m_folder;
    std::mutex m_mutex;
    bool m_known = false;
    std::vector<std::string> m_files;
    std::string m_state;
    GitRunSettings::Overrides m_overrides;
    std::vector<std::string> m_keys;
    std::string m_listing;
};

GitInterface::GitInterface(const wchar_t* baseDir)
    : m_baseDir(baseDir ? baseDir : L"")
    , m_settings(std::make_shared<GitSettingsCache>(W2A_SLOW(m_baseDir)))
{
    ZYL_LOG_DEBUG(L"Git model base: " << m_baseDir);
}

void GitInterface::Initialize(const wchar_t* gitFolder)
{
    if (gitFolder) {
        const char* old = std::getenv("PATH");
        std::string path = W2A_SLOW(gitFolder) + "/bin/:" + (old ? old : "");
        setenv("PATH", path.c_str(), 1);
    } else {
        ZYL_LOG_WARN(L"no git base folder given");
    }
    auto child = StartOutsideRepository({L"--version"}, std::string());
    PrintGitOutput(child.get(), L" --version");
    if (EndGitCommand(std::move(child)) != 0)
        throw std::runtime_error(
            "The git executable was not found. Please install git or add it to the PATH environment variable.");
}

bool GitInterface::IsRepositoryInitialized() const
{
    std::wstring file = m_baseDir;
    if (!file.empty() && file.back() != L'/' && file.back() != L'\\')
        file += L'/';
    file += L".gitignore";
    std::error_code ec;
    return fs::exists(GitPath(file), ec);
}

bool GitInterface::Init()
{
    if (IsRepositoryInitialized())
        return true;
    std::error_code ec;
    fs::create_directories(GitPath(m_baseDir), ec);
    // The first branch is "master" whatever the user's init.defaultBranch
    // says: Push() pushes "master".
    if (RunEchoed({L"init", L"--initial-branch=master"}, L"init") != 0)
        return false;
    {
        // A new file renamed over the name: a link of that name is replaced,
        // never followed.
        std::string ignore;
        for (const char* line : {"TileCache/", "Rasters/", "GeneratedTextures/", "RendererCache/", "styles/previews/",
                                 "Reelcast.xml", "ModelExplorer.xml", "Scenarios.xml", "Thematics.xml"})
            ignore += std::string(line) + '\n';
        ModelFile::Write((GitPath(m_baseDir) / ".gitignore").string(), ignore);
    }
    Config();
    return true;
}

bool GitInterface::Config()
{
    int a = RunEchoed({L"config", L"merge.conflictstyle", L"diff3"}, L"config");
    int b = RunEchoed({L"config", L"user.name", kUserName}, L"config");
    int c = RunEchoed({L"config", L"user.email", kUserEmail}, L"config");
    return a == 0 && b == 0 && c == 0;
}

std::unique_ptr<ChildProcess> GitInterface::CallGit(const std::vector<std::wstring>& args) const
{
    // Running in another folder could reach another repository: refuse.
    std::error_code ec;
    if (!fs::is_directory(GitPath(m_baseDir), ec)) {
        ZYL_LOG_WARN(L"Failed to change directory.");
        return nullptr;
    }
    return StartInTree(args, false);
}

std::unique_ptr<ChildProcess> GitInterface::CallGitFed(const std::vector<std::wstring>& args) const
{
    std::error_code ec;
    if (!fs::is_directory(GitPath(m_baseDir), ec)) {
        ZYL_LOG_WARN(L"Failed to change directory.");
        return nullptr;
    }
    return StartInTree(args, true);
}

// Every git run in the working tree starts here: "--no-pager" keeps git
// from starting a pager, and GitRunSettings keeps the repository's own hooks
// and programs from running. When the repository's configuration cannot be
// listed the run is refused: git itself would fail on it, or read what was
// not looked at.
std::unique_ptr<ChildProcess> GitInterface::StartInTree(const std::vector<std::wstring>& args, bool fed) const
{
    const std::string folder = W2A_SLOW(m_baseDir);
    // A clone makes the repository in the empty folder itself.
    std::vector<std::string> env =
        !args.empty() && args[0] == L"clone" ? GitEnvironment(folder) : TreeEnvironment(folder);
    const std::optional<GitRunSettings::Overrides> overrides = m_settings->Overrides(TreeEnvironment(folder));
    if (!overrides)
        return nullptr;
    env.insert(env.end(), overrides->environment.begin(), overrides->environment.end());
    if (!m_indexFile.empty())
        env.push_back("GIT_INDEX_FILE=" + m_indexFile);
    const std::vector<std::string> argv = GitRunSettings::Argv(Narrow(args), *overrides);
    return fed ? ChildProcess::StartFed(argv, folder, env, kUnsetGitEnvironment)
               : ChildProcess::Start(argv, folder, env, kUnsetGitEnvironment);
}

bool GitInterface::SetsKeyMatching(const char* pattern) const
{
    std::error_code ec;
    if (!fs::is_directory(GitPath(m_baseDir), ec))
        return true;
    const std::optional<std::vector<std::string>> keys = m_settings->Keys(TreeEnvironment(W2A_SLOW(m_baseDir)));
    if (!keys)
        return true;
    // POSIX's extended expressions, as git compiles them; std::regex would
    // share the locale's lazily filled tables between threads.
    regex_t rx;
    if (regcomp(&rx, pattern, REG_EXTENDED | REG_NOSUB) != 0)
        return true;
    const bool found = std::any_of(keys->begin(), keys->end(), [&](const std::string& key) {
        return regexec(&rx, key.c_str(), 0, nullptr, 0) == 0;
    });
    regfree(&rx);
    return found;
}

std::optional<std::string> GitInterface::SettingValue(const char* key) const
{
    std::error_code ec;
    if (!fs::is_directory(GitPath(m_baseDir), ec))
        return std::nullopt;
    return m_settings->Value(TreeEnvironment(W2A_SLOW(m_baseDir)), key);
}

int GitInterface::CallGitCommand(const std::vector<std::wstring>& args) const
{
    return RunEchoed(args);
}

int GitInterface::EndGitCommand(std::unique_ptr<ChildProcess> child)
{
    if (!child) {
        ZYL_LOG_ERROR(L"Failed to create child process.\n");
        return -1;
    }
    int rc = ChildProcess::Finish(std::move(child));
    if (rc == -2)
        ZYL_LOG_ERROR(L"Child process did not terminate normally.\n");
    return rc;
}

// The echo is a trace of every command the versioning runs: it goes to the
// log at DEBUG, never to standard error, where it would stand in the output
// of every program that opens a model. What matters when a command fails
// reaches the log at WARN through RunEchoed.
std::wstring GitInterface::PrintGitOutput(ChildProcess* child, const std::wstring& label)
{
    ZYL_LOG_DEBUG(L"cmd: git " << MaskPasswords(label));
    if (!child) {
        ZYL_LOG_DEBUG(L"Failed to create child process - no output.");
        return std::wstring();
    }
    std::wstring output;
    LineReader reader(child->output);
    while (const wchar_t* line = reader.ReadLineW()) {
        const std::wstring masked = MaskPasswords(line);
        ZYL_LOG_DEBUG(L"\tgit: " << masked);
        if (!output.empty())
            output += L'\n';
        output += masked;
    }
    return output;
}

int GitInterface::RunEchoed(const std::vector<std::wstring>& args, const std::wstring& label, Failure failure) const
{
    auto child = CallGit(args);
    const std::wstring output = PrintGitOutput(child.get(), label);
    const int rc = EndGitCommand(std::move(child));
    // Negative codes (no process, no normal end) were logged as errors.
    if (rc > 0 && failure == Failure::Warn)
        ZYL_LOG_WARN(L"git " << MaskPasswords(label) << L" ended with exit code " << rc
                             << (output.empty() ? L"" : L":\n") << output);
    return rc;
}

int GitInterface::RunEchoed(const std::vector<std::wstring>& args, Failure failure) const
{
    return RunEchoed(args, Joined(args), failure);
}

bool GitInterface::IsAcceptable(const wchar_t* value, NameKind kind) const
{
    if (!HasText(value))
        return true;
    if (value[0] == L'-') {
        ZYL_LOG_ERROR(L"Refused git argument that starts with '-': " << MaskPasswords(value));
        return false;
    }
    if (kind == NameKind::RefName) {
        // The syntax check needs no repository: run it outside any, so that it
        // also works before the working tree exists.
        auto child = StartOutsideRepository({L"check-ref-format", L"--branch", value}, "/");
        if (child) {
            LineReader reader(child->output);
            GitOutputParser::Drain(reader);
        }
        if (EndGitCommand(std::move(child)) != 0) {
            ZYL_LOG_ERROR(L"Refused invalid git name: " << value);
            return false;
        }
    }
    return true;
}

int GitInterface::Clone(const wchar_t* source, const wchar_t* branch)
{
    if (IsRepositoryInitialized()) {
        ZYL_LOG_ERROR(L"A Git repository already exists at " << m_baseDir);
        return 1;
    }
    if (!HasText(source) || !IsAcceptable(source, NameKind::Revision) || !IsAcceptable(branch, NameKind::RefName))
        return 1;
    std::error_code ec;
    fs::create_directories(GitPath(m_baseDir), ec);
    std::vector<std::wstring> args = {L"clone"};
    if (HasText(branch)) {
        args.emplace_back(L"-b");
        args.emplace_back(branch);
    }
    // The child runs in the working tree, so "." is the working tree.
    args.insert(args.end(), {L"--", source, L"."});
    return RunEchoed(args);
}

int GitInterface::CreateBareClone(const wchar_t* target)
{
    if (!HasText(target) || !IsAcceptable(target, NameKind::Revision))
        return 1;
    std::error_code ec;
    std::wstring url = L"file://" + A2W_SLOW(fs::absolute(GitPath(m_baseDir), ec).lexically_normal().u8string());
    return RunEchoed({L"clone", L"--bare", L"--", url, target});
}

bool GitInterface::Push(const wchar_t* remote, const wchar_t* branch)
{
    if (!IsAcceptable(remote, NameKind::Revision) || !IsAcceptable(branch, NameKind::RefName))
        return false;
    std::vector<std::wstring> args = {L"push", HasText(remote) ? remote : L"origin"};
    AddIfGiven(args, branch);
    return RunEchoed(args) == 0;
}

bool GitInterface::Push()
{
    return Push(nullptr, L"master");
}

int GitInterface::PushAll(const wchar_t* remote)
{
    if (!IsAcceptable(remote, NameKind::Revision))
        return 1;
    return RunEchoed({L"push", L"--all", HasText(remote) ? remote : L"origin"});
}

int GitInterface::AddAll()
{
    return RunEchoed({L"add", L"-A"});
}

namespace {

// The bytes of the arguments of one git run that stages a commit's files
// (Linux takes up to 2 MB with the environment; a path's own limit is
// 128 KB).
constexpr size_t kOneRunBytes = size_t(1) << 20;

} // namespace

int GitInterface::AddAll(const std::map<std::string, std::string>& stored)
{
    if (stored.empty())
        return AddAll();
    std::string entries, excluded;
    std::set<std::string> staged;
    std::map<std::string, const char*> modes;
    const fs::path base = GitPath(m_baseDir);
    for (const auto& [path, blob] : stored) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(base / fs::u8path(path), ec);
        if (ec || !fs::is_regular_file(status))
            continue; // left to "git add"
        const bool executable = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
        modes[path] = executable ? "100755" : "100644";
        staged.insert(path);
        entries.append(modes[path]).append(1, ' ').append(blob).append(1, '\t').append(path).append(1, '\n');
        excluded.append(":(exclude,literal)").append(path).append(1, '\0');
    }
    if (entries.empty())
        return AddAll();
    // One run where every other path "git add -A" would look at is known
    // here: update-index takes the stored files' entries and adds, updates
    // or removes the others as add does (the same index).
    if (const std::optional<std::vector<std::string>> others = GitBlobStager::PathsBesides(*this, staged)) {
        std::vector<std::wstring> args = {L"update-index", L"--add", L"--remove"};
        size_t bytes = 0;
        for (const auto& [path, blob] : stored) {
            if (!staged.count(path))
                continue;
            const std::string info = std::string(modes.at(path)) + "," + blob + "," + path;
            bytes += info.size() + 16;
            args.emplace_back(L"--cacheinfo");
            args.push_back(A2W_SLOW(info));
        }
        args.emplace_back(L"--");
        for (const std::string& path : *others) {
            bytes += path.size() + 8;
            args.push_back(A2W_SLOW(path));
        }
        // Well inside what one command line holds (ARG_MAX, with the
        // environment); more goes through the standard input below.
        const long argMax = ::sysconf(_SC_ARG_MAX);
        if (bytes <= std::min(kOneRunBytes, argMax > 0 ? size_t(argMax) / 4 : size_t(0)) &&
            RunEchoed(args, L"update-index --add --remove (" + std::to_wstring(staged.size()) + L" stored files, " +
                                std::to_wstring(others->size()) + L" other paths)") == 0)
            return 0;
    }
    if (RunFed({L"update-index", L"--add", L"--index-info"}, entries) != 0)
        return AddAll();
    // Everything else as "git add -A" finds it; the stored files are left
    // as the index has them now.
    const int rc = RunFed({L"add", L"-A", L"--pathspec-from-file=-", L"--pathspec-file-nul"}, excluded);
    return rc == 0 ? 0 : AddAll();
}

int GitInterface::RunFed(const std::vector<std::wstring>& args, const std::string& input) const
{
    ZYL_LOG_DEBUG(L"cmd: git " << MaskPasswords(Joined(args)));
    std::unique_ptr<FedGit> fed = FedGit::Start(*this, args);
    if (!fed)
        return EndGitCommand(nullptr);
    fed->Write(input.data(), input.size());
    const int rc = fed->Finish();
    if (rc > 1)
        ZYL_LOG_WARN(L"git " << MaskPasswords(Joined(args)) << L" ended with exit code " << rc
                             << (fed->Output().empty() ? L"" : L":\n") << A2W_SLOW(fed->Output().c_str()));
    return rc;
}

std::optional<std::vector<GitIndexEntry>> GitInterface::ReadOwnIndex() const
{
    // The index of the repository's own ".git" folder (or the one the runs
    // are given) in a repository of SHA-1 ids, as this process reads it.
    std::error_code ec;
    const fs::path git = GitPath(m_baseDir) / ".git";
    if (!fs::is_directory(fs::symlink_status(git, ec)) || SetsKeyMatching("^(extensions\\..*|index\\.skiphash)$"))
        return std::nullopt;
    return ReadGitIndex(m_indexFile.empty() ? git / "index" : fs::u8path(m_indexFile));
}

int GitInterface::StageLinksAsFiles()
{
    // The links the index holds: read from it here where it is a file this
    // process knows, else as "git ls-files -s" lists them.
    std::vector<std::string> found;
    if (const std::optional<std::vector<GitIndexEntry>> entries = ReadOwnIndex()) {
        for (const GitIndexEntry& entry : *entries)
            if (entry.mode == 0120000)
                found.push_back(entry.path);
    } else {
        auto child = CallGit({L"ls-files", L"-s", L"-z"});
        if (!child)
            return EndGitCommand(nullptr);
        const std::string listing = ReadAll(child->output);
        if (const int rc = EndGitCommand(std::move(child)); rc != 0)
            return rc;
        // "<mode> <blob> <stage>\t<path>" per entry, each ended by a NUL.
        for (size_t at = 0; at < listing.size();) {
            const size_t end = std::min(listing.find('\0', at), listing.size());
            const size_t tab = listing.find('\t', at);
            if (listing.compare(at, 7, "120000 ") == 0 && tab != std::string::npos && tab < end)
                found.push_back(listing.substr(tab + 1, end - tab - 1));
            at = end + 1;
        }
    }
    std::string paths;
    std::wstring shown;
    int links = 0;
    for (const std::string& path : found) {
        paths.append(":(literal)").append(path).append(1, '\0');
        if (++links <= 3)
            shown += (shown.empty() ? L"" : L", ") + A2W_SLOW(path);
    }
    if (links == 0)
        return 0;
    ZYL_LOG_WARN(L"The version holds " << links << (links == 1 ? L" link" : L" links") << L" (" << shown
                                       << (links > 3 ? L", ..." : L"")
                                       << L"); the version made now stores them as the files they are checked out "
                                          L"as.");
    if (const int rc = RunFed(
            {L"rm", L"--cached", L"-q", L"--ignore-unmatch", L"--pathspec-from-file=-", L"--pathspec-file-nul"}, paths);
        rc != 0)
        return rc;
    return RunFed({L"add", L"-f", L"--pathspec-from-file=-", L"--pathspec-file-nul"}, paths);
}

int GitInterface::Commit(const wchar_t* message)
{
    if (const int rc = StageLinksAsFiles(); rc != 0)
        return rc;
    std::vector<std::wstring> args = {L"commit", L"-a"};
    AddMessage(args, message);
    return RunEchoed(args);
}

int GitInterface::EmptyCommit(const std::wstring& /*text*/)
{
    return RunEchoed({L"commit", L"--allow-empty", L"-m", L"Empty commit"});
}

int GitInterface::Checkout(const wchar_t* name)
{
    if (!HasText(name) || !IsAcceptable(name, NameKind::RefName))
        return 1;
    // The "--" makes git take the name as a branch, never as a path.
    return RunEchoed({L"checkout", name, L"--"});
}

int GitInterface::CreateBranch(const wchar_t* name)
{
    if (!HasText(name) || !IsAcceptable(name, NameKind::RefName))
        return 1;
    return RunEchoed({L"branch", name});
}

int GitInterface::CreateTrackingBranch(const wchar_t* localName, const wchar_t* startPoint)
{
    if (!HasText(localName) || !HasText(startPoint))
        return 1;
    if (!IsAcceptable(localName, NameKind::RefName) || !IsAcceptable(startPoint, NameKind::Revision))
        return 1;
    return RunEchoed({L"branch", L"--track", localName, startPoint});
}

int GitInterface::DeleteBranch(const wchar_t* name)
{
    if (!HasText(name) || !IsAcceptable(name, NameKind::RefName))
        return 1;
    return RunEchoed({L"branch", L"-D", name});
}

int GitInterface::CheckRefName(const wchar_t* name)
{
    if (!name || std::wcschr(name, L'\\'))
        return 1;
    return RunEchoed({L"check-ref-format", L"--print", std::wstring(L"refs/heads/") + name}, Failure::Answer);
}

int GitInterface::Merge(const wchar_t* name)
{
    if (!HasText(name) || !IsAcceptable(name, NameKind::Revision))
        return 1;
    // A merge that stops at conflicts ends with 1; the caller resolves them.
    return RunEchoed({L"merge", L"--no-commit", L"--no-ff", name}, Failure::Answer);
}

int GitInterface::Reset()
{
    return RunEchoed({L"reset", L"--hard"});
}

int GitInterface::AddRemote(const std::wstring& url, const std::wstring& name)
{
    if (url.empty() || name.empty() || !IsAcceptable(url.c_str(), NameKind::Revision) ||
        !IsAcceptable(name.c_str(), NameKind::RefName))
        return 1;
    return RunEchoed({L"remote", L"add", name, url});
}

int GitInterface::RemoveRemote(const std::wstring& name)
{
    if (name.empty() || !IsAcceptable(name.c_str(), NameKind::RefName))
        return 1;
    return RunEchoed({L"remote", L"rm", name});
}

int GitInterface::DiffBranches(const wchar_t* a, const wchar_t* b, const wchar_t* c, IDiffReadCallback* callback)
{
    if (!IsAcceptable(a, NameKind::Revision) || !IsAcceptable(b, NameKind::Revision))
        return 1;
    // Callers name the current commit "head"; refs are case-sensitive here.
    auto revision = [](const wchar_t* r) -> const wchar_t* {
        return HasText(r) && std::wcscmp(r, L"head") == 0 ? L"HEAD" : r;
    };
    // Without rename detection every moved file shows as removed and added,
    // with the "---"/"+++" lines the reader needs.
    std::vector<std::wstring> args = {L"diff", L"-U0", L"--no-renames", L"--no-ext-diff"};
    AddIfGiven(args, revision(a));
    AddIfGiven(args, revision(b));
    args.emplace_back(L"--");
    AddIfGiven(args, c);
    auto child = CallGit(args);
    if (child) {
        LineReader reader(child->output);
        if (callback)
            GitOutputParser::ReadDiff(reader, *callback);
        else
            GitOutputParser::Drain(reader);
    }
    return EndGitCommand(std::move(child));
}

int GitInterface::MergeBase(GitCommitId& base, const wchar_t* a, const wchar_t* b)
{
    base.id[0] = '\0';
    if (!IsAcceptable(a, NameKind::Revision) || !IsAcceptable(b, NameKind::Revision))
        return 1;
    std::vector<std::wstring> args = {L"merge-base"};
    AddIfGiven(args, a);
    AddIfGiven(args, b);
    return ReadGitOutput(CallGit(args), [&](LineReader& reader) { GitOutputParser::ReadMergeBase(reader, base); });
}

int GitInterface::GetCurrentBranch(std::wstring& name)
{
    return ReadGitOutput(CallGit({L"branch"}),
                         [&](LineReader& reader) { GitOutputParser::ReadBranches(reader, nullptr, &name); });
}

int GitInterface::ListBranches(std::vector<std::wstring>& names, std::wstring& current)
{
    return ReadGitOutput(CallGit({L"branch"}),
                         [&](LineReader& reader) { GitOutputParser::ReadBranches(reader, &names, &current); });
}

int GitInterface::ListRemoteBranches(std::vector<std::wstring>& names)
{
    return ReadGitOutput(CallGit({L"branch", L"-r"}),
                         [&](LineReader& reader) { GitOutputParser::ReadRemoteBranches(reader, names); });
}

int GitInterface::ListRemotes(std::vector<std::wstring>& lines, bool verbose)
{
    std::vector<std::wstring> args = {L"remote"};
    if (verbose)
        args.emplace_back(L"-v");
    return ReadGitOutput(CallGit(args), [&](LineReader& reader) { GitOutputParser::ReadLines(reader, lines); });
}

bool GitInterface::HasOrigin()
{
    std::vector<std::wstring> remotes;
    ListRemotes(remotes, false);
    for (const std::wstring& r : remotes) {
        if (r == L"origin")
            return true;
    }
    return false;
}

int GitInterface::Status(std::vector<std::wstring>& staged, std::vector<std::wstring>& other)
{
    // Without rename detection a staged move is a removal and an addition,
    // each with one path. "-z": paths exactly as stored, NUL-terminated,
    // never quoted, so names with blanks, quotes or any letters arrive whole.
    auto child = CallGit({L"status", L"--porcelain", L"-z", L"--no-renames"});
    if (child)
        GitOutputParser::ReadStatusZ(ReadAll(child->output), staged, other);
    return EndGitCommand(std::move(child));
}

bool GitInterface::WorkingTreeClean()
{
    auto child = CallGit({L"status", L"-s"});
    if (!child) {
        EndGitCommand(std::move(child));
        return false; // unknown is not clean
    }
    LineReader reader(child->output);
    bool clean = GitOutputParser::ReadIsClean(reader);
    EndGitCommand(std::move(child));
    return clean;
}

bool GitInterface::FileChanged(const wchar_t* version, const wchar_t* path)
{
    if (!IsAcceptable(version, NameKind::Revision))
        return false;
    std::vector<std::wstring> args = {L"diff", L"-U0", L"--no-ext-diff",
                                      std::wstring(L"HEAD..") + (version ? version : L""), L"--"};
    AddIfGiven(args, path);
    auto child = CallGit(args);
    bool changed = false;
    if (child) {
        LineReader reader(child->output);
        changed = GitOutputParser::ReadHasChangedLine(reader);
    }
    EndGitCommand(std::move(child));
    return changed;
}

std::wstring GitInterface::GetLastModifiedDate(const std::wstring& branch)
{
    if (branch.empty() || !IsAcceptable(branch.c_str(), NameKind::Revision))
        return std::wstring();
    auto child = CallGit({L"log", branch, L"--pretty=tformat:%ci", L"-1", L"--no-merges", L"--"});
    if (!child) {
        EndGitCommand(std::move(child));
        return std::wstring();
    }
    LineReader reader(child->output);
    std::wstring date = GitOutputParser::ReadFirstLine(reader);
    return EndGitCommand(std::move(child)) == 0 ? date : std::wstring();
}

std::wstring GitInterface::GetLastSyncedDate(const std::wstring& branch)
{
    if (branch.empty() || !IsAcceptable(branch.c_str(), NameKind::Revision) || !HasOrigin())
        return std::wstring();
    auto child = CallGit({L"log", L"origin/" + branch, L"--pretty=tformat:%ci", L"-1", L"--"});
    if (!child) {
        EndGitCommand(std::move(child));
        return std::wstring();
    }
    LineReader reader(child->output);
    std::wstring date = GitOutputParser::ReadFirstLine(reader);
    return EndGitCommand(std::move(child)) == 0 ? date : std::wstring();
}

int GitInterface::ListCommits(bool all, std::vector<GitCommitRec>& commits)
{
    std::vector<std::wstring> args = {L"log"};
    if (all)
        args.emplace_back(L"--all");
    args.emplace_back(L"--pretty=tformat:%H%n%s%n%cD");
    return ReadGitOutput(CallGit(args), [&](LineReader& reader) { GitOutputParser::ReadCommits(reader, commits); });
}

int GitInterface::ListRemoteBranchesWithPendingChanges(std::vector<std::wstring>& names)
{
    auto child = CallGit({L"fetch", L"--dry-run"});
    GetBranches(child.get(), names);
    return EndGitCommand(std::move(child));
}

int GitInterface::Fetch(const wchar_t* remote, std::vector<std::wstring>& names)
{
    if (!IsAcceptable(remote, NameKind::Revision))
        return 1;
    std::vector<std::wstring> args = {L"fetch", L"-p"};
    AddIfGiven(args, remote);
    auto child = CallGit(args);
    GetBranches(child.get(), names);
    return EndGitCommand(std::move(child));
}

void GitInterface::GetBranches(ChildProcess* child, std::vector<std::wstring>& names)
{
    if (!child)
        return;
    LineReader reader(child->output);
    GitOutputParser::ReadFetchedBranches(reader, names);
}

int GitInterface::ListLocalBranchesWithPendingChanges(std::vector<std::wstring>& names)
{
    std::map<std::wstring, std::wstring> locals;
    std::map<std::wstring, std::wstring> remotes;
    auto child = CallGit({L"branch", L"-a", L"-v", L"--no-abbrev"});
    if (child) {
        LineReader reader(child->output);
        GitOutputParser::ReadBranchHeads(reader, locals, remotes);
    }
    int rc = EndGitCommand(std::move(child));

    for (const auto& [name, localHash] : locals) {
        auto remote = remotes.find(name);
        if (remote == remotes.end() || remote->second == localHash)
            continue;
        // A local head that is our own merge of the remote head has nothing
        // the remote lacks.
        std::wstring line;
        auto log = CallGit({L"log", L"-1", L"--pretty=format:%ae %P%n", localHash, L"--"});
        if (log) {
            LineReader reader(log->output);
            line = GitOutputParser::ReadFirstLine(reader);
        }
        EndGitCommand(std::move(log));
        size_t first = line.find(L' ');
        size_t last = line.rfind(L' ');
        bool ownMergeOfRemote = first != std::wstring::npos && first != last && line.substr(0, first) == kUserEmail &&
                                line.substr(last + 1) == remote->second;
        if (!ownMergeOfRemote)
            names.push_back(name);
    }
    return rc;
}

int GitInterface::CreateLocalTrackingBranches(const std::vector<std::wstring>& locals,
                                              const std::vector<std::wstring>& remotes)
{
    for (const std::wstring& entry : remotes) {
        if (entry.find(L"->") != std::wstring::npos)
            continue;
        size_t slash = entry.rfind(L'/');
        std::wstring shortName = slash == std::wstring::npos ? entry : entry.substr(slash + 1);
        bool exists = false;
        for (const std::wstring& local : locals)
            exists = exists || local == shortName;
        if (exists)
            continue;
        int rc = CreateTrackingBranch(shortName.c_str(), entry.c_str());
        if (rc != 0) {
            ZYL_LOG_ERROR(L"Failed creating local tracking branch.");
            return rc;
        }
    }
    return 0;
}

int GitInterface::RevParse(const wchar_t* revision, std::wstring& id)
{
    id.clear();
    if (!HasText(revision) || !IsAcceptable(revision, NameKind::Revision))
        return 1;
    auto child =
        CallGit({L"rev-parse", L"--verify", L"--quiet", L"--end-of-options", std::wstring(revision) + L"^{commit}"});
    std::wstring line;
    if (child) {
        LineReader reader(child->output);
        line = GitOutputParser::ReadFirstLine(reader);
    }
    int rc = EndGitCommand(std::move(child));
    if (rc == 0 && line.size() == 40)
        id = line;
    else if (rc == 0)
        rc = 1;
    return rc;
}

namespace {

bool IsCommitId(const std::string& text)
{
    return text.size() == 40 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether a branch's name (after "refs/heads/") is one git accepts:
// components not empty, none starting with "." or ending with ".lock", no
// "..", "@{", control character, blank or any of ~^:?*[\, and not ending
// with ".". Bytes past ASCII (UTF-8) are git's too.
bool IsPlainBranchName(const std::string& name)
{
    if (name.empty() || name == "@" || name.back() == '.' || name.find("..") != std::string::npos ||
        name.find("@{") != std::string::npos)
        return false;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f || std::strchr(" ~^:?*[\\", c))
            return false;
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view part(name.data() + at, end - at);
        if (part.empty() || part.front() == '.' || (part.size() >= 5 && part.compare(part.size() - 5, 5, ".lock") == 0))
            return false;
        at = end + 1;
    }
    return true;
}

// The first line of a small file without its line end; false when it cannot
// be read.
bool ReadFirstLine(const fs::path& file, std::string& line)
{
    std::ifstream in(file, std::ios::binary);
    if (!in || !std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// What the files of gitDir say HEAD names: known with the commit id, known
// with none (a branch not made yet: neither a loose ref nor a line of
// packed-refs holds it), or not known (anything else is git's to answer).
struct HeadFromFiles {
    bool known = false;
    std::string id;
};

HeadFromFiles ReadBranchFromFiles(const fs::path& gitDir, const std::string& ref);

// The branch HEAD names ("refs/heads/..."), where HEAD is a file that
// names one and the refs are git's files; else empty. Only branch names git
// accepts (a name it refuses leaves HEAD without a commit, whatever file the
// name reaches), which cannot leave the folder either, and refs kept as
// files (not in a reftable or another repository's folder).
std::string HeadBranchFromFiles(const fs::path& gitDir)
{
    std::error_code ec;
    std::string head;
    if (!ReadFirstLine(gitDir / "HEAD", head) || head.compare(0, 5, "ref: ") != 0)
        return {};
    const std::string ref = head.substr(5);
    if (ref.compare(0, 11, "refs/heads/") != 0 || !IsPlainBranchName(ref.substr(11)) ||
        fs::symlink_status(gitDir / "reftable", ec).type() != fs::file_type::not_found ||
        fs::symlink_status(gitDir / "commondir", ec).type() != fs::file_type::not_found)
        return {};
    return ref;
}

HeadFromFiles ReadHeadFromFiles(const fs::path& gitDir)
{
    std::error_code ec;
    if (!fs::is_directory(gitDir, ec))
        return {};
    std::string head;
    if (!ReadFirstLine(gitDir / "HEAD", head))
        return {};
    if (IsCommitId(head))
        return {true, head}; // detached
    const std::string ref = HeadBranchFromFiles(gitDir);
    if (ref.empty())
        return {};
    return ReadBranchFromFiles(gitDir, ref);
}

// What the files of gitDir say a branch ("refs/heads/...") holds.
HeadFromFiles ReadBranchFromFiles(const fs::path& gitDir, const std::string& ref)
{
    std::error_code ec;
    std::string id;
    const fs::file_type loose = fs::symlink_status(gitDir / fs::u8path(ref), ec).type();
    if (loose == fs::file_type::regular) {
        if (ReadFirstLine(gitDir / fs::u8path(ref), id) && IsCommitId(id))
            return {true, id};
        return {};
    }
    if (loose != fs::file_type::not_found)
        return {};
    // Packed: "<id> <ref>" lines, with "#" comments and "^<id>" lines for
    // the tags they follow.
    const fs::path packedRefs = gitDir / "packed-refs";
    const fs::file_type packedType = fs::symlink_status(packedRefs, ec).type();
    if (packedType == fs::file_type::not_found)
        return {true, std::string()};
    std::ifstream packed(packedRefs, std::ios::binary);
    if (packedType != fs::file_type::regular || !packed)
        return {};
    for (std::string line; std::getline(packed, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() == 41 + ref.size() && line[40] == ' ' && line.compare(41, std::string::npos, ref) == 0) {
            id = line.substr(0, 40);
            return IsCommitId(id) ? HeadFromFiles{true, id} : HeadFromFiles{};
        }
    }
    return packed.bad() ? HeadFromFiles{} : HeadFromFiles{true, std::string()};
}

// The tree of a commit that gitDir holds as a loose object, or empty (also
// for an object of another kind, and where replace refs may name another
// commit in its place: git's to answer).
std::string LooseCommitTree(const fs::path& gitDir, const std::string& id)
{
    std::error_code ec;
    if (!IsCommitId(id) || fs::symlink_status(gitDir / "refs" / "replace", ec).type() != fs::file_type::not_found)
        return {};
    std::string packedRefs;
    if (std::ifstream in(gitDir / "packed-refs", std::ios::binary); in)
        packedRefs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (packedRefs.find(" refs/replace/") != std::string::npos)
        return {};
    std::ifstream in(gitDir / "objects" / id.substr(0, 2) / id.substr(2), std::ios::binary);
    if (!in)
        return {};
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater || stored.empty())
        return {};
    std::string object;
    size_t got = 0;
    for (size_t room = 4096; room <= (size_t(64) << 20); room *= 4) {
        object.resize(room);
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater.get(), stored.data(), stored.size(), object.data(), room, &got);
        if (result == LIBDEFLATE_SUCCESS)
            break;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
            return {};
        got = 0;
    }
    object.resize(got);
    // "commit <size>\0tree <id>\n..."
    const size_t nul = object.find('\0');
    if (object.compare(0, 7, "commit ") != 0 || nul == std::string::npos ||
        object.compare(7, nul - 7, std::to_string(object.size() - nul - 1)) != 0 ||
        object.compare(nul + 1, 5, "tree ") != 0 || object.size() < nul + 1 + 5 + 40 + 1 || object[nul + 46] != '\n')
        return {};
    const std::string tree = object.substr(nul + 6, 40);
    return IsCommitId(tree) ? tree : std::string();
}

// A name or address that git writes into a commit as it is: no character
// that it trims from either end or that would end the field, nothing of
// another line.
bool IsPlainIdentityPart(const std::string& text)
{
    const auto trimmed = [](unsigned char c) { return c <= ' ' || std::strchr(".,:;<>\"\\'", c) != nullptr; };
    if (text.empty() || trimmed(static_cast<unsigned char>(text.front())) ||
        trimmed(static_cast<unsigned char>(text.back())))
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == '<' || c == '>';
    });
}

// The time as git writes it after an identity: seconds since 1970 and the
// local offset from UTC as "+hhmm".
std::string GitTimeText(time_t now)
{
    struct tm local {};
    if (!localtime_r(&now, &local))
        return {};
    long offset = local.tm_gmtoff / 60;
    const char sign = offset < 0 ? '-' : '+';
    offset = offset < 0 ? -offset : offset;
    char zone[40];
    std::snprintf(zone, sizeof zone, "%c%02ld%02ld", sign, offset / 60, offset % 60);
    return std::to_string(static_cast<long long>(now)) + " " + zone;
}

// Whether a reflog message is one git writes as it is given: one line of
// printable characters without a run of blanks or a blank at either end.
bool IsPlainReflogMessage(const std::string& text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos)
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// A lock file git's way: made new (another writer holding it is a failure,
// not a wait), removed unless committed by renaming it over its target.
class RefLock {
public:
    explicit RefLock(fs::path target) : m_target(std::move(target)), m_lock(m_target.string() + ".lock")
    {
        m_fd = ::open(m_lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    }
    ~RefLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_held)
            ::unlink(m_lock.c_str());
    }
    RefLock(const RefLock&) = delete;
    RefLock& operator=(const RefLock&) = delete;

    bool Held()
    {
        m_held = m_fd >= 0;
        return m_held;
    }
    bool Write(const std::string& text)
    {
        for (size_t put = 0; put < text.size();) {
            const ssize_t n = ::write(m_fd, text.data() + put, text.size() - put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            put += static_cast<size_t>(n);
        }
        return true;
    }
    bool Commit()
    {
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed || ::rename(m_lock.c_str(), m_target.c_str()) != 0)
            return false;
        m_held = false;
        return true;
    }

private:
    fs::path m_target;
    std::string m_lock;
    int m_fd = -1;
    bool m_held = false;
};

// Appends a line to the reflog of a ref, making the log and its folders
// where create is set (else only an existing log gets it, as git appends
// to a log it keeps even where it makes none). Folders on the way are real
// folders, the log a regular file.
bool AppendReflog(const fs::path& gitDir, const std::string& ref, const std::string& line, bool create)
{
    const fs::path relative = fs::path("logs") / fs::u8path(ref);
    const fs::path log = gitDir / relative;
    struct stat st {};
    if (!create && ::lstat(log.c_str(), &st) != 0)
        return errno == ENOENT;
    fs::path folder = gitDir;
    for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
        folder /= *part;
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (size_t put = 0; written && put < line.size();) {
        const ssize_t n = ::write(fd, line.data() + put, line.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        put += written ? static_cast<size_t>(n) : 0;
    }
    return ::close(fd) == 0 && written;
}

} // namespace

int GitInterface::HeadCommit(std::wstring& id)
{
    const HeadFromFiles read = ReadHeadFromFiles(GitPath(m_baseDir) / ".git");
    if (!read.known)
        return RevParse(L"HEAD", id);
    // No commit yet: as git's rev-parse answers it.
    id = A2W_SLOW(read.id);
    return id.empty() ? 1 : 0;
}

int GitInterface::WriteTreeOverHead(const std::map<std::string, std::string>& files, std::wstring& tree) const
{
    tree.clear();
    static std::atomic<unsigned> made{0};
    GitInterface own(m_baseDir.c_str());
    own.m_settings = m_settings;
    own.m_indexFile =
        (GitPath(m_baseDir) / ".git" / ("pvgit-index-" + std::to_string(getpid()) + "-" + std::to_string(++made)))
            .u8string();
    struct Removed {
        std::string path;
        ~Removed()
        {
            std::error_code ec;
            fs::remove(fs::u8path(path), ec);
        }
    } removed{own.m_indexFile};
    const auto failed = [](const char* step, int rc) {
        ZYL_LOG_WARN(L"The tree over HEAD could not be written: git " << step << L" ended with exit code " << rc);
        return rc == 0 ? 1 : rc;
    };
    if (const int rc = own.RunEchoed({L"read-tree", L"HEAD"}, Failure::Answer); rc != 0)
        return failed("read-tree", rc);
    std::string entries;
    if (!files.empty()) {
        std::string paths;
        for (const auto& [path, file] : files) {
            if (path.empty() || path.find_first_of("\n\r\t") != std::string::npos ||
                file.find_first_of("\n\r") != std::string::npos)
                return failed("hash-object", 1);
            paths.append(file).append(1, '\n');
        }
        std::unique_ptr<FedGit> hash = FedGit::Start(own, {L"hash-object", L"-w", L"--no-filters", L"--stdin-paths"});
        if (!hash)
            return failed("hash-object", -1);
        hash->Write(paths.data(), paths.size());
        if (const int rc = hash->Finish(); rc != 0)
            return failed("hash-object", rc);
        const std::string& output = hash->Output();
        size_t at = 0;
        for (const auto& [path, file] : files) {
            const size_t end = output.find('\n', at);
            if (end == std::string::npos || end - at != 40)
                return failed("hash-object", 1);
            entries.append("100644 ").append(output, at, 40).append(1, '\t').append(path).append(1, '\n');
            at = end + 1;
        }
    }
    if (!entries.empty()) {
        if (const int rc = own.RunFed({L"update-index", L"--add", L"--index-info"}, entries); rc != 0)
            return failed("update-index", rc);
    }
    auto child = own.CallGit({L"write-tree"});
    std::wstring line;
    if (child) {
        LineReader reader(child->output);
        line = GitOutputParser::ReadFirstLine(reader);
    }
    const int rc = EndGitCommand(std::move(child));
    if (rc != 0 || line.size() != 40)
        return failed("write-tree", rc);
    tree = line;
    return 0;
}

int GitInterface::ReadObject(const std::wstring& object, std::string& bytes)
{
    bytes.clear();
    if (object.empty() || object[0] == L'-')
        return 1;
    auto child = CallGit({L"cat-file", L"-p", object});
    if (child)
        bytes = ReadAll(child->output);
    return EndGitCommand(std::move(child));
}

int GitInterface::ListUnmergedStages(const std::wstring& path, std::map<int, std::wstring>& blobs)
{
    auto child = CallGit({L"ls-files", L"-u", L"-z", L"--", path});
    if (!child)
        return EndGitCommand(std::move(child));
    std::string text = ReadAll(child->output);
    int rc = EndGitCommand(std::move(child));
    // "<mode> <blob> <stage>\t<path>\0" per stage.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        std::string record = text.substr(start, end - start);
        start = end + 1;
        size_t tab = record.find('\t');
        size_t blank1 = record.find(' ');
        size_t blank2 = blank1 == std::string::npos ? blank1 : record.find(' ', blank1 + 1);
        if (tab == std::string::npos || blank2 == std::string::npos || blank2 > tab)
            continue;
        int stage = std::atoi(record.c_str() + blank2 + 1);
        blobs[stage] = A2W_SLOW(record.substr(blank1 + 1, blank2 - blank1 - 1));
    }
    return rc;
}

bool GitInterface::HasStagedChanges()
{
    auto child = CallGit({L"diff", L"--cached", L"--quiet", L"--no-ext-diff", L"--"});
    if (child) {
        LineReader reader(child->output);
        GitOutputParser::Drain(reader);
    }
    return EndGitCommand(std::move(child)) != 0;
}

GitInterface::CommitPlan GitInterface::PlanCommit() const
{
    CommitPlan plan;
    plan.onlyIndex = CommitsOnlyTheIndex();
    if (!plan.onlyIndex)
        return plan;
    const fs::path gitDir = GitPath(m_baseDir) / ".git";
    if (const HeadFromFiles read = ReadHeadFromFiles(gitDir); read.known) {
        if (read.id.empty()) {
            plan.known = true; // no commit yet
            return plan;
        }
        if (const std::string tree = LooseCommitTree(gitDir, read.id); !tree.empty()) {
            plan.head = A2W_SLOW(read.id);
            plan.headTree = A2W_SLOW(tree);
            plan.known = true;
            return plan;
        }
    }
    std::vector<std::wstring> current;
    if (ReadGitOutput(CallGit({L"rev-parse", L"--quiet", L"HEAD^{commit}", L"HEAD^{tree}"}),
                      [&](LineReader& reader) { GitOutputParser::ReadLines(reader, current); }) != 0) {
        plan.known = true; // no commit yet: the first one has no parent
        return plan;
    }
    if (current.size() == 2 && current[0].size() == 40 && current[1].size() == 40) {
        plan.head = current[0];
        plan.headTree = current[1];
        plan.known = true;
    }
    return plan;
}

int GitInterface::CommitStaged(const wchar_t* message, bool* committed, const CommitPlan* plan)
{
    if (committed)
        *committed = false;
    if (const int rc = StageLinksAsFiles(); rc != 0)
        return rc;
    std::vector<std::wstring> args = {L"commit", L"-q"};
    AddMessage(args, message);
    const auto gitsCommit = [&] {
        if (!HasStagedChanges())
            return 0;
        const int rc = RunEchoed(args);
        if (committed)
            *committed = rc == 0;
        return rc;
    };
    // "git commit" refreshes the index first. Every file written in the
    // same second as the index cannot be trusted by its time, so git hashes
    // it again: after a large commit's "git add", all of them. Where git's
    // own commit would do nothing more than store the index's tree, the
    // commit is made from the index directly.
    const std::wstring text = HasText(message) ? CleanedCommitMessage(message) : std::wstring();
    const CommitPlan planned = plan ? *plan : PlanCommit();
    if (text.empty() || !planned.onlyIndex || !planned.known)
        return gitsCommit();
    std::wstring tree, commit;
    if (!GitBlobStager::WriteIndexTree(*this, tree) &&
        (FirstLineOf(CallGit({L"write-tree"}), tree) != 0 || tree.size() != 40))
        return gitsCommit(); // git's commit says what is wrong
    // Nothing is staged when the index holds the current commit's tree
    // (or, before the first commit, the empty tree).
    const std::wstring& head = planned.head;
    const bool initial = head.empty();
    if (tree == (initial ? std::wstring(kEmptyTree) : planned.headTree))
        return 0;
    // The commit object and the branch's move are this process's own where
    // git would take the identity from the settings alone.
    const std::string who = OwnIdentity();
    std::string own;
    if (!who.empty() && GitBlobStager::WriteCommit(*this, W2A_SLOW(tree), W2A_SLOW(head), who, W2A_SLOW(text), own)) {
        commit = A2W_SLOW(own);
    } else {
        std::vector<std::wstring> make = {L"commit-tree", tree};
        if (!initial) {
            make.emplace_back(L"-p");
            make.emplace_back(head);
        }
        make.emplace_back(L"-m");
        make.emplace_back(text);
        if (FirstLineOf(CallGit(make), commit) != 0 || commit.size() != 40)
            return gitsCommit();
    }
    // The branch moves only from the commit this one follows, with the
    // reflog entry git's commit writes.
    const std::wstring subject = text.substr(0, text.find(L'\n'));
    const std::wstring reflog = (initial ? L"commit (initial): " : L"commit: ") + subject;
    const OwnStep moved =
        who.empty() ? OwnStep::LeftToGit : MoveHeadBranch(W2A_SLOW(commit), W2A_SLOW(head), W2A_SLOW(reflog), who);
    if (moved == OwnStep::Failed) {
        ZYL_LOG_WARN(L"The branch could not be moved to the new commit " << commit);
        return 1;
    }
    if (moved == OwnStep::LeftToGit) {
        if (const int rc =
                RunEchoed({L"update-ref", L"-m", reflog, L"HEAD", commit, initial ? std::wstring(40, L'0') : head});
            rc != 0)
            return rc;
    }
    if (committed)
        *committed = true;
    // As after git's commit: packs and prunes when the repository asks.
    if (MayNeedMaintenance())
        RunEchoed({L"maintenance", L"run", L"--auto", L"--quiet"});
    return 0;
}

std::string GitInterface::OwnIdentity() const
{
    for (const char* variable : {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_AUTHOR_DATE", "GIT_COMMITTER_NAME",
                                 "GIT_COMMITTER_EMAIL", "GIT_COMMITTER_DATE"})
        if (std::getenv(variable))
            return {};
    if (SetsKeyMatching("^((author|committer)\\..*|i18n\\.commitencoding)$"))
        return {};
    const std::optional<std::string> name = SettingValue("user.name"), email = SettingValue("user.email");
    if (!name || !email || !IsPlainIdentityPart(*name) || !IsPlainIdentityPart(*email))
        return {};
    const std::string when = GitTimeText(std::time(nullptr));
    return when.empty() ? std::string() : *name + " <" + *email + "> " + when;
}

GitInterface::OwnStep GitInterface::MoveHeadBranch(const std::string& commit, const std::string& old,
                                                   const std::string& message, const std::string& who) const
{
    const fs::path gitDir = GitPath(m_baseDir) / ".git";
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(gitDir, ec)) || !IsCommitId(commit) ||
        (!old.empty() && !IsCommitId(old)) || !IsPlainReflogMessage(message) ||
        who.find_first_of("\t\n") != std::string::npos)
        return OwnStep::LeftToGit;
    const std::string ref = HeadBranchFromFiles(gitDir);
    if (ref.empty())
        return OwnStep::LeftToGit;
    // What changes how git writes refs and logs (their permissions, syncing,
    // another store), and whether it keeps logs: as a repository with a
    // working tree keeps them, or as set.
    if (SetsKeyMatching("^(core\\.(sharedrepository|fsync|fsyncmethod|fsyncobjectfiles)|extensions\\..*)$"))
        return OwnStep::LeftToGit;
    if (SetsKeyMatching("^core\\.bare$") && SettingValue("core.bare") != "false")
        return OwnStep::LeftToGit;
    bool makeLogs = true;
    if (SetsKeyMatching("^core\\.logallrefupdates$")) {
        const std::optional<std::string> logs = SettingValue("core.logallrefupdates");
        if (logs != "true" && logs != "false")
            return OwnStep::LeftToGit;
        makeLogs = logs == "true";
    }
    const fs::path branch = gitDir / fs::u8path(ref);
    struct stat st {};
    if (::lstat(branch.parent_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return OwnStep::LeftToGit;
    RefLock headLock(gitDir / "HEAD");
    if (!headLock.Held())
        return OwnStep::LeftToGit;
    RefLock branchLock(branch);
    if (!branchLock.Held())
        return OwnStep::LeftToGit;
    // Under the locks: HEAD names the branch still, and the branch holds the
    // commit the new one follows (none before the first).
    if (HeadBranchFromFiles(gitDir) != ref)
        return OwnStep::LeftToGit;
    const HeadFromFiles tip = ReadBranchFromFiles(gitDir, ref);
    if (!tip.known || tip.id != old)
        return OwnStep::LeftToGit;
    const std::string entry =
        (old.empty() ? std::string(40, '0') : old) + " " + commit + " " + who + "\t" + message + "\n";
    if (!branchLock.Write(commit + "\n") || !AppendReflog(gitDir, ref, entry, makeLogs) ||
        !AppendReflog(gitDir, "HEAD", entry, makeLogs) || !branchLock.Commit())
        return OwnStep::Failed;
    return OwnStep::Done;
}

std::wstring GitInterface::CleanedCommitMessage(const std::wstring& message)
{
    // As git cleans a message given with -m: trailing white space off every
    // line, blank lines at the start and the end dropped, a run of blank
    // lines inside made one.
    std::wstring out;
    bool blank = false;
    for (size_t at = 0; at <= message.size();) {
        size_t end = message.find(L'\n', at);
        if (end == std::wstring::npos)
            end = message.size();
        size_t last = end;
        // git's white space: blank, tab and carriage return.
        while (last > at && (message[last - 1] == L' ' || message[last - 1] == L'\t' || message[last - 1] == L'\r'))
            --last;
        if (last == at) {
            blank = true;
        } else {
            if (!out.empty())
                out += blank ? L"\n\n" : L"\n";
            out.append(message, at, last - at);
            blank = false;
        }
        at = end + 1;
    }
    return out;
}

bool GitInterface::MayNeedMaintenance() const
{
    // git's automatic maintenance, as its settings are by default, does no
    // more than "gc --auto": which packs when more than 27 loose objects lie
    // in the folder "17" (1/256 of the 6,700 that gc.auto sets) or more
    // than 50 packs are kept without a ".keep". Short of either, and with no
    // setting of either command, git would do nothing.
    if (SetsKeyMatching("^(maintenance|gc)\\."))
        return true;
    const fs::path objects = GitPath(m_baseDir) / ".git" / "objects";
    std::error_code ec;
    int loose = 0;
    for (fs::directory_iterator it(objects / "17", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == 38 && name.find_first_not_of("0123456789abcdef") == std::string::npos && ++loose > 27)
            return true;
    }
    if (ec && ec != std::errc::no_such_file_or_directory)
        return true;
    int packs = 0;
    for (fs::directory_iterator it(objects / "pack", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code kept;
        if (path.extension() == ".pack" && !fs::exists(fs::path(path).replace_extension(".keep"), kept) &&
            ++packs >= 50)
            return true;
    }
    return ec && ec != std::errc::no_such_file_or_directory;
}

bool GitInterface::CommitsOnlyTheIndex() const
{
    // A merge, cherry-pick or revert in progress ends in git's own commit,
    // which takes its other parent and message; so does a repository with
    // signed commits or a cleanup setting. (No hook runs in either: every
    // run has them off.)
    std::error_code ec;
    const fs::path git = GitPath(m_baseDir) / ".git";
    if (!fs::is_directory(git, ec))
        return false;
    for (const char* state : {"MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD"})
        if (fs::exists(git / state, ec) || ec)
            return false;
    return !SetsKeyMatching("^(commit\\.gpgsign|commit\\.cleanup)$");
}

int GitInterface::MergeAbort()
{
    return RunEchoed({L"merge", L"--abort"});
}

int GitInterface::ForceCheckout(const wchar_t* name)
{
    if (!HasText(name) || !IsAcceptable(name, NameKind::RefName))
        return 1;
    return RunEchoed({L"checkout", L"-f", name, L"--"});
}

int GitInterface::CleanUntracked(const wchar_t* path)
{
    std::vector<std::wstring> args = {L"clean", L"-f", L"-d", L"-q", L"--"};
    AddIfGiven(args, path);
    return RunEchoed(args);
}

int GitInterface::CheckoutOurs(const std::wstring& path)
{
    return RunEchoed({L"checkout", L"--ours", L"--", path});
}

int GitInterface::AddPath(const std::wstring& path)
{
    return RunEchoed({L"add", L"-A", L"--", path});
}

namespace {

bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec) || ec;
}

// The attribute files git reads besides those of the tree's folders: the
// system's, the user's (core.attributesFile is one of the settings that
// keep the store to git) and the repository's own.
bool AttributeFilesBeside(const fs::path& gitFolder)
{
    if (IsFile("/etc/gitattributes") || IsFile(gitFolder / "info" / "attributes"))
        return true;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
        return IsFile(fs::path(xdg) / "git" / "attributes");
    return home && *home && IsFile(fs::path(home) / ".config" / "git" / "attributes");
}

std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(2 * count, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

// The SHA-1 of a git object: its header ("blob <size>\0") and its bytes.
bool ObjectDigest(const std::string& header, const std::string& bytes, unsigned char digest[20])
{
    unsigned int length = 0;
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return context && EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) == 1 &&
           EVP_DigestUpdate(context.get(), header.data(), header.size()) == 1 &&
           EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) == 1 &&
           EVP_DigestFinal_ex(context.get(), digest, &length) == 1 && length == 20;
}

} // namespace

// Stores files as git objects on threads of its own, a file at a time in
// the order given; the blob id of each, or an empty one for a file that
// could not be stored. The first kLooseFiles files become loose objects, as
// git's own commands store them; the files after those (a commit of many,
// as a large import's) go into one pack beside them, as git keeps what a
// fetch brings: two files in place of one per blob, which spares the file
// system hundreds of new files and git's gc their packing.
class GitBlobStager::OwnStore {
public:
    explicit OwnStore(fs::path objects) : m_objects(std::move(objects))
    {
        const unsigned count = std::min<unsigned>(kFeeds, UsableProcessors());
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~OwnStore()
    {
        Finish();
        if (m_pack >= 0) {
            ::close(m_pack);
            ::unlink(m_packPath.c_str());
        }
    }
    OwnStore(const OwnStore&) = delete;
    OwnStore& operator=(const OwnStore&) = delete;

    // The file, with its text when given and the texts waiting leave room
    // for it (else the file is read when its turn comes).
    void Add(std::string file, std::string* text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.push_back(std::move(file));
        m_texts.emplace_back();
        m_given.push_back(false);
        if (text && m_waitingBytes + text->size() <= kWaitingBytes) {
            m_waitingBytes += text->size();
            m_texts.back().swap(*text);
            m_given.back() = true;
        }
        m_blobs.emplace_back();
        m_ready.notify_one();
    }

    // Waits for every file; the blob ids in the order given.
    const std::vector<std::string>& Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
        // The blobs of the pack exist only once it is in place.
        if (!m_packed.empty() && !PlacePack()) {
            for (size_t at : m_packed)
                m_blobs[at].clear();
        }
        m_packed.clear();
        return m_blobs;
    }

    // The file's bytes; false when it is not a regular file or changed its
    // size meanwhile.
    static bool ReadFile(const std::string& file, std::string& bytes)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        for (ssize_t n; got < bytes.size(); got += static_cast<size_t>(n)) {
            n = ::read(fd, &bytes[got], bytes.size() - got);
            if (n <= 0)
                break;
        }
        // A file that changed its size while it was read is no blob of it.
        char more;
        const bool whole = got == bytes.size() && ::read(fd, &more, 1) == 0;
        ::close(fd);
        return whole;
    }

    // The object (its header, "blob <size>\0", and the file's bytes) as
    // git's loose object below objects: its id, or empty when it could not
    // be stored.
    static std::string StoreLoose(const fs::path& objects, const std::string& id, const std::string& header,
                                  const std::string& file, GitDeflater& compressor)
    {
        const std::string content = header + file;
        const fs::path folder = objects / id.substr(0, 2);
        const std::string target = (folder / id.substr(2)).string();
        // git's loose objects: the header and the bytes as one zlib stream,
        // at the fastest level as git's own (core.looseCompression unset);
        // another compressor's stream is another zlib stream of the same
        // bytes.
        const size_t bound = GitDeflater::Bound(content.size());
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[bound]);
        const size_t packed = compressor.Compress(content.data(), content.size(), bytes.get(), bound);
        if (packed == 0)
            return std::string();
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return std::string();
        static std::atomic<unsigned> serial{0};
        const std::string temporary =
            (folder / ("tmp_obj_" + std::to_string(::getpid()) + "_" + std::to_string(serial++))).string();
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (out < 0)
            return std::string();
        const bool put = WriteAll(out, bytes.get(), packed, -1);
        const bool written = ::close(out) == 0 && put;
        // Into place as git does it: a link (an object that another writer
        // put there meanwhile is the same object), a rename where links
        // cannot be made.
        bool placed = false;
        if (written) {
            if (::link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST)
                placed = true;
            else
                placed = ::rename(temporary.c_str(), target.c_str()) == 0;
        }
        ::unlink(temporary.c_str());
        return placed ? id : std::string();
    }

private:
    struct PackEntry {
        std::array<unsigned char, 20> id;
        uint64_t offset;
        uint32_t crc;
    };

    // Writes all bytes at the file's position, or at offset where it is
    // not negative.
    static bool WriteAll(int fd, const void* data, size_t size, int64_t offset)
    {
        const char* bytes = static_cast<const char*>(data);
        for (size_t put = 0; put < size;) {
            const ssize_t n = offset < 0 ? ::write(fd, bytes + put, size - put)
                                         : ::pwrite(fd, bytes + put, size - put, offset + int64_t(put));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            put += static_cast<size_t>(n);
        }
        return true;
    }

    static void PutBig32(std::string& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xff);
    }

    // Appends the blob to the pack: its entry (kind and size, then the
    // bytes without the loose object's header as a zlib stream); false
    // when the pack cannot take it.
    bool AppendToPack(const std::string& id, const unsigned char* digest, const std::string& content,
                      GitDeflater& compressor)
    {
        const size_t size = content.size();
        const size_t bound = GitDeflater::Bound(size);
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[16 + bound]);
        // Kind 3 (a blob) and the size, seven bits a byte after the first
        // four, lowest first.
        size_t head = 0;
        unsigned char byte = static_cast<unsigned char>((3 << 4) | (size & 15));
        for (size_t rest = size >> 4; rest != 0; rest >>= 7) {
            bytes[head++] = byte | 0x80;
            byte = static_cast<unsigned char>(rest & 0x7f);
        }
        bytes[head++] = byte;
        const size_t packed = compressor.Compress(content.data(), size, &bytes[head], bound);
        if (packed == 0)
            return false;
        const size_t total = head + packed;
        const uint32_t crc = libdeflate_crc32(0, bytes.get(), total);
        PackEntry entry{};
        std::copy(digest, digest + 20, entry.id.begin());
        std::lock_guard<std::mutex> lock(m_packMutex);
        if (m_packFailed)
            return false;
        if (!m_inPack.insert(id).second)
            return true; // the same bytes are in it already
        if (m_pack < 0) {
            static std::atomic<unsigned> serial{0};
            const fs::path folder = m_objects / "pack";
            if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
                m_packFailed = true;
                return false;
            }
            m_packPath =
                (folder / ("tmp_pack_" + std::to_string(::getpid()) + "_" + std::to_string(serial++))).string();
            m_pack = ::open(m_packPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (m_pack < 0) {
                m_packFailed = true;
                return false;
            }
            m_packEnd = 12; // the header, written when the count is known
        }
        if (!WriteAll(m_pack, bytes.get(), total, int64_t(m_packEnd))) {
            m_packFailed = true;
            return false;
        }
        entry.offset = m_packEnd;
        entry.crc = crc;
        m_entries.push_back(entry);
        m_packEnd += total;
        return true;
    }

    // Ends the pack (header, SHA-1 of it all), writes its index (version
    // 2) and puts both into place as git does, the pack first; false with
    // neither in place when any step fails.
    bool PlacePack()
    {
        if (m_pack < 0 || m_packFailed || m_entries.empty() || m_entries.size() > 0xffffffffu)
            return false;
        std::string head = "PACK";
        PutBig32(head, 2);
        PutBig32(head, static_cast<uint32_t>(m_entries.size()));
        if (!WriteAll(m_pack, head.data(), head.size(), 0))
            return false;
        const auto digestOf = [](auto&& feed, unsigned char* digest) {
            const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
            unsigned int length = 0;
            return context && EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) == 1 && feed(context.get()) &&
                   EVP_DigestFinal_ex(context.get(), digest, &length) == 1 && length == 20;
        };
        unsigned char packDigest[EVP_MAX_MD_SIZE];
        const bool hashed = digestOf(
            [&](EVP_MD_CTX* context) {
                std::vector<char> chunk(size_t(1) << 20);
                for (uint64_t at = 0; at < m_packEnd;) {
                    const ssize_t n =
                        ::pread(m_pack, chunk.data(), std::min<uint64_t>(chunk.size(), m_packEnd - at), int64_t(at));
                    if (n <= 0 || EVP_DigestUpdate(context, chunk.data(), size_t(n)) != 1)
                        return false;
                    at += uint64_t(n);
                }
                return true;
            },
            packDigest);
        if (!hashed || !WriteAll(m_pack, packDigest, 20, int64_t(m_packEnd)) || ::fsync(m_pack) != 0)
            return false;

        std::sort(m_entries.begin(), m_entries.end(),
                  [](const PackEntry& a, const PackEntry& b) { return a.id < b.id; });
        std::string index = "\377tOc";
        PutBig32(index, 2);
        size_t below = 0;
        for (int first = 0; first < 256; ++first) {
            while (below < m_entries.size() && m_entries[below].id[0] == first)
                ++below;
            PutBig32(index, static_cast<uint32_t>(below));
        }
        for (const PackEntry& e : m_entries)
            index.append(reinterpret_cast<const char*>(e.id.data()), e.id.size());
        for (const PackEntry& e : m_entries)
            PutBig32(index, e.crc);
        std::string large;
        for (const PackEntry& e : m_entries) {
            if (e.offset < 0x80000000u) {
                PutBig32(index, static_cast<uint32_t>(e.offset));
            } else {
                PutBig32(index, 0x80000000u | static_cast<uint32_t>(large.size() / 8));
                PutBig32(large, static_cast<uint32_t>(e.offset >> 32));
                PutBig32(large, static_cast<uint32_t>(e.offset));
            }
        }
        index += large;
        index.append(reinterpret_cast<const char*>(packDigest), 20);
        unsigned char indexDigest[EVP_MAX_MD_SIZE];
        if (!digestOf([&](EVP_MD_CTX* context) { return EVP_DigestUpdate(context, index.data(), index.size()) == 1; },
                      indexDigest))
            return false;
        index.append(reinterpret_cast<const char*>(indexDigest), 20);

        const std::string indexPath = m_packPath + ".idx";
        const int out = ::open(indexPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (out < 0)
            return false;
        const bool written = WriteAll(out, index.data(), index.size(), -1) && ::fsync(out) == 0;
        if (::close(out) != 0 || !written) {
            ::unlink(indexPath.c_str());
            return false;
        }
        const std::string name = (m_objects / "pack" / ("pack-" + Hex(packDigest, 20))).string();
        if (::close(m_pack) != 0) {
            m_pack = -1;
            ::unlink(indexPath.c_str());
            return false;
        }
        m_pack = -1;
        if (::rename(m_packPath.c_str(), (name + ".pack").c_str()) != 0) {
            ::unlink(m_packPath.c_str());
            ::unlink(indexPath.c_str());
            return false;
        }
        if (::rename(indexPath.c_str(), (name + ".idx").c_str()) != 0) {
            ::unlink(indexPath.c_str());
            return false; // the pack without its index is no more than a file git skips
        }
        return true;
    }

    void Work()
    {
        GitDeflater compressor;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [&] { return m_next < m_files.size() || m_finished; });
            if (m_next >= m_files.size())
                return;
            const size_t at = m_next++;
            const std::string file = m_files[at];
            std::string text;
            const bool given = m_given[at];
            text.swap(m_texts[at]);
            m_waitingBytes -= text.size();
            lock.unlock();
            // A file that cannot be stored (not even its memory had) is
            // git's to store, like any other failure.
            std::string blob;
            bool packed = false;
            try {
                if (given || ReadFile(file, text))
                    blob = Store(at, text, compressor, packed);
            } catch (const std::exception&) {
                blob.clear();
                packed = false;
            }
            lock.lock();
            m_blobs[at] = std::move(blob);
            if (packed)
                m_packed.push_back(at);
        }
    }

    // The blob of the file (the at-th given) with these bytes as git
    // stores it: its id, or empty when it could not be stored; packed says
    // it went into the pack.
    std::string Store(size_t at, const std::string& bytes, GitDeflater& compressor, bool& packed)
    {
        std::string header = "blob " + std::to_string(static_cast<unsigned long long>(bytes.size()));
        header += '\0';
        unsigned char digest[20];
        if (!ObjectDigest(header, bytes, digest))
            return std::string();
        const std::string id = Hex(digest, 20);
        // An object git has already as a loose one is left as it is,
        // touched as git freshens it.
        const std::string loose = (m_objects / id.substr(0, 2) / id.substr(2)).string();
        if (::access(loose.c_str(), F_OK) == 0) {
            ::utime(loose.c_str(), nullptr);
            return id;
        }
        if (at < kLooseFiles)
            return StoreLoose(m_objects, id, header, bytes, compressor);
        packed = AppendToPack(id, digest, bytes, compressor);
        return packed ? id : std::string();
    }

    const fs::path m_objects;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    // The texts given with the files wait in memory up to this many bytes
    // in all, beyond which a file is read again (the writers can be ahead
    // of the store by many files).
    static constexpr size_t kWaitingBytes = size_t(8) << 20;

    std::vector<std::string> m_files;
    std::vector<std::string> m_texts; // of the files given with theirs, until their turn
    std::vector<bool> m_given;        // whether the file's text was given
    size_t m_waitingBytes = 0;
    std::vector<std::string> m_blobs;
    std::vector<size_t> m_packed; // the files whose blobs are in the pack
    size_t m_next = 0;
    bool m_finished = false;
    std::vector<std::thread> m_threads;

    std::mutex m_packMutex;
    int m_pack = -1;
    std::string m_packPath;
    uint64_t m_packEnd = 0;
    bool m_packFailed = false;
    std::set<std::string> m_inPack;
    std::vector<PackEntry> m_entries;
};

bool GitBlobStager::StoresItself(const GitInterface& git)
{
    std::error_code ec;
    const fs::path gitFolder = GitPath(git.BaseDir()) / ".git";
    // Folders of their own, not links: the objects are written nowhere
    // but inside the model's repository.
    if (!fs::is_directory(fs::symlink_status(gitFolder, ec)) ||
        !fs::is_directory(fs::symlink_status(gitFolder / "objects", ec)) || AttributeFilesBeside(gitFolder))
        return false;
    // What changes the bytes git stores (line ends, filters, another hash)
    // or how it writes objects (level, permissions, syncing, renames):
    // none of it may be set anywhere.
    return !git.SetsKeyMatching(
        "^(core\\.(autocrlf|eol|safecrlf|compression|loosecompression|sharedrepository|fsync|fsyncobjectfiles|"
        "fsyncmethod|attributesfile|bigfilethreshold|createobject|checkroundtripencoding)|"
        "extensions\\..*|filter\\..*)$");
}

namespace {

// The indexes (version 2) of the packs below a folder, mapped once: which
// objects the packs hold.
class PackIndexes {
public:
    explicit PackIndexes(const fs::path& packs)
    {
        std::error_code ec;
        for (fs::directory_iterator it(packs, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".idx")
                continue;
            const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            struct stat st;
            void* map = MAP_FAILED;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 8 + 256 * 4)
                map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (map != MAP_FAILED)
                m_maps.emplace_back(static_cast<const unsigned char*>(map), size_t(st.st_size));
        }
    }
    ~PackIndexes()
    {
        for (const auto& [p, size] : m_maps)
            ::munmap(const_cast<unsigned char*>(p), size);
    }
    PackIndexes(const PackIndexes&) = delete;
    PackIndexes& operator=(const PackIndexes&) = delete;

    // The object's 20 bytes.
    bool Holds(const std::string& id) const
    {
        for (const auto& [p, size] : m_maps) {
            const auto big32 = [p = p](size_t at) {
                return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
            };
            if (std::memcmp(p, "\377tOc", 4) != 0 || big32(4) != 2)
                continue;
            // The fan-out table: how many ids start with a byte up to each.
            const unsigned first = static_cast<unsigned char>(id[0]);
            const uint32_t count = big32(8 + 255 * 4);
            size_t lo = first == 0 ? 0 : big32(8 + (first - 1) * 4), hi = big32(8 + first * 4);
            const size_t names = 8 + 256 * 4;
            if (hi > count || lo > hi || names + size_t(count) * 20 > size)
                continue;
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                const int order = std::memcmp(p + names + mid * 20, id.data(), 20);
                if (order == 0)
                    return true;
                if (order < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<const unsigned char*, size_t>> m_maps;
};

} // namespace

std::optional<std::vector<std::string>> GitBlobStager::PathsBesides(const GitInterface& git,
                                                                    const std::set<std::string>& given)
{
    if (!OnlyOwnIgnoreRules(git))
        return std::nullopt;
    const fs::path tree = GitPath(git.BaseDir());
    std::set<std::string> tracked;
    if (const std::optional<std::vector<GitIndexEntry>> index = git.ReadOwnIndex()) {
        for (const GitIndexEntry& entry : *index)
            tracked.insert(entry.path);
    } else {
        // No index yet (a first version): nothing is tracked.
        struct stat st;
        const fs::path file = git.m_indexFile.empty() ? tree / ".git" / "index" : fs::u8path(git.m_indexFile);
        if (::lstat(file.c_str(), &st) == 0 || errno != ENOENT)
            return std::nullopt;
    }
    GitIgnoreRules rules(tree, tree / ".git");
    std::set<std::string> paths, seen;
    std::vector<std::string> folders = {std::string()}; // relative; the top first
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(
            ::opendir((folder.empty() ? tree : tree / fs::u8path(folder)).c_str()), ::closedir);
        if (!dir)
            return std::nullopt;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0)
                    return std::nullopt;
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // The repository's own folder at the top; any other ".git" is a
            // repository inside the tree, which git adds its own way.
            std::string folded = name;
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (folded == ".git") {
                if (folder.empty() && name == ".git")
                    continue;
                return std::nullopt;
            }
            const std::string path = folder.empty() ? name : folder + "/" + name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    return std::nullopt;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                const std::optional<bool> ignored = rules.IgnoresFolder(path);
                if (!ignored)
                    return std::nullopt;
                if (!*ignored)
                    folders.push_back(path);
                continue;
            }
            if (type != DT_REG)
                return std::nullopt;
            seen.insert(path);
            if (given.count(path) || tracked.count(path))
                continue;
            const std::optional<bool> ignored = rules.Ignores(path);
            if (!ignored)
                return std::nullopt;
            if (!*ignored)
                paths.insert(path);
        }
    }
    // The index's paths: gone ones are removed, those below an ignored
    // folder still updated; one that is no regular file now is git's.
    for (const std::string& path : tracked) {
        if (given.count(path))
            continue;
        if (!seen.count(path)) {
            struct stat st;
            if (::lstat((tree / fs::u8path(path)).c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT)
                return std::nullopt;
        }
        paths.insert(path);
    }
    return std::vector<std::string>(paths.begin(), paths.end());
}

bool GitBlobStager::OnlyOwnIgnoreRules(const GitInterface& git)
{
    // A user's global list (core.excludesFile, else git's default file)
    // or names compared without letter case are git's to follow.
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(GitPath(git.BaseDir()) / ".git", ec)) ||
        git.SetsKeyMatching("^core\\.(excludesfile|ignorecase)$"))
        return false;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path global;
    if (xdg && *xdg)
        global = fs::path(xdg) / "git" / "ignore";
    else if (home && *home)
        global = fs::path(home) / ".config" / "git" / "ignore";
    else
        return false;
    struct stat st;
    return ::lstat(global.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool GitBlobStager::WriteIndexTree(const GitInterface& git, std::wstring& tree)
{
    if (!StoresItself(git))
        return false;
    const std::optional<std::vector<GitIndexEntry>> entries = git.ReadOwnIndex();
    if (!entries)
        return false;
    const fs::path objects = GitPath(git.BaseDir()) / ".git" / "objects";
    // Objects found elsewhere (alternates) are git's to judge.
    struct stat st;
    if (::lstat((objects / "info" / "alternates").c_str(), &st) == 0 || errno != ENOENT)
        return false;
    const auto loose = [&](const std::string& hex) {
        return ::access((objects / hex.substr(0, 2) / hex.substr(2)).c_str(), F_OK) == 0;
    };
    const PackIndexes packs(objects / "pack");
    // As git's write-tree, which refuses an entry whose object it lacks.
    for (const GitIndexEntry& entry : *entries) {
        if (entry.mode == 0160000)
            continue;
        const std::string hex = Hex(reinterpret_cast<const unsigned char*>(entry.id.data()), 20);
        if (!packs.Holds(entry.id) && !loose(hex))
            return false;
    }
    const std::optional<std::vector<GitTreeObject>> trees = GitTreesOf(*entries);
    if (!trees)
        return false;
    GitDeflater compressor;
    for (const GitTreeObject& t : *trees) {
        const std::string hex = Hex(reinterpret_cast<const unsigned char*>(t.id.data()), 20);
        if (packs.Holds(t.id))
            continue;
        // One there already is touched, as git freshens it.
        if (loose(hex)) {
            ::utime((objects / hex.substr(0, 2) / hex.substr(2)).c_str(), nullptr);
            continue;
        }
        const size_t header = t.object.find('\0') + 1;
        if (OwnStore::StoreLoose(objects, hex, t.object.substr(0, header), t.object.substr(header), compressor) != hex)
            return false;
    }
    tree = A2W_SLOW(Hex(reinterpret_cast<const unsigned char*>(trees->back().id.data()), 20));
    return true;
}

bool GitBlobStager::WriteCommit(const GitInterface& git, const std::string& tree, const std::string& parent,
                                const std::string& who, const std::string& message, std::string& commit)
{
    commit.clear();
    if (!IsCommitId(tree) || (!parent.empty() && !IsCommitId(parent)) || !StoresItself(git))
        return false;
    // As commit-tree writes it: the message of one -m ended by a line feed.
    std::string body = "tree " + tree + "\n";
    if (!parent.empty())
        body += "parent " + parent + "\n";
    body += "author " + who + "\ncommitter " + who + "\n\n" + message + "\n";
    const std::string header = "commit " + std::to_string(body.size()) + std::string(1, '\0');
    unsigned char digest[20];
    if (!ObjectDigest(header, body, digest))
        return false;
    const std::string id = Hex(digest, 20);
    GitDeflater compressor;
    if (OwnStore::StoreLoose(GitPath(git.BaseDir()) / ".git" / "objects", id, header, body, compressor) != id)
        return false;
    commit = id;
    return true;
}

bool GitBlobStager::WithoutAttributes(const std::string& relative)
{
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string folder = relative.substr(0, slash);
        auto known = m_plainFolders.find(folder);
        if (known == m_plainFolders.end())
            known = m_plainFolders.emplace(folder, !IsFile(fs::u8path(m_base + folder) / ".gitattributes")).first;
        if (!known->second)
            return false;
    }
    // The working tree's own folder.
    auto top = m_plainFolders.find(std::string());
    if (top == m_plainFolders.end())
        top = m_plainFolders.emplace(std::string(), !IsFile(fs::u8path(m_base) / ".gitattributes")).first;
    return top->second;
}

GitBlobStager::GitBlobStager(const GitInterface& git) : m_git(git), m_base(W2A_SLOW(git.BaseDir()))
{
    if (!m_base.empty() && m_base.back() != '/')
        m_base += '/';
}

GitBlobStager::~GitBlobStager()
{
    Finish();
}

void GitBlobStager::Add(const std::string& path, std::string* text)
{
    if (m_failed || m_base.size() <= 1 || path.compare(0, m_base.size(), m_base) != 0)
        return;
    // git reads one path a line, relative to the working tree as "git add"
    // names it; a path that a line cannot carry is left to "git add".
    std::string line = path.substr(m_base.size());
    if (line.empty() || line.find_first_of("\n\r\"") != std::string::npos || line[0] == '/')
        return;
    if (m_mode == 0) {
        m_mode = StoresItself(m_git) ? 1 : 2;
        if (m_mode == 1)
            m_own = std::make_unique<OwnStore>(GitPath(m_git.BaseDir()) / ".git" / "objects");
    }
    // A file that attributes may change is git's to store.
    if (m_mode == 1 && !WithoutAttributes(line))
        return;
    line += '\n';
    const size_t turn = m_mode == 1 ? 0 : static_cast<size_t>(m_given % kFeeds);
    if (m_mode == 1) {
        if (m_feeds.empty())
            m_feeds.push_back(std::make_unique<Feed>());
        m_own->Add(path, text);
    } else if (turn >= m_feeds.size()) {
        // git answers every path with a line: the blob id, or its complaint.
        auto feed = std::make_unique<Feed>();
        feed->git = FedGit::Start(m_git, {L"hash-object", L"-w", L"--stdin-paths"});
        if (!feed->git) {
            m_failed = true;
            return;
        }
        m_feeds.push_back(std::move(feed));
    }
    if (m_mode == 2 && !m_feeds[turn]->git->Write(line.data(), line.size()))
        m_failed = true;
    line.pop_back();
    // git's own rules decide which of the files it ignores, as "git add"
    // would (a tracked file is never ignored): followed here where only the
    // tree's rule files and the repository's list can hold any (Finish),
    // else asked of git as the files come.
    if (m_ignoreMode == 0)
        m_ignoreMode = OnlyOwnIgnoreRules(m_git) ? 1 : 2;
    if (m_ignoreMode == 2) {
        if (!m_ignoreCheck && !(m_ignoreCheck = FedGit::Start(m_git, {L"check-ignore", L"-z", L"--stdin"}))) {
            m_failed = true;
            return;
        }
        if (!m_ignoreCheck->Write(line.c_str(), line.size() + 1)) // with its NUL
            m_failed = true;
    }
    m_feeds[turn]->paths.emplace_back(m_given, std::move(line));
    ++m_given;
}

int64_t GitBlobStager::Finish()
{
    int64_t stored = 0;
    bool failed = m_failed;
    std::set<std::string> ignored;
    if (m_ignoreMode == 1 && !failed) {
        // The files that git would ignore, by the rules followed here;
        // where they cannot be (a rule file of another kind on the way, an
        // index this process does not read), git is asked for them all.
        std::set<std::string> paths;
        for (const auto& feed : m_feeds)
            for (const auto& given : feed->paths)
                paths.insert(given.second);
        const std::optional<std::vector<GitIndexEntry>> index = m_git.ReadOwnIndex();
        std::set<std::string> tracked;
        if (index)
            for (const GitIndexEntry& entry : *index)
                tracked.insert(entry.path);
        GitIgnoreRules rules(fs::u8path(m_base), fs::u8path(m_base) / ".git");
        // No index yet (a first version): nothing is tracked.
        bool known = index.has_value();
        if (!known) {
            struct stat st;
            const fs::path file =
                m_git.m_indexFile.empty() ? fs::u8path(m_base) / ".git" / "index" : fs::u8path(m_git.m_indexFile);
            known = ::lstat(file.c_str(), &st) != 0 && errno == ENOENT;
        }
        for (auto it = paths.begin(); known && it != paths.end(); ++it) {
            if (tracked.count(*it))
                continue;
            const std::optional<bool> verdict = rules.Ignores(*it);
            known = verdict.has_value();
            if (verdict.value_or(false))
                ignored.insert(*it);
        }
        if (!known) {
            ignored.clear();
            if ((m_ignoreCheck = FedGit::Start(m_git, {L"check-ignore", L"-z", L"--stdin"}))) {
                for (const std::string& path : paths)
                    if (!m_ignoreCheck->Write(path.c_str(), path.size() + 1))
                        failed = true;
            } else {
                failed = true;
            }
        }
    }
    if (m_ignoreCheck) {
        const int rc = m_ignoreCheck->Finish();
        if (rc != 0 && rc != 1) // 1: none is ignored
            failed = true;
        const std::string& answer = m_ignoreCheck->Output();
        for (size_t at = 0, end; (end = answer.find('\0', at)) != std::string::npos; at = end + 1)
            ignored.insert(answer.substr(at, end - at));
        m_ignoreCheck.reset();
    }
    std::vector<std::vector<std::string>> blobs; // per feed, git's answers in the order of its paths
    for (auto& feed : m_feeds) {
        std::vector<std::string>& answers = blobs.emplace_back();
        if (m_own) {
            // The one feed of the store: its blobs, an empty one for a file
            // it could not store.
            for (const std::string& blob : m_own->Finish()) {
                if (blob.empty()) {
                    ZYL_LOG_DEBUG(L"A blob could not be stored; git add stores the blobs itself.");
                    failed = true;
                }
                answers.push_back(blob);
            }
            stored += static_cast<int64_t>(answers.size());
            continue;
        }
        const int rc = feed->git->Finish();
        if (rc != 0) {
            ZYL_LOG_DEBUG(L"git hash-object ended with exit code " << rc << L"; git add stores the blobs itself.");
            failed = true;
        }
        const std::string& output = feed->git->Output();
        for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
            answers.push_back(output.substr(at, end - at));
        stored += static_cast<int64_t>(answers.size());
    }
    // Each git answers its paths in their order, a blob id each; the last
    // writing of a path is what the file holds now.
    std::map<std::string, std::pair<int64_t, std::string>> latest;
    for (size_t f = 0; f < m_feeds.size() && !failed; ++f) {
        const Feed& feed = *m_feeds[f];
        if (blobs[f].size() != feed.paths.size()) {
            failed = true;
            break;
        }
        for (size_t i = 0; i < feed.paths.size(); ++i) {
            const std::string& blob = blobs[f][i];
            if (blob.size() != 40 || blob.find_first_not_of("0123456789abcdef") != std::string::npos) {
                failed = true;
                break;
            }
            auto& entry = latest[feed.paths[i].second];
            if (entry.second.empty() || entry.first < feed.paths[i].first)
                entry = {feed.paths[i].first, blob};
        }
    }
    m_stored.clear();
    if (!failed) {
        for (auto& [path, blob] : latest)
            if (ignored.count(path) == 0) // left to "git add", which leaves it out
                m_stored.emplace(path, std::move(blob.second));
    }
    m_feeds.clear();
    m_own.reset();
    m_mode = 0;
    m_ignoreMode = 0;
    m_plainFolders.clear();
    m_given = 0;
    m_failed = false;
    return failed ? 0 : stored;
}

std::wstring GitInterface::MaskPasswords(const std::wstring& text)
{
    std::wstring out = text;
    size_t from = 0;
    while ((from = out.find(L"://", from)) != std::wstring::npos) {
        size_t userStart = from + 3;
        size_t authorityEnd = out.find_first_of(L"/ \t\n'\"", userStart);
        if (authorityEnd == std::wstring::npos)
            authorityEnd = out.size();
        size_t at = out.rfind(L'@', authorityEnd);
        if (at != std::wstring::npos && at > userStart) {
            size_t colon = out.find(L':', userStart);
            if (colon != std::wstring::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, L"***");
        }
        from = userStart;
    }
    return out;
}

} // namespace zyl
