#pragma once

#include <string>
#include <vector>

#include "AutoPtr.h"
#include "pvybx_export.h"

namespace Grafo::Graphics {
class GeometryNode;
}

namespace ybx {

// The general importer of 3D model files (every format SceneReader reads):
// geometry nodes with basic materials made by the material library, on the
// live graphics device. Meshes without a material get the library's plain
// material (diffuse 0.7, ambient 0.3).
class PVYBX_EXPORT YBXLoader {
public:
    // Appends the file's geometry nodes to nodes (which is not emptied) and
    // writes the file's up axis (0 X, 1 Y, 2 Z), up sign and handedness.
    // False, nothing appended and the outputs untouched, when the file
    // cannot be read or no graphics device lives; the reason goes to the
    // graphics layer's error handler and to error when given. materialFlag
    // is accepted for the callers' signature.
    static bool Load(std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, int& upAxis,
                     int& upSign, bool& leftHanded, const std::wstring& path, bool materialFlag,
                     std::wstring* error = nullptr);
};

} // namespace ybx
