// The separable blur: a one-pixel line spreads symmetrically by the kernel,
// the bright kernel spreads further and brighter, the intermediate target
// is kept while it fits, and the target stays bound afterwards.
#include "FramePassTestSupport.h"

#include "BlurRenderer.h"
#include "RenderItem.h"

using namespace frametest;
using zyl::BlurRenderer;

namespace {

const uint32_t kSize = 32;

// A black image with a white column at x = 16, drawn in clip space.
AutoPtr<ATarget> Line()
{
    AutoPtr<ATarget> image = FilledTarget(kSize, kSize, vec4<float>(0, 0, 0, 1));
    AutoPtr<GeometryNode> column =
        SolidNode(Rectangle(0.0f, -1, 2.0f / kSize, 1, 0.5f, true).get(), vec3<float>(1, 1, 1));
    ContextLock lock;
    Device()->SetRenderTarget(image.get(), nullptr);
    Device()->PushDepthStencilState();
    Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
    ADrawContext context(Device());
    Grafo::Devices::RenderItem::DrawWith(context, column->EffectInst(), column->RenderGeometry());
    Device()->PopDepthStencilState();
    return image;
}

} // namespace

TEST(BlurRenderer, AOnePixelLineSpreadsSymmetricallyByTheKernel)
{
    FRAME_REQUIRE_DEVICE();
    const AutoPtr<ATarget> source = Line();
    const Frame before = ReadFrame(source.get());
    ASSERT_EQ(before.at(16, 5)[0], 255);
    ASSERT_EQ(before.at(15, 5)[0], 0);
    ASSERT_EQ(before.at(17, 5)[0], 0);

    struct Case {
        BlurRenderer::BlurMode mode;
        // Centre, then one step further out each. The line is uniform down
        // its column, so the vertical pass multiplies by the sum of its
        // weights: 1 for the standard kernel, 2 for the bright one (whose
        // centre then saturates).
        std::vector<double> weights;
    };
    const Case cases[] = {
        {BlurRenderer::StandardKernel, {20 / 64.0, 15 / 64.0, 6 / 64.0, 1 / 64.0, 0}},
        {BlurRenderer::BrightKernel, {1.0, 2 * 56 / 128.0, 2 * 28 / 128.0, 2 * 8 / 128.0, 2 * 1 / 128.0, 0}},
        {BlurRenderer::BlurMode(7), {20 / 64.0, 15 / 64.0, 6 / 64.0, 1 / 64.0, 0}},
    };
    for (const Case& c : cases) {
        BlurRenderer blur(AutoPtr<AVirtualDevice>(Device()), c.mode);
        ASSERT_TRUE(blur.ready());
        AutoPtr<ATarget> target = FilledTarget(kSize, kSize, vec4<float>(1, 0, 0, 1));
        blur.render(source, target);
        const Frame f = ReadFrame(target.get());
        for (uint32_t y : {0u, 9u, kSize - 1}) {
            for (size_t step = 0; step < c.weights.size(); ++step) {
                const int expected = int(std::lround(std::min(1.0, c.weights[step]) * 255));
                const int left = f.at(16 - uint32_t(step), y)[0], right = f.at(16 + uint32_t(step), y)[0];
                EXPECT_NEAR(left, expected, 1) << "mode " << c.mode << " step " << step << " row " << y;
                EXPECT_EQ(left, right) << "symmetric: mode " << c.mode << " step " << step << " row " << y;
                EXPECT_EQ(f.at(16 - uint32_t(step), y)[1], left) << "grey stays grey";
            }
        }
        SaveFrameIfFailed(f, std::to_string(c.mode));
    }
}

TEST(BlurRenderer, KeepsItsIntermediateTargetWhileTheSourceFitsAndLeavesTheTargetBound)
{
    FRAME_REQUIRE_DEVICE();
    BlurRenderer blur(AutoPtr<AVirtualDevice>(Device()), BlurRenderer::StandardKernel);
    EXPECT_FALSE(blur.intermediateTarget()) << "none before the first render";
    AutoPtr<ATarget> a = FilledTarget(16, 16, vec4<float>(1, 1, 1, 1));
    AutoPtr<ATarget> b = FilledTarget(16, 16, vec4<float>(0, 0, 0, 1));
    AutoPtr<ATarget> target = FilledTarget(16, 16, vec4<float>(0, 0, 0, 1));
    blur.render(a, target);
    const ATarget* first = blur.intermediateTarget().get();
    ASSERT_TRUE(first);
    blur.render(b, target);
    EXPECT_EQ(blur.intermediateTarget().get(), first) << "same size and format: reused";
    AutoPtr<ATarget> larger = FilledTarget(24, 16, vec4<float>(1, 1, 1, 1));
    AutoPtr<ATarget> largerTarget = FilledTarget(24, 16, vec4<float>(0, 0, 0, 1));
    blur.render(larger, largerTarget);
    EXPECT_NE(blur.intermediateTarget().get(), first) << "another size: a new one";
    EXPECT_EQ(blur.intermediateTarget()->Width(), 24u);
    ContextLock lock;
    EXPECT_EQ(Device()->RenderTarget(0), largerTarget.get());
    EXPECT_FALSE(Device()->DepthStencilTarget());
    // A uniform image stays uniform (the weights sum to one).
    EXPECT_EQ(ReadFrame(largerTarget.get()).at(3, 3)[0], 255);

    // Nothing to blur or nowhere to draw: nothing happens.
    blur.render(AutoPtr<ATarget>(), target);
    blur.render(a, AutoPtr<ATarget>());
}
