// The demonstration city (made by plenvia-city: demo-data, create, import,
// generate) opened as a document and drawn in its view: a pick at a pixel
// where a roof is drawn returns that building, whose footprint holds the
// hit point; framing the selection puts the selected building in the
// middle of the view at the distance its box asks for; framing a box below
// the terrain aims at the ground above its centre.

#include "DocViewTestApp.h"

#include "Model/ModelCity.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylGrafoRenderer.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "Building.h"
#include "CityDatabase.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "IImage.h"
#include "ObjectInfo.h"
#include "Ray.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using V3f = zyl::Vec<3, float>;

float Length(const V3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Dot(const V3f& a, const V3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Whether the segment from a to b, seen from above, crosses the box grown
// by margin on every side.
bool SegmentCrossesBox(const zyl::Vec<3, double>& a, const zyl::Vec<3, double>& b, const zyl::BBox<2, double>& box,
                       double margin)
{
    double t0 = 0, t1 = 1;
    const double from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
    const double lo[2] = {box.min.x - margin, box.min.y - margin}, hi[2] = {box.max.x + margin, box.max.y + margin};
    for (int i = 0; i < 2; ++i) {
        if (delta[i] == 0) {
            if (from[i] < lo[i] || from[i] > hi[i])
                return false;
            continue;
        }
        double u0 = (lo[i] - from[i]) / delta[i], u1 = (hi[i] - from[i]) / delta[i];
        if (u0 > u1)
            std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
    }
    return t0 <= t1;
}

// A roof pixel of the demonstration city's colours (red-brown).
bool IsRoof(const zyl::IImage& image, int x, int y)
{
    const unsigned char* p = image.lineData(uint64_t(y), 0) + 4 * x;
    const int r = image.format() == zyl::IImage::BGRA ? p[2] : p[0];
    const int g = p[1];
    const int b = image.format() == zyl::IImage::BGRA ? p[0] : p[2];
    return r > 120 && r > g + 40 && r > b + 40;
}

class DocumentViewPick : public docview::ModelSuite<DocumentViewPick> {
public:
    static bool MakeModel(const QString& home) { return docview::MakeDemoCity(home); }

protected:
    void SetUp() override
    {
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        document = app->ActiveDocument();
        if (!document)
            document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 30);
        ASSERT_NE(view, nullptr);
        gc = view->GetGC();
        buildings = static_cast<short>(document->City()->Db()->GetClassID(L"Buildings"));
        ASSERT_GE(buildings, 0);
    }

    // Draws frames until the condition holds or the time is up.
    bool fwait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }

    // Draws frames until the camera has not moved for a while (an
    // animation of the navigation library has ended).
    void waitForStillCamera()
    {
        V3f last = gc->Camera()->GetViewPoint()->eye;
        int still = 0;
        QElapsedTimer clock;
        clock.start();
        while (still < 15 && clock.elapsed() < 30000) {
            const int frames = view->framesPainted();
            fwait([&] { return view->framesPainted() > frames; }, 2000);
            const V3f eye = gc->Camera()->GetViewPoint()->eye;
            still = Length(eye - last) < 1e-4f ? still + 1 : 0;
            last = eye;
        }
    }

    // Roof pixels of the lower half of the current frame (the nearer
    // buildings, drawn at their full detail), a few apart from each other,
    // each amid roof pixels (away from the roof's edges).
    std::vector<QPoint> roofPixels(size_t wanted)
    {
        std::vector<QPoint> found;
        zyl::IImagePtr shot = gc->screenShot(nullptr);
        if (!shot)
            return found;
        const int w = int(shot->width()), h = int(shot->height());
        for (int y = h / 2; y < h - 3 && found.size() < wanted; y += 7)
            for (int x = 3; x < w - 3 && found.size() < wanted; x += 11) {
                bool inside = true;
                for (int dy = -2; dy <= 2 && inside; ++dy)
                    for (int dx = -2; dx <= 2 && inside; ++dx)
                        inside = IsRoof(*shot, x + dx, y + dy);
                if (inside)
                    found.emplace_back(x, y);
            }
        return found;
    }

    // The footprint box of a building in database coordinates.
    zyl::BBox<2, double> footprint(int64_t id)
    {
        zyl::Building building(document->City()->Db());
        EXPECT_TRUE(building.queryAndRead(id)) << id;
        return building.getExtentOfGeometry();
    }

    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    zyl::GrafoGraphicsContext* gc = nullptr;
    short buildings = -1;
};

TEST_F(DocumentViewPick, APickAtARoofPixelReturnsThatBuilding)
{
    view->ResetViewPoint();
    std::vector<QPoint> roofs;
    ASSERT_TRUE(fwait([&] { return (roofs = roofPixels(12)).size() >= 6; }, 60000)) << "no roofs drawn";
    const zyl::CRSHelper crs(view);
    for (const QPoint& at : roofs) {
        SCOPED_TRACE(testing::Message() << "pixel " << at.x() << "," << at.y());
        zyl::ObjectInfo picked;
        ASSERT_TRUE(gc->getIDAtPixel(zyl::Vec<2, int>(at.x(), at.y()), picked, true));
        EXPECT_EQ(picked.classID(), buildings);
        ASSERT_TRUE(picked.valid());
        // The scene point under the pixel is where the line of sight meets
        // the ground; on its way there it passes over the picked
        // building's footprint (in the model database's system).
        zyl::CRSHelper::Point hit;
        ASSERT_TRUE(crs.HitTest(at.x(), at.y(), hit, zyl::CRSHelper::AllTransforms));
        zyl::Vec<3, double> eye;
        crs.TransformWorld2DB(gc->Camera()->GetViewPoint()->eye, eye);
        const zyl::BBox<2, double> box = footprint(picked.featureID());
        EXPECT_TRUE(SegmentCrossesBox(eye, hit.database, box, 0.5))
            << "footprint " << box.min.x << " " << box.min.y << " - " << box.max.x << " " << box.max.y << ", seen from "
            << eye.x << " " << eye.y << " towards " << hit.database.x << " " << hit.database.y;
        EXPECT_TRUE(std::isfinite(hit.user.x) && std::isfinite(hit.tileCache.z));
        // The navigation library counts rows from the bottom: its pick of
        // row (height - y - 1) is the same scene point.
        Navora::Vector3 point;
        ASSERT_TRUE(view->navigationRenderer()->QueryMouseRaySceneIntersection(
            at.x(), view->height() - at.y() - 1, Navora::Vector3(), Navora::Vector3(), point));
        EXPECT_NEAR(point.x, hit.world.x, 1e-3);
        EXPECT_NEAR(point.y, hit.world.y, 1e-3);
        EXPECT_NEAR(point.z, hit.world.z, 1e-3);
    }
    // The sky picks nothing and hits nothing.
    zyl::ObjectInfo none;
    EXPECT_FALSE(gc->getIDAtPixel(zyl::Vec<2, int>(view->width() / 2, 1), none, true) && none.valid());
    zyl::CRSHelper::Point sky;
    EXPECT_FALSE(crs.HitTest(view->width() / 2, 1, sky, zyl::CRSHelper::AllTransforms));
    EXPECT_TRUE(std::isinf(sky.world.x));
}

TEST_F(DocumentViewPick, FramingTheSelectionCentresTheBuildingAtItsDistance)
{
    view->ResetViewPoint();
    std::vector<QPoint> roofs;
    ASSERT_TRUE(fwait([&] { return !(roofs = roofPixels(1)).empty(); }, 60000)) << "no roofs drawn";
    zyl::ObjectInfo picked;
    ASSERT_TRUE(gc->getIDAtPixel(zyl::Vec<2, int>(roofs[0].x(), roofs[0].y()), picked, true));
    ASSERT_EQ(picked.classID(), buildings);
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    selection->clear(-1);
    selection->combineFeature(zyl::api::FeatureSet::Set, buildings, picked.featureID());

    // The box that the view frames: its footprint in the scene.
    std::vector<zyl::ObjectInfo> objects;
    const zyl::BBox<3, double> dbBox =
        zyl::ZylView::SelectionDatabaseExtent(*selection, *document->City()->Db(), objects);
    ASSERT_FALSE(dbBox.isEmpty());
    ASSERT_EQ(objects.size(), 1u);
    const zyl::CRSHelper crs(view);
    V3f a, b;
    crs.TransformDB2World(dbBox.min, a);
    crs.TransformDB2World(dbBox.max, b);

    const zyl::ViewPoint<float> before = *gc->Camera()->GetViewPoint();
    const V3f dirBefore = (before.target - before.eye) / Length(before.target - before.eye);
    view->ZoomToSelection();
    waitForStillCamera();
    const zyl::ViewPoint<float> after = *gc->Camera()->GetViewPoint();
    const V3f dirAfter = (after.target - after.eye) / Length(after.target - after.eye);
    // The viewing direction is kept.
    EXPECT_GT(Dot(dirBefore, dirAfter), 0.9999f);
    // The middle of the view shows the selected building.
    const QPoint middle(view->width() / 2, view->height() / 2);
    zyl::ObjectInfo centre;
    fwait([&] { return gc->getIDAtPixel(zyl::Vec<2, int>(middle.x(), middle.y()), centre, true); }, 5000);
    EXPECT_EQ(centre.classID(), buildings);
    EXPECT_EQ(centre.featureID(), picked.featureID());
    // The eye lies on the line through the box's middle along the viewing
    // direction, at the distance that fits the box's diagonal into the
    // narrower field of view; the middle's height comes from the drawn
    // building, so only its x and y are checked along the line.
    const float fov = std::min(gc->Camera()->GetFovHorizontal(), gc->Camera()->GetFovVertical());
    const V3f eye = after.eye;
    const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    // Where the line of sight from the eye passes the middle's x and y.
    const float t = Dot(V3f(cx - eye.x, cy - eye.y, 0), V3f(dirAfter.x, dirAfter.y, 0)) /
                    Dot(V3f(dirAfter.x, dirAfter.y, 0), V3f(dirAfter.x, dirAfter.y, 0));
    const V3f passing = eye + dirAfter * t;
    EXPECT_NEAR(passing.x, cx, 0.05f + 0.002f * t);
    EXPECT_NEAR(passing.y, cy, 0.05f + 0.002f * t);
    // Distance: at least that of the footprint's diagonal alone, and the
    // drawn height (a building of the demonstration city is below 100 m)
    // adds no more than that.
    const float footprintDiagonal = std::hypot(b.x - a.x, b.y - a.y);
    const float distanceFootprint = footprintDiagonal / (2.0f * std::tan(fov / 2.0f));
    const float distanceTallest = std::hypot(footprintDiagonal, 100.0f) / (2.0f * std::tan(fov / 2.0f));
    EXPECT_GE(t, distanceFootprint * 0.99f);
    EXPECT_LE(t, distanceTallest * 1.01f);
    selection->clear(-1);
}

TEST_F(DocumentViewPick, ABoxBelowTheTerrainIsFramedAtTheGroundAboveItsCentre)
{
    view->ResetViewPoint();
    waitForStillCamera();
    const zyl::BBox<3, float> tiles = gc->getTileCacheExtent();
    ASSERT_FALSE(tiles.isEmpty());
    const float cx = (tiles.min.x + tiles.max.x) / 2, cy = (tiles.min.y + tiles.max.y) / 2;
    V3f ground;
    ASSERT_TRUE(
        gc->RayIntersectBVH(ground, zyl::Ray<3, float>(V3f(cx, cy, tiles.max.z + 10000.0f), V3f(0, 0, -1)), nullptr));
    // A pipe-like box 60 m long, 40 m under the ground.
    const zyl::BBox<3, float> box(V3f(cx - 30, cy - 1, ground.z - 41), V3f(cx + 30, cy + 1, ground.z - 40));
    const zyl::ViewPoint<float> before = *gc->Camera()->GetViewPoint();
    float expected[3];
    ASSERT_TRUE(zyl::ZylView::ExtentDisplacement(before, gc->Camera()->GetFovHorizontal(),
                                                 gc->Camera()->GetFovVertical(), box, ground.z, expected));
    view->ZoomToExtent(box);
    waitForStillCamera();
    const zyl::ViewPoint<float> after = *gc->Camera()->GetViewPoint();
    const V3f dir = (before.target - before.eye) / Length(before.target - before.eye);
    // The eye stands where the ground point above the box's middle is seen
    // at the box's fitting distance.
    const float fov = std::min(gc->Camera()->GetFovHorizontal(), gc->Camera()->GetFovVertical());
    const float distance = Length(box.max - box.min) / (2.0f * std::tan(fov / 2.0f));
    const V3f wanted = V3f(cx, cy, ground.z) - dir * distance;
    EXPECT_NEAR(after.eye.x, wanted.x, 0.05f);
    EXPECT_NEAR(after.eye.y, wanted.y, 0.05f);
    EXPECT_NEAR(after.eye.z, wanted.z, 0.05f);
    // And the move was the displacement along the camera's axes.
    const V3f moved = after.eye - before.eye;
    const V3f right = V3f(dir.y * before.up.z - dir.z * before.up.y, dir.z * before.up.x - dir.x * before.up.z,
                          dir.x * before.up.y - dir.y * before.up.x);
    const V3f r = right / Length(right);
    EXPECT_NEAR(Dot(moved, r), expected[0], 0.05f);
    EXPECT_NEAR(Dot(moved, dir), expected[1], 0.05f);
}

} // namespace

#include "AnimatedImageGizmo.h"

namespace {

TEST_F(DocumentViewPick, TheBusyIndicatorIsShownOnceInTheLowerRightCornerAndAnimates)
{
    ASSERT_EQ(view->progressIndicator(), nullptr);
    view->showModelessProgress();
    zyl::AnimatedImageGizmo* busy = view->progressIndicator();
    ASSERT_NE(busy, nullptr);
    view->showModelessProgress();
    EXPECT_EQ(view->progressIndicator(), busy);
    // Twelve frames drawn at build time beside the program.
    EXPECT_EQ(busy->frameCount(), 12);
    EXPECT_FLOAT_EQ(busy->height(), float(view->logicalDpiY()) / 3.0f);
    EXPECT_EQ(busy->Position(), (zyl::Vec<3, float>(float(view->width() - 40), float(view->height() - 40), 0)));
    // It keeps to the corner when the view changes its size.
    docview::App()->MainWindow()->resize(500, 380);
    fwait([&] { return busy->Position().x == float(view->width() - 40); }, 3000);
    EXPECT_EQ(busy->Position(), (zyl::Vec<3, float>(float(view->width() - 40), float(view->height() - 40), 0)));
    // The animation moves through the frames and fades the current one in.
    const int first = busy->currentFrame();
    QElapsedTimer clock;
    clock.start();
    fwait([&] { return clock.elapsed() > 300; }, 2000);
    EXPECT_NE(busy->currentFrame(), first);
    EXPECT_GT(busy->frameOpacity(busy->currentFrame()), 0.0f);
    // Hiding leaves it; closing the document takes it away with the view
    // (before the graphics context goes).
    view->hideModelessProgress();
    EXPECT_EQ(view->progressIndicator(), busy);
    docview::App()->MainWindow()->resize(560, 420);
    EXPECT_TRUE(docview::App()->CloseDocument(document));
    EXPECT_EQ(docview::App()->ActiveDocument(), nullptr);
}

} // namespace

#include "SpaceMouseDevice/SpaceMouseBackend.h"
#include "SpaceMouseDevice/SpaceMouseButtons.h"
#include "SpaceMouseDevice/SpaceMouseDevice.h"
#include "Tools/Tool.h"
#include "Tools/ToolManager.h"

namespace {

// A 3D-mouse daemon with one device of the 3D mouse's vendor that never
// sends anything.
class QuietDaemon : public zyl::SpaceMouseBackend {
public:
    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int fd() const override { return -1; }
    bool deviceUsbId(std::uint32_t& vendor, std::uint32_t& product) override
    {
        vendor = zyl::SpaceMouseButtons::kVendorId;
        product = 0xC626;
        return true;
    }
    bool poll(zyl::SpaceMouseEvent&) override { return false; }
    bool connectionLost() override { return false; }
    bool setLed(bool) override { return true; }

private:
    bool m_open = false;
};

// A tool that keeps the 3D mouse's motion it receives.
class MotionTool : public zyl::Tool {
public:
    int moves = 0;
    float last[6] = {0, 0, 0, 0, 0, 0};
    bool OnMove3D(float* const motion) override
    {
        ++moves;
        std::copy(motion, motion + 6, last);
        return true;
    }
};

TEST_F(DocumentViewPick, AnAttachedThreeDMouseDrivesTheViewsTool)
{
    // Without a daemon (the test machine's state) the view has no 3D mouse.
    if (zyl::SpaceMouseDevice::isDevicePresent())
        GTEST_SKIP() << "a real 3D mouse is attached";
    EXPECT_EQ(view->spaceMouse(), nullptr);
    ASSERT_TRUE(docview::App()->CloseDocument(document));
    zyl::SpaceMouseDevice::setBackendFactory([] { return std::make_unique<QuietDaemon>(); });
    document = docview::App()->OpenDocument(s_dir->path() + "/city.sqlite", QString());
    ASSERT_NE(document, nullptr);
    view = document->ViewAt(0);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->spaceMouse(), nullptr);
    EXPECT_EQ(view->spaceMouse()->eventTarget(), static_cast<zyl::I3DEventHandler*>(view));
    EXPECT_EQ(zyl::SpaceMouseDevice::current(), view->spaceMouse());
    MotionTool tool;
    ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
    float motion[6] = {1, -2, 3, 0.25f, -0.5f, 0.75f};
    view->spaceMouse()->onMove3D(motion);
    EXPECT_EQ(tool.moves, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tool.last[i], motion[i]) << i;
    view->EmptyToolManager();
    // Closing the document lets the device go with the view's graphics.
    ASSERT_TRUE(docview::App()->CloseDocument(document));
    EXPECT_EQ(zyl::SpaceMouseDevice::current(), nullptr);
    zyl::SpaceMouseDevice::setBackendFactory(nullptr);
}

} // namespace

#include <QMouseEvent>

namespace {

TEST_F(DocumentViewPick, TheCursorCoordinateIsInTheLengthUnitAndGoneWhenTheCursorLeaves)
{
    view->ResetViewPoint();
    std::vector<QPoint> roofs;
    ASSERT_TRUE(fwait([&] { return !(roofs = roofPixels(1)).empty(); }, 60000)) << "no roofs drawn";
    const auto moveTo = [&](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    };
    docview::TestApplication* app = docview::App();
    const zyl::Unit before = app->GetLengthUnit();
    app->SetLengthUnit(zyl::Meters);
    moveTo(roofs[0]);
    zyl::Vec<3, double> metres, feet;
    ASSERT_TRUE(view->lastCursorCoordinate(metres));
    app->SetLengthUnit(zyl::Feet);
    moveTo(roofs[0]);
    ASSERT_TRUE(view->lastCursorCoordinate(feet));
    app->SetLengthUnit(before);
    EXPECT_DOUBLE_EQ(feet.x, metres.x);
    EXPECT_DOUBLE_EQ(feet.y, metres.y);
    EXPECT_NEAR(feet.z, metres.z / 0.3048, 1e-6 * std::fabs(metres.z) + 1e-9);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    zyl::Vec<3, double> none;
    EXPECT_FALSE(view->lastCursorCoordinate(none));
}

} // namespace
