// The orientation cube as the overlay renderer draws it on the graphics
// device (Mesa), compared with the picture CubePicture.h paints from the
// face-map layout. The face map's tiles have distinct colours and a dark
// mark in their top-left corner, so a side that is missing, turned, mirrored
// or seen from inside shows up as wrong pixels.

#include "../../../navora/Core/tests/FakeHost.h"

#include "Gyrant.h"
#include "QtGrafoRenderer.h"

#include "CubePicture.h"
#include "GuiTestApp.h"

#include "ATarget.h"
#include "AVirtualDevice.h"
#include "Formats.h"
#include "Sys.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>

using namespace Navora;
using Grafo::Objects::AutoPtr;
namespace gd = Grafo::Devices;

namespace {

constexpr int kView = 300;
constexpr int kTile = 64;
const QColor kBackground(77, 77, 77);
// Tiles top to bottom: Top, Bottom, Right, Left, Back, Front.
const QColor kTileColours[6] = {QColor(220, 40, 40),  QColor(40, 200, 40),  QColor(40, 60, 230),
                                QColor(230, 220, 40), QColor(210, 40, 210), QColor(40, 210, 220)};

QImage FaceMap()
{
    QImage image(kTile, 6 * kTile, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    for (int i = 0; i < 6; ++i) {
        p.fillRect(0, i * kTile, kTile, kTile, kTileColours[i]);
        p.fillRect(0, i * kTile, kTile / 4, kTile / 4, Qt::black);
    }
    return image;
}

// White blocks on transparent tiles, off centre so that a turned label
// shows.
QImage FaceText()
{
    QImage image(kTile, 6 * kTile, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < 6; ++i) {
        p.fillRect(16, i * kTile + 24, 32, 16, Qt::white);
        p.fillRect(16, i * kTile + 12, 12, 12, Qt::white);
    }
    return image;
}

class CubeRenderer : public QtGrafoRenderer {
public:
    explicit CubeRenderer(gd::AVirtualDevice* device) : QtGrafoRenderer(device) {}
    std::map<TextureID, QImage> images;
    std::wstring LoadStringResource(int) override { return std::wstring(); }
    DynamicIcon2D* CreateSceneScreenshot(int, int, const CameraParameters&) override { return nullptr; }
    bool QueryRaySceneIntersection(const Vector3&, const Vector3&, Vector3&) override { return false; }
    bool SetCursorPosition(int, int) override { return false; }
    bool OpenMenu(MenuID) override { return false; }
    bool OpenUCSMenu(int, int) override { return false; }

protected:
    bool SetCursorIcon(CursorID) override { return false; }
    QList<QImage> AcquireImages(TextureID id) override
    {
        auto it = images.find(id);
        return it == images.end() ? QList<QImage>() : QList<QImage>{it->second};
    }
};

gd::AVirtualDevice* GyrantDevice()
{
    static AutoPtr<gd::AVirtualDevice>* device =
        new AutoPtr<gd::AVirtualDevice>(gd::Sys::CreateVirtualDevice(gd::ACreationParameters()));
    return device->get();
}

// The host's frame: front (0, 1, 0), up (0, 0, 1); the cube's x is world y,
// its y world z, its z world x.
Vector3 WorldFromCube(const Vector3& c)
{
    return Vector3(c.z, c.x, c.y);
}

// The large cube (170 pixels) in the top-right corner of the view, its
// camera at 0.9.
cubepicture::Camera LargeCubeCamera(const Vector3& direction)
{
    const QPointF centre = cubepicture::TopRightBoxCentre(kView, kView, 170, 0, 0);
    return cubepicture::Camera(direction, Vector3(0, 1, 0), 0.9, centre.x(), centre.y(), 85);
}

QImage Expected(const cubepicture::Camera& camera, bool labels)
{
    QImage image(kView, kView, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    cubepicture::Look look;
    look.faceMap = FaceMap();
    if (labels) {
        look.faceText = FaceText();
        look.labelOpacity = 0.75;
    }
    cubepicture::Paint(image, camera, look);
    return image;
}

void KeepShot(const QString& name, const QImage& image)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + "/" + name + ".png");
}

class GyrantDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        device = GyrantDevice();
        if (!device)
            GTEST_SKIP() << "no graphics device";
        target = device->CreateOffscreenTarget(kView, kView, gd::FORMAT_RGBA8);
        depth = device->CreateDepthStencilTarget(kView, kView);
        ASSERT_TRUE(target && depth);
        device->SetRenderTarget(target.get(), depth.get());
        renderer = std::make_unique<CubeRenderer>(device);
        ASSERT_TRUE(renderer->Create());
        renderer->images[0] = FaceMap();
        renderer->images[1] = FaceText();
        host.Parameters().up = Vector3(0, 0, 1);
        host.Parameters().front = Vector3(0, 1, 0);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->Destroy();
        if (device)
            device->SetRenderTarget(nullptr, nullptr);
    }

    // The cube at the large size, fully opaque, in white, without the
    // highlight of the side facing the viewer, looked at along the cube
    // frame's direction from the eye towards the centre.
    QImage Draw(const Vector3& fromEye, bool labels)
    {
        const QColor b = kBackground;
        device->Clear(gd::CLEAR_TARGET | gd::CLEAR_DEPTH, Grafo::vec4<float>(b.redF(), b.greenF(), b.blueF(), 1), 1.0f,
                      0);
        Gyrant cube;
        GyrantParameters& p = cube.GetParameters();
        p.size = 4;
        p.minOpacity = 1.0f;
        p.highlightClosest = false;
        p.drawFaceLabels = labels;
        for (float* colour : {p.faceColor, p.faceLabelColor})
            colour[0] = colour[1] = colour[2] = 1.0f;
        cube.SetCameraOperations(&host);
        cube.SetRenderer(renderer.get());
        cube.SetViewSize(kView, kView);
        cube.CreateResources();
        host.view.eye = WorldFromCube(fromEye * -10.0);
        host.view.target = Vector3(0, 0, 0);
        host.view.up = Vector3(0, 0, 1);
        cube.Render();
        cube.ReleaseResources();
        std::vector<uint8_t> pixels;
        uint32_t pitch = 0;
        if (!target->ReadBack(pixels, pitch))
            return QImage();
        return QImage(pixels.data(), kView, kView, int(pitch), QImage::Format_RGBA8888)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    gd::AVirtualDevice* device = nullptr;
    AutoPtr<gd::ATarget> target;
    AutoPtr<gd::ATarget> depth;
    std::unique_ptr<CubeRenderer> renderer;
    FakeHost host;
};

struct View {
    const char* name;
    Vector3 direction; // from the eye to the centre, cube frame
};

// Seen from above and below, from every quarter, and nearly face on.
const View kViews[] = {
    {"front-left-top", Vector3(-1, -1, -1)},   {"back-right-top", Vector3(1, -1, 1)},
    {"front-right-bottom", Vector3(-1, 1, 1)}, {"back-left-bottom", Vector3(1, 1, -1)},
    {"left-front", Vector3(-0.4, -0.3, -1)},   {"front", Vector3(-1, -0.2, 0.15)},
};

} // namespace

TEST_F(GyrantDrawingTest, EverySideFacingTheCameraShowsItsTileAsTheFaceMapTableLaysItOn)
{
    for (const View& view : kViews) {
        const QImage drawn = Draw(view.direction, false);
        ASSERT_FALSE(drawn.isNull());
        const cubepicture::Camera camera = LargeCubeCamera(view.direction);
        const QImage expected = Expected(camera, false);
        KeepShot(QString("cube-%1").arg(view.name), drawn);
        KeepShot(QString("cube-%1-expected").arg(view.name), expected);
        const cubepicture::Comparison c = cubepicture::Compare(drawn, expected, camera);
        EXPECT_GT(c.compared, 3000) << view.name;
        EXPECT_LT(c.differing, c.compared / 50)
            << view.name << ": " << c.differing << " of " << c.compared << " pixels differ from the painted cube";
    }
}

TEST_F(GyrantDrawingTest, TheFaceTextLiesOnTheSidesFacingTheCameraOnly)
{
    for (const View& view : kViews) {
        const QImage drawn = Draw(view.direction, true);
        ASSERT_FALSE(drawn.isNull());
        const cubepicture::Camera camera = LargeCubeCamera(view.direction);
        const QImage expected = Expected(camera, true);
        KeepShot(QString("cube-labels-%1").arg(view.name), drawn);
        const cubepicture::Comparison c = cubepicture::Compare(drawn, expected, camera);
        EXPECT_LT(c.differing, c.compared / 50)
            << view.name << ": " << c.differing << " of " << c.compared << " pixels differ from the painted cube";
    }
}
