/*
 * Makes the water effect and the cone mesh for the built-in names that BuiltInStyles recognises.
 * The two functions that take a name merely test it and hand over to the matching maker, or return
 * null. The effect needs a device for its files and its texture, whereas the cone is computed as
 * plain arrays and then packed into buffers with a null device. The cone's material is set up
 * before its buffers, because the effect it names decides the vertex format.
 */
#include "BuiltInResources.h"

#include <cmath>
#include <vector>

#include "AIndexBuffer.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "AVertexBuffer.h"
#include "BuiltInStyles.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"
#include "GrafoTextureCache.h"
#include "GrafoUtil.h"
#include "IndexBufferBuilder.h"
#include "TextureInstance.h"
#include "TileCacheRenderer/Misc/EffectManager.h"
#include "VertexBufferBuilder.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;

AutoPtr<IRenderEffect> BuiltInResources::CreateBuiltInEffect(const std::wstring& name, AVirtualDevice* device)
{
    return BuiltInStyles::IsWaterEffect(name) ? CreateBuiltInWaterEffect(device) : nullptr;
}

AutoPtr<IRenderEffect> BuiltInResources::CreateBuiltInWaterEffect(AVirtualDevice* device)
{
    if (!device)
        return nullptr;
    AutoPtr<IRenderEffect> effect = GrafoUtil::LoadFXEffect(*device, L"Ocean.fx", L"Ocean10.fx", L"", {}, true);
    if (!effect)
        return nullptr;
    // The texture is acquired after the effect has loaded, so a failed load leaves the texture
    // cache untouched.
    AutoPtr<ASimpleTexture> waves = device->Caches().Textures().Acquire(L"waves2.dds");
    AutoPtr<TextureInstance> normals(new TextureInstance(waves.get()));
    // An effect without parameters, or without this one, is still returned, just with no wave map
    // bound.
    if (AParameterSet* parameters = effect->Parameters())
        if (AParameter* p = parameters->Find(L"NormalTexture"))
            p->SetObject(normals.get());
    return effect;
}

std::shared_ptr<SharedModelData>
BuiltInResources::CreateBuiltInModel(const std::wstring& name, const std::shared_ptr<const EffectManager>& effects)
{
    return BuiltInStyles::IsInstanceModel(name) ? CreateBuiltInInstanceModel(effects) : nullptr;
}

std::shared_ptr<SharedModelData>
BuiltInResources::CreateBuiltInInstanceModel(const std::shared_ptr<const EffectManager>& effects)
{
    // The tip, then the ring at height 1, a tenth of a turn apart.
    std::vector<float> positions = {0, 0, 0};
    // i starts at 1 because the tip is vertex 0, so i is also the index of the vertex it adds. i =
    // 1 gives (0, -0.3, 1) and i = 6, half a turn on, gives about (0, 0.3, 1).
    for (int i = 1; i <= 10; ++i) {
        const float a = float(i - 1) * 0.62831855f;
        positions.insert(positions.end(), {0.3f * std::sin(a), -0.3f * std::cos(a), 1.0f});
    }
    std::vector<uint32_t> indices;
    // The side: ten triangles from the tip to neighbouring ring vertices. The last one wraps round
    // to (0, 10, 1), which closes the cone.
    for (uint32_t j = 1; j <= 10; ++j)
        indices.insert(indices.end(), {0u, j, j == 10 ? 1u : j + 1});
    // The flat end: a fan from ring vertex 1, running from (1, 2, 3) to (1, 9, 10). Its 8
    // triangles and the 10 of the side make 54 indices.
    for (uint32_t k = 3; k <= 10; ++k)
        indices.insert(indices.end(), {1u, k - 1, k});

    EffectDefinition material;
    material.effectName = BuiltInStyles::UnlitPerShapeColorID();
    material.diffuseColor = Color4B(50, 50, 50, 255);

    // The material's effect says which vertex layout the mesh needs.
    AutoPtr<VertexFormat> format;
    if (effects) {
        // This instance exists just to be asked for the format and is dropped at the end of the
        // block.
        AutoPtr<EffectInstance> instance(effects->createNewEffectInstance(material, {}, true));
        if (instance && instance->Effect())
            format = instance->Effect()->RequiredVertexFormat(instance.get());
    }
    // Reached without an effect manager, or when the instance, its effect or its format is
    // missing. Positions are all that is filled in below, whichever format is used.
    if (!format)
        format = new VertexFormat(VF_POSITION);

    const uint32_t vertexCount = uint32_t(positions.size() / 3);
    VertexBufferBuilder vb(vertexCount, format);
    vb.SetPositions(0, vertexCount, positions.data());
    IndexBufferBuilder ib(uint32_t(indices.size()));
    ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());

    ModelData mesh;
    mesh.material = material;
    mesh.vertexBuffer = vb.ToVertexBuffer(nullptr, 0, 3, 2);
    mesh.indexBuffer = ib.ToIndexBuffer(nullptr, true, 0, 3, 2);
    // Both corners start at the tip, a real vertex, so no artificial extreme can remain in the
    // box. The result spans about ±0.285 in x, as no ring vertex lies on the x axis, ±0.3 in y and
    // 0 to 1 in z.
    Grafo::vec3<float> lo(positions[0], positions[1], positions[2]), hi = lo;
    for (size_t i = 0; i < positions.size(); i += 3) {
        const Grafo::vec3<float> p(positions[i], positions[i + 1], positions[i + 2]);
        lo = Grafo::vec3<float>(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Grafo::vec3<float>(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    mesh.box = Grafo::Objects::SBox3(lo, hi);

    auto model = std::make_shared<SharedModelData>();
    // The mesh must be complete here, since the list holds a copy and the size is summed from that
    // copy. With a 12-byte vertex stride and 2-byte indices the sum would be 11 * 12 + 54 * 2 =
    // 240 bytes.
    model->meshes.push_back(mesh);
    // What the model needs on the device: its vertices and indices.
    for (const ModelData& m : model->meshes)
        model->sizeInBytes += (m.vertexBuffer ? m.vertexBuffer->VertexCount() * m.vertexBuffer->Stride() : 0) +
                              (m.indexBuffer ? m.indexBuffer->IndexCount() * m.indexBuffer->IndexBytes() : 0);
    return model;
}

} // namespace zyl
