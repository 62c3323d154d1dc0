// The edit tool on a real document view: a small model (plenvia-city: the
// demonstration elevation grid, two buildings, a barrier and a tree) opened
// as a document and drawn. The tool's gizmos follow the selection (a box
// for any selection, a feature edit gizmo for one editable feature, which
// Escape ends), the box frames the selected building, the vertex elevation
// plane and the gizmo screen scale answer from the view's camera, and a move
// drapes a tree onto the view's terrain.

#include "DocViewTestApp.h"

#include "Model/ModelCity.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <cmath>

namespace {

using viewtest::RunTool;

using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;

// The text has to end with a zero byte. The file is closed when the QFile goes out of scope,
// before the import program reads it.
bool Write(const QString& path, const char* text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return true;
}

using docview::Crs;

} // namespace

class EditToolDocView : public docview::ModelSuite<EditToolDocView> {
public:
    static bool MakeModel(const QString& home)
    {
        const QString city = QString::fromStdString(plenvia_test::Program("plenvia-city"));
        const QString crs = QString::fromLatin1(Crs);
        // The toUtf8() buffers are temporaries that live until the end of this whole expression,
        // so the pointers taken from them stay valid through the Write calls. The crs text must
        // end with a comma, as the features member follows it directly.
        const bool written =
            Write(home + "/buildings.geojson", ("{\"type\": \"FeatureCollection\", " + crs +
                                                R"( "features": [
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500400, 5500400], [500420, 5500400], [500420, 5500420], [500400, 5500420], [500400, 5500400]]]}},
  {"type": "Feature", "properties": {"height": 12}, "geometry": {"type": "Polygon", "coordinates":
    [[[500450, 5500400], [500470, 5500400], [500470, 5500415], [500450, 5500415], [500450, 5500400]]]}}]})")
                                                   .toUtf8()
                                                   .constData()) &&
            Write(home + "/barrier.geojson",
                  ("{\"type\": \"FeatureCollection\", " + crs +
                   R"( "features": [{"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
    "coordinates": [[500380, 5500380], [500480, 5500380]]}}]})")
                      .toUtf8()
                      .constData()) &&
            Write(home + "/tree.geojson", ("{\"type\": \"FeatureCollection\", " + crs +
                                           R"( "features": [{"type": "Feature", "properties": {}, "geometry":
    {"type": "Point", "coordinates": [500430, 5500440]}}]})")
                                              .toUtf8()
                                              .constData());
        // create has to come before the imports and demo-data before that of dem.tif; generate
        // runs over the filled model. The first step that does not return 0 ends the chain.
        return written && RunTool(city, home, {"demo-data", home + "/data"}) == 0 &&
               RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Edit"}) == 0 &&
               RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}) == 0 &&
               RunTool(city, home,
                       {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}) == 0 &&
               RunTool(city, home,
                       {"import", home + "/city.sqlite", home + "/barrier.geojson", "--class", "Barriers"}) == 0 &&
               RunTool(city, home, {"import", home + "/city.sqlite", home + "/tree.geojson", "--class", "Trees"}) ==
                   0 &&
               RunTool(city, home, {"generate", home + "/city.sqlite"}) == 0;
    }

protected:
    // If an ASSERT fails here the test body is skipped but TearDown runs, which is why the
    // pointers start as null.
    void SetUp() override
    {
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        app->CloseAllDocuments();
        document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 30);
        ASSERT_NE(view, nullptr);
        // Belongs to the view and may be used just as long as the view exists, that is until
        // TearDown closes the documents.
        gc = view->GetGC();
        db = document->City()->Db();
        // Looking down at the buildings from the south.
        const zyl::CRSHelper crs(view);
        V3 eye, target;
        crs.TransformDB2World(V3d(500430, 5500300, 250), eye);
        crs.TransformDB2World(V3d(500430, 5500410, 0), target);
        ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
        tool.SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
        frames(20);
    }
    void TearDown() override
    {
        // The maker set by a test captures that test's locals by reference, and they are gone by
        // now. It is taken out here, before the view and the tool are touched, so that nothing can
        // call it, and this also covers a test that ended early at a failed ASSERT.
        zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>(nullptr);
        if (view)
            view->EmptyToolManager();
        if (docview::App())
            docview::App()->CloseAllDocuments();
    }

    bool fwait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }
    void frames(int n) { docview::DrawFrames(view, n); }

    // The features are added one by one, so for a moment a selection of two is a selection of one,
    // and the tool reacts to that state too. The count of gizmos made in the first test depends on
    // it.
    void select(const std::vector<std::pair<const wchar_t*, int64_t>>& features)
    {
        const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
        selection->clear(-1);
        for (const auto& f : features)
            selection->combineFeature(zyl::api::SelectionSet::OperationType::Add, short(db->GetClassID(f.first)),
                                      f.second);
        frames(3);
    }
    // Each test of a gizmo gives true or false, which adds 1 or 0.
    int count(const std::function<bool(zyl::AGizmo*)>& is) const
    {
        int n = 0;
        for (zyl::AGizmo* gizmo : tool.Gizmos())
            n += is(gizmo);
        return n;
    }
    // Replaced gizmos go at the tool's next animation step: waits for it.
    bool settlesAt(const std::function<bool(zyl::AGizmo*)>& is, int expected)
    {
        return fwait([&] { return count(is) == expected; }, 5000);
    }
    // Null when the tool shows no box. The tool may replace its gizmos when the selection changes,
    // so callers ask again instead of keeping the pointer.
    zyl::BBoxGizmo* box() const
    {
        for (zyl::AGizmo* gizmo : tool.Gizmos())
            if (auto* b = dynamic_cast<zyl::BBoxGizmo*>(gizmo))
                return b;
        return nullptr;
    }

    // The tool holds a pointer to these settings, so they are declared first and destroyed last.
    zyl::EditTool::SettingsMap settings;
    zyl::EditTool tool{&settings};
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    zyl::GrafoGraphicsContext* gc = nullptr;
    std::shared_ptr<zyl::Database> db;
};

TEST_F(EditToolDocView, GizmosFollowTheSelectionAndTheBoxFramesIt)
{
    // The feature edit gizmo of a later step: a preview line gizmo stands in.
    std::vector<zyl::ObjectInfo> made;
    std::vector<zyl::AGizmo*> featureGizmos;
    // Notes the feature it is asked for and returns a new gizmo. The test does not delete it: the
    // gizmo is handed to the tool, and later steps wait for it to leave the tool's list.
    zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>([&](zyl::EditTool* t, const zyl::ObjectInfo& feature) {
        made.push_back(feature);
        auto* gizmo = new zyl::PolylineGizmo(t->Grafo(), t->Generator());
        featureGizmos.push_back(gizmo);
        return gizmo;
    });
    // Gizmos are told apart by type alone, so a PolylineGizmo in the tool's list is taken to be
    // the one from the maker above.
    auto isFeatureGizmo = [&](zyl::AGizmo* g) { return dynamic_cast<zyl::PolylineGizmo*>(g) != nullptr; };
    auto isBox = [](zyl::AGizmo* g) { return dynamic_cast<zyl::BBoxGizmo*>(g) != nullptr; };
    int cancelled = 0;
    QObject::connect(&tool, &zyl::Tool::actionCanceled, [&](zyl::Tool*) { ++cancelled; });

    select({{L"Buildings", 1}});
    EXPECT_TRUE(settlesAt(isBox, 1));
    EXPECT_TRUE(settlesAt(isFeatureGizmo, 1));
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], zyl::ObjectInfo(short(db->GetClassID(L"Buildings")), 1));
    // The box frames the building's footprint (scene coordinates).
    ASSERT_TRUE(fwait([&] { return box() && !box()->Box().isEmpty(); }, 10000));
    // The expected corners are those of the 20 by 20 footprint, brought into the scene by the same
    // conversion the camera uses. Just x and y are compared, since the height given here is not
    // the terrain's.
    const zyl::CRSHelper crs(view);
    V3 low, high;
    crs.TransformDB2World(V3d(500400, 5500400, 0), low);
    crs.TransformDB2World(V3d(500420, 5500420, 0), high);
    EXPECT_NEAR(box()->Box().min.x, low.x, 0.5);
    EXPECT_NEAR(box()->Box().min.y, low.y, 0.5);
    EXPECT_NEAR(box()->Box().max.x, high.x, 0.5);
    EXPECT_NEAR(box()->Box().max.y, high.y, 0.5);
    // The building is 20 high, so 15 leaves room for rounding and terrain while still ruling out a
    // flat box.
    EXPECT_GT(box()->Box().max.z - box()->Box().min.z, 15);
    EXPECT_TRUE(box()->Scalable());
    EXPECT_EQ(box()->RotationGrips().size(), 4u);

    // Two features: the box only.
    select({{L"Buildings", 1}, {L"Buildings", 2}});
    EXPECT_TRUE(settlesAt(isBox, 1));
    EXPECT_TRUE(settlesAt(isFeatureGizmo, 0));
    // One box for both features, not a box for each.
    EXPECT_EQ(box()->Objects().size(), 2u);
    // A barrier is no editable class: the box only.
    select({{L"Barriers", 1}});
    EXPECT_TRUE(settlesAt(isBox, 1));
    EXPECT_TRUE(settlesAt(isFeatureGizmo, 0));
    // Made for the one building and again while the second was added.
    EXPECT_EQ(made.size(), 2u);

    // Escape with one building: the feature gizmo goes at the next frame,
    // the tool reports the cancel and the selection is cleared.
    select({{L"Buildings", 2}});
    // One editable building again, so the maker is asked once more and its gizmo comes back.
    EXPECT_TRUE(settlesAt(isFeatureGizmo, 1));
    view->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &escape);
    EXPECT_TRUE(settlesAt(isFeatureGizmo, 0));
    // Exactly one cancel since the start of the test: the selection changes above also removed
    // feature gizmos, but reported no cancel.
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(document->GetSelectionSet()->queryIsEmpty(-1));
    // With the selection cleared by the cancel there is nothing left to frame, so the box goes as
    // well.
    EXPECT_TRUE(settlesAt(isBox, 0));
}

TEST_F(EditToolDocView, TheElevationPlaneAndTheScreenScaleAnswerFromTheCamera)
{
    // A vertex on the ground at the first building's corner.
    const zyl::CRSHelper crs(view);
    // FindElevation replaces the height 0 with the terrain's, so that the vertex lies on the
    // ground in the scene and its pixel is the one the ground shows there.
    V3d tile;
    crs.TransformDB2TileCache(V3d(500400, 5500400, 0), tile);
    gc->FindElevation(tile);
    V3 vertex, screen;
    gc->TileToScene(vertex, tile);
    gc->SceneToScreen(vertex, screen);
    // A position left of or above the window would be negative, and the pixel passed below would
    // then lie outside the view.
    ASSERT_GT(screen.x, 0);
    ASSERT_GT(screen.y, 0);
    V3 hit;
    // Asked at the vertex's own pixel, the plane must give back the vertex's own height. The pixel
    // is rounded to whole numbers, hence the tolerance of 0.5.
    const float z = tool.ComputeVertexElevation(vertex, int(std::lround(screen.x)), int(std::lround(screen.y)), &hit);
    EXPECT_NEAR(z, vertex.z, 0.5);
    // Compared without tolerance: the returned height is the z of the very point stored in hit.
    EXPECT_EQ(hit.z, z);
    // Higher on the screen is higher on the plane.
    EXPECT_GT(tool.ComputeVertexElevation(vertex, int(screen.x), int(screen.y) - 50), z + 1);

    // 20 pixels at the vertex.
    zyl::GeometryBuffer point(8, VexaDimensionality_Z, false);
    // The point goes in as tile cache coordinates with its elevation already found, so it is the
    // same place as vertex in the scene.
    point.AddPoint(true, tile);
    point.SetGeometryType(VexaGeometryType_Point);
    const float s = tool.ComputeGizmoScreenScale(point);
    ASSERT_GT(s, 0);
    const zyl::ViewPoint<float>& vp = *gc->Camera()->GetViewPoint();
    const V3 d = vp.target - vp.eye;
    // The cross product of view direction and up gives the camera's right. For d = (0, 110, -250)
    // and up = (0, 0, 1) it is (110, 0, 0), which points east when looking north.
    V3 r(d.y * vp.up.z - d.z * vp.up.y, d.z * vp.up.x - d.x * vp.up.z, d.x * vp.up.y - d.y * vp.up.x);
    // Brought to length 1, so that r * s is a step of exactly s scene units.
    r = r / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    V3 a, b;
    gc->SceneToScreen(vertex, a);
    // The step goes sideways, across the view direction, so it is not shortened by perspective:
    // its two ends must lie 20 pixels apart if s is the right scale.
    gc->SceneToScreen(vertex + r * s, b);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 20.0, 0.5);
    // A vertex behind the camera is no vertex to measure at.
    zyl::GeometryBuffer behind(8, VexaDimensionality_Z, false);
    // 1300 south of the eye, which looks north. Along the view direction (0, 110, -250) the offset
    // (0, -1300, -250) gives -143000 + 62500 = -80500, below zero and so behind the camera. The
    // scale is then exactly 0.
    V3d back;
    crs.TransformDB2TileCache(V3d(500430, 5499000, 0), back);
    behind.AddPoint(true, back);
    behind.SetGeometryType(VexaGeometryType_Point);
    EXPECT_EQ(tool.ComputeGizmoScreenScale(behind), 0.0f);
}

TEST_F(EditToolDocView, AMovedTreeLiesOnTheViewsTerrain)
{
    const std::shared_ptr<zyl::Database> database = db;
    zyl::CityFeature tree(database, L"Trees");
    ASSERT_TRUE(tree.queryAndRead(1));
    const zyl::CRSHelper crs(view);
    V3d ground;
    crs.TransformDB2TileCache(V3d(500430, 5500440, 0), ground);
    gc->FindElevation(ground);
    // A move by 10 in x and 2 in height, with no turn and a scale of 1, so nothing but the
    // position should change.
    ASSERT_TRUE(tool.TransformFeatures({zyl::ObjectInfo(short(db->GetClassID(L"Trees")), 1)}, V3(10, 0, 2), V3(0, 0, 0),
                                       V3(0, 0, 0), V3(1, 1, 1)));
    // The object still holds the row as read before the move, so it is read again to get the
    // stored geometry.
    ASSERT_TRUE(tree.queryAndRead(1));
    const std::vector<unsigned char> bytes = tree.getGeometry();
    zyl::GeometryBuffer stored(8, VexaDimensionality_Z, false);
    ASSERT_TRUE(stored.LoadFromVgf(bytes.data(), bytes.size()));
    // The tree was imported from a point with two coordinates, so the height has to be part of the
    // stored geometry before it can be compared.
    ASSERT_TRUE(stored.Is3D());
    // The stored geometry is in the model's own coordinates: 500430 + 10 = 500440 in x, with y
    // unchanged.
    EXPECT_NEAR(stored.GetPoint(0).x, 500440, 1e-6);
    EXPECT_NEAR(stored.GetPoint(0).y, 5500440, 1e-6);
    EXPECT_NEAR(stored.GetPoint(0).z, ground.z + 2, 1e-3);
    EXPECT_GT(ground.z, 0);
}
