// The post-processing pass: variant keys, every variant compiling (when
// first drawn or asked for, not before), exact
// copies, colour filters, contrast and brightness, the mask laid over the
// scene, and a quad that replaces whatever blending was left set.
#include "FramePassTestSupport.h"

#include "BlendRenderer.h"
#include "BlendStates.h"
#include "EffectInstance.h"

using namespace frametest;
using zyl::BlendRenderer;
using zyl::VisOptions;

namespace {

// Draws 8 by 8 targets through BlendRenderer and compares pixels read back with values worked out
// by hand. The fixture makes a fresh renderer for a test, so a filter or mode set in one test does
// not reach the next. Blend is the shared path: it fills the sources, renders into a new target
// and returns one pixel. The first test works without the fixture, since it looks at variant keys
// and compile counts and draws nothing. The last one also checks the blend state on the device,
// which outlives the renderer.
class BlendPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come first, as the renderer below is built on the device.
        FRAME_REQUIRE_DEVICE();
        blend = std::make_unique<BlendRenderer>(AutoPtr<AVirtualDevice>(Device()), BlendRenderer::AlphaOver);
    }
    // The pixel (2, 2) of source1 (and source2) blended into a fresh target.
    Rgb Blend(const vec4<float>& first, const vec4<float>* second = nullptr)
    {
        AutoPtr<ATarget> a = FilledTarget(8, 8, first);
        AutoPtr<ATarget> b = second ? FilledTarget(8, 8, *second) : AutoPtr<ATarget>();
        // Magenta is not an expected result in these tests, so a quad that failed to draw would
        // show up as 255, 0, 255.
        AutoPtr<ATarget> out = FilledTarget(8, 8, vec4<float>(1, 0, 1, 1));
        blend->render(a, b, out);
        const Frame f = ReadFrame(out.get());
        SaveFrameIfFailed(f);
        return RgbAt(f, 2, 2);
    }
    std::unique_ptr<BlendRenderer> blend;
};

} // namespace

TEST(BlendRendererValues, PostProcessingAndVariantKeys)
{
    GRAFO_REQUIRE_DEVICE();
    UseFrameEffects();
    BlendRenderer blend(AutoPtr<AVirtualDevice>(Device()), BlendRenderer::AlphaOver);
    struct Case {
        const char* what;
        int filter;
        float contrast, brightness;
        bool second;
        bool active;
        int key;
    };
    // The flag and the key are separate answers. Filter 3 counts as active yet adds no bit to the
    // key, so "active" must not be derived from a non-zero key, nor the other way round: a missing
    // second image gives a key but no activity.
    const Case cases[] = {
        {"nothing", 0, 0, 0, true, false, 0},
        {"no second image", 0, 0, 0, false, false, BlendRenderer::NoSecondTexture},
        {"greyscale", 1, 0, 0, true, true, BlendRenderer::ApplyGrayscale},
        {"sepia", 2, 0, 0, true, true, BlendRenderer::ApplySepia},
        {"brightness alone", 0, 0, 0.2f, true, true, BlendRenderer::ApplyBrightnessContrast},
        {"negative contrast", 0, -0.5f, 0, true, true, BlendRenderer::ApplyBrightnessContrast},
        {"unknown filter 3: active but unfiltered", 3, 0, 0, false, true, BlendRenderer::NoSecondTexture},
        {"sepia and contrast without mask", 2, 0.3f, 0, false, true,
         BlendRenderer::NoSecondTexture | BlendRenderer::ApplySepia | BlendRenderer::ApplyBrightnessContrast},
    };
    // All three settings are written for a case, because the renderer is shared by the loop and
    // would otherwise carry over the previous values.
    for (const Case& c : cases) {
        blend.setColorFilter(VisOptions::ColorFilter(c.filter));
        blend.setContrast(c.contrast);
        blend.setBrightness(c.brightness);
        EXPECT_EQ(blend.postProcessingActive(), c.active) << c.what;
        EXPECT_EQ(blend.variantKey(c.second), c.key) << c.what;
    }
    // This must stand before the loop over the variants. It also shows that the setters and
    // variantKey do not compile anything.
    EXPECT_EQ(blend.compiledVariants(), 0) << "a renderer that has drawn nothing has compiled nothing";
    // Four independent bits give the keys 0 to 15, including combinations the table above does not
    // reach.
    for (int key = 0; key < 16; ++key)
        EXPECT_TRUE(blend.variant(key)) << "variant " << key << " did not compile";
    EXPECT_EQ(blend.compiledVariants(), 16);
    EXPECT_EQ(blend.variant(16), nullptr) << "no variant beyond the four switches";
    // The refused key must not leave an entry behind in the count.
    EXPECT_EQ(blend.compiledVariants(), 16);
    EXPECT_EQ(blend.getMode(), BlendRenderer::AlphaOver);
    blend.setMode(BlendRenderer::Average);
    EXPECT_EQ(blend.getMode(), BlendRenderer::Average);
}

TEST_F(BlendPass, WithoutFilterTheSceneIsCopiedExactly)
{
    // Exact equality works here because the colours fall on bytes without any arithmetic in
    // between: 0.2 * 255 = 51, and 0.04 * 255 = 10.2 is stored as 10.
    EXPECT_EQ(Blend(vec4<float>(0.2f, 0.4f, 0.6f, 1)), (Rgb{51, 102, 153}));
    EXPECT_EQ(Blend(vec4<float>(0.04f, 0.04f, 0.2f, 1)), (Rgb{10, 10, 51}));
    // Both calls share the same key, so the second draw has to reuse the first one's variant.
    EXPECT_EQ(blend->compiledVariants(), 1) << "the frames compiled the one variant they drew with";
}

TEST_F(BlendPass, FiltersContrastAndBrightness)
{
    const vec4<float> colour(0.8f, 0.4f, 0.2f, 1);
    // This gives 0.2392 + 0.2348 + 0.0228 = 0.4968, which becomes byte 127.
    const float luma = 0.299f * 0.8f + 0.587f * 0.4f + 0.114f * 0.2f;
    struct Case {
        const char* what;
        int filter;
        float contrast, brightness;
        Rgb expected;
    };
    // Clamps before scaling, as an 8-bit target does: brightness -0.3 takes the 0.2 channel to
    // -0.1, which is stored as 0.
    auto byte = [](float v) { return int(std::lround(std::min(std::max(v, 0.f), 1.f) * 255)); };
    // Contrast scales the distance from 0.5 by 1 + contrast. With +0.5 the channel 0.8 becomes 0.5
    // + 0.3 * 1.5 = 0.95, and 0.2 becomes 0.05. With -1 the factor is 0, so all channels end at
    // 0.5.
    const Case cases[] = {
        {"greyscale", 1, 0, 0, {byte(luma), byte(luma), byte(luma)}},
        {"sepia",
         2,
         0,
         0,
         {byte(0.393f * 0.8f + 0.769f * 0.4f + 0.189f * 0.2f), byte(0.349f * 0.8f + 0.686f * 0.4f + 0.168f * 0.2f),
          byte(0.272f * 0.8f + 0.534f * 0.4f + 0.131f * 0.2f)}},
        {"brightness +0.1", 0, 0, 0.1f, {byte(0.9f), byte(0.5f), byte(0.3f)}},
        {"brightness -0.3", 0, 0, -0.3f, {byte(0.5f), byte(0.1f), byte(0.f)}},
        {"contrast +0.5", 0, 0.5f, 0, {byte(0.95f), byte(0.35f), byte(0.05f)}},
        {"contrast -1 is flat grey", 0, -1, 0, {byte(0.5f), byte(0.5f), byte(0.5f)}},
        {"unknown filter 3 draws unfiltered", 3, 0, 0, {byte(0.8f), byte(0.4f), byte(0.2f)}},
    };
    for (const Case& c : cases) {
        blend->setColorFilter(VisOptions::ColorFilter(c.filter));
        blend->setContrast(c.contrast);
        blend->setBrightness(c.brightness);
        const Rgb got = Blend(colour);
        EXPECT_TRUE(Near(got, c.expected, 1)) << c.what << ": " << got << " expected " << c.expected;
        // Near allows a difference of 1 per channel, so equal channels need their own check.
        if (c.filter == 1)
            EXPECT_TRUE(got.r == got.g && got.g == got.b) << "greyscale gives r = g = b: " << got;
    }
}

TEST_F(BlendPass, TheMaskIsLaidOverTheSceneByItsAlpha)
{
    // A mask texel holds 0xAARRGGBB as the bytes blue, green, red, alpha.
    const vec4<float> scene(0.2f, 0.4f, 0.6f, 1);
    const vec4<float> opaqueRed(0, 0, 1, 1);    // red 255 stored as the third byte
    const vec4<float> halfGreen(0, 1, 0, 0.5f); // green at alpha 128
    const vec4<float> nothing(0, 0, 0, 0);
    EXPECT_EQ(Blend(scene, &opaqueRed), (Rgb{255, 0, 0}));
    // Alpha 0.5 is stored as 128, a weight of about 0.502. Green becomes 102 * 0.498 + 255 *
    // 0.502, about 179, and red 51 * 0.498, about 25, hence the tolerance of 1.
    EXPECT_TRUE(Near(Blend(scene, &halfGreen), (Rgb{25, 178, 76}), 1)) << Blend(scene, &halfGreen);
    EXPECT_EQ(Blend(scene, &nothing), (Rgb{51, 102, 153})) << "a transparent mask leaves the scene exact";
    // Average mode weighs both halves alike, without their alpha.
    blend->setMode(BlendRenderer::Average);
    const vec4<float> blue(1, 0, 0, 0); // blue 255 in the first byte, alpha 0
    // Red is (51 + 0) / 2 = 25.5, which may round either way, and blue is (153 + 255) / 2 = 204.
    // Were the mask's alpha of 0 used, the scene would come back unchanged.
    EXPECT_TRUE(Near(Blend(scene, &blue), (Rgb{26, 51, 204}), 1)) << Blend(scene, &blue);
}

TEST_F(BlendPass, ReplacesTheTargetWhateverBlendingTheFrameLeftSet)
{
    // A pass before the post-processing may leave premultiplied blending
    // on; the quad still replaces the target's pixels, also where the
    // scene's alpha is below 1.
    ContextLock lock;
    // Paired with the pop at the end, so that the state set here does not leak into other tests on
    // the same device.
    Device()->PushBlendState();
    Device()->SetBlendState(AutoPtr<BlendMultOver>(new BlendMultOver).get());
    // Large enough to turn post-processing on, yet it shifts a channel by about 0.03 of a byte,
    // far below the tolerance.
    blend->setBrightness(0.0001f);
    // If the premultiplied blending were still in force, half of the magenta target would be added
    // and red would read about 178 instead of 51.
    const Rgb got = Blend(vec4<float>(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_TRUE(Near(got, (Rgb{51, 102, 153}), 1)) << got;
    EXPECT_TRUE(dynamic_cast<BlendMultOver*>(Device()->BlendState())) << "the frame's blend state is restored";
    Device()->PopBlendState();
}
