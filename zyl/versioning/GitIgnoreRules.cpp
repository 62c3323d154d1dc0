#include "GitIgnoreRules.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace zyl {

GitIgnoreRules::GitIgnoreRules(std::filesystem::path tree, std::filesystem::path gitFolder)
    : m_tree(std::move(tree))
    , m_gitFolder(std::move(gitFolder))
{
}

const std::optional<std::vector<GitIgnoreRules::Pattern>>& GitIgnoreRules::PatternsOf(const std::filesystem::path& file)
{
    const std::string key = file.string();
    if (const auto known = m_files.find(key); known != m_files.end())
        return known->second;
    std::optional<std::vector<Pattern>>& patterns = m_files[key];
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) {
        // No file, no rules; any other failure is git's to judge.
        if (errno == ENOENT || errno == ENOTDIR)
            patterns.emplace();
        return patterns;
    }
    // git reads no link among a tree's rule files.
    if (!S_ISREG(st.st_mode))
        return patterns;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail())
        return patterns;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0 || text.find_first_of(std::string("\r\0", 2)) != std::string::npos)
        return patterns;
    std::vector<Pattern> read;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // Trailing blanks are no part of a pattern (a backslash would keep
        // them, and is refused below).
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.find_first_of("*?[\\!") != std::string::npos)
            return patterns;
        Pattern p;
        if (line.back() == '/') {
            p.foldersOnly = true;
            line.pop_back();
        }
        if (line.find('/') != std::string::npos) {
            p.anchored = true;
            if (line[0] == '/')
                line.erase(0, 1);
        }
        // What is left must name folders and a file plainly.
        if (line.empty() || line.find("//") != std::string::npos || line.back() == '/')
            return patterns;
        p.text = line;
        read.push_back(std::move(p));
    }
    patterns = std::move(read);
    return patterns;
}

std::optional<bool> GitIgnoreRules::Ignores(const std::string& path)
{
    return IgnoresPath(path, false);
}

std::optional<bool> GitIgnoreRules::IgnoresFolder(const std::string& path)
{
    return IgnoresPath(path, true);
}

std::optional<bool> GitIgnoreRules::IgnoresPath(const std::string& path, bool isFolder)
{
    if (path.empty() || path[0] == '/' || path.back() == '/')
        return std::nullopt;
    // The path's parts: its folders, then the file.
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (parts.back().empty() || parts.back() == "." || parts.back() == "..")
            return std::nullopt;
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    // Whether the patterns of a rule file in the folder of the first
    // "depth" parts match the path or one of its folders.
    const auto matches = [&](const std::vector<Pattern>& patterns, size_t depth) {
        for (const Pattern& p : patterns) {
            std::string below; // the path from that folder on, part by part
            for (size_t i = depth; i < parts.size(); ++i) {
                const bool folder = i + 1 < parts.size() || isFolder;
                below += (i > depth ? "/" : "") + parts[i];
                if (p.foldersOnly && !folder)
                    continue;
                if (p.anchored ? below == p.text : parts[i] == p.text)
                    return true;
            }
        }
        return false;
    };
    // The repository's own list, then the tree's files from the top down.
    const auto& exclude = PatternsOf(m_gitFolder / "info" / "exclude");
    if (!exclude)
        return std::nullopt;
    bool ignored = matches(*exclude, 0);
    std::filesystem::path folder = m_tree;
    for (size_t depth = 0; depth < parts.size(); ++depth) {
        const auto& patterns = PatternsOf(folder / ".gitignore");
        if (!patterns)
            return std::nullopt;
        ignored = ignored || matches(*patterns, depth);
        folder /= parts[depth];
    }
    return ignored;
}

} // namespace zyl
