#pragma once

#include "pvcoreapi_export.h"

#include <initializer_list>
#include <string>

namespace zyl {
namespace api {

// File names that importers make from outside names (an exchange file's
// EXTERNAL_ID, a surface's name): outside text must never choose where a
// file goes or replace a file another row wrote.
class PVCOREAPI_EXPORT ResourceFileName {
public:
    // A bare file name from name: separators, ':' and the characters no
    // file name may hold become '_', as do control characters, a leading
    // '.' or '-' and the first dot of each ".." (so the name is never "."
    // or ".." and holds no ".."); at most 100 characters; "_" for an empty
    // name.
    static std::wstring Safe(const std::wstring& name);
    // stem, or stem + "_2", "_3", ... : the first for which no file
    // folder + stem + extension exists for any of the extensions (files that
    // belong together keep one stem). folder ends with a separator.
    static std::wstring Unique(const std::wstring& folder, const std::wstring& stem,
                               std::initializer_list<const wchar_t*> extensions);
};

} // namespace api
} // namespace zyl
