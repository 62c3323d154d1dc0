// The lighting node of the model previews: it keeps its scheme alive for
// its whole life, and the gizmo pass draws what lies below it with that
// scheme (as the scene pass would with the scheme as its own), also in the
// see-through pass that draws from a transparency list, while everything
// beside it keeps the pass's headlight.

#include "FramePassTestSupport.h"

#include "Tools/CustomLightingNode.h"

#include "BasicLightValues.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "DefaultSceneRenderer.h"
#include "GizmoRenderer.h"
#include "GraphicScheme.h"
#include "LightInstance.h"

using namespace frametest;
using Grafo::Devices::BasicLightValues;
using Grafo::Devices::BasicMaterialEffect;
using Grafo::Devices::BasicMaterialEffectInstance;
using Grafo::Devices::LightInstance;
using zyl::CustomLightingNode;

namespace {

const uint32_t kSize = 64;

// A scheme of one light that gives only ambient red.
AutoPtr<GraphicScheme> RedAmbientScheme()
{
    AutoPtr<GraphicScheme> scheme(new GraphicScheme);
    const BasicLightValues light(Grafo::Devices::LIGHT_DIRECTIONAL, vec3<float>(0, 0, 0), vec3<float>(1, 0, 0),
                                 vec3<float>(0, 0, 0), vec3<float>(0, 0, -1));
    AutoPtr<LightInstance> instance(new LightInstance(light));
    scheme->AddInstance(instance.get());
    return scheme;
}

// A lit white block standing on the ground, its top towards a camera above.
AutoPtr<GeometryNode> LitBlock(float x0, float y0, float side)
{
    UseProgramEffects();
    static auto* effect = new AutoPtr<BasicMaterialEffect>(new BasicMaterialEffect(Device(), false));
    AutoPtr<Grafo::Devices::EffectInstance> made((*effect)->NewInstance());
    auto* material = dynamic_cast<BasicMaterialEffectInstance*>(made.get());
    material->DiffuseColor(vec3<float>(1, 1, 1));
    material->AmbientColor(vec3<float>(1, 1, 1));
    return AutoPtr<GeometryNode>(new GeometryNode(BoxOnGround(x0, y0, x0 + side, y0 + side, 2).get(), made.get()));
}

AutoPtr<CustomLightingNode> Lit(GraphicScheme* scheme, const std::vector<AutoPtr<GeometryNode>>& nodes)
{
    AutoPtr<CustomLightingNode> node(new CustomLightingNode(scheme));
    node->World(World(nodes).get());
    return node;
}

class CustomLighting : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        camera = CameraLookingDown();
        colour = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kSize, kSize);
    }
    // The scene (may be null), then the gizmos through the gizmo pass.
    Frame DrawGizmos(Grafo::Objects::IWorld* scene, Grafo::Objects::IWorld* gizmos)
    {
        zyl::DefaultSceneRenderer sceneRenderer{AutoPtr<AVirtualDevice>(Device())};
        sceneRenderer.setClearColor(vec4<float>(0, 0, 0, 1));
        AutoPtr<ARenderList> empty(new ARenderList);
        sceneRenderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), scene ? scene : empty.get(),
                             AutoPtr<GraphicScheme>(), false, false, false);
        zyl::GizmoRenderer gizmoRenderer(AutoPtr<AVirtualDevice>(Device()), nullptr);
        gizmoRenderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), gizmos, false, true, false);
        return ReadFrame(colour.get());
    }
    // The world drawn by the scene pass with the scheme as its own.
    Frame DrawScene(Grafo::Objects::IWorld* world, GraphicScheme* scheme)
    {
        zyl::DefaultSceneRenderer sceneRenderer{AutoPtr<AVirtualDevice>(Device())};
        sceneRenderer.setClearColor(vec4<float>(0, 0, 0, 1));
        sceneRenderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), world, AutoPtr<GraphicScheme>(scheme),
                             false, true, false);
        return ReadFrame(colour.get());
    }
    Rgb At(const Frame& f, const vec3<float>& p) const
    {
        auto px = PixelOf(camera.get(), p, kSize);
        return RgbAt(f, px.first, px.second);
    }
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> colour, depth;
};

} // namespace

TEST(CustomLightingNode, HoldsItsSchemeFromConstructionToDestruction)
{
    AutoPtr<GraphicScheme> scheme = RedAmbientScheme();
    ASSERT_EQ(scheme->RefCount(), 1);
    {
        AutoPtr<CustomLightingNode> node(new CustomLightingNode(scheme.get()));
        EXPECT_EQ(node->Scheme(), scheme.get());
        EXPECT_GT(scheme->RefCount(), 1);
        // A clone shares the scheme (and the world).
        AutoPtr<Grafo::Objects::AObject> clone(node->Clone());
        auto* copy = dynamic_cast<CustomLightingNode*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Scheme(), scheme.get());
        EXPECT_TRUE(copy->Answers(Grafo::Objects::Intern(L"GroupNode")));
        EXPECT_TRUE(copy->Answers(Grafo::Objects::Intern(L"zyl::CustomLightingNode")));
    }
    EXPECT_EQ(scheme->RefCount(), 1);
}

TEST_F(CustomLighting, ItemsBelowTheNodeAreLitWithItsSchemeAndOnlyThey)
{
    AutoPtr<GraphicScheme> red = RedAmbientScheme();
    // What the scheme gives a block as the scene pass's own lighting, and
    // what the gizmo pass's headlight gives it.
    const Frame reference = DrawScene(World({LitBlock(10, -10, 20)}).get(), red.get());
    const Rgb redBlock = At(reference, vec3<float>(20, 0, 2));
    ASSERT_GT(redBlock.r, 200) << redBlock;
    ASSERT_LT(redBlock.g, 10) << redBlock;
    const Frame headlit = DrawGizmos(nullptr, World({LitBlock(-30, -10, 20)}).get());
    const Rgb whiteBlock = At(headlit, vec3<float>(-20, 0, 2));
    ASSERT_GT(whiteBlock.g, 100) << whiteBlock;

    // The lighting node first, a plain block after it: the scheme reaches
    // the node's block only.
    AutoPtr<ARenderList> gizmos(new ARenderList);
    gizmos->Add(Lit(red.get(), {LitBlock(10, -10, 20)}).get());
    gizmos->Add(LitBlock(-30, -10, 20).get());
    const Frame f = DrawGizmos(nullptr, gizmos.get());
    EXPECT_TRUE(Near(At(f, vec3<float>(20, 0, 2)), redBlock, 1)) << At(f, vec3<float>(20, 0, 2));
    EXPECT_TRUE(Near(At(f, vec3<float>(-20, 0, 2)), whiteBlock, 1)) << At(f, vec3<float>(-20, 0, 2));
    SaveFrameIfFailed(f);
}

TEST_F(CustomLighting, TheSeeThroughPassBehindTheSceneUsesTheSchemeToo)
{
    AutoPtr<GraphicScheme> red = RedAmbientScheme();
    // A blue roof high above both blocks: only the faint see-through pass
    // of the gizmos shows through it, drawn from its transparency list.
    AutoPtr<ARenderList> scene = World({Square(vec3<float>(0, 0, 40), 45, vec3<float>(0, 0, 1))});
    AutoPtr<ARenderList> gizmos(new ARenderList);
    gizmos->Add(LitBlock(-30, -10, 20).get());
    gizmos->Add(Lit(red.get(), {LitBlock(10, -10, 20)}).get());
    const Frame f = DrawGizmos(scene.get(), gizmos.get());
    const Rgb lit = At(f, vec3<float>(20, 0, 2)), plain = At(f, vec3<float>(-20, 0, 2));
    // Red light only: a third of red over the blue, no green; the headlit
    // block beside it shows green.
    EXPECT_GT(lit.r, 40) << lit;
    EXPECT_LT(lit.g, 6) << lit;
    EXPECT_GT(plain.g, 40) << plain;
    SaveFrameIfFailed(f);
}
