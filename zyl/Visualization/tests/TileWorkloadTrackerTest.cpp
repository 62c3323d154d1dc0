// The workload of tiles: measures of meshes, textures and shared models,
// and their counting in and out of the scene.
#include "TileWorkloadTracker.h"

#include <gtest/gtest.h>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "ImageUtil.h"
#include "SharedModelData.h"
#include "TileData.h"
#include "VertexFormat.h"

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;
using zyl::ModelData;
using zyl::TileData;
using zyl::TileWorkloadTracker;

namespace {

// Builds a mesh with position-only vertices, 12 bytes each, and 4-byte indices, as the byte counts
// expected below assume. The buffers are never filled, because the tests measure only counts and
// sizes.
ModelData Mesh(uint32_t vertices, uint32_t indices)
{
    ModelData m;
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    // A count of zero leaves the buffer pointer null, so Mesh(9, 0) is an unindexed mesh and
    // Mesh(0, 0) has no buffers at all.
    if (vertices)
        m.vertexBuffer = AVertexBuffer::Create(format, vertices);
    if (indices)
        m.indexBuffer = AIndexBuffer::Create(indices, false);
    return m;
}

// An image of exactly the byte size (one RGBA level of bytes / 4 pixels).
std::shared_ptr<const zyl::IImage> TrackedImage(uint64_t bytes)
{
    // The division drops a remainder, so the size has to be a multiple of 4 to come out exact:
    // 4096 gives a 1024 x 1 image.
    return zyl::ImageUtil::CreateImage(bytes / 4, 1, zyl::IImage::RGBA, 1);
}

// An empty name makes the texture count as the tile's own. The image is held by shared pointer, so
// one image can be given to several meshes.
void AddTexture(ModelData& m, const std::wstring& name, const std::shared_ptr<const zyl::IImage>& image)
{
    m.material.textures.emplace_back();
    m.material.textures.back().fileName = name;
    m.material.textures.back().image = image;
}

} // namespace

TEST(TileWorkloadTracker, OneMeshWithTwoNamedTextures)
{
    TileData tile;
    ModelData m = Mesh(1000, 300);
    AddTexture(m, L"a.dds", TrackedImage(4096));
    AddTexture(m, L"b.dds", TrackedImage(1024));
    tile.meshes.push_back(m);
    const auto info = TileWorkloadTracker::ComputeWorkload(tile);
    // 300 indices make 100 triangles. The vertex measure is a third of the vertices, rounded down:
    // 1000 / 3 = 333.
    EXPECT_EQ(info->budget.triCount, 100);
    EXPECT_EQ(info->budget.vertexCount, 333);
    // Only the buffers are in the tile's budget, 12000 + 1200 = 13200 bytes. Named textures are
    // listed apart, so that a tracker can count them once across tiles.
    EXPECT_EQ(info->budget.gpuMemory, 1000 * 12 + 300 * 4);
    EXPECT_EQ(info->budget.mainMemory, 1000 * 12 + 300 * 4);
    EXPECT_EQ(info->budget.textureCount, 0);
    ASSERT_EQ(info->textures.size(), 2u);
    // Both entries carry 5120, the sum 4096 + 1024 of the material's images, and not the size of
    // the one image they name.
    EXPECT_EQ(info->textures[0], zyl::TileWorkloadInfo::NamedBytes(L"a.dds", 5120u));
    EXPECT_EQ(info->textures[1].second, 5120u);
}

TEST(TileWorkloadTracker, MeasuresTable)
{
    struct Case {
        // Without indices the triangles come from the vertices, 9 / 3 = 3. The last row covers
        // null buffers.
        uint32_t vertices, indices, triangles, measure;
    } cases[] = {{1000, 300, 100, 333}, {9, 0, 3, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const ModelData m = Mesh(c.vertices, c.indices);
        EXPECT_EQ(TileWorkloadTracker::TriangleCount(m), c.triangles);
        EXPECT_EQ(TileWorkloadTracker::VertexCount(m), c.measure);
    }
}

TEST(TileWorkloadTracker, SharedImagesAndModelsCountOnceInATile)
{
    TileData tile;
    // Both meshes hold this very image under the same name, which has to give one texture entry
    // and not two.
    const auto image = TrackedImage(400);
    for (int i = 0; i < 2; ++i) {
        ModelData m = Mesh(30, 30);
        AddTexture(m, L"same.dds", image);
        tile.meshes.push_back(m);
    }
    auto model = std::make_shared<zyl::SharedModelData>();
    model->meshes.push_back(Mesh(12, 12));
    // Two entries with the same path and model, so the model may be listed once only, while the
    // placements of both entries, 10 + 2, still count.
    tile.instancedModels.resize(2);
    tile.instancedModels[0].modelPath = L"tree.sff";
    tile.instancedModels[0].model = model;
    tile.instancedModels[0].instances.resize(10);
    tile.instancedModels[1].modelPath = L"tree.sff";
    tile.instancedModels[1].model = model;
    tile.instancedModels[1].instances.resize(2);
    const auto info = TileWorkloadTracker::ComputeWorkload(tile);
    EXPECT_EQ(info->textures.size(), 1u);
    ASSERT_EQ(info->sharedModels.size(), 1u);
    // The bytes of one copy, 144 + 48 = 192, however many placements there are.
    EXPECT_EQ(info->sharedModels[0].second, 12u * 12 + 12 * 4);
    // Triangles are counted per placement: two meshes of 10, plus the model's 4 triangles 12
    // times, make 68.
    EXPECT_EQ(info->budget.triCount, 2 * 10 + 4 * 12);
}

TEST(TileWorkloadTracker, UnnamedTexturesAreTheTilesOwnBytes)
{
    TileData tile;
    ModelData m = Mesh(3, 3);
    AddTexture(m, L"", TrackedImage(64));
    tile.meshes.push_back(m);
    const auto info = TileWorkloadTracker::ComputeWorkload(tile);
    // A texture without a name cannot be shared by name, so its 64 bytes go straight into the
    // tile's budget: 36 + 12 + 64 = 112.
    EXPECT_EQ(info->budget.gpuMemory, 3 * 12 + 3 * 4 + 64);
    EXPECT_EQ(info->budget.mainMemory, 3 * 12 + 3 * 4 + 64);
    // The texture is still listed, under the empty name.
    ASSERT_EQ(info->textures.size(), 1u);
    EXPECT_TRUE(info->textures[0].first.empty());
}

TEST(TileWorkloadTracker, TilesSharingATextureCountItOnce)
{
    TileData one, two;
    ModelData a = Mesh(3, 3), b = Mesh(3, 3);
    // The two tiles get separate images of equal size, so only the name can tell the tracker that
    // the texture is shared.
    AddTexture(a, L"shared.dds", TrackedImage(1000));
    AddTexture(b, L"shared.dds", TrackedImage(1000));
    one.meshes.push_back(a);
    two.meshes.push_back(b);
    const auto i1 = TileWorkloadTracker::ComputeWorkload(one), i2 = TileWorkloadTracker::ComputeWorkload(two);
    TileWorkloadTracker tracker{zyl::WorkloadTracker::Budget()};
    tracker.addTileWorkload(*i1);
    tracker.addTileWorkload(*i2);
    EXPECT_EQ(tracker.currentWorkload().textureCount, 1);
    // Each tile has 36 + 12 = 48 bytes of buffers, and the texture's 1000 bytes are added once:
    // 1096.
    EXPECT_EQ(tracker.currentWorkload().gpuMemory, 2 * 48 + 1000);
    EXPECT_EQ(tracker.currentWorkload().triCount, 2);
    // The second tile still uses the texture, so removing the first takes away its 48 bytes only.
    // The texture leaves with its last user, and all memory returns to zero.
    tracker.removeTileWorkload(*i1);
    EXPECT_EQ(tracker.currentWorkload().textureCount, 1);
    EXPECT_EQ(tracker.currentWorkload().gpuMemory, 48 + 1000);
    tracker.removeTileWorkload(*i2);
    EXPECT_EQ(tracker.currentWorkload().textureCount, 0);
    EXPECT_EQ(tracker.currentWorkload().gpuMemory, 0);
    EXPECT_EQ(tracker.currentWorkload().mainMemory, 0);
}

TEST(TileWorkloadTracker, SharedModelSizeWithAndWithoutTextures)
{
    zyl::SharedModelData model;
    ModelData m = Mesh(3, 3);
    AddTexture(m, L"x.dds", TrackedImage(40));
    model.meshes.push_back(m);
    // The flag decides whether the 40 bytes of the image are added to the 48 of the buffers.
    EXPECT_EQ(TileWorkloadTracker::SizeInBytes(model, false), 48u);
    EXPECT_EQ(TileWorkloadTracker::SizeInBytes(model, true), 88u);
}

TEST(TileWorkloadTracker, AddWorkloadOfAMeshAndOfAMaterial)
{
    ModelData m = Mesh(1000, 300);
    AddTexture(m, L"a.dds", TrackedImage(4096));
    // One named and one unnamed texture: here both are added by size, 4096 + 1024 = 5120, whatever
    // the name.
    AddTexture(m, L"", TrackedImage(1024));
    struct Case {
        const char* name;
        bool withTextures;
        int32_t gpu;
    } cases[] = {{"buffers only", false, 1000 * 12 + 300 * 4}, {"with the material", true, 1000 * 12 + 300 * 4 + 5120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new budget for each case, since AddWorkload adds to what the budget already holds.
        zyl::WorkloadTracker::Budget budget;
        TileWorkloadTracker::AddWorkload(budget, m, c.withTextures);
        EXPECT_EQ(budget.triCount, 100);
        EXPECT_EQ(budget.vertexCount, 333);
        // Adding a mesh leaves the texture count alone even when the texture bytes are included.
        // The overload for a material, tested below, does raise it.
        EXPECT_EQ(budget.textureCount, 0);
        EXPECT_EQ(budget.gpuMemory, c.gpu);
        EXPECT_EQ(budget.mainMemory, int64_t(c.gpu));
    }
    zyl::WorkloadTracker::Budget budget;
    TileWorkloadTracker::AddWorkload(budget, m.material);
    EXPECT_EQ(budget.textureCount, 1) << "a material is one texture";
    EXPECT_EQ(budget.gpuMemory, 5120);
    EXPECT_EQ(budget.mainMemory, int64_t(5120));
    EXPECT_EQ(budget.triCount, 0);
}
