#pragma once

#include <memory>

#include "pvvisualization_export.h"

namespace zyl {

class YbxMesh;

// The process-wide cache of 3D model files by path (compared exactly), so
// that the placement tool, the importer and extent queries share one model
// read per file. An entry remembers the file's modification stamp; a file
// changed on disk is read anew.
//
// The cache keeps the model, never a caller's options: every Get hands out
// a handle of its own (default placement, no overrides) over the shared
// model, so that what one caller sets is never seen by another. One lock
// guards the cache; Get does not read the file.
class PVVISUALIZATION_EXPORT YbxMeshCache {
public:
    // A new handle over the cached model of an unchanged file; else, with
    // create, over a new unread model that replaces any stale entry; else
    // empty.
    static std::shared_ptr<YbxMesh> Get(const wchar_t* path, bool create);
    // Forgets every entry (models held by handles elsewhere live on).
    static void Clear();

    YbxMeshCache& operator=(const YbxMeshCache&) { return *this; }
};

} // namespace zyl
