#pragma once

#include <string>

#include "pvgenerator_export.h"

namespace zyl {

// The "assets" folder of the program's resources, through which names that
// styles and generated materials give (textures, placed models) become file
// paths. A style is data of a model, so its names are not trusted: a name
// reaches the file system only when it is a plain file name (the city
// generator's rule, SmartCity::AssetName: no folder separator of either
// kind, no drive colon, no "..", no control character) and the file it
// names lies inside the assets folder after links are followed.
//
// A plain value; look-ups touch the file system but change nothing, and may
// run on any thread.
class PVGENERATOR_EXPORT AssetFolder {
public:
    // resourcePath: the program's resource folder; the assets folder is its
    // "assets" folder.
    explicit AssetFolder(const std::wstring& resourcePath);

    const std::wstring& path() const { return m_folder; }

    // Whether the name is a plain file name as above (the file system is not
    // asked).
    static bool IsSafeName(const std::wstring& name);
    // The path of the regular file the name gives inside the assets folder;
    // empty when the name is not safe, the file does not exist or its real
    // location is outside the folder.
    std::wstring resolve(const std::wstring& name) const;

private:
    std::wstring m_folder;
};

} // namespace zyl
