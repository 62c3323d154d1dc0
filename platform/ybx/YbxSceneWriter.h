#pragma once

#include <string>

#include "YbxScene.h"
#include "pvybx_export.h"

namespace ybx {

// Writes a Scene as a 3D model file: ".ybx" (binary glTF 2.0 with the
// embedded textures inside), COLLADA, OBJ or DXF (3DFACE entities, geometry
// only). Texture paths are written as the materials give them. Each call is independent; failures give false
// and a message naming the file.
class PVYBX_EXPORT SceneWriter {
public:
    enum class Format { Ybx, Collada, Obj, Dxf };

    static bool Write(const Scene& scene, const std::wstring& path, Format format, std::wstring& error);
};

} // namespace ybx
