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
        if (File::IsRootFolderOf(*it, path)) {
            path = File::RelativeFilePath(*it, path);
            return;
        }
    }
    ZYL_LOG_WARN(L"TileData contains absolute path that matches none of the allowed search folders and cannot be "
                 L"written as relative one");
}

} // namespace zyl
