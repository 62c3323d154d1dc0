// libFuzzer entry for the model scene reader over the formats other than
// binary glTF: the first byte picks the format (OBJ, COLLADA, PLY, glTF,
// STL, DXF, 3DS, FBX), the rest is the file, read from memory. The byte
// 0xFF instead makes an OBJ model with its material library, read from
// their files: the rest is the OBJ text, a zero byte and the library's text
// (the OBJ text gets a "mtllib" line naming it first). The reader either
// gives a scene whose faces name only vertices that exist, whose nodes name
// only meshes that exist and whose vertices and placements are finite
// numbers, or refuses with a message; a file nested too deeply for the
// importer is refused before it reaches it; nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzSeeds.h"
#include "SceneChecks.h"
#include "YbxSceneReader.h"
#include "YbxSceneWriter.h"

namespace {

const char* const kHints[] = {"obj", "dae", "ply", "gltf", "stl", "dxf", "3ds", "fbx"};
constexpr uint8_t kObjWithLibrary = 0xFF;

// A folder of this process for the model files, made once and removed
// when the process ends.
struct Scratch {
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ybx-formats-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

const std::string& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.folder;
}

void WriteFile(const std::string& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, std::streamsize(size));
}

// The OBJ model and its library the input describes, read from their files.
bool ReadObjWithLibrary(const uint8_t* data, size_t size, ybx::Scene& scene, std::wstring& error)
{
    const std::string& folder = ScratchFolder();
    if (folder.empty())
        return true; // nothing to read into; the run goes on
    const char* text = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t objLength = zero ? size_t(zero - text) : size;
    const std::string obj = "mtllib model.mtl\n" + std::string(text, objLength);
    WriteFile(folder + "/model.obj", obj.data(), obj.size());
    const size_t libraryStart = zero ? objLength + 1 : size;
    WriteFile(folder + "/model.mtl", text + libraryStart, size - libraryStart);
    const std::string path = folder + "/model.obj";
    return ybx::SceneReader::Read(std::wstring(path.begin(), path.end()), scene, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    ybx::Scene scene;
    std::wstring error;
    const bool read = data[0] == kObjWithLibrary
                          ? ReadObjWithLibrary(data + 1, size - 1, scene, error)
                          : ybx::SceneReader::ReadMemory(
                                data + 1, size - 1, kHints[data[0] % (sizeof kHints / sizeof kHints[0])], scene, error);
    if (!read) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    TrapUnlessSound(scene);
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
    const std::string objWithLibrary =
        std::string(1, char(kObjWithLibrary)) +
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nusemtl red\nf 1/1/1 2/1/1 3/1/1\n" + std::string(1, '\0') +
        "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 1 1 1\nNs 10\nd 1\nillum 2\n"
        "map_Kd -clamp on red.png\nbump -bm 1 red-bump.png\n";
    seeds.Add(objWithLibrary);
}
