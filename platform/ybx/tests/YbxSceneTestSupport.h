#pragma once

// Small scenes that the tests write with the layer's own writer.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "YbxScene.h"

namespace ybxtest {

// A unit quad in the plane z = 0 (one quad face, or two triangles), with
// normals and texture coordinates, under one node.
inline ybx::Mesh Quad(bool asTriangles, int material)
{
    ybx::Mesh m;
    m.name = "quad";
    m.material = material;
    m.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    if (asTriangles) {
        m.faceSizes = {3, 3};
        m.corners = {0, 1, 2, 2, 3, 0};
    } else {
        m.faceSizes = {4};
        m.corners = {0, 1, 2, 3};
    }
    return m;
}

// A box of 12 triangles spanning lo to hi, 24 vertices (4 per side).
inline ybx::Mesh Box(float lx, float ly, float lz, float hx, float hy, float hz, int material)
{
    ybx::Mesh m;
    m.name = "box";
    m.material = material;
    auto side = [&](std::vector<float> corners, float nx, float ny, float nz) {
        const uint32_t base = uint32_t(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), corners.begin(), corners.end());
        for (int i = 0; i < 4; ++i)
            m.normals.insert(m.normals.end(), {nx, ny, nz});
        m.texcoords.insert(m.texcoords.end(), {0, 0, 1, 0, 1, 1, 0, 1});
        m.faceSizes.insert(m.faceSizes.end(), {3, 3});
        m.corners.insert(m.corners.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    };
    side({lx, ly, lz, lx, hy, lz, hx, hy, lz, hx, ly, lz}, 0, 0, -1);
    side({lx, ly, hz, hx, ly, hz, hx, hy, hz, lx, hy, hz}, 0, 0, 1);
    side({lx, ly, lz, hx, ly, lz, hx, ly, hz, lx, ly, hz}, 0, -1, 0);
    side({lx, hy, lz, lx, hy, hz, hx, hy, hz, hx, hy, lz}, 0, 1, 0);
    side({lx, ly, lz, lx, ly, hz, lx, hy, hz, lx, hy, lz}, -1, 0, 0);
    side({hx, ly, lz, hx, hy, lz, hx, hy, hz, hx, ly, hz}, 1, 0, 0);
    return m;
}

inline ybx::Scene OneMeshScene(ybx::Mesh mesh)
{
    ybx::Scene s;
    ybx::Material material;
    material.name = "plain";
    material.diffuse = {0.2f, 0.4f, 0.6f};
    s.materials.push_back(material);
    mesh.material = 0;
    s.meshes.push_back(std::move(mesh));
    ybx::Node node;
    node.name = "n";
    node.meshes = {0};
    s.nodes.push_back(node);
    return s;
}

// The bytes of the file at path (none when it cannot be read).
inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes text as the whole content of the file at path.
inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace ybxtest
