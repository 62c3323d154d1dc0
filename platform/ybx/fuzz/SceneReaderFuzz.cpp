// libFuzzer entry for the model scene reader: any bytes, read as ".ybx"
// content (binary glTF), either give a sound scene (SceneChecks.h) whose
// meshes the graphics builder turns into buffers, or are refused with a
// message; nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "SceneChecks.h"
#include "YbxGrafoBuilder.h"
#include "YbxSceneReader.h"
#include "YbxSceneWriter.h"
#include "SimpleMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ybx::Scene scene;
    std::wstring error;
    if (!ybx::SceneReader::ReadMemory(data, size, "glb", scene, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    TrapUnlessSound(scene);
    for (const ybx::Mesh& mesh : scene.meshes) {
        uint64_t triangles = 0;
        ybx::GrafoSceneBuilder::MakeMesh(mesh, nullptr, triangles);
    }
    return 0;
}

// Seeds: a box and a quad with a material, one with a texture carried
// inside, written by the layer's own writer.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    ybx::Scene scene;
    ybx::Material material;
    material.name = "m";
    scene.materials.push_back(material);
    ybx::Mesh quad;
    quad.material = 0;
    quad.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    quad.faceSizes = {3, 3};
    quad.corners = {0, 1, 2, 2, 3, 0};
    scene.meshes.push_back(quad);
    ybx::Node node;
    node.meshes = {0};
    node.world[12] = 5;
    scene.nodes.push_back(node);
    std::wstring error;
    const std::string plain = seeds.Scratch("plain.ybx");
    if (ybx::SceneWriter::Write(scene, std::wstring(plain.begin(), plain.end()), ybx::SceneWriter::Format::Ybx, error))
        seeds.AddFile(plain);
    ybx::EmbeddedTexture texture;
    texture.formatHint = "png";
    texture.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    scene.textures.push_back(texture);
    scene.materials[0].embeddedTexture = 0;
    const std::string textured = seeds.Scratch("textured.ybx");
    if (ybx::SceneWriter::Write(scene, std::wstring(textured.begin(), textured.end()), ybx::SceneWriter::Format::Ybx,
                                error))
        seeds.AddFile(textured);
}
