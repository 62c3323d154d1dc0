#pragma once

#include <string>

#include "YbxScene.h"

namespace ybx {

// Writes a scene as an ASCII DXF drawing (release 12 entities, which every
// CAD and GIS reader takes): every face of every node's meshes, its node's
// transform applied, as 3DFACE entities with Z up (a Y-up scene is turned:
// (x, y, z) becomes (x, -z, y)). Faces of four corners stay quads, larger
// faces become fans of triangles, a triangle repeats its last corner;
// points and lines are left out. Each node's name, without a trailing
// " <digits>" or "_<digits>" (the feature of a class) and with characters outside letters, digits, '_', '-' and '$'
// replaced by '_', names the layer of its faces ("0" for an empty name).
// Materials and textures have no place in the drawing. The scene is valid
// (SceneWriter checks it); numbers are written without the C library's
// locale.
bool WriteDxf(const Scene& scene, const std::string& path, std::wstring& why);

} // namespace ybx
