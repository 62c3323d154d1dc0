/*
 * Common base work for the sky kinds: fetching an image through the device's texture cache,
 * turning vertex and index arrays into a mesh, and placing that mesh in the world. Subclasses
 * supply m_effectInstance, which finishGeometry hands to the node, so the effect has to exist
 * before the geometry is finished. Later calls to setWorldMatrix build on the identity matrix that
 * finishGeometry leaves behind.
 */
#include "ISkyNode.h"

#include "ASimpleTexture.h"
#include "AVirtualDevice.h"
#include "EffectInstance.h"
#include "GrafoTextureCache.h"
#include "IndexBufferBuilder.h"
#include "AVertexBuffer.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "VertexFormat.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

ISkyNode::~ISkyNode()
{
    m_envTexture = nullptr;
    m_effectInstance = nullptr;
}

AutoPtr<GD::ASimpleTexture> ISkyNode::getEnvMapTexture() const
{
    return m_envTexture;
}

AutoPtr<GD::ASimpleTexture> ISkyNode::acquireTexture(const std::wstring& file, const void*& lastTexture)
{
    if (!m_device)
        return {};
    GD::TextureCache& cache = m_device->Textures();
    AutoPtr<GD::ASimpleTexture> texture = cache.Acquire(file);
    // The mark is only compared as an address, never dereferenced, so it need not keep the old
    // texture alive. A match means the cache answered with the texture loaded last, and dropping
    // the entry forces a fresh load.
    if (texture && texture.get() == lastTexture) {
        cache.Drop(file);
        texture = cache.Acquire(file);
    }
    if (texture)
        lastTexture = texture.get();
    return texture;
}

void ISkyNode::finishGeometry(const AutoPtr<GD::VertexFormat>& format, const std::vector<float>& vertices,
                              const std::vector<uint32_t>& indices)
{
    if (!format)
        return;
    // The vertex count follows from the byte size: 20 floats at a stride of 20 bytes give 80 / 20
    // = 4 vertices.
    const uint32_t count = uint32_t(vertices.size() * sizeof(float) / format->Stride());
    AutoPtr<GD::AVertexBuffer> vb = GD::AVertexBuffer::Create(format, count, vertices.data());
    GD::IndexBufferBuilder ib(uint32_t(indices.size()));
    ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    AutoPtr<GD::SimpleMesh> mesh(
        new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vb, ib.ToIndexBuffer(m_device, false), Grafo::Objects::SBox3()));
    RenderGeometry(mesh.get());
    EffectInst(m_effectInstance.get());
    SetFlags(0x200, true);
    WorldMatrix(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix).get());
}

void ISkyNode::setWorldMatrix(float x, float y, float z, float scale, float zSign)
{
    Grafo::mat4<float> m;
    // Starting from the present matrix keeps the elements not assigned below.
    if (WorldMatrix())
        m = WorldMatrix()->Matrix();
    m.M11 = scale;
    // Y is mirrored whatever zSign is: scale 2 with zSign -1 gives the diagonal 2, -2, -2.
    m.M22 = -scale;
    m.M33 = zSign * scale;
    m.M41 = x;
    m.M42 = y;
    m.M43 = z;
    WorldMatrix(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(m)).get());
    SetFlags(0x100, false);
}

} // namespace zyl
