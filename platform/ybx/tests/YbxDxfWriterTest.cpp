// The DXF drawing of a scene: faces as 3DFACE entities on the layer of their
// node's class, quads kept, larger faces split into fans, Z up, numbers
// written without the process locale; a file that cannot be made is refused.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "YbxSceneWriter.h"

namespace {

using ybx::Mesh;
using ybx::Node;
using ybx::Scene;
using ybx::SceneWriter;

// The (code, value) pairs of a DXF file.
std::vector<std::pair<int, std::string>> ReadPairs(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::pair<int, std::string>> pairs;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value))
        pairs.emplace_back(std::stoi(code), value);
    return pairs;
}

Scene QuadAndPentagon()
{
    Scene scene;
    scene.upAxis = 1; // Y up
    Mesh mesh;
    // A quad in the ground plane (y = 0) and a pentagon 2 above it.
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1, 0, 2, 0, 2, 2, 0, 3, 2, -1, 1, 2, -2, -1, 2, -1};
    mesh.faceSizes = {4, 5};
    mesh.corners = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    scene.meshes.push_back(mesh);
    Node node;
    node.name = "Main Roads 17";
    node.world[12] = 100.0; // moved 100 east
    node.meshes = {0};
    scene.nodes.push_back(node);
    return scene;
}

} // namespace

TEST(YbxDxfWriter, FacesAreDrawnOnTheirClassLayerWithZUp)
{
    plenviatest::ScratchFolder folder("dxf-writer");
    // A comma as decimal mark must not reach the file (where the machine has
    // such a locale).
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::wstring error;
    const bool written =
        SceneWriter::Write(QuadAndPentagon(), folder.wfile("roads.dxf"), SceneWriter::Format::Dxf, error);
    std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(written) << std::string(error.begin(), error.end());
    const auto pairs = ReadPairs(folder.file("roads.dxf"));
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(pairs.back(), std::make_pair(0, std::string("EOF")));
    int faces = 0;
    std::vector<std::string> layers;
    double minZ = 1e9, maxZ = -1e9, minX = 1e9, maxY = -1e9;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i] == std::make_pair(0, std::string("3DFACE")))
            ++faces;
        if (pairs[i].first == 8)
            layers.push_back(pairs[i].second);
        const int code = pairs[i].first;
        if (code >= 10 && code <= 33 && faces > 0) {
            EXPECT_EQ(pairs[i].second.find(','), std::string::npos) << pairs[i].second;
            const double v = std::stod(pairs[i].second);
            if (code >= 30)
                minZ = std::min(minZ, v), maxZ = std::max(maxZ, v);
            else if (code >= 20)
                maxY = std::max(maxY, v);
            else
                minX = std::min(minX, v);
        }
    }
    // The quad stays one face, the pentagon is three triangles.
    EXPECT_EQ(faces, 4);
    EXPECT_EQ(layers, std::vector<std::string>(4, "Main_Roads"));
    // Heights were Y; north was -Z; the node's move applies.
    EXPECT_DOUBLE_EQ(minZ, 0.0);
    EXPECT_DOUBLE_EQ(maxZ, 2.0);
    EXPECT_DOUBLE_EQ(maxY, 2.0);
    EXPECT_DOUBLE_EQ(minX, 99.0);
}

TEST(YbxDxfWriter, AFileThatCannotBeMadeIsRefused)
{
    plenviatest::ScratchFolder folder("dxf-writer");
    std::wstring error;
    EXPECT_FALSE(
        SceneWriter::Write(QuadAndPentagon(), folder.wfile("missing/roads.dxf"), SceneWriter::Format::Dxf, error));
    EXPECT_NE(error.find(L"roads.dxf"), std::wstring::npos);
}
