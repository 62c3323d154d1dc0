#pragma once

#include <string>
#include <vector>

#include "pvcore_export.h"

namespace zyl {

// Ordered search folders that turn relative resource names (a texture named
// in a tile or a style) into full paths of existing files. A name is looked
// up from the folder pushed last down to the first; the first existing match
// wins.
//
// The folder list is the whole state; copies are independent. Look-ups are
// const and may run on several threads while nobody changes the list;
// threads that share a resolver take their own copy.
class PVCORE_EXPORT PathResolver {
public:
    PathResolver();
    PathResolver(const PathResolver& other);
    PathResolver& operator=(const PathResolver& other);
    ~PathResolver();

    // Appends a folder (stored as passed); it becomes the top.
    void push(const std::wstring& folder);
    // Removes the top folder; nothing happens on an empty list.
    void pop();
    // The top folder. The list must not be empty.
    std::wstring& top();
    const std::wstring& top() const;
    const std::vector<std::wstring>& paths() const;

    // The name is absolute, or names an existing entry under a folder.
    bool canResolve(const std::wstring& name) const;
    // result: an absolute name unchanged (not tested for existence), else the
    // first existing folder + name, made absolute (generic form); empty when
    // nothing matches. folderFound (may be null) receives the matching folder
    // as stored and is left alone otherwise. Throws
    // std::filesystem::filesystem_error when a relative folder matched and
    // the current folder cannot be read.
    void resolve(std::wstring& result, const std::wstring& name, std::wstring* folderFound = nullptr) const;

private:
    std::vector<std::wstring> m_paths;
};

} // namespace zyl
