#pragma once

#include <string>
#include <vector>

#include "TileDataPathUtil.h"
#include "pvvisualization_export.h"

namespace zyl {

// Makes absolute file references relative again when a tile is written: a
// path under one of the folders (tried from the last to the first) becomes
// relative to it, so that reading resolves it against the same folders in
// the same order. A path under none of them stays absolute, with a warning.
class PVVISUALIZATION_EXPORT ReversePathResolver : public TileDataPathUtil::PathResolveVisitor {
public:
    explicit ReversePathResolver(const std::vector<std::wstring>& folders);
    ~ReversePathResolver() = default;

    void resolvePath(std::wstring& path) override;

private:
    std::vector<std::wstring> m_folders;
};

} // namespace zyl
