#pragma once

#include <string>

#include "pvsmartcity_export.h"

namespace SmartCity {

// Names of content files that come from model records (placed models,
// fill images) and are looked up in the resource folders. Such a name
// reaches the file system only when it is a plain file name: not empty, no
// folder separator of either kind, no drive colon, no "..", not ".", no
// control character. Anything else could reach files outside the folders
// the names are meant for.
class PVSMARTCITY_EXPORT AssetName {
public:
    static bool IsSafe(const std::wstring& name);
    // Whether the name ends with ".sff", in any case.
    static bool IsModelFile(const std::wstring& name);

private:
    AssetName() = delete;
};

} // namespace SmartCity
