/*
 * Draws icons, geometry, labels and stock meshes through the Qt renderer into a small offscreen
 * target and checks the pixels read back. The fixture binds a 64 x 64 target on a device shared by
 * all tests, clears it to transparent black and creates a renderer whose images come from a map
 * filled by the test. Drawing has to happen between BeginRender and EndRender, and the pixels are
 * read after the pass is closed. Overlay positions count y from the bottom while the read-back
 * rows start at the top, so the helpers flip y.
 */
#include "DynamicIcon2D.h"
#include "OverlayLabelImages.h"
#include "QtGrafoRenderer.h"
#include "ResourceIcon2D.h"
#include "ResourceIcon3D.h"

#include "GuiTestApp.h"

#include "ABlendState.h"
#include "ARenderCamera.h"
#include "SharedMatrix.h"
#include "ADepthStencilState.h"
#include "ARasterizerState.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "Formats.h"
#include "Sys.h"
#include "TextureInstance.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

using namespace Navora;
using Grafo::Objects::AutoPtr;
namespace gd = Grafo::Devices;

namespace {

// The host's side, as little as drawing needs: images by texture id.
class TestRenderer : public QtGrafoRenderer {
public:
    explicit TestRenderer(gd::AVirtualDevice* device) : QtGrafoRenderer(device) {}

    std::map<TextureID, QList<QImage>> images;
    // Counts the requests per id, which lets the tests prove when images are fetched and that they
    // are fetched once.
    std::map<TextureID, int> acquired;
    // A negative value leaves the choice to the base class; otherwise this format is reported as
    // the compatible one.
    int forcedFormat = -1;

    std::wstring LoadStringResource(int) override { return std::wstring(); }
    DynamicIcon2D* CreateSceneScreenshot(int, int, const CameraParameters&) override { return nullptr; }
    bool QueryRaySceneIntersection(const Vector3&, const Vector3&, Vector3&) override { return false; }
    bool SetCursorPosition(int, int) override { return false; }
    bool OpenMenu(MenuID) override { return false; }
    bool OpenUCSMenu(int, int) override { return false; }

    using QtGrafoRenderer::CreateDynamicIcon;
    using QtGrafoRenderer::CreateDynamicIconFromImage;
    using QtGrafoRenderer::GenerateImageFromDynamicIcon;

protected:
    bool SetCursorIcon(CursorID) override { return false; }
    // Looking up an unknown id in the map inserts an empty list, so a texture without images is a
    // normal answer here.
    QList<QImage> AcquireImages(TextureID id) override
    {
        ++acquired[id];
        return images[id];
    }
    int CompatibleTextureFormat() const override
    {
        return forcedFormat >= 0 ? forcedFormat : QtGrafoRenderer::CompatibleTextureFormat();
    }
};

// Makes the device on the first call and hands out the same one afterwards. The holder is
// allocated and never deleted, so the device is not torn down among the static destructors at
// exit. The result is null when no device could be made, which SetUp turns into a skip.
gd::AVirtualDevice* Device()
{
    static AutoPtr<gd::AVirtualDevice>* device =
        new AutoPtr<gd::AVirtualDevice>(gd::Sys::CreateVirtualDevice(gd::ACreationParameters()));
    return device->get();
}

QImage Filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

struct Pixel {
    int r, g, b, a;
};

class GrafoRendererTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // The application has to exist before Device() creates its context for the first time.
        navhosttest::EnsureGuiApp();
        device = Device();
        if (!device)
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        target = device->CreateOffscreenTarget(kSize, kSize, gd::FORMAT_RGBA8);
        depth = device->CreateDepthStencilTarget(kSize, kSize);
        ASSERT_TRUE(target);
        device->SetRenderTarget(target.get(), depth.get());
        // Transparent black makes alpha 0 the mark of an undrawn pixel, which many checks below
        // rely on.
        device->Clear(gd::CLEAR_TARGET | gd::CLEAR_DEPTH, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
        renderer = std::make_unique<TestRenderer>(device);
        ASSERT_TRUE(renderer->Create());
    }

    // Runs after a skipped or failed SetUp too, so both pointers may still be null. The device
    // outlives the fixture, so the targets are unbound here, before the AutoPtr members let go of
    // them.
    void TearDown() override
    {
        if (renderer)
            renderer->Destroy();
        renderer.reset();
        if (device)
            device->SetRenderTarget(nullptr, nullptr);
    }

    // Overlay pixels (y up) of the whole target.
    bool BeginOverlay()
    {
        // Box2 takes a centre and half-sizes: 32 and 32 span 0 to 64 on both axes.
        return renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), CameraParameters(), Renderer::Overlay);
    }

    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels;
        uint32_t pitch = 0;
        EXPECT_TRUE(target->ReadBack(pixels, pitch));
        // At() computes its index from rows of exactly 64 * 4 = 256 bytes, so padding at the end
        // of a row would break it.
        EXPECT_EQ(uint32_t(kSize * 4), pitch);
        return pixels;
    }

    // The pixel at an overlay position (x from the left, y from the bottom).
    static Pixel At(const std::vector<uint8_t>& rgba, int x, int y)
    {
        // Overlay (10, 20) is row 63 - 20 = 43 from the top, so its red byte is at (43 * 64 + 10)
        // * 4 = 11048.
        const size_t i = (size_t(kSize - 1 - y) * kSize + x) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    // The images go into the map first, because the renderer asks for them later, at the texture's
    // first lookup.
    void LoadImages(TextureID id, const QList<QImage>& images)
    {
        renderer->images[id] = images;
        ASSERT_TRUE(renderer->LoadTexture(id));
    }

    gd::AVirtualDevice* device = nullptr;
    AutoPtr<gd::ATarget> target;
    AutoPtr<gd::ATarget> depth;
    std::unique_ptr<TestRenderer> renderer;
};

// Takes the full width and height and halves them for Box2.
ResourceIcon2D IconAt(TextureID id, double cx, double cy, double w, double h, double opacity = 1.0)
{
    ResourceIcon2D icon(id);
    icon.SetBox(Box2(Vector2(cx, cy), Vector2(w / 2, h / 2)));
    icon.SetOpacity(opacity);
    return icon;
}

} // namespace

TEST_F(GrafoRendererTest, PassesAreRefusedWhenTheyCannotDraw)
{
    const CameraParameters camera;
    // Smaller than 2 x 2 pixels.
    EXPECT_FALSE(renderer->BeginRender(Box2(Vector2(10, 10), Vector2(0.5, 1.5)), camera, Renderer::Overlay));
    // A refused BeginRender must not leave a pass open, so EndRender has nothing to close either.
    EXPECT_FALSE(renderer->IsRendering());
    EXPECT_FALSE(renderer->EndRender());
    // The scene's own space without a scene camera.
    EXPECT_FALSE(renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), camera, Renderer::Scene));
    // No render target.
    device->SetRenderTarget(nullptr, nullptr);
    EXPECT_FALSE(BeginOverlay());
    // The target is bound again because the passes further down need it.
    device->SetRenderTarget(target.get(), depth.get());

    const float line[6] = {1, 1, 0, 20, 20, 0};
    Renderer::MaterialParams material;
    EXPECT_FALSE(renderer->RenderGeometry(2, line, nullptr, &material)); // outside a pass
    ASSERT_TRUE(BeginOverlay());
    EXPECT_FALSE(BeginOverlay()); // a second pass while one is open
    // Eighteen floats are six vertices, enough for the largest count tried, so the refusals of 3
    // and 6 are about the count itself: neither makes whole quads nor the two ends of a line.
    const float quads[18] = {0};
    EXPECT_FALSE(renderer->RenderGeometry(3, quads, nullptr, &material));
    EXPECT_FALSE(renderer->RenderGeometry(6, quads, nullptr, &material));
    EXPECT_FALSE(renderer->RenderGeometry(0, quads, nullptr, &material));
    EXPECT_FALSE(renderer->RenderGeometry(4, nullptr, nullptr, &material));
    EXPECT_FALSE(renderer->RenderGeometry(4, quads, nullptr, nullptr));
    // The refused calls before this have left the pass usable.
    EXPECT_TRUE(renderer->RenderGeometry(2, line, nullptr, &material));
    EXPECT_TRUE(renderer->EndRender());
    EXPECT_FALSE(renderer->EndRender());
    // This device addresses pixel centres: no half-pixel offset.
    EXPECT_EQ(0.0f, renderer->HalfPixelOffsetX());
    EXPECT_EQ(0.0f, renderer->HalfPixelOffsetY());
}

TEST_F(GrafoRendererTest, DrawModesSetTheirStatesAndThePassGivesTheDevicesBack)
{
    // Remembered before the pass so that EndRender can be shown to put back these same state
    // objects, compared by pointer.
    gd::ARasterizerState* hostRasterizer = device->RasterizerState();
    gd::ADepthStencilState* hostDepth = device->DepthStencilState();
    gd::ABlendState* hostBlend = device->BlendState();
    struct Case {
        Renderer::DrawMode mode;
        int fill;
        int cull;
        bool depthTest;
        bool depthWrite;
        // Not compared when depthTest is false, so -1 merely fills the place.
        int depthFunc;
    };
    const Case cases[] = {
        {Renderer::Filled, gd::FILL_SOLID, gd::CULL_BACK, true, true, gd::COMPARISON_LESS_EQUAL},
        {Renderer::Outline, gd::FILL_WIREFRAME, gd::CULL_BACK, true, true, gd::COMPARISON_LESS_EQUAL},
        {Renderer::FilledOnTop, gd::FILL_SOLID, gd::CULL_BACK, true, true, gd::COMPARISON_ALWAYS},
        {Renderer::OutlineOnTop, gd::FILL_WIREFRAME, gd::CULL_BACK, true, true, gd::COMPARISON_ALWAYS},
        {Renderer::FilledNoDepthWrite, gd::FILL_SOLID, gd::CULL_BACK, true, false, gd::COMPARISON_LESS_EQUAL},
        {Renderer::FilledNoDepth, gd::FILL_SOLID, gd::CULL_BACK, false, false, -1},
        {Renderer::Icon, gd::FILL_SOLID, gd::CULL_NONE, true, true, gd::COMPARISON_ALWAYS},
    };
    const float quad[12] = {2, 2, 0, 2, 10, 0, 10, 10, 0, 10, 2, 0};
    ASSERT_TRUE(BeginOverlay());
    for (const Case& c : cases) {
        Renderer::MaterialParams material;
        material.drawMode = c.mode;
        ASSERT_TRUE(renderer->RenderGeometry(4, quad, nullptr, &material)) << c.mode;
        // The states are read while the pass is still open, since EndRender replaces them with the
        // host's.
        const gd::ARasterizerState* r = device->RasterizerState();
        const gd::ADepthStencilState* d = device->DepthStencilState();
        ASSERT_NE(nullptr, r);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.fill, r->FillMode()) << c.mode;
        EXPECT_EQ(c.cull, r->CullMode()) << c.mode;
        EXPECT_EQ(c.depthTest, d->DepthEnable()) << c.mode;
        if (c.depthTest) {
            EXPECT_EQ(c.depthWrite, d->DepthWrite()) << c.mode;
            EXPECT_EQ(c.depthFunc, d->DepthFunc()) << c.mode;
        }
        // The material's default opacity leaves blending off; the 0.5 used after the loop has to
        // switch it on.
        EXPECT_FALSE(device->BlendState()->BlendEnable(0)) << c.mode; // opaque
    }
    Renderer::MaterialParams translucent;
    translucent.opacity = 0.5f;
    ASSERT_TRUE(renderer->RenderGeometry(4, quad, nullptr, &translucent));
    EXPECT_TRUE(device->BlendState()->BlendEnable(0));
    ASSERT_TRUE(renderer->EndRender());
    EXPECT_EQ(hostRasterizer, device->RasterizerState());
    EXPECT_EQ(hostDepth, device->DepthStencilState());
    EXPECT_EQ(hostBlend, device->BlendState());
}

TEST_F(GrafoRendererTest, IconIsDrawnAtItsSnappedPositionWithItsColourAndAlpha)
{
    LoadImages(5, {Filled(4, 4, QColor(255, 0, 0))});
    // Centre (10.7, 20.3), 8 x 8: the lower corner moves down to (6, 16).
    ResourceIcon2D icon = IconAt(5, 10.7, 20.3, 8, 8);
    ASSERT_TRUE(BeginOverlay());
    EXPECT_TRUE(renderer->Render(&icon));
    ResourceIcon2D half = IconAt(5, 40, 40, 8, 8, 0.5);
    EXPECT_TRUE(renderer->Render(&half));
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> pixels = ReadBack();
    // The corner is the centre less half the size, rounded down: 10.7 - 4 = 6.7 gives 6 and 20.3 -
    // 4 = 16.3 gives 16. The eight pixels from there end at 13 and 23.
    for (int y = 16; y < 24; ++y) {
        for (int x = 6; x < 14; ++x) {
            const Pixel p = At(pixels, x, y);
            ASSERT_EQ(255, p.r) << x << "," << y;
            ASSERT_EQ(0, p.g);
            ASSERT_EQ(0, p.b);
            ASSERT_EQ(255, p.a);
        }
    }
    // One pixel beyond the left, right, lower and upper side, so a shift or a growth by a single
    // pixel is caught.
    for (const auto& outside : {std::pair{5, 16}, std::pair{14, 16}, std::pair{6, 15}, std::pair{6, 24}})
        EXPECT_EQ(0, At(pixels, outside.first, outside.second).a) << outside.first << "," << outside.second;
    // Half opacity over transparent black: premultiplied red at half alpha.
    const Pixel p = At(pixels, 40, 40);
    EXPECT_NEAR(128, p.r, 2);
    EXPECT_EQ(0, p.b);
    EXPECT_NEAR(128, p.a, 2);
}

TEST_F(GrafoRendererTest, OpacityAboveOneDrawsTwiceAndZeroNotAtAll)
{
    LoadImages(6, {Filled(4, 4, QColor(255, 0, 0, 128))});
    ResourceIcon2D once = IconAt(6, 12, 12, 8, 8, 1.0);
    ResourceIcon2D twice = IconAt(6, 40, 40, 8, 8, 1.5);
    ResourceIcon2D never = IconAt(6, 40, 12, 8, 8, 0.0);
    ASSERT_TRUE(BeginOverlay());
    // The counter is compared with its value at this point, so the test does not depend on where
    // it starts.
    const int before = renderer->DrawCount();
    EXPECT_TRUE(renderer->Render(&once));
    EXPECT_EQ(before + 1, renderer->DrawCount());
    EXPECT_TRUE(renderer->Render(&twice));
    // Opacity 1.5 is drawn once at full strength and once more with the remaining 0.5, two draws
    // on top of the first icon's one.
    EXPECT_EQ(before + 3, renderer->DrawCount());
    // An icon that draws nothing reports false, and the draw count stays as it was.
    EXPECT_FALSE(renderer->Render(&never));
    EXPECT_EQ(before + 3, renderer->DrawCount());
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> pixels = ReadBack();
    // One pass: alpha 128. Two: 128, then half of it over that:
    // 64 + 128 x (1 - 64 / 255) = 160.
    EXPECT_NEAR(128, At(pixels, 12, 12).a, 2);
    EXPECT_NEAR(160, At(pixels, 40, 40).a, 3);
    // Red equals alpha because the target holds premultiplied colour.
    EXPECT_NEAR(160, At(pixels, 40, 40).r, 3);
    EXPECT_EQ(0, At(pixels, 40, 12).a);
}

TEST_F(GrafoRendererTest, ViewportStickingOutOnTheLeftIsShiftedAndThePictureShiftedBack)
{
    // A 64-pixel box whose left 20 pixels lie left of the target.
    ASSERT_TRUE(renderer->BeginRender(Box2(Vector2(12, 32), Vector2(32, 32)), CameraParameters(), Renderer::Overlay));
    int x = -1;
    int y = -1;
    int w = 0;
    int h = 0;
    // The box starts at 12 - 32 = -20. The viewport is moved to 0 and keeps its width of 64, so
    // the drawing has to move 20 pixels left to make up for it.
    device->GetViewport(x, y, w, h);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(64, w);
    EXPECT_EQ(64, h);
    // Box pixels 20 to 30 are target pixels 0 to 10.
    const float quad[12] = {20, 0, 0, 20, 64, 0, 30, 64, 0, 30, 0, 0};
    Renderer::MaterialParams material;
    material.drawMode = Renderer::FilledNoDepth;
    material.green = 0.0f;
    material.blue = 0.0f;
    ASSERT_TRUE(renderer->RenderGeometry(4, quad, nullptr, &material));
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> pixels = ReadBack();
    // Without that correction the quad would cover target pixels 20 to 29 and pixel 0 would stay
    // empty.
    EXPECT_EQ(255, At(pixels, 0, 32).r);
    EXPECT_EQ(255, At(pixels, 9, 32).r);
    EXPECT_EQ(0, At(pixels, 10, 32).a);
    EXPECT_EQ(0, At(pixels, 30, 32).a);
}

TEST_F(GrafoRendererTest, SeveralSizesPickTheSizeOfTheIconOnScreen)
{
    // 32 red, 16 green, 8 blue.
    LoadImages(7, {Filled(32, 32, Qt::red), Filled(16, 16, Qt::green), Filled(8, 8, Qt::blue)});
    struct Case {
        double size;
        int level;
        QColor colour;
    };
    // The level is the base-2 logarithm of the drawn size, so 16 pixels ask for level 4 and get
    // the 16-pixel green image.
    const Case cases[] = {
        {64, 6, Qt::red}, // level 6 is above every size: the largest
        {32, 5, Qt::red},
        {16, 4, Qt::green},
        {8, 3, Qt::blue},
    };
    for (const Case& c : cases) {
        // Cleared for each size so that the pixel read can only come from the icon just drawn.
        device->Clear(gd::CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
        ResourceIcon2D icon = IconAt(7, 32, 32, c.size, c.size);
        ASSERT_TRUE(BeginOverlay());
        ASSERT_TRUE(renderer->Render(&icon));
        ASSERT_TRUE(renderer->EndRender());
        EXPECT_EQ(c.level, renderer->LastTextureLevel()) << c.size;
        const Pixel p = At(ReadBack(), 32, 32);
        EXPECT_EQ(c.colour.red(), p.r) << c.size;
        EXPECT_EQ(c.colour.green(), p.g) << c.size;
        EXPECT_EQ(c.colour.blue(), p.b) << c.size;
    }
}

TEST_F(GrafoRendererTest, RedAndBlueAreNeverSwapped)
{
    for (int format : {gd::FORMAT_RGBA8, gd::FORMAT_BGRA8}) {
        // Set before the texture and the label are made, because both are created in the format
        // reported at that time.
        renderer->forcedFormat = format;
        // Each format gets its own id; a texture already made under the same id would be used
        // again in the old format.
        const TextureID id = format == gd::FORMAT_RGBA8 ? 20 : 21;
        LoadImages(id, {Filled(4, 4, QColor(255, 0, 0))});
        device->Clear(gd::CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
        ResourceIcon2D icon = IconAt(id, 32, 32, 8, 8);
        ASSERT_TRUE(BeginOverlay());
        ASSERT_TRUE(renderer->Render(&icon));
        ASSERT_TRUE(renderer->EndRender());
        const Pixel p = At(ReadBack(), 32, 32);
        EXPECT_EQ(255, p.r) << format;
        EXPECT_EQ(0, p.b) << format;

        // Read back into a Qt image: red again.
        DynamicIcon2D* label = renderer->CreateDynamicIconFromImage(Filled(4, 4, QColor(255, 0, 0)));
        ASSERT_NE(nullptr, label);
        const QImage back = renderer->GenerateImageFromDynamicIcon(label);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(qRgba(255, 0, 0, 255), back.pixel(1, 1)) << format;
        EXPECT_TRUE(renderer->DestroyIcon(label));
    }
}

TEST_F(GrafoRendererTest, ReadBackPixmapIsUpright)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Qt's row 0 is the top row. The two halves differ, so a picture that comes back upside down
    // shows blue at pixel (3, 0).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0)); // top half red
    DynamicIcon2D* icon = renderer->CreateDynamicIconFromImage(picture);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(8.0, icon->GetWidth());
    const QImage fromTexture = renderer->GeneratePixmapFromDynamicIcon(icon).toImage();
    ASSERT_EQ(QSize(8, 8), fromTexture.size());
    EXPECT_EQ(qRgba(255, 0, 0, 255), fromTexture.pixel(3, 0));
    EXPECT_EQ(qRgba(0, 0, 255, 255), fromTexture.pixel(3, 7));

    // A render target: the overlay's top rows drawn red read back at the top.
    const float top[12] = {0, 48, 0, 0, 64, 0, 64, 64, 0, 64, 48, 0};
    Renderer::MaterialParams red;
    red.green = red.blue = 0.0f;
    red.drawMode = Renderer::Icon;
    ASSERT_TRUE(BeginOverlay());
    ASSERT_TRUE(renderer->RenderGeometry(4, top, nullptr, &red));
    ASSERT_TRUE(renderer->EndRender());
    AutoPtr<gd::TextureInstance> onTarget(new gd::TextureInstance(target.get()));
    DynamicIcon2D* shot = renderer->CreateDynamicIcon(onTarget.get(), false);
    ASSERT_NE(nullptr, shot);
    const QImage fromTarget = renderer->GeneratePixmapFromDynamicIcon(shot).toImage();
    ASSERT_EQ(QSize(64, 64), fromTarget.size());
    EXPECT_EQ(qRgba(255, 0, 0, 255), fromTarget.pixel(10, 2));
    EXPECT_EQ(0, qAlpha(fromTarget.pixel(10, 40)));

    // Null icon: 0 x 0; an icon whose texture is gone: null.
    EXPECT_EQ(QSize(0, 0), renderer->GeneratePixmapFromDynamicIcon(nullptr).size());
    // Takes the texture handle while the icon still exists, because DestroyIcon sets the caller's
    // pointer to null.
    DynamicIcon2D stale(icon->textureHandle);
    EXPECT_TRUE(renderer->DestroyIcon(icon));
    EXPECT_EQ(nullptr, icon);
    EXPECT_TRUE(renderer->GeneratePixmapFromDynamicIcon(&stale).isNull());
    // The pointer is null by now, so a second destroy is refused and does no harm.
    EXPECT_FALSE(renderer->DestroyIcon(icon));
    EXPECT_TRUE(renderer->DestroyIcon(shot));
}

TEST_F(GrafoRendererTest, TexturesLoadOnceAndMissingOnesAreRemembered)
{
    EXPECT_FALSE(renderer->LoadTexture(kTextureNone));
    // A texture's images are acquired when it is first looked up (drawn),
    // not when it is loaded; one without images is asked for once.
    renderer->images[9] = {};
    // True means that the id has been noted for loading; whether it has images is not known yet.
    EXPECT_TRUE(renderer->LoadTexture(9));
    EXPECT_EQ(0, renderer->acquired[9]);
    EXPECT_EQ(nullptr, renderer->LookupResourceTexture(9));
    EXPECT_EQ(nullptr, renderer->LookupResourceTexture(9));
    // The first lookup found no images and that result is kept, so the id is refused now and the
    // host is not asked again.
    EXPECT_FALSE(renderer->LoadTexture(9));
    EXPECT_EQ(1, renderer->acquired[9]);

    LoadImages(10, {Filled(4, 4, Qt::red)});
    EXPECT_TRUE(renderer->LoadTexture(10));
    EXPECT_NE(nullptr, renderer->LookupResourceTexture(10));
    EXPECT_NE(nullptr, renderer->LookupResourceTexture(10));
    EXPECT_EQ(1, renderer->acquired[10]);
    renderer->ReleaseTexture(10);
    // A released texture does not come back through a lookup; it would have to be loaded again
    // first.
    EXPECT_EQ(nullptr, renderer->LookupResourceTexture(10));
    // Released before it was ever drawn: nothing is acquired.
    renderer->images[13] = {Filled(4, 4, Qt::red)};
    EXPECT_TRUE(renderer->LoadTexture(13));
    renderer->ReleaseTexture(13);
    EXPECT_EQ(nullptr, renderer->LookupResourceTexture(13));
    EXPECT_EQ(0, renderer->acquired[13]);

    // Through the base's reference counts.
    renderer->images[11] = {Filled(4, 4, Qt::red)};
    renderer->AddTextureReference(11);
    // The test looks the texture up after this call, which acts on the changed count: it loads at
    // the first reference and releases when the last one is gone.
    renderer->UpdateResources();
    EXPECT_NE(nullptr, renderer->LookupResourceTexture(11));
    renderer->RemoveTextureReference(11);
    renderer->UpdateResources();
    EXPECT_EQ(nullptr, renderer->LookupResourceTexture(11));

    // Several sizes make one texture with a level each; one image a plain one.
    LoadImages(12, {Filled(32, 32, Qt::red), Filled(16, 16, Qt::red), Filled(8, 8, Qt::red)});
    // The texture takes its width from the largest image, 32; the other two become smaller levels
    // of it.
    EXPECT_EQ(32u, renderer->LookupResourceTexture(12)->TheTexture()->Width());
}

TEST_F(GrafoRendererTest, LabelsAreQtPaintedTextures)
{
    // Empty text yields no icon at all, so callers have to expect null.
    EXPECT_EQ(nullptr, renderer->CreateTooltip(L""));
    EXPECT_EQ(nullptr, renderer->CreatePivotLabel(L""));
    DynamicIcon2D* tip = renderer->CreateTooltip(L"Orbit around Pivot.");
    ASSERT_NE(nullptr, tip);
    // The expected size comes from the same painting code, which keeps the test independent of the
    // fonts on the machine.
    const QPixmap painted = OverlayLabelImages::PaintTooltipImage(QStringLiteral("Orbit around Pivot."));
    EXPECT_EQ(painted.width(), tip->GetWidth());
    EXPECT_EQ(painted.height(), tip->GetHeight());
    EXPECT_FALSE(tip->flipped);
    EXPECT_TRUE(renderer->DestroyIcon(tip));

    // The cube's menu label is painted with 9/10 of the width.
    const wchar_t* name = L"World-Space Coordinates";
    DynamicIcon2D* menu = renderer->CreateUCSMenuLabel(name, L"WCS", false, 100);
    ASSERT_NE(nullptr, menu);
    const QImage drawn = renderer->GenerateImageFromDynamicIcon(menu);
    // Converted to premultiplied ARGB because the comparison below works on raw bytes and needs
    // both images in one layout.
    const QImage at90 =
        OverlayLabelImages::PaintUCSMenuLabelImage(QString::fromWCharArray(name), QStringLiteral("WCS"), false, 90)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage at100 =
        OverlayLabelImages::PaintUCSMenuLabelImage(QString::fromWCharArray(name), QStringLiteral("WCS"), false, 100)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(at90.size(), drawn.size());
    // Reads as many rows and columns as the expected image has, so it may only be called with an
    // image of the drawn size.
    auto same = [&](const QImage& expected) {
        for (int yy = 0; yy < expected.height(); ++yy) {
            if (std::memcmp(expected.constScanLine(yy), drawn.constScanLine(yy), size_t(expected.width()) * 4) != 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same(at90));
    // Images of different size are already told apart by the size check above; the bytes need
    // comparing only when both widths give the same size.
    if (at100.size() == at90.size()) {
        EXPECT_FALSE(same(at100));
    }
    EXPECT_TRUE(renderer->DestroyIcon(menu));
}

TEST_F(GrafoRendererTest, SizeToLODIsTheWholeLogarithm)
{
    // The pairs sit on both sides of the powers of two: 15 is still 3 because 16 is not reached,
    // and 16 is 4.
    const int cases[][2] = {{1, 0}, {2, 1}, {8, 3}, {15, 3}, {16, 4}, {31, 4}, {32, 5}, {127, 6}, {128, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], GrafoRenderer::SizeToLOD(c[0])) << c[0];
}

namespace {

// Counts the pixels with nonzero alpha in a rectangle whose bounds are both included. It takes
// overlay coordinates and flips y as At() does.
int PaintedIn(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += rgba[(size_t(63 - y) * 64 + x) * 4 + 3] != 0;
    return count;
}

} // namespace

TEST_F(GrafoRendererTest, OutlinesSkipQuadsFacingAwayAndTwoVerticesDrawALine)
{
    CameraParameters camera;
    // Which side of a quad faces the viewer is judged from the eye, so it needs a definite place
    // in front of the z = 0 plane.
    camera.eye = Vector3(0, 0, 10);
    ASSERT_TRUE(renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), camera, Renderer::Overlay));
    // Lower-left, upper-left, upper-right, lower-right faces the eye; the
    // other way round it faces away.
    const float quads[24] = {4,  4, 0, 4,  20, 0, 20, 20, 0, 20, 4,  0, //
                             34, 4, 0, 50, 4,  0, 50, 20, 0, 34, 20, 0};
    Renderer::MaterialParams material;
    material.drawMode = Renderer::OutlineOnTop;
    // Eight vertices are two quads in one call, and each is kept or skipped on its own.
    ASSERT_TRUE(renderer->RenderGeometry(8, quads, nullptr, &material));
    const float line[6] = {4, 50, 0, 60, 50, 0};
    ASSERT_TRUE(renderer->RenderGeometry(2, line, nullptr, &material));
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> pixels = ReadBack();
    // The outline of a 16-pixel square is about 64 pixels long; asking for more than 30 leaves
    // room for how a driver rasterizes lines.
    EXPECT_GT(PaintedIn(pixels, 2, 2, 22, 22), 30);
    EXPECT_EQ(0, PaintedIn(pixels, 8, 8, 16, 16)); // an outline, not filled
    // The rectangle encloses the whole second quad, so not even a part of its outline may appear.
    EXPECT_EQ(0, PaintedIn(pixels, 32, 2, 52, 22));
    // The line is 56 pixels long, and the band of five rows allows for its exact row.
    EXPECT_GT(PaintedIn(pixels, 4, 48, 60, 52), 40);
}

TEST_F(GrafoRendererTest, StockMeshesDrawInWidgetPasses)
{
    CameraParameters camera;
    // The eye is 3 units in front of the target on the z axis, so a mesh at the origin lands in
    // the middle of the view.
    camera.eye = Vector3(0, 0, -3);
    camera.target = Vector3(0, 0, 0);
    camera.up = Vector3(0, 1, 0);
    camera.leftAngle = camera.rightAngle = camera.topAngle = camera.bottomAngle = 20;
    ResourceIcon3D sphere(ResourceIcon3D::MeshSphere);
    sphere.SetScale(1.0);
    sphere.GetMaterial().green = 0.0f;
    sphere.GetMaterial().blue = 0.0f;
    // No stock mesh has this number, so Render has to return false and leave the pass intact.
    ResourceIcon3D unknown(7);
    EXPECT_FALSE(renderer->Render(&sphere)); // no pass
    ASSERT_TRUE(renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), camera, Renderer::Widget));
    EXPECT_TRUE(renderer->Render(&sphere));
    EXPECT_FALSE(renderer->Render(&unknown));
    // The cast picks the overload for 3D icons; a bare nullptr would fit the one for 2D icons as
    // well.
    EXPECT_FALSE(renderer->Render(static_cast<ResourceIcon3D*>(nullptr)));
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> pixels = ReadBack();
    const Pixel centre = At(pixels, 32, 32);
    EXPECT_EQ(255, centre.r);
    EXPECT_EQ(0, centre.g);
    EXPECT_EQ(255, centre.a);
    // The corner and a point 18 pixels above the centre stay empty, so the sphere is bounded and
    // does not fill the view.
    EXPECT_EQ(0, At(pixels, 2, 2).a);
    EXPECT_EQ(0, At(pixels, 32, 50).a);

    // Removes the sphere's colour, so the count below sees nothing but the rings.
    device->Clear(gd::CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
    ResourceIcon3D rings(ResourceIcon3D::MeshRings);
    rings.SetScale(1.0);
    ASSERT_TRUE(renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), camera, Renderer::Widget));
    EXPECT_TRUE(renderer->Render(&rings));
    ASSERT_TRUE(renderer->EndRender());
    const std::vector<uint8_t> ringPixels = ReadBack();
    EXPECT_GT(PaintedIn(ringPixels, 0, 0, 63, 63), 40);
    EXPECT_EQ(0, At(ringPixels, 2, 2).a);
}

TEST_F(GrafoRendererTest, SceneCameraProjectsPointsAndOpensScenePasses)
{
    Vector2 screen;
    EXPECT_FALSE(renderer->ProjectToScreen(Vector3(0, 0, 0), screen)); // no scene camera
    using Grafo::Objects::ADevMatrix;
    using Grafo::Objects::SharedMatrix;
    // The camera stands at z = -5 and looks at the origin, which must therefore project to the
    // middle of the 64-pixel target, (32, 32).
    AutoPtr<SharedMatrix> view(new SharedMatrix(ADevMatrix::LookAtMatrix(
        Grafo::vec3<float>(0, 0, -5), Grafo::vec3<float>(0, 0, 0), Grafo::vec3<float>(0, 1, 0))));
    AutoPtr<SharedMatrix> projection(
        new SharedMatrix(ADevMatrix::ComputeFOVProjection(1.0f, 1.0f, 0.1f, 100.0f, false)));
    AutoPtr<gd::ARenderCamera> camera(new gd::ARenderCamera(view, projection));
    renderer->SetSceneCamera(camera.get());
    EXPECT_EQ(camera.get(), renderer->GetSceneCamera());

    ASSERT_TRUE(renderer->ProjectToScreen(Vector3(0, 0, 0), screen));
    EXPECT_NEAR(32.0, screen.x, 1e-3);
    EXPECT_NEAR(32.0, screen.y, 1e-3);
    // The library's z is the graphics system's -z: a point on the axis
    // stays in the centre either way; x goes right, y goes up the screen.
    ASSERT_TRUE(renderer->ProjectToScreen(Vector3(0, 0, -1), screen));
    EXPECT_NEAR(32.0, screen.x, 1e-3);
    ASSERT_TRUE(renderer->ProjectToScreen(Vector3(1, 0, 0), screen));
    // One unit aside must move the point by more than a pixel; the check is about the direction,
    // not the exact distance.
    EXPECT_GT(screen.x, 33.0);
    ASSERT_TRUE(renderer->ProjectToScreen(Vector3(0, 1, 0), screen));
    // A point higher up gets a smaller y: these screen coordinates count down from the top, unlike
    // overlay pixels.
    EXPECT_LT(screen.y, 31.0);

    // The same kind of pass is refused as long as no scene camera is set.
    ASSERT_TRUE(renderer->BeginRender(Box2(Vector2(32, 32), Vector2(32, 32)), CameraParameters(), Renderer::Scene));
    EXPECT_TRUE(renderer->IsRendering());
    EXPECT_TRUE(renderer->EndRender());
    // The renderer was given a plain pointer, so it is cleared before the local AutoPtr releases
    // the camera.
    renderer->SetSceneCamera(nullptr);
}
