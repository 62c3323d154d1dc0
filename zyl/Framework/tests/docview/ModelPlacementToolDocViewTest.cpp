// The model placement tool on a real document view: a small model made by
// plenvia-city (the demonstration elevation grid), 3D model files written
// by the project's scene writer as binary glTF, import configurations of
// them and of a source kind of the test's own, and pointer moves, wheel
// turns, keys and double clicks sent to the view. The previews follow the
// terrain, the wheel scales, raises and turns them, a double click writes
// the placement into every configuration (read back through the
// configuration's own record), and the model preview is drawn where it
// stands.

#include "DocViewTestApp.h"

#include "Model/ModelCity.h"
#include "Tools/CustomLightingNode.h"
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"
#include "Tools/ModelPlacementTool.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "ADevMatrix.h"
#include "ARenderList.h"
#include "CityDatabase.h"
#include "DataImportConfig.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "SRSCoordSys.h"
#include "SharedMatrix.h"
#include "YbxDataImportConfig.h"
#include "YbxScene.h"
#include "YbxSceneWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <cmath>
#include <cstdlib>

namespace {

using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;
using zyl::api::DataImportConfig;
using zyl::api::YbxDataImportConfig;

using viewtest::RunCity;

// A glTF box in the file's own axes (Y up): x from x0 to x0 + 20, 40
// high, 20 deep, in a strong red.
bool WriteBoxModel(const QString& path, float x0)
{
    ybx::Scene scene;
    ybx::Material red;
    red.name = "red";
    red.diffuse = {0.9f, 0.05f, 0.05f};
    red.ambient = {0.9f, 0.05f, 0.05f};
    scene.materials = {red};
    ybx::Mesh mesh;
    mesh.material = 0;
    for (int k = 0; k < 8; ++k)
        mesh.positions.insert(mesh.positions.end(),
                              {x0 + ((k & 1) ? 20.0f : 0.0f), (k & 2) ? 40.0f : 0.0f, (k & 4) ? 20.0f : 0.0f});
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        mesh.faceSizes.push_back(4);
        mesh.corners.insert(mesh.corners.end(), f, f + 4);
    }
    scene.meshes.push_back(mesh);
    ybx::Node node;
    node.name = "box";
    node.meshes = {0};
    scene.nodes.push_back(node);
    std::wstring error;
    return ybx::SceneWriter::Write(scene, path.toStdWString(), ybx::SceneWriter::Format::Ybx, error);
}

// A source kind of the test's own whose extent is given: the tool shows it
// as a box.
struct ExtentConfig : DataImportConfig {
    ExtentConfig(const zyl::api::CoreCityModel* model, const zyl::BBox<3, double>& box)
        : DataImportConfig(model)
        , extent(box)
    {
    }
    const wchar_t* providerGuid() const override { return L"TEST_EXTENT_CFG"; }
    const char* sourceTypeName() const override { return "Extent"; }
    int getGeoLocationCapabilities() const override { return 0; }
    bool sourceAvailable() const override { return true; }
    bool isFileBased() const override { return false; }
    void getSourceFiles(zyl::IEnumerate<const wchar_t*>&) const override {}
    void setSourceFiles(zyl::IEnumeration<const wchar_t*>&) override {}
    zyl::BBox<3, double> srcExtent() const override { return extent; }

    zyl::BBox<3, double> extent;

protected:
    void potentialTargetClassesImpl(zyl::IEnumerate<const wchar_t*>&) const override {}
    std::shared_ptr<zyl::api::DataImporter> createImporter() const override { return nullptr; }
    void encode(zyl::PropertyBag&) const override {}
    bool decode(const zyl::PropertyBag&) override { return true; }
};

// The render node a gizmo shows for its source: below the gizmo's group,
// the lighting node, and in its list the preview.
zyl::CustomLightingNode* LightingOf(zyl::ModelPlacementGizmo* g)
{
    auto* group = dynamic_cast<Grafo::Graphics::GroupNode*>(g ? g->GetRenderNode() : nullptr);
    auto* list = group ? dynamic_cast<Grafo::Graphics::ARenderList*>(group->World()) : nullptr;
    if (!list || list->Count() != 1)
        return nullptr;
    return dynamic_cast<zyl::CustomLightingNode*>((*list->Items())[0].get());
}

Grafo::Graphics::ARenderNode* PreviewOf(zyl::ModelPlacementGizmo* g)
{
    zyl::CustomLightingNode* lighting = LightingOf(g);
    auto* list = lighting ? dynamic_cast<Grafo::Graphics::ARenderList*>(lighting->World()) : nullptr;
    if (!list || list->Count() != 1)
        return nullptr;
    return (*list->Items())[0].get();
}

// Where a point of a gizmo's group stands in the scene: through the
// matrix the gizmo gives its node.
V3 InScene(zyl::ModelPlacementGizmo* g, const V3& local)
{
    const Grafo::Objects::SharedMatrix* m = g->GetRenderNode()->WorldMatrix();
    const Grafo::vec3<float> p =
        Grafo::Objects::ADevMatrix::TransformCoord(Grafo::vec3<float>(local.x, local.y, local.z), m->Matrix());
    return V3(p.x, p.y, p.z);
}

// The view's default tool, counting the releases it gets.
class CountingNavigation : public zyl::NavToolBase {
public:
    bool OnMouseButtonUp(QMouseEvent* event) override
    {
        ++releases;
        return zyl::NavToolBase::OnMouseButtonUp(event);
    }
    int releases = 0;
};

} // namespace

class ModelPlacementDocView : public docview::ModelSuite<ModelPlacementDocView> {
public:
    static bool MakeModel(const QString& home)
    {
        bool made = RunCity(home, {"demo-data", home + "/data"}) == 0 &&
                    RunCity(home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Place"}) == 0 &&
                    RunCity(home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}) == 0 &&
                    RunCity(home, {"generate", home + "/city.sqlite"}) == 0;
        for (int i = 0; i < 3 && made; ++i)
            made = WriteBoxModel(home + QStringLiteral("/box%1.glb").arg(i), float(30 * i));
        return made;
    }

protected:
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
        gc = view->GetGC();
        model = document->City().get();
        // Looking down steeply from the south, close enough that a model
        // 20 units wide covers many pixels.
        const zyl::CRSHelper crs(view);
        V3 eye, target;
        crs.TransformDB2World(V3d(500450, 5500200, 450), eye);
        crs.TransformDB2World(V3d(500450, 5500420, 0), target);
        ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&navigation));
        navigation.SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
        docview::DrawFrames(view, 20);
        // The terrain's tiles are in before anything is placed on them.
        const QPointF centre(view->width() / 2.0, view->height() / 2.0);
        V3 hit;
        ASSERT_TRUE(docview::DrawUntil(
            view, [&] { return hitAt(centre, hit); }, 60000));
        docview::DrawFrames(view, 10);
    }
    void TearDown() override
    {
        if (view)
            view->EmptyToolManager();
        if (docview::App())
            docview::App()->CloseAllDocuments();
    }

    std::shared_ptr<YbxDataImportConfig> modelConfig(const QString& file)
    {
        auto config = std::make_shared<YbxDataImportConfig>(model);
        config->m_name = file.toStdWString();
        config->m_connectionString = (s_dir->path() + "/" + file).toStdWString();
        config->m_targetClassName = L"Buildings";
        return config;
    }
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, view->mapToGlobal(at.toPoint()),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    void move(const QPointF& at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier); }
    void doubleClick(const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, modifiers);
        mouse(QEvent::MouseButtonDblClick, at, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, modifiers);
    }
    void wheel(const QPointF& at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }
    void key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &up);
    }
    // The terrain point under a pixel, in scene coordinates.
    bool hitAt(const QPointF& at, V3& hit)
    {
        return gc->RayIntersectBVH(hit, zyl::Vec<2, int>(int(at.x()), int(at.y())), nullptr);
    }
    // What the window shows now (after a few frames).
    QImage grab()
    {
        docview::DrawFrames(view, 4);
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void keep(const QImage& image, const QString& name)
    {
        // A folder for looking at the frames by eye.
        if (const char* folder = std::getenv("PLENVIA_TEST_PICTURES"))
            image.save(QString::fromLocal8Bit(folder) + "/" + name);
    }

    CountingNavigation navigation;
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    zyl::GrafoGraphicsContext* gc = nullptr;
    const zyl::api::CoreCityModel* model = nullptr;
};

TEST_F(ModelPlacementDocView, ThreeModelsSideBySideArePlacedTurnedScaledAndWrittenIntoEachConfiguration)
{
    std::vector<std::shared_ptr<YbxDataImportConfig>> models;
    zyl::ModelPlacementTool::Configs configs;
    for (int i = 0; i < 3; ++i) {
        models.push_back(modelConfig(QStringLiteral("box%1.glb").arg(i)));
        configs.push_back(models.back());
    }
    // The extents the previews keep apart: 30 units along x from one to the
    // next.
    std::vector<zyl::BBox<3, double>> extents;
    for (const auto& m : models) {
        extents.push_back(m->srcExtent());
        ASSERT_FALSE(extents.back().isEmpty());
    }
    const QImage before = grab();
    keep(before, "placement-before.png");

    zyl::ModelPlacementTool tool;
    EXPECT_EQ(tool.objectName(), QStringLiteral("ModelPlacementTool"));
    EXPECT_TRUE(tool.isOneShot());
    tool.setConfigs(configs);
    int finished = 0, cancelled = 0;
    QObject::connect(&tool, &zyl::Tool::actionFinished, [&](zyl::Tool*) { ++finished; });
    QObject::connect(&tool, &zyl::Tool::actionCanceled, [&](zyl::Tool*) { ++cancelled; });
    ASSERT_TRUE(view->GetToolManager()->PushTool(&tool, tool.isOneShot()));
    for (int i = 0; i < 3; ++i) {
        zyl::ModelPlacementGizmo* g = tool.gizmo(i);
        ASSERT_NE(g, nullptr) << i;
        EXPECT_EQ(g->InitialPos(), V3(float(extents[size_t(i)].min.x - extents[0].min.x), 0, 0)) << i;
        EXPECT_FLOAT_EQ(g->InitialPos().x, 30.0f * float(i));
        EXPECT_EQ(g->Size(), V3(1, 1, 1));
        EXPECT_FLOAT_EQ(g->RotateZ(), 360.0f);
        EXPECT_FLOAT_EQ(g->OffsetZ(), 0.0f);
        ASSERT_NE(LightingOf(g), nullptr) << i;
        EXPECT_EQ(LightingOf(g)->Scheme(), gc->GetSceneLighting());
        ASSERT_NE(PreviewOf(g), nullptr) << i;
    }
    EXPECT_EQ(tool.gizmo(3), nullptr);

    // The previews follow the terrain under the pointer.
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    V3 hit;
    ASSERT_TRUE(hitAt(centre, hit));
    move(centre);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tool.gizmo(i)->Position(), hit) << i;

    // The model is drawn where it stands: the pixels about the pointer
    // changed, and red prevails there now.
    const QImage during = grab();
    keep(during, "placement-during.png");
    int changed = 0, red = 0;
    for (int y = int(centre.y()) - 80; y <= int(centre.y()) + 10; ++y)
        for (int x = int(centre.x()) - 10; x <= int(centre.x()) + 60; ++x) {
            const QColor a = before.pixelColor(x, y), b = during.pixelColor(x, y);
            changed +=
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 30;
            red += b.red() > b.green() + 40 && b.red() > b.blue() + 40;
        }
    RecordProperty("changedPixels", changed);
    RecordProperty("redPixels", red);
    EXPECT_GT(changed, 100) << "the frame about the pointer did not change";
    EXPECT_GT(red, 50) << "no red model about the pointer";

    // The wheel with exactly one modifier: Control scales by 1.2 whatever
    // the delta, Shift raises half a unit a notch, Alt turns 4 degrees a
    // notch (here 90 degrees in one turn of 2700).
    wheel(centre, 360, Qt::ControlModifier);
    wheel(centre, 120, Qt::ShiftModifier);
    wheel(centre, 2700, Qt::AltModifier);
    // Two modifiers: the camera zooms, the previews stay.
    wheel(centre, 120, Qt::ControlModifier | Qt::ShiftModifier);
    // The navigation keys do nothing here.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_FALSE(tool.OnKeyDown(&left));
    EXPECT_EQ(tool.cameraState().heldKeys, 0);
    EXPECT_EQ(cancelled, 0);
    for (int i = 0; i < 3; ++i) {
        zyl::ModelPlacementGizmo* g = tool.gizmo(i);
        EXPECT_NEAR(g->Size().x, 1.2f, 1e-6) << i;
        EXPECT_NEAR(g->Size().z, 1.2f, 1e-6) << i;
        EXPECT_NEAR(g->OffsetZ(), 0.5f, 1e-6) << i;
        EXPECT_NEAR(g->RotateZ(), 450.0f, 1e-3) << i;
    }
    keep(grab(), "placement-turned.png");

    // A plain left double click somewhere else drops them there.
    const QPointF drop(centre.x() - 60, centre.y() + 30);
    move(drop);
    V3 at;
    ASSERT_TRUE(hitAt(drop, at));
    // Where each source's corner stands as the preview shows it.
    std::vector<V3> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(InScene(tool.gizmo(i), tool.gizmo(i)->InitialPos()));
    // Written at the double click; the tool ends with its release, which
    // the default tool below never sees as a click.
    const int releases = navigation.releases;
    mouse(QEvent::MouseButtonPress, drop, Qt::LeftButton, Qt::NoModifier);
    mouse(QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoModifier);
    mouse(QEvent::MouseButtonDblClick, drop, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(view->GetToolManager()->ContainsTool(&tool));
    EXPECT_EQ(models[0]->m_anchorType, DataImportConfig::LowerLeftFront);
    mouse(QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(navigation.releases, releases);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(view->GetToolManager()->ContainsTool(&tool));
    EXPECT_EQ(tool.gizmo(0), nullptr) << "the previews go with the tool";

    const zyl::CRSHelper crs(view);
    const std::wstring code = crs.DatabaseCRS()->GetCode();
    ASSERT_FALSE(code.empty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        YbxDataImportConfig& c = *models[size_t(i)];
        EXPECT_EQ(c.m_posCoordSys, code);
        EXPECT_EQ(c.m_anchorType, DataImportConfig::LowerLeftFront);
        EXPECT_NEAR(c.m_offset[2], 0.5, 1e-6);
        EXPECT_NEAR(c.m_scaling[0], 1.2, 1e-6);
        EXPECT_NEAR(c.m_scaling[1], 1.2, 1e-6);
        EXPECT_NEAR(c.m_scaling[2], 1.2, 1e-6);
        EXPECT_NEAR(c.m_rotation[2], -90.0, 1e-3);
        V3d expected;
        crs.TransformWorld2DB(shown[size_t(i)] - V3(0, 0, 0.5f), expected);
        EXPECT_NEAR(c.m_position[0], expected.x, 1e-2);
        EXPECT_NEAR(c.m_position[1], expected.y, 1e-2);
        EXPECT_NEAR(c.m_position[2], expected.z, 1e-2);
        // Turned a quarter counter-clockwise: 36 units (30 scaled by 1.2)
        // north of the previous one.
        if (i > 0) {
            const YbxDataImportConfig& previous = *models[size_t(i - 1)];
            EXPECT_NEAR(c.m_position[0] - previous.m_position[0], 0.0, 1e-2);
            EXPECT_NEAR(c.m_position[1] - previous.m_position[1], 36.0, 1e-2);
        }
        V3d first;
        crs.TransformWorld2DB(at, first);
        if (i == 0) {
            EXPECT_NEAR(c.m_position[0], first.x, 1e-2);
            EXPECT_NEAR(c.m_position[1], first.y, 1e-2);
        }

        // Stored and read back through the configuration's own record.
        c.save();
        ASSERT_GT(c.id(), 0);
        YbxDataImportConfig read(model);
        read.read(c.id());
        EXPECT_EQ(read.m_posCoordSys, code);
        EXPECT_EQ(read.m_anchorType, DataImportConfig::LowerLeftFront);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(read.m_position[k], c.m_position[k], 1e-6) << k;
            EXPECT_NEAR(read.m_offset[k], c.m_offset[k], 1e-6) << k;
            EXPECT_NEAR(read.m_rotation[k], c.m_rotation[k], 1e-6) << k;
            EXPECT_NEAR(read.m_scaling[k], c.m_scaling[k], 1e-6) << k;
        }
        EXPECT_EQ(read.m_connectionString, c.m_connectionString);
    }
}

TEST_F(ModelPlacementDocView, OtherSourcesAndUnreadableModelsArePreviewedAsBoxesAndEscapeWritesNothing)
{
    using Box3 = zyl::BBox<3, double>;
    // Two sources side by side and one without a usable extent, then a
    // model file that cannot be read, turned and raised beforehand.
    auto a = std::make_shared<ExtentConfig>(model, Box3(V3d(100, 200, 5), V3d(120, 230, 15)));
    auto b = std::make_shared<ExtentConfig>(model, Box3(V3d(130, 190, 0), V3d(150, 200, 40)));
    auto none = std::make_shared<ExtentConfig>(model, Box3(V3d(1, 1, 1), V3d(0, 0, 0)));
    auto broken = modelConfig(QStringLiteral("missing.glb"));
    broken->m_rotation[2] = 30;
    broken->m_offset[2] = 2;
    broken->m_scaling = V3d(2, 2, 2);
    zyl::ModelPlacementTool tool;
    tool.setConfigs({a, b, none, broken});
    int finished = 0, cancelled = 0;
    QObject::connect(&tool, &zyl::Tool::actionFinished, [&](zyl::Tool*) { ++finished; });
    QObject::connect(&tool, &zyl::Tool::actionCanceled, [&](zyl::Tool*) { ++cancelled; });
    ASSERT_TRUE(view->GetToolManager()->PushTool(&tool, true));

    // The total extent starts at (0, 0, 0) (the unit box of the source
    // without one): each box stands at its extent's place in it.
    struct Expected {
        V3 initial, min, max;
    };
    const std::vector<Expected> expected = {
        {{100, 190, 0}, {100, 200, 5}, {120, 230, 15}},
        {{130, 190, 0}, {130, 190, 0}, {150, 200, 40}},
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        zyl::ModelPlacementGizmo* g = tool.gizmo(int(i));
        ASSERT_NE(g, nullptr);
        // Placed relative to the union of the extents, which starts at
        // (0, 0, 0) here.
        const V3 initial = i < 2 ? V3(expected[i].min.x, expected[i].min.y, expected[i].min.z) : V3(0, 0, 0);
        EXPECT_EQ(g->InitialPos(), initial);
        Grafo::Graphics::ARenderNode* preview = PreviewOf(g);
        ASSERT_NE(preview, nullptr);
        const Grafo::Objects::SBox3 box = preview->WorldBox();
        EXPECT_NEAR(box.Min().x, expected[i].min.x, 1e-4);
        EXPECT_NEAR(box.Min().y, expected[i].min.y, 1e-4);
        EXPECT_NEAR(box.Min().z, expected[i].min.z, 1e-4);
        EXPECT_NEAR(box.Max().x, expected[i].max.x, 1e-4);
        EXPECT_NEAR(box.Max().y, expected[i].max.y, 1e-4);
        EXPECT_NEAR(box.Max().z, expected[i].max.z, 1e-4);
    }
    // The configuration's placement read into its gizmo.
    EXPECT_FLOAT_EQ(tool.gizmo(3)->RotateZ(), 330.0f);
    EXPECT_FLOAT_EQ(tool.gizmo(3)->OffsetZ(), 2.0f);
    EXPECT_EQ(tool.gizmo(3)->Size(), V3(2, 2, 2));

    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    // The hit taken with no frame between (the terrain under a pixel may
    // change as tiles refine).
    move(centre);
    V3 hit;
    ASSERT_TRUE(hitAt(centre, hit));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tool.gizmo(i)->Position(), hit) << i;
    keep(grab(), "placement-boxes.png");

    // A right double click or one with a modifier does not drop: it ends
    // the tool and writes nothing; so does Escape.
    const V3d scaling = a->m_scaling;
    key(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(view->GetToolManager()->ContainsTool(&tool));
    for (const auto& c : std::vector<std::shared_ptr<DataImportConfig>>{a, b, none, broken}) {
        EXPECT_TRUE(c->m_posCoordSys.empty());
        EXPECT_EQ(c->m_anchorType, DataImportConfig::LocalOrigin);
        EXPECT_TRUE(std::isnan(c->m_position[0]));
    }
    EXPECT_EQ(broken->m_rotation[2], 30);
    EXPECT_EQ(a->m_scaling, scaling);

    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        ASSERT_TRUE(view->GetToolManager()->PushTool(&tool, true));
        move(centre);
        doubleClick(centre, button, button == Qt::LeftButton ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(view->GetToolManager()->ContainsTool(&tool));
        EXPECT_TRUE(std::isnan(a->m_position[0]));
        EXPECT_TRUE(a->m_posCoordSys.empty());
    }
    EXPECT_EQ(finished, 2);
}
