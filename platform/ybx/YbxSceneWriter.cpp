/*
 * Checks a scene's indices, then turns it into a model file by one of two routes. The binary glTF
 * and DXF formats go from the scene straight to their own writers; COLLADA and OBJ go through an
 * Assimp scene built here piece by piece and handed to the exporter. Valid runs first for every
 * format, and the mesh builder copies corners without bounds checks of its own because it relies
 * on that result. The Make functions return raw pointers, which the Assimp scene owns and deletes
 * once they are stored in it.
 */
#include "YbxSceneWriter.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "VexaUtf8.h"
#include "YbxDxfWriter.h"
#include "YbxGlbWriter.h"

namespace ybx {

namespace {

// Assimp's constructor takes its values row by row, so reading m with a stride of four transposes
// it. The translation of a row-vector matrix, m[12] to m[14], thus lands in the fourth column,
// where Assimp expects it.
aiMatrix4x4 ToColumnVector(const Matrix& m)
{
    // The scene's matrices are for row vectors: transposed.
    return aiMatrix4x4(ai_real(m[0]), ai_real(m[4]), ai_real(m[8]), ai_real(m[12]), ai_real(m[1]), ai_real(m[5]),
                       ai_real(m[9]), ai_real(m[13]), ai_real(m[2]), ai_real(m[6]), ai_real(m[10]), ai_real(m[14]),
                       ai_real(m[3]), ai_real(m[7]), ai_real(m[11]), ai_real(m[15]));
}

int ToMapMode(WrapMode mode)
{
    switch (mode) {
    case WrapMode::Clamp: return aiTextureMapMode_Clamp;
    case WrapMode::Mirror: return aiTextureMapMode_Mirror;
    // Assimp has no border colour mode; Decal is the nearest, leaving the texture off outside the
    // 0 to 1 range.
    case WrapMode::Border: return aiTextureMapMode_Decal;
    default: return aiTextureMapMode_Wrap;
    }
}

// AddProperty copies each value into the material, so the locals here may go out of scope. The
// caller takes ownership of the result.
aiMaterial* MakeMaterial(const Material& source)
{
    auto* m = new aiMaterial;
    const aiString name(source.name);
    m->AddProperty(&name, AI_MATKEY_NAME);
    const aiColor3D diffuse(source.diffuse.r, source.diffuse.g, source.diffuse.b);
    // The diffuse colour is stored a second time as a base colour with opacity as its alpha, so it
    // is found under both the classic and the metallic-roughness key.
    const aiColor4D base(source.diffuse.r, source.diffuse.g, source.diffuse.b, source.opacity);
    const aiColor3D ambient(source.ambient.r, source.ambient.g, source.ambient.b);
    const aiColor3D specular(source.specular.r, source.specular.g, source.specular.b);
    const aiColor3D emissive(source.emissive.r, source.emissive.g, source.emissive.b);
    m->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    m->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    m->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    m->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    m->AddProperty(&emissive, 1, AI_MATKEY_COLOR_EMISSIVE);
    m->AddProperty(&source.shininess, 1, AI_MATKEY_SHININESS);
    m->AddProperty(&source.opacity, 1, AI_MATKEY_OPACITY);
    const int twoSided = source.twoSided ? 1 : 0;
    m->AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
    if (source.HasTexture()) {
        // An asterisk and an index is Assimp's way to name a texture held in the scene:
        // embeddedTexture 2 gives "*2", the third entry of mTextures. The order of scene.textures
        // must therefore be kept when they are copied.
        const aiString path(source.embeddedTexture >= 0 ? "*" + std::to_string(source.embeddedTexture)
                                                        : source.texturePath);
        const int u = ToMapMode(source.wrapU);
        const int v = ToMapMode(source.wrapV);
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
            m->AddProperty(&path, AI_MATKEY_TEXTURE(type, 0));
            m->AddProperty(&u, 1, AI_MATKEY_MAPPINGMODE_U(type, 0));
            m->AddProperty(&v, 1, AI_MATKEY_MAPPINGMODE_V(type, 0));
        }
    }
    return m;
}

// Expects a mesh that passed Valid. Normals and texture coordinates are copied only when their
// counts fit the vertex count exactly; otherwise they are left out and the mesh is still written.
aiMesh* MakeMesh(const Mesh& source, unsigned materialCount)
{
    auto* m = new aiMesh;
    m->mName = aiString(source.name);
    // A negative or too large material index falls back to 0, which exists because Write puts in
    // at least one material.
    m->mMaterialIndex =
        source.material >= 0 && unsigned(source.material) < materialCount ? unsigned(source.material) : 0;
    const unsigned n = unsigned(source.VertexCount());
    m->mNumVertices = n;
    m->mVertices = new aiVector3D[n];
    for (unsigned i = 0; i < n; ++i)
        m->mVertices[i] = aiVector3D(source.positions[3 * i], source.positions[3 * i + 1], source.positions[3 * i + 2]);
    if (source.normals.size() == size_t(n) * 3) {
        m->mNormals = new aiVector3D[n];
        for (unsigned i = 0; i < n; ++i)
            m->mNormals[i] = aiVector3D(source.normals[3 * i], source.normals[3 * i + 1], source.normals[3 * i + 2]);
    }
    if (source.texcoords.size() == size_t(n) * 2) {
        m->mTextureCoords[0] = new aiVector3D[n];
        m->mNumUVComponents[0] = 2;
        for (unsigned i = 0; i < n; ++i)
            m->mTextureCoords[0][i] = aiVector3D(source.texcoords[2 * i], source.texcoords[2 * i + 1], 0);
    }
    m->mNumFaces = unsigned(source.faceSizes.size());
    m->mFaces = new aiFace[m->mNumFaces];
    // Corners of all faces lie one after another, and at is where the current face begins. With
    // faceSizes 3 and 4, the first face takes corners 0 to 2 and the second 3 to 6.
    size_t at = 0;
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
        const unsigned k = source.faceSizes[f];
        aiFace& face = m->mFaces[f];
        face.mNumIndices = k;
        face.mIndices = new unsigned[k];
        std::copy(source.corners.begin() + at, source.corners.begin() + at + k, face.mIndices);
        at += k;
        // The flags add up over the faces, so a mesh with both triangles and quads carries the
        // triangle and the polygon bit.
        m->mPrimitiveTypes |= k == 3   ? aiPrimitiveType_TRIANGLE
                              : k == 2 ? aiPrimitiveType_LINE
                              : k == 1 ? aiPrimitiveType_POINT
                                       : aiPrimitiveType_POLYGON;
    }
    return m;
}

// Assimp tells the two kinds of texture apart by mHeight: raw pixels have a real height, while 0
// marks a compressed file whose byte count is in mWidth.
aiTexture* MakeTexture(const EmbeddedTexture& source)
{
    auto* t = new aiTexture;
    t->mFilename = aiString(source.name);
    if (source.IsRaw()) {
        t->mWidth = source.width;
        t->mHeight = source.height;
        const size_t n = size_t(source.width) * source.height;
        t->pcData = new aiTexel[n];
        // Source pixels are red, green, blue, alpha and aiTexel is blue, green, red, alpha, so the
        // first and third bytes swap. The second condition ends the loop when the bytes run out
        // before width times height pixels.
        for (size_t i = 0; i < n && 4 * i + 3 < source.bytes.size(); ++i)
            t->pcData[i] =
                aiTexel{source.bytes[4 * i + 2], source.bytes[4 * i + 1], source.bytes[4 * i], source.bytes[4 * i + 3]};
        return t;
    }
    t->mWidth = unsigned(source.bytes.size());
    t->mHeight = 0;
    // The byte count is rounded up to whole four-byte texels: 10 bytes need 3 texels, as 2 would
    // hold only 8.
    t->pcData = new aiTexel[(source.bytes.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(t->pcData, source.bytes.data(), source.bytes.size());
    std::strncpy(t->achFormatHint, source.formatHint.c_str(), HINTMAXTEXTURELEN - 1);
    return t;
}

// Stops at the first broken rule and names it in why. Mesh material indices are not checked here,
// since MakeMesh replaces bad ones.
bool Valid(const Scene& scene, std::wstring& why)
{
    for (const Mesh& mesh : scene.meshes) {
        size_t total = 0;
        for (uint32_t k : mesh.faceSizes)
            total += k;
        // The sum of the face sizes must equal the number of corners, or walking the faces would
        // run past the corners or leave some over.
        if (total != mesh.corners.size() || mesh.positions.size() % 3 != 0) {
            why = L"a mesh's faces do not match its corners";
            return false;
        }
        for (uint32_t c : mesh.corners)
            if (c >= mesh.VertexCount()) {
                why = L"a face names a missing vertex";
                return false;
            }
    }
    for (const Node& node : scene.nodes)
        for (int i : node.meshes)
            if (i < 0 || size_t(i) >= scene.meshes.size()) {
                why = L"a node names a missing mesh";
                return false;
            }
    for (const Material& material : scene.materials)
        if (material.embeddedTexture >= int(scene.textures.size())) {
            why = L"a material names a missing texture";
            return false;
        }
    return true;
}

} // namespace

bool SceneWriter::Write(const Scene& scene, const std::wstring& path, Format format, std::wstring& error)
{
    std::wstring why;
    if (!Valid(scene, why)) {
        error = L"Cannot write the 3D model " + path + L": " + why + L".";
        return false;
    }
    if (format == Format::Ybx) {
        // Written directly: the importer library's writer copied its whole
        // growing buffer for every mesh, quadratic in the file's size.
        if (!WriteGlb(scene, VexaUtf8::Encode(path.data(), path.size()), why)) {
            error = L"Cannot write the 3D model " + path + L": " + why + L".";
            return false;
        }
        return true;
    }
    if (format == Format::Dxf) {
        if (!WriteDxf(scene, VexaUtf8::Encode(path.data(), path.size()), why)) {
            error = L"Cannot write the 3D model " + path + L": " + why + L".";
            return false;
        }
        return true;
    }
    auto out = std::make_unique<aiScene>();
    out->mRootNode = new aiNode("root");
    // Every writer needs a material; a scene without any gets a plain one.
    std::vector<Material> materials = scene.materials;
    // Meshes without a usable material then point at this one, index 0.
    if (materials.empty())
        materials.emplace_back();
    out->mNumMaterials = unsigned(materials.size());
    out->mMaterials = new aiMaterial*[out->mNumMaterials];
    for (unsigned i = 0; i < out->mNumMaterials; ++i)
        out->mMaterials[i] = MakeMaterial(materials[i]);
    out->mNumMeshes = unsigned(scene.meshes.size());
    out->mMeshes = new aiMesh*[std::max(1u, out->mNumMeshes)];
    for (unsigned i = 0; i < out->mNumMeshes; ++i)
        out->mMeshes[i] = MakeMesh(scene.meshes[i], out->mNumMaterials);
    if (!scene.textures.empty()) {
        out->mNumTextures = unsigned(scene.textures.size());
        out->mTextures = new aiTexture*[out->mNumTextures];
        for (unsigned i = 0; i < out->mNumTextures; ++i)
            out->mTextures[i] = MakeTexture(scene.textures[i]);
    }
    // All nodes hang directly below the root, whose transformation stays identity, so a node's
    // world matrix can serve as its local one.
    if (!scene.nodes.empty()) {
        std::vector<aiNode*> children;
        for (const Node& node : scene.nodes) {
            // The number is the node's position in the list: an unnamed third node becomes
            // "node2".
            auto* child = new aiNode(node.name.empty() ? "node" + std::to_string(children.size()) : node.name);
            child->mTransformation = ToColumnVector(node.world);
            child->mNumMeshes = unsigned(node.meshes.size());
            child->mMeshes = new unsigned[std::max<size_t>(1, node.meshes.size())];
            for (size_t i = 0; i < node.meshes.size(); ++i)
                child->mMeshes[i] = unsigned(node.meshes[i]);
            children.push_back(child);
        }
        // Copies the pointers and sets each child's parent; from here the root owns the children.
        out->mRootNode->addChildren(unsigned(children.size()), children.data());
    }

    const char* id = format == Format::Collada ? "collada" : "obj";
    Assimp::Exporter exporter;
    const std::string narrow = VexaUtf8::Encode(path.data(), path.size());
    // Export only reads the scene; out still owns it and frees it on either return.
    if (exporter.Export(out.get(), id, narrow) != AI_SUCCESS) {
        // The text belongs to the exporter, so it is decoded into error before the exporter goes
        // away.
        const char* text = exporter.GetErrorString();
        error = L"Cannot write the 3D model " + path + L": " + VexaUtf8::Decode(text, std::strlen(text)) + L".";
        return false;
    }
    return true;
}

} // namespace ybx
