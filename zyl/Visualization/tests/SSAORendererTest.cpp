// Ambient occlusion drawn on the device: an L-shaped block on a ground
// plane, with and without the pass. The inner corner darkens, open faces
// keep their colour; the targets follow the view's size and multisampling,
// and the states the pass leaves behind are the documented ones.

#include "RenderPassTestSupport.h"

#include "ADrawContext.h"
#include "ABlendState.h"
#include "ADepthStencilState.h"
#include "Renderer/SSAORenderer.h"

using namespace passtest;
using zyl::SSAORenderer;

namespace {

constexpr uint32_t kSsaoSize = 128;

// Each test gets its own meshes, scene and camera from SetUp, while targets belong to the single
// test. Plain and shaded frames share one camera, so the same pixel in both shows the same surface
// point.
class ZylSSAO : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        ground = QuadMesh(vec3<float>(0, 0, 0), 60, vec3<float>(0, 0, 1));
        // The L: a long block along x and a second one along y from its end.
        wing1 = BoxOnGround(-5, -5, 15, 5, 10);
        // The two footprints meet along y = 5 from x = -5 to x = 5 without overlapping. That puts
        // the concave edge at x = 5, y = 5, rising from the ground to z = 10; the probe points in
        // the tests are worked out from these numbers.
        wing2 = BoxOnGround(-5, 5, 5, 15, 10);
        scene = Group({SolidNode(ground.get(), {0.8f, 0.8f, 0.8f}), SolidNode(wing1.get(), {0.9f, 0.9f, 0.9f}),
                       SolidNode(wing2.get(), {0.9f, 0.9f, 0.9f})});
        // The eye stands on the +x, +y side and above the roofs, so both walls of the inner corner
        // and the ground between them are in view.
        camera = Camera(vec3<float>(30, 30, 22), vec3<float>(5, 5, 3), vec3<float>(0, 0, 1), 50, 1);
    }

    // The scene drawn into a new target (and depth-stencil), optionally
    // with ambient occlusion multiplied in.
    Frame Draw(SSAORenderer* ssao, int samples = 1, int format = FORMAT_RGBA8, uint32_t size = kSsaoSize)
    {
        AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(size, size, format, samples);
        // Colour and depth-stencil target are bound together and must agree in size and sample
        // count, so both take the same arguments.
        AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(size, size, samples);
        DrawScene(scene->World(), camera.get(), target.get(), depth.get());
        // A null renderer gives the plain frame to compare with. The lock covers only the pass and
        // is released before ReadFrame.
        if (ssao) {
            ContextLock lock;
            // The target is both scene input and output here, so occlusion is multiplied over the
            // picture DrawScene has just left in it.
            ssao->render(target.get(), target.get(), depth.get(), camera.get(), scene->World(), nullptr);
        }
        return ReadFrame(target.get());
    }

    // The size must be that of the frame the pixel is later read from; the result may lie outside
    // the frame, so callers with uncertain points check it.
    void Pixel(const vec3<float>& p, int& x, int& y, uint32_t size = kSsaoSize)
    {
        const ADevMatrix vp = ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix());
        ToPixel(p, vp, float(size), float(size), x, y);
    }

    AutoPtr<SimpleMesh> ground, wing1, wing2;
    AutoPtr<GroupNode> scene;
    AutoPtr<ARenderCamera> camera;
};

} // namespace

TEST_F(ZylSSAO, EveryQualityCompilesAndIsKept)
{
    // 5 is a count the other tests do not use; getting it back unchanged rules out rounding to a
    // neighbour such as 3 or 8.
    for (int quality : {3, 8, 16, 5}) {
        // The collector has to exist before the renderer, so that errors raised while the effect
        // is being set up land in it. A new one per quality keeps reports apart.
        CollectErrors errors;
        SSAORenderer ssao(Device(), quality);
        EXPECT_EQ(ssao.sampleCount(), quality);
        EXPECT_TRUE(ssao.isComplete()) << quality;
        for (const auto& r : errors.handler->reports)
            ADD_FAILURE() << std::string(r.detail2.begin(), r.detail2.end());
    }
}

TEST_F(ZylSSAO, InnerCornerDarkensAndOpenFacesKeepTheirColour)
{
    SSAORenderer ssao(Device(), 16);
    ASSERT_TRUE(ssao.isComplete());
    const Frame plain = Draw(nullptr);
    const Frame shaded = Draw(&ssao);
    struct Probe {
        const char* what;
        vec3<float> point;
        bool crease;
    };
    // Crease points lie just off the surfaces: (5.6, 5.6) is 0.6 from both walls. Open points keep
    // well away from other faces: (11, 15, 0) is 6 from the short wing and 10 from the long one's
    // wall, and (12, 5, 7) is 7 above the ground and 7 from the short wing.
    const Probe probes[] = {
        {"ground in the inner corner", {5.6f, 5.6f, 0.05f}, true},
        {"inner vertical edge", {5.25f, 5.25f, 4.0f}, true},
        {"ground along the long wing", {10.0f, 5.4f, 0.05f}, true},
        {"open ground", {11.0f, 15.0f, 0.0f}, false},
        {"open ground on the other side", {15.0f, 11.0f, 0.0f}, false},
        {"open wall of the long wing", {12.0f, 5.0f, 7.0f}, false},
        {"open wall of the short wing", {5.0f, 12.0f, 7.0f}, false},
        {"roof", {0.0f, 0.0f, 10.0f}, false},
    };
    for (const Probe& p : probes) {
        int x = 0, y = 0;
        Pixel(p.point, x, y);
        // Checked before any read, since a pixel outside the frame has no grey value; the loop
        // then goes on with the remaining probes.
        if (!(x >= 0 && y >= 0 && x < int(kSsaoSize) && y < int(kSsaoSize))) {
            ADD_FAILURE() << p.what << " is out of view at " << x << "," << y;
            continue;
        }
        const int before = Grey(plain, x, y), after = Grey(shaded, x, y);
        RecordProperty(p.what, std::to_string(before) + " -> " + std::to_string(after));
        // Without this bound an open probe that landed on a dark background would pass, because
        // both frames are equal there.
        EXPECT_GT(before, 150) << p.what << ": the scene is drawn there";
        // A crease must lose more than 15 percent: a grey of 200 has to fall below 170. An open
        // point may move by 4 levels at most.
        if (p.crease)
            EXPECT_LT(after, before * 0.85) << p.what << " at " << x << "," << y;
        else
            EXPECT_NEAR(after, before, 4) << p.what << " at " << x << "," << y;
    }
    // The background stays untouched.
    EXPECT_EQ(Grey(shaded, 0, 0), Grey(plain, 0, 0));
    SaveFrameIfFailed(plain, "plain");
    SaveFrameIfFailed(shaded, "ssao");
}

TEST_F(ZylSSAO, SeparateSceneTextureIsMultipliedIntoTheTargetWithBlendingOff)
{
    SSAORenderer ssao(Device(), 8);
    AutoPtr<ATarget> sceneTarget = Device()->CreateOffscreenTarget(kSsaoSize, kSsaoSize, FORMAT_RGBA8);
    AutoPtr<ATarget> output = Device()->CreateOffscreenTarget(kSsaoSize, kSsaoSize, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kSsaoSize, kSsaoSize);
    DrawScene(scene->World(), camera.get(), sceneTarget.get(), depth.get());
    const Frame plain = ReadFrame(sceneTarget.get());
    {
        ContextLock lock;
        Device()->SetRenderTarget(output.get(), nullptr);
        // Red has no green in it. If the pass multiplied the scene into the old contents, the red
        // channel would still look right but green would stay 0, so the green comparison below is
        // the one that tells the cases apart.
        Device()->Clear(CLEAR_TARGET, vec4<float>(1, 0, 0, 1), 1, 0);
        ssao.render(sceneTarget.get(), output.get(), depth.get(), camera.get(), scene->World(), nullptr);
        // With a separate output the pass ends with blending off; when scene and output are one
        // target it ends with BlendMultOver, as the next test expects.
        EXPECT_EQ(Device()->BlendState()->StateName(), Grafo::Objects::Intern(L"BlendOff"));
        EXPECT_EQ(Device()->DepthStencilState()->StateName(), Grafo::Objects::Intern(L"ZOff"));
    }
    const Frame out = ReadFrame(output.get());
    int x = 0, y = 0;
    Pixel({11.0f, 15.0f, 0.0f}, x, y);
    EXPECT_NEAR(out.at(x, y)[0], plain.at(x, y)[0], 4) << "open ground is the scene, not the cleared red";
    EXPECT_NEAR(out.at(x, y)[1], plain.at(x, y)[1], 4);
    Pixel({5.6f, 5.6f, 0.05f}, x, y);
    EXPECT_LT(out.at(x, y)[1], plain.at(x, y)[1] * 0.85);
    SaveFrameIfFailed(out);
}

TEST_F(ZylSSAO, LeavesMultiplyingBlendAndNoDepthTest)
{
    SSAORenderer ssao(Device(), 3);
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(kSsaoSize, kSsaoSize, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kSsaoSize, kSsaoSize);
    ContextLock lock;
    // The device is shared by the whole test program: put its states back
    // afterwards, so that the states checked here do not reach later tests.
    AutoPtr<ABlendState> blend(Device()->BlendState());
    // The AutoPtrs keep the earlier states alive while the pass has others set, so they can be put
    // back at the end.
    AutoPtr<ADepthStencilState> depthState(Device()->DepthStencilState());
    AutoPtr<ARasterizerState> raster(Device()->RasterizerState());
    // A state object made just for this test: comparing pointers afterwards shows that this very
    // object came back, not merely one with equal settings.
    AutoPtr<FillCullFront> before(new FillCullFront(Device()));
    Device()->SetRasterizerState(before.get());
    ssao.render(target.get(), target.get(), depth.get(), camera.get(), scene->World(), nullptr);
    EXPECT_EQ(Device()->BlendState()->StateName(), Grafo::Objects::Intern(L"BlendMultOver"));
    EXPECT_EQ(Device()->DepthStencilState()->StateName(), Grafo::Objects::Intern(L"ZOff"));
    EXPECT_EQ(Device()->RasterizerState(), before.get()) << "the caller's rasterizer state comes back";
    // The checks above are EXPECTs, which carry on after a failure, so the shared device gets its
    // states back either way.
    Device()->SetBlendState(blend.get());
    Device()->SetDepthStencilState(depthState.get());
    Device()->SetRasterizerState(raster.get());
}

TEST_F(ZylSSAO, TargetsFollowTheViewSizeButNotItsFormat)
{
    SSAORenderer ssao(Device(), 3);
    Draw(&ssao, 1, FORMAT_RGBA8, 128);
    // Holding a reference keeps the first target's address from being reused, which is what makes
    // the pointer comparisons below meaningful, above all the EXPECT_NE after the resize.
    AutoPtr<ATarget> first(ssao.normalTarget());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 128u);
    EXPECT_EQ(first->Format(), FORMAT_RGBA16F);
    EXPECT_EQ(ssao.depthTarget()->Format(), FORMAT_R32F);
    EXPECT_EQ(ssao.aoTarget()->Format(), FORMAT_RGBA8);
    Draw(&ssao, 1, FORMAT_BGRA8, 128);
    EXPECT_EQ(ssao.normalTarget(), first.get()) << "a format change alone keeps the targets";
    EXPECT_EQ(ssao.aoTarget()->Format(), FORMAT_RGBA8);
    // Going from 128 to 64 must replace the targets, unlike the change of format before it.
    Draw(&ssao, 1, FORMAT_RGBA8, 64);
    EXPECT_NE(ssao.normalTarget(), first.get());
    EXPECT_EQ(ssao.normalTarget()->Width(), 64u);
    EXPECT_EQ(ssao.aoTarget()->Height(), 64u);
}

TEST_F(ZylSSAO, MultisampledFramesGetADepthStencilOfTheirOwn)
{
    // Starting at 1 means that an empty list, or one offering only single sampling, leads to the
    // skip; counts of 2, 4 and 8 would give 8.
    int samples = 1;
    for (const auto& d : Device()->Caps().MultiSampleDescriptions())
        samples = std::max(samples, d.count);
    if (samples == 1)
        GTEST_SKIP() << "no multisampling on this device";
    SSAORenderer ssao(Device(), 8);
    const Frame multi = Draw(&ssao, samples);
    ASSERT_TRUE(ssao.ownDepthStencil());
    EXPECT_FALSE(ssao.ownDepthStencil()->IsMultisampled());
    EXPECT_EQ(ssao.ownDepthStencil()->Width(), kSsaoSize);
    int x = 0, y = 0;
    Pixel({5.6f, 5.6f, 0.05f}, x, y);
    // The plain frame uses the same sample count, so that only the occlusion differs between the
    // two.
    const Frame plain = Draw(nullptr, samples);
    EXPECT_LT(Grey(multi, x, y), Grey(plain, x, y) * 0.85) << "occlusion under multisampling";
    // The same renderer goes back to one sample, so this also covers dropping the depth-stencil it
    // made for the multisampled frame.
    Draw(&ssao, 1);
    EXPECT_FALSE(ssao.ownDepthStencil()) << "a single-sampled frame uses its own depth-stencil target";
    SaveFrameIfFailed(multi);
}
