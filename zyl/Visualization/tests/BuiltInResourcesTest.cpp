// The built-in resources: dispatch by name, the instance cone's geometry
// and bounds, and the water effect with its wave map parameter.
#include <cmath>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "AIndexBuffer.h"
#include "AParameterSet.h"
#include "AVertexBuffer.h"
#include "BuiltInResources.h"
#include "BuiltInStyles.h"
#include "FileHandler.h"
#include "TextureInstance.h"
#include "TileCacheRenderer/Misc/EffectManager.h"

using namespace grafotest;
using zyl::BuiltInResources;
using zyl::BuiltInStyles;

namespace {

// Checks that built-in models and effects are found by their identifiers, and that the generated
// cone has the expected buffers, material, size and bounds. The fixture supplies the program's
// effects and an effect manager shared by the tests, which the model factory takes, while the
// effect factory takes the device itself. The cone is checked by locking its buffers and reading
// indices and positions straight from memory.
class ZylBuiltInResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // Every time: a graphics-share test replaces the file handler.
        passtest::UseProgramEffects();
        // Built once, on the first SetUp that finds a device. The pointer is not deleted, so the
        // manager's destructor does not run during static destruction at exit.
        static auto* shared = new std::shared_ptr<const zyl::EffectManager>(
            std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device())));
        effects = *shared;
    }
    std::shared_ptr<const zyl::EffectManager> effects;
};

} // namespace

TEST_F(ZylBuiltInResources, DispatchByName)
{
    // An identifier of the wrong kind must give an empty result: the water effect is no model, and
    // the instance model is no effect.
    EXPECT_FALSE(BuiltInResources::CreateBuiltInModel(BuiltInStyles::WaterEffectID(), effects));
    EXPECT_FALSE(BuiltInResources::CreateBuiltInEffect(BuiltInStyles::InstanceModelID(), Device()));
    EXPECT_TRUE(BuiltInResources::CreateBuiltInModel(BuiltInStyles::InstanceModelID(), effects));
    AutoPtr<IRenderEffect> water = BuiltInResources::CreateBuiltInEffect(BuiltInStyles::WaterEffectID(), Device());
    ASSERT_TRUE(water);
    // A negative index would mean that the parameter is missing, and the Find below relies on it.
    EXPECT_GE(water->Parameters()->IndexOf(L"NormalTexture"), 0);
    EXPECT_TRUE(dynamic_cast<TextureInstance*>(water->Parameters()->Find(L"NormalTexture")->AsObject()))
        << "the wave map's texture instance (empty when waves2.dds is not found)";
}

TEST_F(ZylBuiltInResources, InstanceConeHasElevenVerticesAndFiftyFourIndices)
{
    std::shared_ptr<zyl::SharedModelData> model = BuiltInResources::CreateBuiltInInstanceModel(effects);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    const zyl::ModelData& mesh = model->meshes[0];
    ASSERT_TRUE(mesh.vertexBuffer && mesh.indexBuffer);
    EXPECT_EQ(mesh.vertexBuffer->VertexCount(), 11u);
    EXPECT_EQ(mesh.indexBuffer->IndexCount(), 54u);
    EXPECT_TRUE(mesh.indexBuffer->HasShortIndex());
    EXPECT_EQ(mesh.material.effectName, BuiltInStyles::UnlitPerShapeColorID());
    EXPECT_EQ(mesh.material.diffuseColor, zyl::Color4B(50, 50, 50, 255));
    // Indices take two bytes, so the 54 of them add 108 bytes to the eleven vertices.
    EXPECT_EQ(model->sizeInBytes, 11 * mesh.vertexBuffer->Stride() + 54 * 2);

    const auto* idx = static_cast<const uint16_t*>(mesh.indexBuffer->Lock(0, 0, LOCK_READONLY));
    ASSERT_TRUE(idx);
    // The 54 indices form 18 triangles. Triangles 0 to 9 fan out from vertex 0 over the ring of
    // vertices 1 to 10, the last one wrapping back to vertex 1. Triangles 10 to 17 close the ring
    // with a fan from vertex 1. The samples are the first and last triangle of both fans.
    const uint16_t expected[][3] = {{0, 1, 2}, {0, 10, 1}, {1, 2, 3}, {1, 9, 10}};
    const int at[] = {0, 9, 10, 17};
    for (int t = 0; t < 4; ++t)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(idx[at[t] * 3 + c], expected[t][c]) << "triangle " << at[t];
    mesh.indexBuffer->Unlock();

    const auto* v = static_cast<const uint8_t*>(mesh.vertexBuffer->Lock(0, 0, LOCK_READONLY));
    ASSERT_TRUE(v);
    // Stride is in bytes, hence the byte pointer; the position is the first item of a vertex.
    auto position = [&](int i) { return reinterpret_cast<const float*>(v + size_t(i) * mesh.vertexBuffer->Stride()); };
    EXPECT_NEAR(position(1)[0], 0.0f, 1e-6);
    EXPECT_NEAR(position(1)[1], -0.3f, 1e-6);
    EXPECT_NEAR(position(1)[2], 1.0f, 1e-6);
    // Vertex 6 lies five steps of 36 degrees after vertex 1, so it is directly opposite.
    EXPECT_NEAR(position(6)[0], 0.0f, 1e-5);
    EXPECT_NEAR(position(6)[1], 0.3f, 1e-5);
    mesh.vertexBuffer->Unlock();

    // The ring starts at the bottom, so no vertex falls exactly at the sides. The widest ones lie
    // 72 degrees round, at 0.3 * sin(72°) = 0.2853, while y reaches the full 0.3.
    EXPECT_NEAR(mesh.box.Min().x, -0.2853f, 1e-4);
    EXPECT_NEAR(mesh.box.Max().x, 0.2853f, 1e-4);
    EXPECT_NEAR(mesh.box.Min().y, -0.3f, 1e-6);
    EXPECT_NEAR(mesh.box.Max().y, 0.3f, 1e-5);
    EXPECT_NEAR(mesh.box.Min().z, 0.0f, 1e-6);
    EXPECT_NEAR(mesh.box.Max().z, 1.0f, 1e-6);
}
