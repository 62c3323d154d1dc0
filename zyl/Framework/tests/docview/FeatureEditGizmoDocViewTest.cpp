// Vertex editing on a real document view: a small model (plenvia-city: the
// demonstration elevation grid, two imported buildings and a tree) opened as
// a document, the edit tool with the feature edit gizmo installed, and
// presses, drags and releases sent to the view. A drag of a plain imported
// building creates its markup and writes the geometry back to the building;
// a building made from a sketch is edited through its markup; Alt-click
// inserts and Shift-click removes a vertex; a refused insert or removal
// writes nothing.

#include "Utils/DialogRunner.h"
#include "DocViewTestApp.h"

#include "Commands/CommandManager.h"

#include "Model/ModelCity.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/FeatureEditGizmo.h"
#include "Tools/DrawTools/Gizmos/VertexHandleGizmo.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "Markup.h"
#include "MarkupFeaturizer.h"
#include "TestPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <cmath>
#include <filesystem>

namespace {

using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;

using viewtest::RunCity;

// Opening with WriteOnly truncates an existing file, and the QFile destructor closes it on return.
// Empty text counts as a failure, because zero bytes written is not greater than zero.
bool Write(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

// Wraps one or more comma-separated features in a collection that names EPSG:32632, the same
// system the model is created with, so the coordinates in the fixtures are metres that can be
// compared directly with what the database returns.
QString Collection(const QString& features)
{
    return R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},
 "features": [)" +
           features + "]}";
}

// Reads the stored geometry of one object in the model's system. An invalid class, a missing row,
// empty bytes and a failed load all give an empty vector, so callers assert the size before they
// index. A polygon ring includes its closing point: four corners come back as five points.
std::vector<V3d> Points(const std::shared_ptr<zyl::Database>& db, const wchar_t* className, int64_t id)
{
    zyl::CityObject object(db, className);
    std::vector<V3d> points;
    if (!object.isValid() || !object.queryAndRead(id))
        return points;
    const std::vector<unsigned char> bytes = object.getGeometry();
    zyl::GeometryBuffer geometry(8, VexaDimensionality_Z, false);
    if (bytes.empty() || !geometry.LoadFromVgf(bytes.data(), bytes.size()))
        return points;
    for (int i = 0; i < geometry.point_count(); ++i)
        points.push_back(geometry.GetPoint(i));
    return points;
}

// Gives -1 for a class the model does not have, which keeps that case apart from a class with no
// objects.
int64_t CountObjects(const std::shared_ptr<zyl::Database>& db, const wchar_t* className)
{
    zyl::CityObject object(db, className);
    return object.isValid() ? object.queryCount(nullptr) : -1;
}

} // namespace

// The model is generated once by MakeModel and copied for each test, so edits in one test do not
// show up in the next. SetUp opens the copy, makes the edit tool the view's default tool and fixes
// the camera; the helpers then turn model points into pixels and send mouse events there. Tests
// check the result by reading the database again, not by asking the gizmo alone.
class FeatureEditDocView : public docview::ModelSuite<FeatureEditDocView> {
public:
    static bool MakeModel(const QString& home)
    {
        // The tests address these features by id, so their order matters: id 1 is the 20 by 20
        // metre square at 500400, 5500400 and id 2 the 20 by 15 metre one east of it. Both rings
        // repeat their first point at the end, as GeoJSON requires.
        const bool written =
            Write(home + "/buildings.geojson", Collection(R"(
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500400, 5500400], [500420, 5500400], [500420, 5500420], [500400, 5500420], [500400, 5500400]]]}},
  {"type": "Feature", "properties": {"height": 12}, "geometry": {"type": "Polygon", "coordinates":
    [[[500450, 5500400], [500470, 5500400], [500470, 5500415], [500450, 5500415], [500450, 5500400]]]}})")) &&
            Write(home + "/tree.geojson", Collection(R"({"type": "Feature", "properties": {}, "geometry":
    {"type": "Point", "coordinates": [500430, 5500440]}})"));
        // The chain stops at the first command that fails, and its order is fixed: demo-data
        // writes the dem.tif that is imported later, create must make the model before an import
        // can fill it, and generate runs on the finished content.
        return written && RunCity(home, {"demo-data", home + "/data"}) == 0 &&
               RunCity(home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Edit"}) == 0 &&
               RunCity(home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}) == 0 &&
               RunCity(home, {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}) ==
                   0 &&
               RunCity(home, {"import", home + "/city.sqlite", home + "/tree.geojson", "--class", "Trees"}) == 0 &&
               RunCity(home, {"generate", home + "/city.sqlite"}) == 0;
    }

protected:
    void SetUp() override
    {
        ModelSuite::SetUp();
        // Leaves document, view and gc null; TearDown has to cope with that, hence its checks.
        if (Stopped())
            return;
        // Each test edits a fresh copy of the model and its files folder.
        static int copies = 0;
        // The static counter gives each test of the process its own name: edit1.sqlite with
        // edit1.files, then edit2.sqlite with edit2.files. The database and its folder must keep
        // the same base name, as city.sqlite and city.files do.
        const QString name = s_dir->path() + QStringLiteral("/edit%1").arg(++copies);
        const QString model = name + ".sqlite";
        std::error_code error;
        std::filesystem::copy_file((s_dir->path() + "/city.sqlite").toStdString(), model.toStdString(), error);
        ASSERT_FALSE(error) << error.message();
        std::filesystem::copy((s_dir->path() + "/city.files").toStdString(), (name + ".files").toStdString(),
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        // The maker is registered for the whole process, not for this tool, so TearDown has to
        // take it out again. It is set before the tool is handed to the view.
        zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>(&zyl::FeatureEditGizmo::Make);
        docview::TestApplication* app = docview::App();
        app->CloseAllDocuments();
        document = app->OpenDocument(model, QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 30);
        ASSERT_NE(view, nullptr);
        gc = view->GetGC();
        db = document->City()->Db();
        // Without this class CountObjects would return -1 before and after an edit, and the checks
        // that nothing was written would pass for the wrong reason.
        ASSERT_GE(db->GetClassID(zyl::Markup::ClassName()), 0) << "the model has no markup class";
        const zyl::CRSHelper crs(view);
        V3 eye, target;
        // Looking steeply down from the south: the southern ground corners of
        // the first building are in sight, clicks behind it land on its roof
        // within two metres of the corner below.
        crs.TransformDB2World(V3d(500420, 5500380, 300), eye);
        // The target lies 32 metres north of the eye and 300 metres below it, so north is up on
        // the screen and east is to the right. The drags rely on this when they give pixel
        // offsets.
        crs.TransformDB2World(V3d(500420, 5500412, 0), target);
        // The view gets a pointer to a member of this fixture, so the tool has to leave the tool
        // manager before the fixture is destroyed.
        ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
        tool.SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
        frames(20);
    }
    void TearDown() override
    {
        zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>(nullptr);
        // Detaches the tool while it still exists; the fixture's members are destroyed after
        // TearDown.
        if (view)
            view->EmptyToolManager();
        if (docview::App())
            docview::App()->CloseAllDocuments();
    }

    bool fwait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }
    void frames(int n) { docview::DrawFrames(view, n); }
    // Replaces the whole selection with one object. The gizmo may need more than the three frames
    // drawn here, so tests wait for it with fwait after the call.
    void select(const wchar_t* className, int64_t id)
    {
        const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
        selection->clear(-1);
        selection->combineFeature(zyl::api::SelectionSet::OperationType::Add, short(db->GetClassID(className)), id);
        frames(3);
    }
    // Returns the feature edit gizmo only when it has handles, otherwise null. It is looked up
    // again on each call, which lets a test poll it while the gizmo is being rebuilt after a
    // selection, an edit or an undo.
    zyl::FeatureEditGizmo* gizmo()
    {
        for (zyl::AGizmo* g : tool.Gizmos())
            if (auto* f = dynamic_cast<zyl::FeatureEditGizmo*>(g))
                if (!f->Handles().empty())
                    return f;
        return nullptr;
    }
    // The screen position of a point of the model on the terrain.
    QPointF pixel(const V3d& dbPoint)
    {
        const zyl::CRSHelper crs(view);
        V3d tile;
        crs.TransformDB2TileCache(dbPoint, tile);
        // Callers pass a height of 0, so the terrain height is looked up before the point is
        // projected. Without it the pixel would belong to a point at height zero, away from the
        // visible ground.
        gc->FindElevation(tile);
        V3 scene, screen;
        gc->TileToScene(scene, tile);
        gc->SceneToScreen(scene, screen);
        // Whole pixels mean that the point under the cursor is slightly off the point asked for.
        // Tests therefore allow a tolerance or compute the landing point from this same pixel.
        return QPointF(std::round(screen.x), std::round(screen.y));
    }
    // The handle of the vertex nearest to a point of the model.
    std::shared_ptr<zyl::VertexHandleGizmo> handleNear(zyl::FeatureEditGizmo* g, const V3d& dbPoint)
    {
        const zyl::CRSHelper crs(view);
        V3d tile;
        // The working geometry of the gizmo is in tile cache coordinates, so the point is
        // converted once instead of each vertex being converted back.
        crs.TransformDB2TileCache(dbPoint, tile);
        std::shared_ptr<zyl::VertexHandleGizmo> best;
        double bestDistance = 1e30;
        for (const auto& h : g->Handles()) {
            const V3d p = g->Geometry()->GetPoint(h->VertexIndex());
            // Heights are left out: callers pass 0, while the vertices may carry the height of the
            // terrain or the building.
            const double d = std::hypot(p.x - tile.x, p.y - tile.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = h;
            }
        }
        // Null if the gizmo has no handles, which cannot happen for one that gizmo() has just
        // returned.
        return best;
    }
    // Uses the position the handle itself reports, with no terrain lookup, so a press there hits
    // the handle even where it is not drawn at ground height.
    QPointF handlePixel(const zyl::VertexHandleGizmo& h)
    {
        V3 screen;
        gc->SceneToScreen(h.Position(), screen);
        return QPointF(std::round(screen.x), std::round(screen.y));
    }
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        // Follows Qt's convention for mouse events: a release no longer lists its button as held,
        // and a move names no button as its cause but lists the held one. A drag step with the
        // left button thus has button() NoButton and buttons() LeftButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, view->mapToGlobal(at.toPoint()),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        // Delivery is synchronous: the view has handled the event when this returns, and a modal
        // box opened by the handler keeps the call from returning until the box is closed.
        QCoreApplication::sendEvent(view, &event);
    }
    void drag(const QPointF& from, const QPointF& to)
    {
        // Sends the five moves at equal steps, the last one on the target itself. For an offset of
        // (-40, 0) they fall at -8, -16, -24, -32 and -40 pixels, and the release repeats the
        // final position.
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
        for (int i = 1; i <= 5; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * (i / 5.0), Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoModifier);
        frames(2);
    }
    // A click with modifiers; modal message boxes are answered and counted.
    int click(const QPointF& at, Qt::KeyboardModifiers modifiers)
    {
        // The closer below plays the user: a box waits for it.
        const zyl::DialogRunner::Answerer user;
        int boxes = 0;
        QTimer closer;
        // Runs inside the event loop of the modal box while the mouse call below is blocked, so
        // the box can be closed and counted. A result of 0 means the edit went through without a
        // message, 1 that one box appeared.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++boxes;
                modal->close();
            }
        });
        // Must run before the events are sent, since a box would otherwise hold up the send with
        // nothing there to close it.
        closer.start(50);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
        frames(2);
        return boxes;
    }

    // Declared before the tool because the tool is built with its address: members are constructed
    // in this order and destroyed in reverse, so the settings outlive the tool.
    zyl::EditTool::SettingsMap settings;
    zyl::EditTool tool{&settings};
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    zyl::GrafoGraphicsContext* gc = nullptr;
    std::shared_ptr<zyl::Database> db;
};

TEST_F(FeatureEditDocView, DraggingAPlainBuildingCreatesItsMarkupAndWritesTheGeometryBack)
{
    const std::vector<V3d> before = Points(db, L"Buildings", 1);
    // Four corners and the closing point.
    ASSERT_EQ(before.size(), 5u);
    const int64_t markups = CountObjects(db, zyl::Markup::ClassName());
    select(L"Buildings", 1);
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr; }, 5000));
    zyl::FeatureEditGizmo* g = gizmo();
    // A markup id of 0 with a feature id marks a plain feature that has no markup yet. After the
    // first write the two swap roles: the markup id is set and the feature id becomes -1.
    EXPECT_EQ(g->MarkupID(), 0);
    EXPECT_EQ(g->FeatureID(), 1);
    // A polygon: one handle per corner, none for the closing point.
    EXPECT_EQ(g->Handles().size(), 4u);
    frames(3);
    const auto corner = handleNear(g, V3d(500400, 5500400, 0));
    // Kept because the same index is used for the gizmo's geometry, the stored markup and the
    // stored building; the three rings have to keep the same point order for the comparisons
    // below.
    const int index = corner->VertexIndex();
    const QPointF from = handlePixel(*corner);
    // A click without movement writes nothing.
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
    mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoModifier);
    frames(2);
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
    EXPECT_EQ(Points(db, L"Buildings", 1), before);

    // Forty pixels to the left is west in this view, which is why the corner's x has to drop by
    // more than two metres further down while the other corners stay put.
    drag(from, from + QPointF(-40, 0));
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);
    zyl::CityFeature building(db, L"Buildings");
    ASSERT_TRUE(building.queryAndRead(1));
    // A data source of -1 marks a building that belongs to a markup. The undo check below expects
    // this mark to be gone again.
    EXPECT_EQ(building.getDataSourceID(), L"-1");
    zyl::Markup markup(db);
    ASSERT_TRUE(markup.queryAndRead(g->MarkupID()));
    EXPECT_EQ(markup.getExternalID(), building.getExternalID());
    // The column is optional in a model, so the asset type is compared only where it exists.
    if (markup.hasColumn(zyl::Markup::_AssetType()))
        EXPECT_EQ(markup.getAssetType(), L"Buildings");
    // The same gizmo object has switched from the building to its new markup, without a new
    // selection.
    EXPECT_EQ(g->EditedObject(), zyl::ObjectInfo(short(db->GetClassID(zyl::Markup::ClassName())), g->MarkupID()));
    EXPECT_EQ(g->FeatureID(), -1);

    // The markup and the building hold the dragged geometry: the corner moved
    // west, the other corners stayed.
    const std::vector<V3d> markupPoints = Points(db, zyl::Markup::ClassName(), g->MarkupID());
    const std::vector<V3d> after = Points(db, L"Buildings", 1);
    ASSERT_EQ(after.size(), 5u);
    ASSERT_EQ(markupPoints.size(), 5u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].x, markupPoints[i].x, 1e-6);
        EXPECT_NEAR(after[i].y, markupPoints[i].y, 1e-6);
        // Skips the dragged corner. The first corner is stored twice, so with index 0 both point 0
        // and closing point 4 have moved; with index 2 point 2 alone is skipped.
        if (int(i) == index || (index == 0 && i == 4))
            continue;
        EXPECT_NEAR(after[i].x, before[i].x, 1e-6) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-6) << i;
    }
    EXPECT_LT(after[index].x, before[index].x - 2);
    // Written as the working geometry, moved into the model's system.
    const zyl::CRSHelper crs(view);
    V3d expected;
    crs.TransformTileCache2DB(g->Geometry()->GetPoint(index), expected);
    // A millimetre is allowed here against 1e-6 above, because the expected value comes from a
    // coordinate transform and not from a second stored geometry.
    EXPECT_NEAR(after[index].x, expected.x, 1e-3);
    EXPECT_NEAR(after[index].y, expected.y, 1e-3);

    // The next selection of the building edits that markup.
    select(L"Buildings", 2);
    // Selecting the second building in between makes this a real change of selection, so the gizmo
    // has to find the markup from the building again.
    select(L"Buildings", 1);
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr && gizmo()->MarkupID() > 0; }, 5000));
    EXPECT_EQ(gizmo()->MarkupID(), markup.getID());
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);

    // The edit is one step of the document's history: undone, the markup is
    // gone and the building is as it was, a plain feature again; redone, both
    // are back.
    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history && history->CanUndo());
    EXPECT_EQ(history->UndoDescription(), QStringLiteral("Edit Buildings"));
    // A single undo has to take back both writes, the new markup and the changed building.
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
    EXPECT_EQ(Points(db, L"Buildings", 1), before);
    // The object still holds the values of its earlier read, so the row is read again before the
    // data source is checked.
    ASSERT_TRUE(building.queryAndRead(1));
    EXPECT_NE(building.getDataSourceID(), L"-1");
    // The gizmo is rebuilt as the view draws, so its return to the plain building is awaited
    // rather than checked at once.
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr && gizmo()->MarkupID() == 0; }, 5000))
        << "the gizmo does not follow the undo";
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);
    EXPECT_EQ(Points(db, L"Buildings", 1), after);
}

TEST_F(FeatureEditDocView, ABuildingFromASketchIsEditedThroughItsMarkup)
{
    // A sketched square north-east of the first building, featurized as a
    // building.
    const zyl::CRSHelper crs(view);
    // The featurizer is given the sketch in tile cache coordinates, so each corner is converted
    // before it is added.
    zyl::GeometryBuffer sketch(8, VexaDimensionality_XY, true);
    sketch.SetGeometryType(VexaGeometryType_Polygon);
    const V3d corners[] = {{500440, 5500425, 0}, {500460, 5500425, 0}, {500460, 5500440, 0}, {500440, 5500440, 0}};
    for (int i = 0; i < 4; ++i) {
        V3d tile;
        crs.TransformDB2TileCache(corners[i], tile);
        // The flag is true for the first corner alone, which starts the ring; Close() then
        // completes it.
        sketch.AddPoint(i == 0, tile);
    }
    sketch.Close();
    SmartCity::MarkupStyle style;
    style.className = L"Buildings";
    style.classType = 208;
    const int64_t markupId = tool.Featurizer()->SaveMarkup(sketch, style);
    ASSERT_GT(markupId, 0);
    std::vector<int64_t> created;
    ASSERT_TRUE(tool.Featurizer()->FeaturizeMarkup(markupId, created, L""));
    ASSERT_EQ(created.size(), 1u);
    // Counted after the sketch's own markup has been saved. An unchanged count after the drag
    // therefore shows that the existing markup was edited and no second one made.
    const int64_t markups = CountObjects(db, zyl::Markup::ClassName());

    select(L"Buildings", created[0]);
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr; }, 5000));
    zyl::FeatureEditGizmo* g = gizmo();
    EXPECT_EQ(g->MarkupID(), markupId);
    EXPECT_EQ(g->EditedObject(), zyl::ObjectInfo(short(db->GetClassID(zyl::Markup::ClassName())), markupId));
    EXPECT_EQ(g->Style().className, L"Buildings");
    frames(3);
    const auto corner = handleNear(g, corners[1]);
    const int index = corner->VertexIndex();
    const std::vector<V3d> before = Points(db, L"Buildings", created[0]);
    // Right and slightly up on the screen, where y grows downwards, so the south-east corner moves
    // east and a little north.
    drag(handlePixel(*corner), handlePixel(*corner) + QPointF(30, -10));
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
    const std::vector<V3d> after = Points(db, L"Buildings", created[0]);
    const std::vector<V3d> markupPoints = Points(db, zyl::Markup::ClassName(), markupId);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(markupPoints.size(), after.size());
    // Indexing both vectors is sound because their sizes were asserted equal above, and the
    // gizmo's vertex order is that of the stored ring.
    EXPECT_GT(after[index].x, before[index].x + 1);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i].x, markupPoints[i].x, 1e-6);
}

// Follows one ring through four edits, counted with the closing point: 5 points at first, 6 after
// the insert, 5 after the first removal, 4 after the second, and still 4 after the refused one.
TEST_F(FeatureEditDocView, AltInsertsAndShiftRemovesAVertexAndRefusalsWriteNothing)
{
    select(L"Buildings", 1);
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr; }, 5000));
    frames(3);
    const int64_t markups = CountObjects(db, zyl::Markup::ClassName());
    // Alt on the middle of the south edge: a fifth corner, written through a
    // new markup.
    EXPECT_EQ(click(pixel(V3d(500410, 5500400, 0)), Qt::AltModifier), 0);
    std::vector<V3d> points = Points(db, L"Buildings", 1);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);
    bool inserted = false;
    // The new vertex lies where the click's pixel falls, not exactly at the requested point, so
    // the check allows 2 metres across the edge and 3 metres along it.
    for (const V3d& p : points)
        inserted = inserted || (std::fabs(p.y - 5500400) < 2 && std::fabs(p.x - 500410) < 3);
    EXPECT_TRUE(inserted);
    // The next click needs the handles of the new ring, so the test waits until all five corners
    // have one.
    ASSERT_TRUE(fwait([&] { return gizmo() && gizmo()->Handles().size() == 5; }, 5000));

    // Shift on a corner removes it.
    frames(3);
    EXPECT_EQ(click(pixel(V3d(500420, 5500420, 0)), Qt::ShiftModifier), 0);
    points = Points(db, L"Buildings", 1);
    ASSERT_EQ(points.size(), 5u);
    // The remaining corners were not moved, so a corner that was kept would match its original
    // coordinates within this small tolerance.
    for (const V3d& p : points)
        EXPECT_FALSE(std::fabs(p.x - 500420) < 1e-6 && std::fabs(p.y - 5500420) < 1e-6);

    // Down to a triangle, which refuses a further removal: a warning and no
    // write.
    frames(3);
    // Removes the vertex that the Alt-click inserted, which leaves the corners at 500400, 5500400
    // and 500420, 5500400 and 500400, 5500420.
    EXPECT_EQ(click(pixel(V3d(500410, 5500400, 0)), Qt::ShiftModifier), 0);
    const std::vector<V3d> triangle = Points(db, L"Buildings", 1);
    ASSERT_EQ(triangle.size(), 4u);
    frames(3);
    // The expected 1 is the warning box, opened by the refusal and closed by the timer in click().
    EXPECT_EQ(click(pixel(V3d(500400, 5500420, 0)), Qt::ShiftModifier), 1);
    EXPECT_EQ(Points(db, L"Buildings", 1), triangle);
    // The insert and both removals went through the one markup that the first edit created.
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);
}

TEST_F(FeatureEditDocView, ATreeRefusesAnInsertAndGetsNoMarkup)
{
    const std::vector<V3d> before = Points(db, L"Trees", 1);
    ASSERT_EQ(before.size(), 1u);
    const int64_t markups = CountObjects(db, zyl::Markup::ClassName());
    select(L"Trees", 1);
    ASSERT_TRUE(fwait([&] { return gizmo() != nullptr; }, 5000));
    frames(3);
    // Clicks one metre east of the tree. A point geometry takes no second vertex, so one message
    // box is expected and neither the tree nor the markups may change.
    EXPECT_EQ(click(pixel(V3d(500431, 5500440, 0)), Qt::AltModifier), 1);
    EXPECT_EQ(Points(db, L"Trees", 1), before);
    EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
    zyl::CityFeature tree(db, L"Trees");
    ASSERT_TRUE(tree.queryAndRead(1));
    EXPECT_NE(tree.getDataSourceID(), L"-1");
}

// --- The draw tool on the same model: clicks on the terrain sketch a
// polygon, a line and a tree; each finished sketch is one markup and one
// feature whose coordinates are the clicked terrain points in the model's
// system.

class DrawToolDocView : public FeatureEditDocView {
protected:
    // The class, its type number and the geometry type are the parts a test varies; the colour and
    // the remaining settings are the same for all sketches.
    std::shared_ptr<zyl::DrawToolSettings> definition(const wchar_t* className, int classType,
                                                      VexaGeometryType geometryType)
    {
        SmartCity::MarkupStyle style;
        style.className = className;
        style.classType = classType;
        style.argb = 0xff3080ff;
        return std::make_shared<zyl::DrawToolSettings>(style, L"", geometryType, 0, 0.0);
    }
    // The model point that a click at the pixel lands on.
    V3d landing(zyl::DrawTool& draw, const QPointF& at)
    {
        V3d tile(0, 0, 0), model(0, 0, 0);
        // A missed hit fails the test but does not stop it; the result then comes from the tile
        // point as the hit test left it. Asking the tool's own hit test ties the expected point to
        // what a click there would use.
        EXPECT_TRUE(draw.HitTestTerrain(float(at.x()), float(at.y()), tile));
        const zyl::CRSHelper crs(view);
        crs.TransformTileCache2DB(tile, model);
        return model;
    }
    // Moves the cursor to the pixel first, as a real mouse would, and draws one frame after the
    // release.
    void clickAt(const QPointF& at)
    {
        move(at);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
        frames(1);
    }
    // Leaves out the move and the frame of clickAt, so two taps in a row reach the tool with no
    // drawing in between.
    void tap(const QPointF& at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
    }
    // Sends the order Qt delivers for a double click: press, release, double click, release. The
    // first click sets the last point and the double click ends the sketch, so a line of three
    // points takes two calls of clickAt and one of this.
    void doubleClickAt(const QPointF& at)
    {
        clickAt(at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
        frames(2);
    }
    void move(const QPointF& at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier); }
};

TEST_F(DrawToolDocView, ClicksDrawAPolygonALineAndATree)
{
    struct Case {
        const wchar_t* className;
        int classType;
        VexaGeometryType type;
        std::vector<V3d> at;
        // True for a tool that stays active after placing a feature, false for one that finishes
        // and leaves the tool manager.
        bool singleFeature;
    };
    const std::vector<Case> cases = {
        {L"Buildings",
         208,
         VexaGeometryType_Polygon,
         {{500430, 5500390, 0}, {500445, 5500390, 0}, {500445, 5500398, 0}, {500430, 5500397, 0}},
         false},
        {L"Barriers",
         207,
         VexaGeometryType_LineString,
         {{500395, 5500392, 0}, {500440, 5500394, 0}, {500446, 5500420, 0}},
         false},
        {L"Trees", 203, VexaGeometryType_Point, {{500436, 5500430, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.className).toStdString());
        ASSERT_GE(db->GetClassID(c.className), 0);
        // Lives for one pass of the loop, so it has to be out of the tool manager by the end of
        // that pass; the last check of the loop confirms it.
        zyl::DrawTool draw(definition(c.className, c.classType, c.type));
        int finished = 0;
        QObject::connect(&draw, &zyl::Tool::actionFinished, [&](zyl::Tool*) { ++finished; });
        ASSERT_TRUE(view->GetToolManager()->PushTool(&draw, true));
        // Counted anew for each case, because the cases before it have already added their markups
        // and features to the same model.
        const int64_t markups = CountObjects(db, zyl::Markup::ClassName());
        const int64_t features = CountObjects(db, c.className);
        std::vector<V3d> expected;
        for (size_t i = 0; i < c.at.size(); ++i) {
            const QPointF at = pixel(c.at[i]);
            // Taken before the click, from the same pixel and camera, so the stored point can be
            // compared to the millimetre although the pixel is rounded.
            expected.push_back(landing(draw, at));
            move(at);
            // The last point gets the double click. The tree has a single point, so its first
            // click is already part of a double click, and the counts below show that this gives
            // one tree and not two.
            if (i + 1 < c.at.size())
                clickAt(at);
            else
                doubleClickAt(at);
        }
        EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups + 1);
        ASSERT_EQ(CountObjects(db, c.className), features + 1);
        // The new feature is the one of the highest id, and it is selected.
        zyl::CityObject feature(db, c.className);
        // Sorted by id in descending order, so the first row read is the newest feature.
        feature.querySequential(nullptr, zyl::DatabaseObject::_ID(), false);
        ASSERT_TRUE(feature.readNext());
        const int64_t id = feature.getID();
        feature.endQuery();
        const std::vector<V3d> points = Points(db, c.className, id);
        // A finished polygon stores its closing point as well: 4 clicks give 5 points, while the
        // line keeps its 3 and the tree its 1. The loop below compares just the clicked points.
        const size_t closing = c.type == VexaGeometryType_Polygon && !c.singleFeature ? 1 : 0;
        ASSERT_EQ(points.size(), expected.size() + closing);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].x, 1e-3) << i;
            EXPECT_NEAR(points[i].y, expected[i].y, 1e-3) << i;
        }
        // Selected through the new markup: its feature, or the markup itself
        // where the model's markups name no asset type.
        zyl::Markup markup(db);
        zyl::CityFeature made(db, c.className);
        ASSERT_TRUE(made.queryAndRead(id));
        markup.querySequential(nullptr, zyl::DatabaseObject::_ID(), false);
        ASSERT_TRUE(markup.readNext());
        // The shared external id is what links a markup to the feature made from it.
        EXPECT_EQ(markup.getExternalID(), made.getExternalID());
        const int64_t markupId = markup.getID();
        markup.endQuery();
        if (markup.hasColumn(zyl::Markup::_AssetType()))
            EXPECT_TRUE(document->GetSelectionSet()->queryContains(short(db->GetClassID(c.className)), id));
        else
            EXPECT_TRUE(
                document->GetSelectionSet()->queryContains(short(db->GetClassID(zyl::Markup::ClassName())), markupId));
        if (c.singleFeature) {
            // Trees stay in the tool for the next placement.
            EXPECT_EQ(finished, 0);
            // The sketch is empty again, ready for the next tree, although the tool has not
            // finished.
            EXPECT_EQ(draw.CurrentGeometry()->point_count(), 0);
            view->GetToolManager()->PopAllTools();
        } else {
            EXPECT_EQ(finished, 1);
        }
        EXPECT_FALSE(view->GetToolManager()->ContainsTool(&draw));
    }
}

TEST_F(DrawToolDocView, TooFewPointsADuplicateClickAndAnUnknownClassFinishNothing)
{
    const int64_t markups = CountObjects(db, zyl::Markup::ClassName());
    const int64_t buildings = CountObjects(db, L"Buildings");
    {
        zyl::DrawTool draw(definition(L"Buildings", 208, VexaGeometryType_Polygon));
        ASSERT_TRUE(view->GetToolManager()->PushTool(&draw, true));
        // Each pixel is computed once and reused, so repeated taps hit exactly the same position
        // even if the terrain changes meanwhile.
        const QPointF a = pixel(V3d(500430, 5500390, 0)), b = pixel(V3d(500445, 5500390, 0));
        // Two clicks on one pixel under one camera are one point, even when
        // the terrain under the pixel is refined between them, and a
        // double-click there finishes nothing (a polygon needs three points).
        move(a);
        tap(a);
        tap(a);
        EXPECT_EQ(draw.CurrentGeometry()->point_count(), 1);
        move(b);
        tap(b);
        tap(b);
        // Arrives with two points in the sketch, one short of a polygon, so the sketch stays open
        // and keeps both points.
        mouse(QEvent::MouseButtonDblClick, b, Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoModifier);
        // Two points and the cursor on the terrain: a segment label and, the
        // preview closing the ring, an area label.
        move(pixel(V3d(500440, 5500399, 0)));
        // The segment runs from the last point to the cursor, and the cursor serves as the third
        // corner that gives the area. It is not part of the geometry, whose count stays at 2.
        EXPECT_TRUE(draw.SegmentLabelText().startsWith("Segment: "));
        EXPECT_TRUE(draw.TotalLabelText().startsWith("Area: "));
        EXPECT_EQ(draw.CurrentGeometry()->point_count(), 2);
        EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
        EXPECT_EQ(CountObjects(db, L"Buildings"), buildings);
        EXPECT_TRUE(view->GetToolManager()->ContainsTool(&draw));
        view->GetToolManager()->PopAllTools();
    }
    {
        // A class the model does not have: refused with a message before the
        // markup is written.
        zyl::DrawTool draw(definition(L"NoSuchClass", 208, VexaGeometryType_LineString));
        ASSERT_TRUE(view->GetToolManager()->PushTool(&draw, true));
        clickAt(pixel(V3d(500395, 5500392, 0)));
        // Two points are enough for a line, so it is the unknown class that stops this sketch and
        // not its length.
        doubleClickAt(pixel(V3d(500440, 5500394, 0)));
        EXPECT_FALSE(draw.LastError().isEmpty());
        EXPECT_EQ(CountObjects(db, zyl::Markup::ClassName()), markups);
        // A refused sketch is kept, so the user does not lose the points already set.
        EXPECT_EQ(draw.CurrentGeometry()->point_count(), 2);
        // Escape discards the sketch and cancels.
        int cancelled = 0;
        QObject::connect(&draw, &zyl::Tool::actionCanceled, [&](zyl::Tool*) { ++cancelled; });
        view->setFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &escape);
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(draw.CurrentGeometry()->point_count(), 0);
        // The tool is a local of this block and has to leave the manager before the block ends.
        view->GetToolManager()->PopAllTools();
    }
}
