#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "YbxScene.h"
#include "pvybx_export.h"

namespace ybx {

// Reads 3D model files into a Scene. ".ybx" files are binary glTF 2.0 with
// their textures inside; they (and ".glb" files) are checked for the binary
// glTF header and read from memory. Other formats (".obj", ".dae", ".dxf", ".gltf", ".glb",
// ".3ds", ".ply", ".fbx", ...) are read from their path, and the files they
// refer to (material libraries, buffers) from their folder and below, never
// from elsewhere; content read from memory refers to no other file. An OBJ
// model's material libraries are read in a plain form (statements before
// the first material left out).
//
// Files are opened read-only. Neither the process's working folder nor its
// locale is touched, so reads may run while other threads work; each call
// has its own reader, and calls may run on several threads at once.
// Failures give false and a message that names the file and the cause:
// among them XML elements or glTF nodes nested deeper than 1,000 levels
// (refused before the importer, which descends recursively, reads them),
// vertices or placements that are not finite numbers, and counts too large
// for memory.
class PVYBX_EXPORT SceneReader {
public:
    // The extensions of the files this reader takes (lower case, with the
    // dot), the program's one list of 3D model files: ".ybx", ".fbx",
    // ".obj", ".dae", ".dxf", ".gltf", ".glb", ".3ds", ".ply".
    static const std::vector<std::wstring>& Extensions();

    static bool Read(const std::wstring& path, Scene& scene, std::wstring& error);
    // A file's content already in memory; hint is its format's usual
    // extension without the dot ("glb" for ".ybx" content).
    static bool ReadMemory(const uint8_t* data, size_t size, const std::string& hint, Scene& scene,
                           std::wstring& error);
    // Why bytes are not a binary glTF file (empty when they look like one):
    // the magic "glTF", version 2, a stated length that the bytes hold,
    // chunks within it beginning with a JSON object whose primitives have
    // vertices for at least one face (and are no indexed line loops) and
    // whose images have MIME types of the form type/subtype.
    static std::wstring CheckBinaryGltfHeader(const uint8_t* data, size_t size);

private:
    static bool ReadFile(const std::wstring& path, Scene& scene, std::wstring& error);
};

} // namespace ybx
