#include "ReversePathResolver.h"

#include "File.h"
#include "Log.h"

namespace zyl {

ReversePathResolver::ReversePathResolver(const std::vector<std::wstring>& folders) : m_folders(folders) {}

void ReversePathResolver::resolvePath(std::wstring& path)
{
    if (!File::IsAbsolute(path))
        return;
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
        if (!File::IsRootFolderOf(*it, path))
            continue;
        // The folder test compares characters only ("/city" would hold
        // "/cityscape/a.png"); a path that steps out of the folder is not
        // inside it and would be read back against the wrong folder.
        const std::wstring relative = File::RelativeFilePath(*it, path);
        if (relative.empty() || File::IsAbsolute(relative) || relative.compare(0, 2, L"..") == 0)
            continue;
        path = relative;
        return;
    }
    ZYL_LOG_WARN(L"TileData contains absolute path that matches none of the allowed search folders and cannot be "
                 L"written as relative one");
}

} // namespace zyl
