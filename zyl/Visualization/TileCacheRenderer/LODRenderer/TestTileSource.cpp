/*
 * Makes up tiles in memory instead of reading them from a cache. A tile request computes the
 * footprint from level, row and column, builds a four-vertex square on it and names the one
 * texture; the image itself is read when loadTexture is called with that name. Nothing is
 * remembered between calls, so the same coordinates give an equal tile again.
 */
#include "TestTileSource.h"

#include <cmath>

#include "BuiltInStyles.h"
#include "GrafoImageUtil.h"
#include "IndexBufferBuilder.h"
#include "SoftCheck.h"
#include "TileData.h"
#include "VertexBufferBuilder.h"

namespace zyl {

namespace GD = Grafo::Devices;

TestTileSource::TestTileSource(const Grafo::vec3<float>& origin, float rootTileSize, const std::wstring& textureName)
    : m_origin(origin)
    , m_rootTileSize(rootTileSize)
    , m_textureName(textureName)
{
}

void TestTileSource::getRootTiles(std::vector<TileCoords>& out) const
{
    // assign drops whatever the caller's vector held before.
    out.assign(1, TileCoords(0, 0, 0));
}

double TestTileSource::getRootTileSize() const
{
    return double(m_rootTileSize);
}

Grafo::Objects::SBox3 TestTileSource::footprint(const TileCoords& tile) const
{
    // ldexp halves the root size once per level. With root size 1024 and origin (0, 0, 5), the
    // tile at level 2, row 1, column 3 has s = 256 and covers x 768 to 1024 and y 256 to 512 at z
    // = 5.
    const float s = std::ldexp(m_rootTileSize, -tile.level);
    const float x = float(tile.column) * s + m_origin.x;
    const float y = float(tile.row) * s + m_origin.y;
    return Grafo::Objects::SBox3(Grafo::vec3<float>(x, y, m_origin.z), Grafo::vec3<float>(x + s, y + s, m_origin.z));
}

std::shared_ptr<TileData> TestTileSource::loadTileData(const TileCoords& tile, bool) const
{
    auto data = std::make_shared<TileData>();
    const Grafo::Objects::SBox3 box = footprint(tile);
    const float z = m_origin.z;
    const float positions[] = {box.min.x, box.min.y, z, box.max.x, box.min.y, z,
                               box.min.x, box.max.y, z, box.max.x, box.max.y, z};
    const float uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // System-memory buffers; the GPU cache makes the device copies.
    // Normals up, so that the lit effect lights the picture.
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    GD::VertexBufferBuilder vertices(4, GD::VF_POSITION | GD::VF_NORMAL | GD::VF_TEXCOORD0);
    vertices.SetPositions(0, 4, positions);
    vertices.SetNormals(0, 4, normals);
    vertices.SetTexCoord2D(0, 0, 4, uv);
    // The two triangles share the edge between vertices 1 and 2. Both run counterclockwise seen
    // from above, in keeping with the upward normals; changing the vertex order means changing
    // these as well.
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    GD::IndexBufferBuilder indexBuilder(6);
    indexBuilder.SetIndices(0, 0, 6, indices);

    ModelData mesh;
    mesh.vertexBuffer = vertices.ToVertexBuffer(nullptr, 0, 3, 2);
    mesh.indexBuffer = indexBuilder.ToIndexBuffer(nullptr, false, 0, 3, 2);
    mesh.box = box;
    mesh.material.effectName = BuiltInStyles::LitTexturedID();
    // Opaque white under the picture (a default colour is all zero, which
    // the lit effect would blend away).
    mesh.material.diffuseColor = Color4B(255, 255, 255, 255);
    EffectDefinition::Texture texture;
    texture.fileName = m_textureName;
    mesh.material.textures.push_back(texture);
    data->meshes.push_back(mesh);
    return data;
}

std::shared_ptr<const IImage> TestTileSource::loadTexture(const std::wstring& path)
{
    return GrafoImageUtil::LoadImageW(path, IImage::RGBA);
}

std::shared_ptr<SharedModelData> TestTileSource::loadModel(const std::wstring&)
{
    ZYL_SOFT_WARNING(L"false", L"loadModel() should never be called because this TileSource does not produce "
                               L"references to shared models.");
    return nullptr;
}

} // namespace zyl
