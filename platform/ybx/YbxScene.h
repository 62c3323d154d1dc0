#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ybx {

// A 3D model file's content as this layer hands it on, free of the reader
// below: meshes of triangles and quads, materials with at most one base
// texture, placed nodes and the textures the file carries inside itself.
//
// Matrices are row-major for row vectors (a point p becomes p M, the
// translation in the fourth row), the graphics layer's convention.
using Matrix = std::array<double, 16>;

inline Matrix IdentityMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

struct Color {
    float r = 0, g = 0, b = 0;
};

// How a texture coordinate outside 0..1 is read.
enum class WrapMode { Wrap, Clamp, Mirror, Border };

struct Material {
    std::string name; // UTF-8
    Color diffuse{0.7f, 0.7f, 0.7f};
    Color ambient{0.3f, 0.3f, 0.3f};
    Color specular;
    Color emissive;
    float shininess = 0;
    float opacity = 1;
    bool twoSided = false;
    // The base texture: a file path as the model file names it (UTF-8,
    // relative to the model's folder or absolute), or a texture stored in
    // the file itself (embeddedTexture >= 0, an index into Scene::textures).
    std::string texturePath;
    int embeddedTexture = -1;
    WrapMode wrapU = WrapMode::Wrap;
    WrapMode wrapV = WrapMode::Wrap;

    bool HasTexture() const { return embeddedTexture >= 0 || !texturePath.empty(); }
};

// A texture stored inside the model file: the bytes of a picture file
// (PNG, JPEG, ...) named by its format hint, or, with width and height set,
// raw pixels in red, green, blue, alpha byte order, rows from the top.
struct EmbeddedTexture {
    std::string name;       // the name the file gives it, may be empty
    std::string formatHint; // "png", "jpg", ... (lower case); empty for raw pixels
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;

    bool IsRaw() const { return width > 0 && height > 0; }
};

// One mesh with one material. A face lists 3 or more corners (indices into
// the vertex arrays); the loaders take triangles and quads.
struct Mesh {
    std::string name;
    int material = -1;            // index into Scene::materials, -1 for none
    std::vector<float> positions; // 3 per vertex
    std::vector<float> normals;   // 3 per vertex or empty
    std::vector<float> texcoords; // 2 per vertex (channel 0) or empty
    std::vector<uint32_t> faceSizes;
    std::vector<uint32_t> corners; // the faces' corners one after the other

    size_t VertexCount() const { return positions.size() / 3; }
};

// A node of the file's hierarchy with its transform to the scene's space
// (its parents' transforms applied); nodes are listed parents first.
struct Node {
    std::string name;
    Matrix world = IdentityMatrix();
    std::vector<int> meshes;
    bool visible = true;
};

struct Scene {
    // The file's up axis (0 X, 1 Y, 2 Z), its sign and handedness.
    int upAxis = 1;
    int upSign = 1;
    bool leftHanded = false;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<Node> nodes;
    std::vector<EmbeddedTexture> textures;
};

} // namespace ybx
