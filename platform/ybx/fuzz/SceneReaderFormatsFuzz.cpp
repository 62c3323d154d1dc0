// libFuzzer entry for the model scene reader over the formats other than
// binary glTF, read from memory: the first byte picks the format (OBJ,
// COLLADA, PLY, glTF, STL, DXF, 3DS, FBX), the rest is the file. The reader
// either gives a scene whose faces name only vertices that exist, whose
// nodes name only meshes that exist and whose vertices and placements are
// finite numbers, or refuses with a message; a file nested too deeply for
// the importer is refused before it reaches it; nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSeeds.h"
#include "YbxSceneReader.h"
#include "YbxSceneWriter.h"

namespace {

const char* const kHints[] = {"obj", "dae", "ply", "gltf", "stl", "dxf", "3ds", "fbx"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const char* hint = kHints[data[0] % (sizeof kHints / sizeof kHints[0])];
    ybx::Scene scene;
    std::wstring error;
    if (!ybx::SceneReader::ReadMemory(data + 1, size - 1, hint, scene, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const ybx::Mesh& mesh : scene.meshes) {
        size_t corners = 0;
        for (uint32_t k : mesh.faceSizes)
            corners += k;
        if (corners != mesh.corners.size() || mesh.positions.size() % 3 != 0)
            __builtin_trap();
        for (uint32_t c : mesh.corners)
            if (c >= mesh.VertexCount())
                __builtin_trap();
        for (float v : mesh.positions)
            if (!std::isfinite(v))
                __builtin_trap();
        if (mesh.material >= int(scene.materials.size()))
            __builtin_trap();
    }
    for (const ybx::Node& node : scene.nodes) {
        for (int m : node.meshes)
            if (m < 0 || size_t(m) >= scene.meshes.size())
                __builtin_trap();
        for (double v : node.world)
            if (!std::isfinite(v))
                __builtin_trap();
    }
    return 0;
}

// Seeds: a box written by the layer's own writer as COLLADA and OBJ, and
// small hand-written PLY, glTF and STL files, each behind its format byte.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    auto withHint = [](const char* hint, const std::string& text) {
        for (size_t i = 0; i < sizeof kHints / sizeof kHints[0]; ++i)
            if (std::string(kHints[i]) == hint)
                return std::string(1, char(i)) + text;
        return std::string();
    };
    ybx::Scene scene;
    ybx::Material material;
    material.name = "m";
    scene.materials.push_back(material);
    ybx::Mesh quad;
    quad.name = "quad";
    quad.material = 0;
    quad.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    quad.faceSizes = {3, 3};
    quad.corners = {0, 1, 2, 2, 3, 0};
    scene.meshes.push_back(quad);
    ybx::Node node;
    node.meshes = {0};
    scene.nodes.push_back(node);
    const struct {
        ybx::SceneWriter::Format format;
        const char* file;
        const char* hint;
    } written[] = {{ybx::SceneWriter::Format::Collada, "quad.dae", "dae"},
                   {ybx::SceneWriter::Format::Obj, "quad.obj", "obj"}};
    for (const auto& w : written) {
        const std::string path = seeds.Scratch(w.file);
        std::wstring error;
        if (!ybx::SceneWriter::Write(scene, std::wstring(path.begin(), path.end()), w.format, error))
            continue;
        std::ifstream in(path, std::ios::binary);
        seeds.Add(withHint(w.hint, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    }
    seeds.Add(withHint("ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                              "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                              "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"));
    seeds.Add(withHint("gltf", "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                               "\"nodes\":[{\"children\":[1]},{\"name\":\"leaf\"}]}"));
    seeds.Add(withHint("stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                              "endloop\nendfacet\nendsolid s\n"));
}
