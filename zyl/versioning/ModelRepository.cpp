#include "ModelRepository.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "ModelFile.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

// Far above what git writes into these small files.
constexpr int64_t kSmallFileBytes = int64_t(1) << 20;
// As deep as git follows includes.
constexpr int kIncludeDepth = 10;

std::string LinkText(const fs::path& link)
{
    std::error_code ec;
    const fs::path to = fs::read_symlink(link, ec);
    return ec ? std::string("another place") : to.string();
}

// "a FIFO, not a regular file" and the like for what is neither a folder
// nor a regular file nor a link.
std::string KindText(const fs::path& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return "not a regular file";
    return std::string(ModelFile::KindName(st.st_mode)) + ", not a regular file";
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folders a file of lines names (commondir, alternates), each relative
// to base unless absolute; blank lines and "#" comments left out.
std::vector<fs::path> NamedFolders(const std::string& text, const fs::path& base)
{
    std::vector<fs::path> folders;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const fs::path named(line);
        folders.push_back(named.is_absolute() ? named : base / named);
    }
    return folders;
}

// The paths of the "path" entries of the [include] and [includeIf ...]
// sections of a git configuration text, as written.
std::vector<std::string> IncludedPaths(const std::string& text)
{
    std::vector<std::string> paths;
    bool including = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            std::string section =
                Lower(Trimmed(line.substr(1, (close == std::string::npos ? line.size() : close) - 1)));
            section = section.substr(0, section.find_first_of(" \t\"."));
            including = section == "include" || section == "includeif";
            if (close == std::string::npos)
                continue;
            line = Trimmed(line.substr(close + 1));
            if (line.empty())
                continue;
        }
        if (!including)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || Lower(Trimmed(line.substr(0, equals))) != "path")
            continue;
        std::string value = Trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty())
            paths.push_back(value);
    }
    return paths;
}

// Why a configuration file (shown by that name) or a file it includes is
// not the model's own to read; empty when all are.
std::string IncludeProblem(const fs::path& config, const std::string& shown, const fs::path& filesFolder, int depth)
{
    std::string text;
    std::string reason;
    const ModelFile::Status status = ModelFile::Read(config.string(), text, kSmallFileBytes, &reason);
    if (status == ModelFile::Status::Missing)
        return std::string();
    if (status != ModelFile::Status::Read)
        return shown + " " + reason;
    if (depth >= kIncludeDepth)
        return std::string();
    for (const std::string& named : IncludedPaths(text)) {
        fs::path path(named);
        if (named.rfind("~/", 0) == 0) {
            const char* home = std::getenv("HOME");
            path = fs::path(home ? home : "") / named.substr(2);
        } else if (!path.is_absolute()) {
            path = config.parent_path() / path;
        }
        std::string where;
        if (ModelFile::Inside(filesFolder.string(), path.string(), &where).empty())
            return shown + " includes " + named + ", which " + where;
        std::string kind;
        const ModelFile::Status included = ModelFile::Look(path.string(), &kind);
        if (included == ModelFile::Status::Missing)
            continue; // git leaves out what is not there
        if (included != ModelFile::Status::Read)
            return shown + " includes " + named + ", which " + kind;
        const std::string problem = IncludeProblem(path, shown + " (through " + named + ")", filesFolder, depth + 1);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

// Why an entry below the folder (shown by that name) is neither a folder
// nor a regular file; empty when none is. Another program's git or commit
// may make and remove its temporary files and folders meanwhile: an entry
// gone before it was looked at is no problem, and a folder gone while it
// was read starts the walk again.
//
// Each model command walks the whole repository as it opens the model, on
// the way to its first connection: an entry's kind comes from the folder's
// listing where the file system gives it (one system call per folder, not
// one per file), and only an entry that is no folder and no regular file
// is looked at again, to say what it is.
std::string TreeProblem(const fs::path& folder, const std::string& shownFolder)
{
    constexpr int kWalks = 5;
    std::error_code ec;
    for (int walk = 1;; ++walk) {
        ec.clear();
        fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // A folder or a regular file as the listing says: nothing to say.
            std::error_code kind;
            if (!it->is_symlink(kind) && !kind && (it->is_directory(kind) || it->is_regular_file(kind)) && !kind)
                continue;
            struct stat st;
            if (::lstat(it->path().c_str(), &st) != 0) {
                if (errno == ENOENT)
                    continue;
                return shownFolder + " cannot be read whole: " + std::strerror(errno);
            }
            const std::string shown = shownFolder + "/" + it->path().lexically_relative(folder).string();
            if (S_ISLNK(st.st_mode))
                return shown + " is a link to " + LinkText(it->path());
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
                return shown + " is " + ModelFile::KindName(st.st_mode) + ", not a regular file";
        }
        if (!ec)
            return std::string();
        if (ec != std::errc::no_such_file_or_directory || walk == kWalks)
            return shownFolder + " cannot be read whole: " + ec.message();
    }
}

} // namespace

std::string ModelRepository::Problem(const std::string& gitFolderText)
{
    fs::path gitFolder(gitFolderText);
    while (!gitFolder.empty() && !gitFolder.has_filename())
        gitFolder = gitFolder.parent_path();
    const fs::path filesFolder = gitFolder.parent_path();
    const std::string git = gitFolder.filename().string();
    std::error_code ec;

    const fs::file_status top = fs::symlink_status(gitFolder, ec);
    if (!fs::exists(top))
        return std::string();
    if (fs::is_symlink(top))
        return git + " is a link to " + LinkText(gitFolder);
    if (!fs::is_directory(top))
        return git + " is " + (fs::is_regular_file(top) ? std::string("a file") : KindText(gitFolder)) +
               ", not a folder";

    const fs::path dotGit = gitFolder / ".git";
    const std::string shownGit = git + "/.git";
    const fs::file_status repository = fs::symlink_status(dotGit, ec);
    if (fs::is_symlink(repository))
        return shownGit + " is a link to " + LinkText(dotGit);
    if (fs::is_regular_file(repository)) {
        std::string text;
        ModelFile::Read(dotGit.string(), text, kSmallFileBytes);
        const std::string line = Trimmed(text.substr(0, text.find('\n')));
        if (line.rfind("gitdir:", 0) == 0)
            return shownGit + " is a file that names another repository (" + line + ")";
        return shownGit + " is a file, not a folder";
    }
    if (fs::exists(repository) && !fs::is_directory(repository))
        return shownGit + " is " + KindText(dotGit);

    // Everything below: folders and regular files only. The walk does not
    // follow links; it looks at each entry once.
    const std::string walked = TreeProblem(gitFolder, git);
    if (!walked.empty())
        return walked;
    if (!fs::exists(repository))
        return std::string();

    // What the repository borrows from elsewhere: only from itself.
    const struct {
        const char* file;
        fs::path base;
        const char* what;
    } borrowed[] = {
        {"commondir", dotGit, "keeps its branches and objects in"},
        {"objects/info/alternates", dotGit / "objects", "borrows the objects of"},
    };
    for (const auto& b : borrowed) {
        std::string text;
        std::string reason;
        const ModelFile::Status status = ModelFile::Read((dotGit / b.file).string(), text, kSmallFileBytes, &reason);
        if (status == ModelFile::Status::Missing)
            continue;
        if (status != ModelFile::Status::Read)
            return shownGit + "/" + b.file + " " + reason;
        for (const fs::path& folder : NamedFolders(text, b.base))
            if (ModelFile::Inside(dotGit.string(), folder.string()).empty())
                return shownGit + "/" + b.file + " says the repository " + b.what + " " + folder.string() +
                       ", outside its own folder";
    }

    for (const char* config : {"config", "config.worktree"}) {
        const std::string problem = IncludeProblem(dotGit / config, shownGit + "/" + config, filesFolder, 0);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

} // namespace zyl
