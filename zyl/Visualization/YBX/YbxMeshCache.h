#pragma once

#include <memory>

#include "pvvisualization_export.h"

namespace zyl {

class YbxMesh;

// The process-wide cache of 3D model files by path (compared exactly), so
// that the placement tool, the importer and extent queries share one loaded
// model per file. An entry remembers the file's modification stamp; a file
// changed on disk gets a new mesh.
//
// One lock guards the cache; Get resets a cached mesh's placement (which may
// load the model) while holding it.
class PVVISUALIZATION_EXPORT YbxMeshCache {
public:
    // The cached mesh of an unchanged file, its placement reset to the
    // defaults (the texture blend override is kept); else, with create, a
    // new unloaded mesh that replaces any stale entry; else empty.
    static std::shared_ptr<YbxMesh> Get(const wchar_t* path, bool create);
    // Forgets every entry (meshes held elsewhere live on).
    static void Clear();

    YbxMeshCache& operator=(const YbxMeshCache&) { return *this; }
};

} // namespace zyl
