/*
 * Measures a tile once and later books that measurement in or out of the running totals.
 * ComputeWorkload splits the cost into plain counters, which add up per tile, and lists of named
 * textures and models, which the base tracker can share between tiles. addTileWorkload and
 * removeTileWorkload both feed such a record to count, which passes it to the base class. The
 * static size and count helpers hold no state and build on each other from mesh to model.
 */
#include "TileWorkloadTracker.h"

#include <set>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "EffectDefinition.h"
#include "IImage.h"
#include "ModelData.h"
#include "SharedModelData.h"
#include "TileData.h"

namespace zyl {

namespace {

// Byte sizes of the graphics layer's buffers: the CPU copy, which is what
// the device copy will take as well.
uint32_t BufferBytes(const ModelData& mesh)
{
    // A missing buffer adds nothing. 100 vertices of stride 32 with 300 two-byte indices give 3200
    // + 600 = 3800 bytes.
    uint32_t bytes = 0;
    if (mesh.vertexBuffer)
        bytes += mesh.vertexBuffer->VertexCount() * mesh.vertexBuffer->Stride();
    if (mesh.indexBuffer)
        bytes += mesh.indexBuffer->IndexCount() * mesh.indexBuffer->IndexBytes();
    return bytes;
}

} // namespace

TileWorkloadTracker::TileWorkloadTracker(const Budget& limits) : WorkloadTracker(limits) {}

void TileWorkloadTracker::addTileWorkload(const TileWorkloadInfo& info)
{
    count(info, true);
}

void TileWorkloadTracker::removeTileWorkload(const TileWorkloadInfo& info)
{
    // Pass the record with the same content that was added; if it changed in between, the totals
    // do not return to their earlier values.
    count(info, false);
}

// One body serves both directions, so adding and removing touch the same counters. Each register
// and unregister pair must keep matching signatures, since the conditional expressions below need
// one member pointer type for both.
void TileWorkloadTracker::count(const TileWorkloadInfo& info, bool add)
{
    // The tile's own counters go through the registrations without a name,
    // which add (subtract) on every call; named textures and models count
    // once across tiles. Main memory is the main-memory cache's business.
    const auto shapes = add ? &WorkloadTracker::registerShapeRendering : &WorkloadTracker::unregisterShapeRendering;
    const auto textures =
        add ? &WorkloadTracker::registerTextureRendering : &WorkloadTracker::unregisterTextureRendering;
    const auto memory = add ? &WorkloadTracker::registerGPUMemory : &WorkloadTracker::unregisterGPUMemory;
    (this->*shapes)(uint32_t(info.budget.triCount), uint32_t(info.budget.vertexCount), nullptr);
    for (int32_t i = 0; i < info.budget.textureCount; ++i)
        (this->*textures)(nullptr);
    (this->*memory)(uint32_t(info.budget.gpuMemory), nullptr);
    // Each listed texture makes two registrations under one name, one for the texture and one for
    // its bytes.
    for (const auto& texture : info.textures) {
        (this->*textures)(texture.first.c_str());
        (this->*memory)(texture.second, texture.first.c_str());
    }
    for (const auto& model : info.sharedModels)
        (this->*memory)(model.second, model.first.c_str());
}

std::shared_ptr<TileWorkloadInfo> TileWorkloadTracker::ComputeWorkload(const TileData& tile)
{
    auto info = std::make_shared<TileWorkloadInfo>();
    // Identity sets of this call only: an image or model shared by several
    // meshes or entries of the tile counts once.
    std::set<const IImage*> images;
    // Keyed by address, not by path, and kept apart from the images because a model's bytes and
    // its textures are listed separately.
    std::set<const SharedModelData*> models;

    for (const ModelData& mesh : tile.meshes) {
        // Buffers only: textures are left out here because the loop below counts them by distinct
        // image, which a per-mesh sum could not do.
        AddWorkload(info->budget, mesh, false);
        for (const auto& texture : mesh.material.textures) {
            // The insert is also the test: it reports false for an image met before. A null image
            // is skipped before it can enter the set.
            if (!texture.image || !images.insert(texture.image.get()).second)
                continue;
            const uint32_t bytes = SizeInBytes(mesh.material);
            if (texture.fileName.empty()) {
                info->budget.gpuMemory += int32_t(bytes);
                info->budget.mainMemory += bytes;
            }
            info->textures.emplace_back(texture.fileName, bytes);
        }
    }

    for (const InstancedModelEntry& entry : tile.instancedModels) {
        if (!entry.model)
            continue;
        const uint32_t k = uint32_t(entry.instances.size());
        // Geometry is drawn once per instance, so it is multiplied, and this happens before the
        // duplicate check below. A model of 200 triangles in two entries with 3 and 5 instances
        // adds 600 + 1000 = 1600 triangles, while its buffers are listed once.
        info->budget.triCount += int32_t(TriangleCount(*entry.model) * k);
        info->budget.vertexCount += int32_t(VertexCount(*entry.model) * k);
        // Later entries of a model stop here, as its buffers and textures are already listed. A
        // first entry without instances still lists them, though it added no triangles.
        if (!models.insert(entry.model.get()).second)
            continue;
        uint32_t bytes = 0;
        for (const ModelData& mesh : entry.model->meshes) {
            bytes += BufferBytes(mesh);
            for (const auto& texture : mesh.material.textures) {
                // The image set is the one filled by the tile's own meshes, so an image used there
                // and by a model gets a single entry.
                if (texture.image && images.insert(texture.image.get()).second)
                    info->textures.emplace_back(texture.fileName, SizeInBytes(mesh.material));
            }
        }
        info->sharedModels.emplace_back(entry.modelPath, bytes);
    }
    return info;
}

void TileWorkloadTracker::AddWorkload(Budget& budget, const ModelData& mesh, bool withTextures)
{
    const uint32_t bytes = SizeInBytes(mesh, withTextures);
    budget.gpuMemory += int32_t(bytes);
    budget.mainMemory += bytes;
    budget.triCount += int32_t(TriangleCount(mesh));
    budget.vertexCount += int32_t(VertexCount(mesh));
}

void TileWorkloadTracker::AddWorkload(Budget& budget, const EffectDefinition& material)
{
    const uint32_t bytes = SizeInBytes(material);
    // Adds one however many images the material holds; a material without images still counts as a
    // texture, of zero bytes.
    budget.textureCount += 1;
    budget.gpuMemory += int32_t(bytes);
    budget.mainMemory += bytes;
}

uint32_t TileWorkloadTracker::SizeInBytes(const EffectDefinition& material)
{
    uint32_t bytes = 0;
    for (const auto& texture : material.textures)
        if (texture.image)
            bytes += uint32_t(texture.image->sizeInBytes());
    return bytes;
}

uint32_t TileWorkloadTracker::SizeInBytes(const ModelData& mesh, bool withTextures)
{
    // The material is visited only on request, so callers that count textures by identity can ask
    // for the buffers alone.
    return BufferBytes(mesh) + (withTextures ? SizeInBytes(mesh.material) : 0);
}

uint32_t TileWorkloadTracker::SizeInBytes(const SharedModelData& model, bool withTextures)
{
    uint32_t bytes = 0;
    for (const ModelData& mesh : model.meshes)
        bytes += SizeInBytes(mesh, withTextures);
    return bytes;
}

uint32_t TileWorkloadTracker::TriangleCount(const ModelData& mesh)
{
    return mesh.triangleCount();
}

uint32_t TileWorkloadTracker::TriangleCount(const SharedModelData& model)
{
    uint32_t count = 0;
    for (const ModelData& mesh : model.meshes)
        count += TriangleCount(mesh);
    return count;
}

uint32_t TileWorkloadTracker::VertexCount(const ModelData& mesh)
{
    // Integer division drops the remainder: 100 vertices count as 33. A mesh without a vertex
    // buffer counts as 0.
    return mesh.vertexBuffer ? mesh.vertexBuffer->VertexCount() / 3 : 0;
}

uint32_t TileWorkloadTracker::VertexCount(const SharedModelData& model)
{
    // Each mesh is rounded down before the sum, so two meshes of 5 vertices give 1 + 1 = 2, not 10
    // / 3 = 3.
    uint32_t count = 0;
    for (const ModelData& mesh : model.meshes)
        count += VertexCount(mesh);
    return count;
}

} // namespace zyl
