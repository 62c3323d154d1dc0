// Region selection in the document view, as a user draws regions: a model
// of three buildings of known ids on a flat terrain (made by plenvia-city
// from a GeoJSON file and an elevation grid written here) is opened as a
// document; synthetic clicks at the view pixels of ground points draw
// polygons, rectangles and circles with the spatial selection tool and
// rectangles with the axis-aligned region picker. The selection and the
// finished contours are read after each gesture.

#include "DocViewTestApp.h"

#include "Model/ModelCity.h"
#include "Tools/AxisAlignedRect.h"
#include "Tools/SpatialSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "Enumerators.h"
#include "ExtrudedPolygonGizmo.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using viewtest::RunTool;

// Three 20 m squares along x at y 5000000..5000020, 20 m high: buildings
// 1 (x from 500000), 2 (x from 500040) and 3 (x from 500100).
const char* Buildings = R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},
 "features": [
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500000, 5000000], [500020, 5000000], [500020, 5000020], [500000, 5000020], [500000, 5000000]]]}},
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500040, 5000000], [500060, 5000000], [500060, 5000020], [500040, 5000020], [500040, 5000000]]]}},
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500100, 5000000], [500120, 5000000], [500120, 5000020], [500100, 5000020], [500100, 5000000]]]}}
 ]})";

// A flat ground at height 0 from (499800, 4999800) to (500320, 5000220).
QByteArray FlatGrid()
{
    const int cols = 26, rows = 21;
    QByteArray text = "ncols 26\nnrows 21\nxllcorner 499800\nyllcorner 4999800\ncellsize 20\nNODATA_value -9999\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            text += c ? " 0" : "0";
        text += "\n";
    }
    return text;
}

using Ids = std::set<long long>;

// Counts the emissions of one signal of a tool.
class Count {
public:
    template <class Sender, class Signal>
    Count(Sender* tool, Signal signal)
    {
        m_connection = QObject::connect(tool, signal, [this] { ++m_count; });
    }
    ~Count() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

class RegionSelection : public docview::ModelSuite<RegionSelection> {
public:
    static bool MakeModel(const QString& home)
    {
        QFile json(home + "/buildings.geojson");
        QFile grid(home + "/ground.asc");
        if (!json.open(QIODevice::WriteOnly) || !grid.open(QIODevice::WriteOnly))
            return false;
        json.write(Buildings);
        json.close();
        grid.write(FlatGrid());
        grid.close();
        const QString city = QString::fromStdString(plenvia_test::Program("plenvia-city"));
        return RunTool(QStringLiteral("gdal_translate"), home,
                       {"-q", "-a_srs", "EPSG:32632", home + "/ground.asc", home + "/ground.tif"}, &s_log) == 0 &&
               RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Three"},
                       &s_log) == 0 &&
               RunTool(city, home, {"import", home + "/city.sqlite", home + "/ground.tif"}, &s_log) == 0 &&
               RunTool(city, home,
                       {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"},
                       &s_log) == 0 &&
               RunTool(city, home, {"generate", home + "/city.sqlite"}, &s_log) == 0;
    }

protected:
    void SetUp() override
    {
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        document = app->ActiveDocument();
        if (!document || !document->Uri().endsWith(QLatin1String("city.sqlite")) ||
            !document->Uri().startsWith(s_dir->path()))
            document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 10);
        ASSERT_NE(view, nullptr);
        selection = document->GetSelectionSet();
        ASSERT_TRUE(selection);
        selection->clear(-1);
    }

    void TearDown() override
    {
        if (view && view->GetToolManager())
            view->GetToolManager()->PopAllTools();
        if (selection)
            selection->clear(-1);
    }

    bool wait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }

    void frames(int count) { docview::DrawFrames(view, count, 5000); }

    // Pushes the tool, looks at the buildings from the south, high above,
    // and waits until the ground around them is hit where expected.
    void push(zyl::SpatialSelectionManipulator& tool)
    {
        ASSERT_TRUE(view->GetToolManager()->PushTool(&tool, false));
        const zyl::CRSHelper crs(view);
        zyl::Vec<3, float> eye, target;
        crs.TransformDB2World(zyl::Vec<3, double>(500060, 4999930, 260), eye);
        crs.TransformDB2World(zyl::Vec<3, double>(500060, 5000010, 0), target);
        // A flight still running (a double-click on an incomplete region
        // flies) would carry the camera away: the view point is set until
        // it stays.
        settle();
        for (int attempt = 0; attempt < 20; ++attempt) {
            tool.SetViewPoint(zyl::ViewPoint<float>(eye, target, zyl::Vec<3, float>(0, 0, 1)));
            frames(3);
            const zyl::Vec<3, float> now = view->GetGC()->Camera()->GetEyePosition();
            if (std::fabs(now.x - eye.x) + std::fabs(now.y - eye.y) + std::fabs(now.z - eye.z) < 0.01f)
                break;
        }
        // The tiles load: the ground beside the buildings is hit at height 0.
        ASSERT_TRUE(wait(
            [&] {
                zyl::CRSHelper::Point hit;
                const QPoint near = pixel(499990, 4999990);
                const QPoint far = pixel(500130, 5000030);
                return crs.HitTest(near.x(), near.y(), hit, zyl::CRSHelper::AllTransforms) &&
                       std::fabs(hit.database.x - 499990) < 1 && std::fabs(hit.database.y - 4999990) < 1 &&
                       crs.HitTest(far.x(), far.y(), hit, zyl::CRSHelper::AllTransforms) &&
                       std::fabs(hit.database.x - 500130) < 1 && std::fabs(hit.database.y - 5000030) < 1;
            },
            60000))
            << "the model's tiles were not drawn: " << describeHits(crs);
    }

    // What the ground and roof pixels hit (for the failure message).
    std::string describeHits(const zyl::CRSHelper& crs)
    {
        std::string text;
        for (const QPoint& at : {pixel(499990, 4999990), pixel(500130, 5000030)}) {
            zyl::CRSHelper::Point hit;
            const bool ok = crs.HitTest(at.x(), at.y(), hit, zyl::CRSHelper::AllTransforms);
            text += "pixel " + std::to_string(at.x()) + "," + std::to_string(at.y()) + (ok ? " hits " : " misses ") +
                    std::to_string(hit.database.x) + " " + std::to_string(hit.database.y) + " " +
                    std::to_string(hit.database.z) + "; ";
        }
        return text + "view " + std::to_string(view->width()) + "x" + std::to_string(view->height());
    }

    // Draws frames until the camera has stood still for a while.
    void settle()
    {
        zyl::ICamera* camera = view->GetGC()->Camera();
        zyl::Vec<3, float> last = camera->GetEyePosition();
        QElapsedTimer clock, still;
        clock.start();
        still.start();
        while (clock.elapsed() < 10000 && still.elapsed() < 300) {
            frames(1);
            const zyl::Vec<3, float> e = camera->GetEyePosition();
            if (std::fabs(e.x - last.x) + std::fabs(e.y - last.y) + std::fabs(e.z - last.z) > 1e-3f)
                still.restart();
            last = e;
        }
    }

    // The view pixel of a model point.
    QPoint pixel(double x, double y, double z = 0)
    {
        const zyl::CRSHelper crs(view);
        zyl::Vec<3, float> scene, screen;
        crs.TransformDB2World(zyl::Vec<3, double>(x, y, z), scene);
        view->GetGC()->SceneToScreen(scene, screen);
        return QPoint(int(std::lround(screen.x)), int(std::lround(screen.y)));
    }

    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    void move(double x, double y) { mouse(QEvent::MouseMove, pixel(x, y), Qt::NoButton); }

    void click(double x, double y)
    {
        move(x, y);
        mouse(QEvent::MouseButtonPress, pixel(x, y), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pixel(x, y), Qt::NoButton);
        frames(1);
    }

    // As a window system delivers it: press, release, double-click, release.
    void doubleClick(double x, double y)
    {
        move(x, y);
        const QPoint at = pixel(x, y);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        frames(1);
    }

    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
    }

    Ids selected()
    {
        std::vector<std::pair<short, int64_t>> pairs;
        zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(
            pairs);
        selection->queryClassFeatureIDs(sink, -1, -1);
        const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
        Ids ids;
        for (const auto& p : pairs) {
            EXPECT_EQ(p.first, buildings);
            ids.insert(p.second);
        }
        return ids;
    }

    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    std::shared_ptr<zyl::SelectionSet> selection;
};

// Ground points are hit to within the size of a pixel at this distance.
constexpr double Tolerance = 2.0;

void ExpectContour(const std::vector<zyl::Vec<3, double>>& contour, const std::vector<std::pair<double, double>>& want)
{
    ASSERT_EQ(contour.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(contour[i].x, want[i].first, Tolerance) << "vertex " << i;
        EXPECT_NEAR(contour[i].y, want[i].second, Tolerance) << "vertex " << i;
    }
}

TEST_F(RegionSelection, APolygonSelectsTheBuildingsWhollyInsideIt)
{
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(zyl::SelectionUtil::Polygon);
    push(tool);
    if (HasFatalFailure())
        return;
    Count begun(&tool, &zyl::SpatialSelectionManipulator::beginSelection);
    Count finished(&tool, &zyl::Tool::actionFinished);
    Count ended(&tool, &zyl::SpatialSelectionManipulator::endSelection);
    // Around building 1 and half of building 2 (x 500040..500060).
    click(499990, 4999990);
    EXPECT_EQ(begun.count(), 1);
    move(500050, 4999990);
    EXPECT_TRUE(tool.coordinateLabelShown());
    click(500050, 4999990);
    click(500050, 5000030);
    EXPECT_EQ(begun.count(), 1);
    doubleClick(499990, 5000030);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    std::vector<zyl::Vec<3, double>> contour;
    tool.GetContour(contour);
    // Four vertices, the double-click's the last: no fifth from its first click.
    ExpectContour(contour, {{499990, 4999990}, {500050, 4999990}, {500050, 5000030}, {499990, 5000030}});
    EXPECT_EQ(selected(), (Ids{1}));
    // The region is emptied and the label gone; the tool stays.
    EXPECT_EQ(tool.shapeGizmo()->ControlPointCount(), 0u);
    EXPECT_FALSE(tool.coordinateLabelShown());
    EXPECT_EQ(view->GetToolManager()->CurrentTool(), &tool);

    // The next region replaces the selection: all three.
    click(499990, 4999990);
    click(500130, 4999990);
    click(500130, 5000030);
    doubleClick(499990, 5000030);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(selected(), (Ids{1, 2, 3}));
}

TEST_F(RegionSelection, ARectangleIsFourCornersAndSelectsWhatLiesInside)
{
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(zyl::SelectionUtil::Rectangle);
    push(tool);
    if (HasFatalFailure())
        return;
    Count finished(&tool, &zyl::Tool::actionFinished);
    // One edge along y = 4999990 from x 500030 to 500130, then the width.
    click(500030, 4999990);
    click(500130, 4999990);
    doubleClick(500130, 5000030);
    ASSERT_EQ(finished.count(), 1);
    std::vector<zyl::Vec<3, double>> contour;
    tool.GetContour(contour);
    ASSERT_EQ(contour.size(), 4u) << "a rectangle is four points, not five";
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const auto& p : contour) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 500030, Tolerance);
    EXPECT_NEAR(maxX, 500130, Tolerance);
    EXPECT_NEAR(minY, 4999990, Tolerance);
    EXPECT_NEAR(maxY, 5000030, Tolerance);
    EXPECT_EQ(selected(), (Ids{2, 3}));
}

TEST_F(RegionSelection, ACircleSelectsTheBuildingsInsideItsRim)
{
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(zyl::SelectionUtil::Circle);
    push(tool);
    if (HasFatalFailure())
        return;
    Count finished(&tool, &zyl::Tool::actionFinished);
    // Centre between the buildings 2 and 3, radius 45: the corners of both
    // lie within 41.3 m of it; building 1 is 60 m away and more.
    click(500080, 5000010);
    move(500125, 5000010);
    ASSERT_TRUE(tool.coordinateLabelShown());
    doubleClick(500125, 5000010);
    ASSERT_EQ(finished.count(), 1);
    std::vector<zyl::Vec<3, double>> contour;
    tool.GetContour(contour);
    ASSERT_GE(contour.size(), 16u);
    for (const auto& p : contour)
        EXPECT_NEAR(std::hypot(p.x - 500080, p.y - 5000010), 45, Tolerance);
    EXPECT_EQ(selected(), (Ids{2, 3}));
    // A smaller circle about building 3 alone.
    click(500110, 5000010);
    doubleClick(500135, 5000010);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(selected(), (Ids{3}));
}

TEST_F(RegionSelection, BackspaceEscapeAndTooFewPoints)
{
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(zyl::SelectionUtil::Polygon);
    push(tool);
    if (HasFatalFailure())
        return;
    Count finished(&tool, &zyl::Tool::actionFinished);
    Count canceled(&tool, &zyl::Tool::actionCanceled);
    Count ended(&tool, &zyl::SpatialSelectionManipulator::endSelection);
    selection->combineFeature(zyl::api::FeatureSet::Set, short(document->City()->Db()->GetClassID(L"Buildings")), 2);

    click(499990, 4999990);
    click(500130, 4999990);
    click(500130, 5000030);
    // Three fixed points and the pointer's.
    ASSERT_EQ(tool.shapeGizmo()->ControlPointCount(), 4u);
    key(Qt::Key_Backspace);
    EXPECT_EQ(tool.shapeGizmo()->ControlPointCount(), 3u);
    // Finishing now: the last fixed point is gone from the region.
    doubleClick(499990, 5000030);
    ASSERT_EQ(finished.count(), 1);
    std::vector<zyl::Vec<3, double>> contour;
    tool.GetContour(contour);
    ExpectContour(contour, {{499990, 4999990}, {500130, 4999990}, {499990, 5000030}});
    // The triangle holds building 1 only (2 and 3 cross its diagonal).
    EXPECT_EQ(selected(), (Ids{1}));

    // Escape drops a region being drawn and changes nothing.
    click(499990, 4999990);
    click(500130, 4999990);
    const int endedBefore = ended.count();
    key(Qt::Key_Escape);
    EXPECT_EQ(tool.shapeGizmo()->ControlPointCount(), 0u);
    EXPECT_EQ(ended.count(), endedBefore + 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(selected(), (Ids{1}));

    // One click and a double-click make two points: nothing is finished
    // and the selection stays.
    click(499990, 4999990);
    doubleClick(500130, 5000030);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(selected(), (Ids{1}));
    key(Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 0);
    // That double-click was navigation (a flight to the point): the camera
    // goes back.
    view->GetToolManager()->PopAllTools();
    push(tool);
    if (HasFatalFailure())
        return;

    // Backspace on the last point empties the region.
    click(499990, 4999990);
    ASSERT_EQ(tool.shapeGizmo()->ControlPointCount(), 2u);
    key(Qt::Key_Backspace);
    EXPECT_EQ(tool.shapeGizmo()->ControlPointCount(), 1u);
    key(Qt::Key_Backspace);
    EXPECT_EQ(tool.shapeGizmo()->ControlPointCount(), 0u);
}

TEST_F(RegionSelection, AContourOnlyToolLeavesTheSelectionAndReportsEscape)
{
    zyl::SpatialSelectionManipulator tool;
    tool.SetShape(zyl::SelectionUtil::Polygon);
    tool.SetAllowSelectionSetChange(false);
    push(tool);
    if (HasFatalFailure())
        return;
    Count finished(&tool, &zyl::Tool::actionFinished);
    Count canceled(&tool, &zyl::Tool::actionCanceled);
    click(499990, 4999990);
    click(500130, 4999990);
    click(500130, 5000030);
    doubleClick(499990, 5000030);
    ASSERT_EQ(finished.count(), 1);
    std::vector<zyl::Vec<3, double>> contour;
    tool.GetContour(contour);
    EXPECT_EQ(contour.size(), 4u);
    EXPECT_EQ(selected(), Ids{});
    // Nothing drawn: Escape is reported as cancelled.
    key(Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
}

TEST_F(RegionSelection, TheAxisAlignedPickerGivesTheExtentWhicheverCornerComesFirst)
{
    struct Case {
        double ax, ay, bx, by;
    };
    const Case cases[] = {
        {499990, 4999990, 500070, 5000030},
        {500070, 5000030, 499990, 4999990},
        {499990, 5000030, 500070, 4999990},
        {500070, 4999990, 499990, 5000030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " to " << c.bx << "," << c.by);
        zyl::AxisAlignedRect picker;
        picker.m_message = QStringLiteral("Please define a region.");
        // Fixed: neither the shape nor the selection behaviour changes.
        picker.SetShape(zyl::SelectionUtil::Circle);
        picker.SetAllowSelectionSetChange(true);
        EXPECT_EQ(picker.Shape(), zyl::SelectionUtil::Polygon);
        EXPECT_FALSE(picker.AllowSelectionSetChange());
        push(picker);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(picker.messageLabelShown());
        Count finished(&picker, &zyl::Tool::actionFinished);
        click(c.ax, c.ay);
        EXPECT_FALSE(picker.messageLabelShown());
        move((c.ax + c.bx) / 2, (c.ay + c.by) / 2);
        move(c.bx, c.by);
        doubleClick(c.bx, c.by);
        ASSERT_EQ(finished.count(), 1);
        const zyl::BBox<2, double> box = picker.Extent();
        EXPECT_NEAR(box.min.x, 499990, Tolerance);
        EXPECT_NEAR(box.max.x, 500070, Tolerance);
        EXPECT_NEAR(box.min.y, 4999990, Tolerance);
        EXPECT_NEAR(box.max.y, 5000030, Tolerance);
        EXPECT_EQ(selected(), Ids{});
        view->GetToolManager()->PopAllTools();
    }
}

TEST_F(RegionSelection, EnterAcceptsTheRectangleOnScreenAndNothingBeforeAClick)
{
    zyl::AxisAlignedRect picker;
    push(picker);
    if (HasFatalFailure())
        return;
    // No message: no label.
    EXPECT_EQ(picker.messageLabel(), nullptr);
    Count finished(&picker, &zyl::Tool::actionFinished);
    Count canceled(&picker, &zyl::Tool::actionCanceled);
    key(Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0) << "no rectangle, nothing accepted";
    EXPECT_TRUE(picker.Extent().isEmpty());
    // Anchored and moved: Enter accepts what is shown.
    click(500000, 5000000);
    move(500080, 5000040);
    key(Qt::Key_Enter);
    ASSERT_EQ(finished.count(), 1);
    const zyl::BBox<2, double> box = picker.Extent();
    EXPECT_NEAR(box.min.x, 500000, Tolerance);
    EXPECT_NEAR(box.max.x, 500080, Tolerance);
    EXPECT_NEAR(box.min.y, 5000000, Tolerance);
    EXPECT_NEAR(box.max.y, 5000040, Tolerance);
    key(Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
}

} // namespace

#include "Utils/ZYLExpressionEditor.h"

#include "DbPool.h"
#include "ExpressionEditorDialog.h"
#include "ExpressionEditorWrapper.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// The expression editor with a region: the user asks for a polygon, draws
// it in the view while the dialog waits, and accepts the spatial condition
// that comes back; that condition selects the building inside the polygon.
TEST_F(RegionSelection, TheExpressionEditorTakesARegionDrawnInTheView)
{
    zyl::SpatialSelectionManipulator camera;
    push(camera);
    if (HasFatalFailure())
        return;
    const std::shared_ptr<zyl::Database>& db = document->City()->Db();
    vexa::Database* connection = db->GetPooledConnection();
    ASSERT_NE(connection, nullptr);
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    ASSERT_NE(buildings, nullptr);
    std::wstring query;
    bool accepted = false;
    bool drawnInTheView = false;
    {
        zyl::ZYLExpressionEditor editor(connection, 2098167, 69681);
        QTimer::singleShot(0, [&] {
            auto* dialog = editor.dialogWrapper()->Dialog();
            ASSERT_NE(dialog, nullptr);
            dialog->shapeChoice()->setCurrentIndex(0); // polygon
            dialog->regionButton()->click();
            drawnInTheView = !dialog->isVisible() && view->GetToolManager()->CurrentTool() == editor.spatialTool() &&
                             editor.spatialTool()->Shape() == zyl::SelectionUtil::Polygon;
            QTimer::singleShot(0, [&] {
                click(499990, 4999990);
                click(500050, 4999990);
                click(500050, 5000030);
                doubleClick(499990, 5000030);
                wait([&] { return editor.dialogWrapper()->Dialog()->isVisible(); }, 5000);
                editor.dialogWrapper()->Dialog()->accept();
            });
        });
        accepted = editor.ExecuteDialog(connection, buildings, L"Buildings", L"");
        query = editor.Query();
        // The tool below comes back.
        EXPECT_EQ(view->GetToolManager()->CurrentTool(), &camera);
    }
    vexa::DbPool::ReleaseConnection(connection, false);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(drawnInTheView);
    EXPECT_NE(query.find(L"INSIDE GeomFromText('POLYGON (("), std::wstring::npos)
        << QString::fromStdWString(query).toStdString();
    // The region tool of the dialog changed no selection; the condition does.
    EXPECT_EQ(selected(), Ids{});
    QStringList messages;
    ASSERT_TRUE(document->DoScriptSelection(QString::fromStdWString(query), messages))
        << messages.join(' ').toStdString();
    EXPECT_EQ(selected(), (Ids{1}));
}

} // namespace
