#pragma once

#include <string>

#include "YbxScene.h"

namespace ybx {

// Writes a scene as a ".ybx" file, binary glTF 2.0 with its textures inside,
// in one pass: the JSON document is laid out first, then the header, the
// JSON chunk and the binary chunk go to the file one after the other
// straight from the scene's arrays. The file is written under a temporary
// name beside the target and renamed onto it only when complete.
//
// The nodes hang under one root node "root" in the scene's order, each with
// its transform as given (glTF's Y-up convention is the caller's concern);
// a node's meshes become the primitives of one glTF mesh. Faces of more than
// three corners are split into fans of triangles; points and lines are left
// out. The scene is valid (SceneWriter checks it).
bool WriteGlb(const Scene& scene, const std::string& path, std::wstring& why);

} // namespace ybx
