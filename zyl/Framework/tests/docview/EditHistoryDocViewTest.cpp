// Every change a user makes to the model from the window is one edit of the
// document that Edit > Undo takes back and Edit > Redo makes again: on a
// real document view of a model made by plenvia-city (the shipped schema
// template), each edit of the table below is done, undone and redone
// through the document's "Command.Edit.Undo" and "Command.Edit.Redo"
// actions; after each step the rows are read back from the model file by
// SQLite, and the tiles of the view's tile cache are regenerated. A style
// dropped on a feature goes the same way, and a road that stands for a
// model of the instanced-model catalogue gets the box gizmo's scaling arrow.

#include "DocViewTestApp.h"

#include "Commands/CommandActionMediator.h"
#include "Commands/CommandManager.h"
#include "Content/ContentModel.h"
#include "Model/ModelCity.h"
#include "Stylization/StyleModel.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "Widgets/Properties/VexaPropertyManager.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "SmartCityUIWrapperImpl.h"
#include "StyleDropHandler.h"

#include "CatalogueType.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "GrafoGraphicsContext.h"
#include "TestPaths.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using viewtest::RunTool;
using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;

// True when the file opens and takes the whole text, so a short write counts as a failure. The
// QFile closes and flushes on return, which is what lets the program started afterwards read a
// complete file.
bool Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

using docview::Crs;

// Crs is spliced in as raw text between two members, so it has to bring its own trailing comma.
// The features come without the enclosing brackets, separated by commas when there are several.
QByteArray Collection(const char* features)
{
    return QByteArray("{\"type\": \"FeatureCollection\", ") + Crs + " \"features\": [" + features + "]}";
}

// The rows a query gives, read straight from the model file: one line per
// row, the columns separated by "|".
std::string Rows(const QString& model, const std::string& sql)
{
    // A connection of its own sees what the document has committed, not what it still holds in
    // memory or in an open transaction. Read-only, so the check cannot alter the model it checks.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(model.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle must still be
        // closed; closing a null one does nothing.
        sqlite3_close(db);
        return "cannot open";
    }
    std::string out;
    sqlite3_stmt* statement = nullptr;
    // A statement that does not compile returns its error as the text, so a wrong column name
    // shows up in the output of the failed comparison.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        out = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                // Numbers are converted to text by SQLite, and a NULL column becomes the word
                // null: a second building without a style reads "2|null". The separator goes
                // before each column but the first.
                out += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "null");
            }
            out += "\n";
        }
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is open. After a failed prepare the statement is null, and finalizing null does
    // nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// The files of a tile cache with their times and sizes.
std::map<std::string, std::pair<long long, long long>> Tiles(const QString& folder)
{
    // Keyed by path, so two snapshots compare equal whatever order the folder is listed in. A tile
    // that was added, removed or rewritten makes them differ.
    std::map<std::string, std::pair<long long, long long>> tiles;
    std::error_code ec;
    // The generator may write or remove files during the walk, so the calls report through ec
    // instead of throwing. An error from reading one file is overwritten by the next increment and
    // does not end the walk; a folder that does not exist gives an empty map.
    for (fs::recursive_directory_iterator it(folder.toStdString(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".sff")
            continue;
        const auto time = fs::last_write_time(it->path(), ec).time_since_epoch().count();
        tiles[it->path().string()] = {static_cast<long long>(time), static_cast<long long>(it->file_size(ec))};
    }
    return tiles;
}

// The event is delivered before the call returns, so it can live on the stack. buttons is the
// state after the event: the left button for a press, none for its release.
void SendMouse(QWidget* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

} // namespace

class EditHistoryDocView : public docview::ModelSuite<EditHistoryDocView> {
public:
    // The tests address features by id: building 1 is the square 20 high, building 2 the 20 by 15
    // one 12 high, and the tree and the road are number 1 of their classes.
    static bool MakeModel(const QString& home)
    {
        const QString city = QString::fromStdString(plenvia_test::Program("plenvia-city"));
        const bool written = Write(home + "/buildings.geojson", Collection(R"(
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500400, 5500400], [500420, 5500400], [500420, 5500420], [500400, 5500420], [500400, 5500400]]]}},
  {"type": "Feature", "properties": {"height": 12}, "geometry": {"type": "Polygon", "coordinates":
    [[[500450, 5500400], [500470, 5500400], [500470, 5500415], [500450, 5500415], [500450, 5500400]]]}})")) &&
                             Write(home + "/tree.geojson", Collection(R"(
  {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [500430, 5500440]}})")) &&
                             Write(home + "/road.geojson", Collection(R"(
  {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
    "coordinates": [[500380, 5500380], [500480, 5500380]]}})"));
        // Each step needs the result of those before it: demo-data provides the dem.tif that is
        // imported, create makes the model the imports fill, and generate runs once the features
        // are in. The chain stops at the first step that does not return 0.
        return written && RunTool(city, home, {"demo-data", home + "/data"}) == 0 &&
               RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Edits"}) == 0 &&
               RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}) == 0 &&
               RunTool(city, home,
                       {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}) == 0 &&
               RunTool(city, home, {"import", home + "/city.sqlite", home + "/tree.geojson", "--class", "Trees"}) ==
                   0 &&
               RunTool(city, home,
                       {"import", home + "/city.sqlite", home + "/road.geojson", "--class", "Transportation"}) == 0 &&
               RunTool(city, home, {"generate", home + "/city.sqlite"}) == 0;
    }

protected:
    // On a platform other than xcb nothing is installed: s_styles and s_previous stay null, and
    // TearDownTestSuite then deletes a null pointer, which does nothing.
    static void SetUpTestSuite()
    {
        ModelSuite::SetUpTestSuite();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        // Documents get their style catalogue model, as in the program.
        zyl::DocumentServices::Register<zyl::IStyleModel, zyl::StyleModel>();
        // The city-styles library of the program: its style drop is the first
        // handler of every view made from now on.
        s_styles = new SmartCityUI::SmartCityUIWrapperImpl();
        // The present instance is remembered before it is replaced, so that TearDownTestSuite can
        // put it back.
        s_previous = zyl::SmartCityUIWrapper::Instance();
        zyl::SmartCityUIWrapper::SetInstance(s_styles);
    }
    static void TearDownTestSuite()
    {
        ModelSuite::TearDownTestSuite();
        // The earlier instance goes back before the delete, or the global pointer would be left on
        // a destroyed object. An instance that someone else has set meanwhile is left alone.
        if (zyl::SmartCityUIWrapper::Instance() == s_styles)
            zyl::SmartCityUIWrapper::SetInstance(s_previous);
        delete s_styles;
        s_styles = nullptr;
    }

    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so
    // document and view start as null and TearDown checks the view before using it.
    void SetUp() override
    {
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        app->CloseAllDocuments();
        model = s_dir->path() + "/city.sqlite";
        document = app->OpenDocument(model, QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 30);
        ASSERT_NE(view, nullptr);
        db = document->City()->Db();
        // The folder name is appended without a separator, so FilesPath has to end with one.
        tileCache = QString::fromStdWString(db->FilesPath()) + "TileCache";
        // Looking down at the features from the south.
        const zyl::CRSHelper crs(view);
        V3 eye, target;
        // The eye stands 110 south of the target and 250 above it, so the view looks down at about
        // 66 degrees.
        crs.TransformDB2World(V3d(500430, 5500300, 250), eye);
        crs.TransformDB2World(V3d(500430, 5500410, 0), target);
        ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
        tool.SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
        // pixel() asks the view for terrain elevations, so the tiles are waited for, up to 30
        // seconds, before a test turns model points into mouse positions.
        fwait([&] { return view->GetGC()->tilesComplete(); }, 30000);
        // The window's Edit > Undo and Edit > Redo.
        undo.setObjectName(QStringLiteral("Command.Edit.Undo"));
        redo.setObjectName(QStringLiteral("Command.Edit.Redo"));
        // The object name is what the action is registered under, so it has to be set before this
        // loop.
        for (QAction* action : {&undo, &redo})
            zyl::CommandActionMediator::Instance()->RegisterAction(action, action->objectName(), true,
                                                                   zyl::CommandActionMediator::RouteTargetsFirst);
    }
    void TearDown() override
    {
        // The tools are not owned by the view: one is a member of this fixture, another a local of
        // a test. The view lets go of them first, while its pointer is still valid; closing the
        // documents comes after.
        if (view)
            view->EmptyToolManager();
        if (docview::App())
            docview::App()->CloseAllDocuments();
    }

    bool fwait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }

    short classId(const wchar_t* name) const { return short(db->GetClassID(name)); }
    // Replaces the selection instead of adding to it, then draws three frames so that what follows
    // the selection can react before the caller goes on.
    void select(const wchar_t* className, int64_t id)
    {
        const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
        selection->clear(-1);
        selection->combineFeature(zyl::api::SelectionSet::OperationType::Add, classId(className), id);
        docview::DrawFrames(view, 3);
    }
    // The pixel of a model point on the view's terrain.
    QPoint pixel(double x, double y)
    {
        const zyl::CRSHelper crs(view);
        V3 scene, screen;
        crs.TransformDB2World(V3d(x, y, 0), scene);
        // The height 0 given above is a placeholder. FindElevation fills in the terrain's height
        // and works in tile cache coordinates, hence the way through them and back to the scene.
        // Without it the slanted view would put the pixel beside the point meant. The CRSHelper
        // calls return their result in the last argument, the graphics context's conversions in
        // the first.
        V3d tile(0, 0, 0);
        crs.TransformWorld2TileCache(scene, tile);
        view->GetGC()->FindElevation(tile);
        view->GetGC()->TileToScene(scene, tile);
        view->GetGC()->SceneToScreen(scene, screen);
        return QPoint(int(screen.x), int(screen.y));
    }
    // With twice set, the events follow Qt's double click order: press, release, double click,
    // release. The pointer is moved there first, as a real mouse would be.
    void click(double x, double y, bool twice)
    {
        const QPoint at = pixel(x, y);
        SendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        if (twice) {
            SendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
        docview::DrawFrames(view, 3);
    }
    // The tile cache once the generator has written nothing for a while.
    std::map<std::string, std::pair<long long, long long>> settledTiles()
    {
        // The clock restarts at each difference, so the snapshot is returned after more than 1.5
        // seconds without one: a last write at 4 seconds returns at about 5.5. After 90 seconds
        // the latest snapshot is returned as it is. A baseline taken earlier would let
        // regenerated() count tiles still being written for the previous step.
        auto tiles = Tiles(tileCache);
        QElapsedTimer still;
        still.start();
        fwait(
            [&] {
                const auto now = Tiles(tileCache);
                if (now != tiles) {
                    tiles = now;
                    still.restart();
                }
                return still.elapsed() > 1500;
            },
            90000);
        return tiles;
    }
    // Waits until the generator has written a tile of the cache anew.
    bool regenerated(const std::map<std::string, std::pair<long long, long long>>& before)
    {
        return fwait([&] { return Tiles(tileCache) != before; }, 90000);
    }
    // Triggers the window's action as the menu does; its text first.
    QString trigger(QAction& action)
    {
        // Text and enabled state are brought up to date from the document first. The text has to
        // be read before the trigger, because running the command moves the history on and the
        // entry it named is then no longer the next one. A disabled action is not triggered, but
        // its text is still returned.
        zyl::CommandActionMediator::Instance()->UpdateCommandAction(&action);
        const QString text = action.text();
        if (action.isEnabled())
            action.trigger();
        // Events the command has posted are handled before the caller reads the rows.
        QCoreApplication::processEvents();
        return text;
    }

    static SmartCityUI::SmartCityUIWrapperImpl* s_styles;
    static zyl::SmartCityUIWrapper* s_previous;
    // Declared before the tool, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the settings outlive the tool.
    zyl::EditTool::SettingsMap settings;
    zyl::EditTool tool{&settings};
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    std::shared_ptr<zyl::Database> db;
    QString model;
    QString tileCache;
    QAction undo, redo;
};

SmartCityUI::SmartCityUIWrapperImpl* EditHistoryDocView::s_styles = nullptr;
zyl::SmartCityUIWrapper* EditHistoryDocView::s_previous = nullptr;

TEST_F(EditHistoryDocView, EveryEditIsUndoneAndRedoneThroughTheDocumentsHistory)
{
    // TransformFeatures takes a move, a rotation in radians, the pivot of the turn and a scale.
    // Zero leaves the first two without effect, one does so for the scale.
    const V3 zero(0, 0, 0), one(1, 1, 1);
    const zyl::ObjectInfo first(classId(L"Buildings"), 1), tree(classId(L"Trees"), 1);
    // The geometry is a blob, and read as text it could end at its first zero byte; hex makes the
    // whole of it comparable.
    const std::string start = Rows(model, "SELECT FeatId, Name, RoofHeight, hex(Geometry) FROM Buildings");
    zyl::CityObjectPropertyWidget panel;
    zyl::MarkupStyle style;
    style.className = L"Buildings";
    style.classType = zyl::ClassTypeBuildings;
    zyl::DrawTool draw(std::make_shared<zyl::DrawToolSettings>(style, L"", VexaGeometryType_Polygon, 0, 0.0));
    // The edits build on each other, since every one is left redone before the next starts. An
    // ASSERT that fails inside make leaves just that lambda; the row comparison after it still
    // runs.
    const struct Edit {
        const char* what;
        const char* description; // of the undo entry
        std::string rows;        // the rows the edit changes
        std::function<void()> make;
    } edits[] = {
        {"a property in the Properties panel", "Change Name", "SELECT FeatId, Name, RoofHeight FROM Buildings",
         [&] {
             select(L"Buildings", 1);
             // The panel fills in some time after the selection changes, so the Name property is
             // waited for. Setting its value and clicking the update button together make up the
             // single edit.
             ASSERT_TRUE(fwait([&] { return panel.columnProperty(QStringLiteral("Name")) != nullptr; }, 10000));
             panel.propertyManager()->setValue(panel.columnProperty(QStringLiteral("Name")),
                                               QStringLiteral("Town Hall"), true);
             panel.findChild<QPushButton*>(QStringLiteral("update"))->click();
         }},
        {"a move of the edit tool", "Move Features", "SELECT FeatId, hex(Geometry) FROM Buildings",
         [&] { ASSERT_TRUE(tool.TransformFeatures({first}, V3(6, -4, 0), zero, zero, one)); }},
        {"a scaling of the edit tool", "Scale Features",
         "SELECT FeatId, RoofHeight, ModelScaleX, ModelScaleY, ModelScaleZ FROM Buildings",
         [&] { ASSERT_TRUE(tool.TransformFeatures({first}, zero, zero, zero, V3(1, 1, 2))); }},
        {"a turn of the edit tool", "Rotate Features", "SELECT FeatId, ModelRotateZ, hex(Geometry) FROM Trees",
         [&] {
             const zyl::CRSHelper crs(view);
             V3 pivot;
             // The pivot lies 10 south of the tree, so the quarter turn (1.5707963 is half of pi)
             // swings the tree to a point 10 beside the pivot. Position and rotation both change,
             // and the query reads both.
             crs.TransformDB2World(V3d(500430, 5500430, 0), pivot);
             ASSERT_TRUE(tool.TransformFeatures({tree}, zero, V3(0, 0, 1.5707963f), pivot, one));
         }},
        {"Delete Selection", "Delete Features", "SELECT FeatId FROM Buildings",
         [&] {
             select(L"Buildings", 2);
             ASSERT_TRUE(document->DeleteSelection());
         }},
        {"a building drawn with the draw tool", "Draw Buildings",
         "SELECT (SELECT count(*) FROM Buildings), (SELECT count(*) FROM Markups)",
         [&] {
             // The deletion of building 2 stands redone at this point, so the count of buildings
             // starts at 1. The corners are a 20 by 15 rectangle north of the other features, and
             // the double click on the fourth ends the polygon. Counting Markups as well shows a
             // markup row left behind by the undo or redo.
             ASSERT_TRUE(view->GetToolManager()->PushTool(&draw, false));
             click(500405, 5500450, false);
             click(500425, 5500450, false);
             click(500425, 5500465, false);
             click(500405, 5500465, true);
             view->GetToolManager()->PopTool();
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::string before = Rows(model, edit.rows);
        // The baseline is taken once the cache is still and before the edit, so a difference found
        // later comes from this step. The same is done again before the undo and before the redo.
        auto tiles = settledTiles();
        ASSERT_FALSE(tiles.empty());
        edit.make();
        // Kept for the redo, which has to bring back exactly these rows and not merely change them
        // again.
        const std::string after = Rows(model, edit.rows);
        EXPECT_NE(after, before);
        EXPECT_TRUE(regenerated(tiles)) << "the edit regenerates no tile";

        tiles = settledTiles();
        EXPECT_EQ(trigger(undo), QStringLiteral("Undo %1").arg(QLatin1String(edit.description)));
        EXPECT_EQ(Rows(model, edit.rows), before) << "undone";
        EXPECT_TRUE(regenerated(tiles)) << "the undo regenerates no tile";

        tiles = settledTiles();
        EXPECT_EQ(trigger(redo), QStringLiteral("Redo %1").arg(QLatin1String(edit.description)));
        EXPECT_EQ(Rows(model, edit.rows), after) << "redone";
        EXPECT_TRUE(regenerated(tiles)) << "the redo regenerates no tile";
    }
    // Undo goes back through the whole history, the newest edit first.
    int undone = 0;
    // The bound of 20 ends the loop even if an undo fails to shorten the history.
    while (undone < 20 && document->GetCommandManager()->CanUndo()) {
        trigger(undo);
        ++undone;
    }
    // The table has six edits, so six undos must empty the history. An edit recorded as two
    // entries would make it seven.
    EXPECT_EQ(undone, int(std::size(edits)));
    // trigger() refreshed the action before the last undo ran, so its state is refreshed once more
    // here. With nothing left to undo, the text carries no description.
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(&undo);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("Undo"));
    EXPECT_EQ(Rows(model, "SELECT FeatId, Name, RoofHeight, hex(Geometry) FROM Buildings"), start);
}

TEST_F(EditHistoryDocView, AStyleDroppedOnAFeatureIsItsStyleAndCanBeUndone)
{
    auto styles = std::dynamic_pointer_cast<zyl::StyleModel>(document->GetStyleModel());
    ASSERT_TRUE(styles);
    styles->init(document->City(), false);
    QStringList models;
    styles->getStyleIDs(SmartCity::APIStyles::InstancedModelCatalogue, models);
    ASSERT_FALSE(models.isEmpty()) << "the default catalogues hold no instanced model";
    const QString refId = models.first();

    QStringList facades;
    styles->getStyleIDs(SmartCity::APIStyles::FacadeCatalogue, facades);
    ASSERT_FALSE(facades.isEmpty()) << "the default catalogues hold no facade";
    const QString facade = facades.first();
    // A palette item as the style palette drags it, dropped on the first
    // building.
    QMimeData palette;
    // The payload is a kind and an id joined by a colon. The ManualStyle checked below holds the
    // bare id, without the "Facade:" prefix.
    palette.setData(zyl::ContentModel::ContentIdMimeType, ("Facade:" + facade).toUtf8());
    // The middle of building 1's footprint. The pixel belongs to the ground there, but the line of
    // sight to it meets the building first, so the drop lands on the building.
    const QPoint at = pixel(500410, 5500410);
    const std::string query = "SELECT FeatId, ManualStyle FROM Buildings";
    const std::string before = Rows(model, query);
    auto tiles = settledTiles();
    // Enter, move and drop are sent in the order Qt delivers them during a real drag, and the
    // three share one position and one set of data.
    QDragEnterEvent enter(at, Qt::CopyAction, &palette, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the view refuses the style";
    QDragMoveEvent move(at, Qt::CopyAction, &palette, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_TRUE(move.isAccepted()) << "the tree does not take the style";
    QDropEvent drop(at, Qt::CopyAction, &palette, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Building 2 must stay without a style: the drop applies to the feature under the pointer
    // alone.
    EXPECT_EQ(Rows(model, query), "1|" + facade.toStdString() + "\n2|null\n");
    EXPECT_TRUE(regenerated(tiles));
    EXPECT_EQ(trigger(undo), QStringLiteral("Undo Apply Style"));
    EXPECT_EQ(Rows(model, query), before);

    // Over the sky nothing takes it.
    QDragMoveEvent sky(QPoint(view->width() / 2, 2), Qt::CopyAction, &palette, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &sky);
    EXPECT_FALSE(sky.isAccepted());

    // A road that stands for an instanced model may be scaled in the edit
    // tool; a plain road may not.
    const short roads = classId(L"Transportation");
    EXPECT_FALSE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, 1, zyl::ClassTypeRoads));
    // The style is written straight through CityFeature, without an undoable command.
    // FeatureShowsModel is given the database and ids, not this object, so the change counts once
    // update() has stored it.
    zyl::CityFeature road(db, L"Transportation");
    ASSERT_TRUE(road.queryAndRead(1));
    road.setManualStyle(refId.toStdWString());
    ASSERT_TRUE(road.update());
    EXPECT_TRUE(zyl::BBoxGizmo::FeatureShowsModel(db, roads, 1, zyl::ClassTypeRoads));
}
