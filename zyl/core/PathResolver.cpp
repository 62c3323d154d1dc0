/*
 * Keeps search folders in a vector used as a stack, whose back is the top, and tests names against
 * it through File. canResolve and resolve walk it in the same order, from back to front.
 */
#include "PathResolver.h"

#include "File.h"

namespace zyl {

PathResolver::PathResolver() = default;
PathResolver::PathResolver(const PathResolver& other) = default;
PathResolver& PathResolver::operator=(const PathResolver& other) = default;
PathResolver::~PathResolver() = default;

void PathResolver::push(const std::wstring& folder)
{
    m_paths.push_back(folder);
}

void PathResolver::pop()
{
    if (!m_paths.empty())
        m_paths.pop_back();
}

// The reference lets a caller change the stored folder in place. It must not be kept across push
// or pop, which can invalidate it.
std::wstring& PathResolver::top()
{
    return m_paths.back();
}

const std::wstring& PathResolver::top() const
{
    return m_paths.back();
}

const std::vector<std::wstring>& PathResolver::paths() const
{
    return m_paths;
}

bool PathResolver::canResolve(const std::wstring& name) const
{
    if (name.empty())
        return false;
    if (File::IsAbsolute(name))
        return true;
    for (auto it = m_paths.rbegin(); it != m_paths.rend(); ++it)
        if (File::Exists(File::ConcatPaths(*it, name)))
            return true;
    return false;
}

void PathResolver::resolve(std::wstring& result, const std::wstring& name, std::wstring* folderFound) const
{
    if (File::IsAbsolute(name)) {
        result = name;
        return;
    }
    for (auto it = m_paths.rbegin(); it != m_paths.rend(); ++it) {
        std::wstring candidate = File::ConcatPaths(*it, name);
        if (!File::Exists(candidate))
            continue;
        if (folderFound)
            *folderFound = *it;
        // name is no longer needed once result is written, so a caller may pass the same string
        // for both.
        result = File::IsAbsolute(candidate) ? candidate : File::AbsoluteFilePath(candidate);
        return;
    }
    // Clearing keeps a value from an earlier call from passing for a match.
    result.clear();
}

} // namespace zyl
