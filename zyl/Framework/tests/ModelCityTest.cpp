#include "DocumentTestSupport.h"

#include "Commands/CommandManager.h"
#include "Commands/FeatureEditCommand.h"
#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"
#include "Utils/Async.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "Database.h"
#include "DbHandle.h"
#include "DatabaseDef.h"
#include "LayerTiling.h"
#include "LogCapture.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "TileCacheStamp.h"

#include <QAction>
#include <QApplication>
#include <QtConcurrent/QtConcurrent>

#include <functional>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using doctest::DocumentTest;
using doctest::ModelContent;

namespace {

using Box = zyl::BBox<2, double>;

Box MakeBox(double x0, double y0, double x1, double y1)
{
    return Box(zyl::Vec<2, double>(x0, y0), zyl::Vec<2, double>(x1, y1));
}

Box Empty()
{
    const double inf = std::numeric_limits<double>::infinity();
    return MakeBox(inf, inf, -inf, -inf);
}

// Whether another program could take the lock programs share on the
// model's tile cache now.
bool TileCacheLockFree(const zyl::ModelCity& model)
{
    const std::string path = zyl::W2A_SLOW(model.Db()->FilesPath()) + "/TileCache.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

bool Same(const Box& a, const Box& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

} // namespace

class ModelCityTest : public DocumentTest {
protected:
    std::shared_ptr<zyl::ModelCity> openModel(const QString& name, const ModelContent& content = ModelContent())
    {
        return application->OpenCityModel(makeModel(name, content), QString());
    }

    // Marks the model generated: one layer record whose extent is the
    // model's stored extent, in the model's own system.
    static void MarkGenerated(zyl::ModelCity& model, const Box& extent, const Box& layerExtent)
    {
        model.setExtent(extent);
        zyl::Layer layer(model.Db());
        layer.clear();
        layer.setClassNames(L"Buildings");
        layer.setNamePrefix(L"_Buildings");
        layer.setSrsWkt(model.Db()->GetCoordinateSystem()->GetWkt());
        layer.setValue(zyl::Layer::_Tile(), zyl::LayerTiling::Format(10, layerExtent));
        ASSERT_TRUE(layer.insert(nullptr));
    }

    short classID(const zyl::ModelCity& model, const wchar_t* name) const
    {
        return static_cast<short>(model.Db()->GetClassID(name));
    }
};

TEST_F(ModelCityTest, TextsCrossAsQStringsAndEmptyNamesStoreNull)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Texts");
    ASSERT_TRUE(model);
    const auto modified = doctest::CountSignal(model.get(), &zyl::ModelCity::CityPropertyModified);
    EXPECT_EQ(model->GetName(), QString("Texts"));
    EXPECT_EQ(model->GetDescription(), QString("made by the test"));
    EXPECT_EQ(model->GetCityUri(), modelPath("Texts"));

    model->SetName("Neustadt");
    EXPECT_EQ(model->property("Name").toString(), QString("Neustadt"));
    model->SetName(QString(""));
    QString text = "untouched";
    zyl::StoreIntoQString sink(text);
    EXPECT_FALSE(model->getName(sink));
    EXPECT_EQ(model->GetName(), QString());

    model->SetSkyTex(QString(""));
    EXPECT_TRUE(model->getSkyTextureFileName(sink));
    EXPECT_EQ(text, QString(""));
    model->SetSkyTex(QString());
    EXPECT_FALSE(model->getSkyTextureFileName(sink));
    EXPECT_GE(*modified, 3);

    // The core part is reached through the meta-object.
    EXPECT_EQ(model->qt_metacast("zyl::api::CoreCityModel"), static_cast<zyl::api::CoreCityModel*>(model.get()));
    EXPECT_EQ(model->qt_metacast("zyl::ModelCity"), static_cast<void*>(model.get()));
}

TEST_F(ModelCityTest, NullMapGeneratesTheWholeModel)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Whole", {3});
    MarkGenerated(*model, MakeBox(0, 0, 10, 10), MakeBox(0, 0, 10, 10));
    const auto started = doctest::CountSignal(model.get(), &zyl::ModelCity::CityGenerateStarted);
    model->Generate(nullptr, true, false);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_TRUE(generator.lastStart);
    EXPECT_EQ(generator.refreshCalls, 0);
    EXPECT_EQ(*started, 1);
    EXPECT_EQ(zyl::ZylView::pauseAnimationCount(), 0);
}

TEST_F(ModelCityTest, NeverGeneratedModelGeneratesFullyAndResetsTheViewPoint)
{
    // Opening a model without layers starts its generation already.
    zyl::ZylDocument* document = open(makeModel("Fresh", {2}));
    ASSERT_NE(document, nullptr);
    doctest::TestView* view = firstView(document);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_EQ(view->homeResets, 1);

    zyl::ModelCity::RegionMap regions;
    regions[classID(*document->City(), L"Buildings")] = MakeBox(0, 0, 1, 1);
    document->City()->Generate(&regions, false, false);
    EXPECT_EQ(generator.generateCalls, 2);
    EXPECT_EQ(generator.refreshCalls, 0);
    EXPECT_EQ(view->homeResets, 2);
}

TEST_F(ModelCityTest, FailingGeneratorIsLoggedAndAnnouncesNothing)
{
    zyltest::LogCapture log;
    const std::shared_ptr<zyl::ModelCity> model = openModel("Failing");
    const auto started = doctest::CountSignal(model.get(), &zyl::ModelCity::CityGenerateStarted);
    generator.generateResult = false;
    model->Generate(nullptr, false, false);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_EQ(*started, 0);
    EXPECT_TRUE(log.contains("The model could not be generated"));
    EXPECT_EQ(zyl::ZylView::pauseAnimationCount(), 0);
}

// On a generated model with an unchanged extent the regions are refreshed;
// a ground class among them extends every class on the ground (type code
// above 200) by the ground box.
TEST_F(ModelCityTest, RegionsOfGroundClassesExtendEveryClassOnTheGround)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Regions", {2});
    MarkGenerated(*model, MakeBox(0, 0, 10, 10), MakeBox(0, 0, 10, 10));
    const short buildings = classID(*model, L"Buildings");
    const short roads = classID(*model, L"Transportation");
    const short water = classID(*model, L"WaterCovers");
    ASSERT_TRUE(zyl::IsGroundClassType(model->Db()->GetClassType(L"Transportation")));
    ASSERT_TRUE(zyl::IsGroundClassType(model->Db()->GetClassType(L"WaterCovers")));
    int onGround = 0;
    const vexa::DatabaseDef& schema = model->Db()->Schema();
    for (int i = 0; i < schema.Count(); ++i)
        onGround += schema[i].Tag() > 200 ? 1 : 0;

    struct Case {
        const char* what;
        zyl::ModelCity::RegionMap given;
        // Expected: the given map unchanged, or every class on the ground.
        bool extended;
        Box groundOf;
    };
    const Box a = MakeBox(1, 1, 2, 2);
    const Box g = MakeBox(5, 5, 6, 7);
    const Case cases[] = {
        {"empty map", {}, false, Box()},
        {"buildings only", {{buildings, a}}, false, Box()},
        {"a road and buildings", {{roads, g}, {buildings, a}}, true, g},
        {"two ground boxes", {{roads, MakeBox(5, 5, 6, 6)}, {water, MakeBox(5.5, 6, 6, 7)}}, true, g},
        {"an invalid ground box", {{roads, Empty()}, {water, g}}, true, Empty()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator.refreshCalls = 0;
        model->Generate(&c.given, false, false);
        ASSERT_EQ(generator.refreshCalls, 1);
        EXPECT_EQ(generator.generateCalls, 0);
        EXPECT_EQ(generator.lastRefreshType, zyl::ModelCity::RefreshTypeTiles);
        const zyl::ModelCity::RegionMap& handed = generator.lastRegions;
        if (!c.extended) {
            ASSERT_EQ(handed.size(), c.given.size());
            for (const auto& entry : c.given)
                EXPECT_TRUE(Same(handed.at(entry.first), entry.second));
            continue;
        }
        EXPECT_EQ(static_cast<int>(handed.size()), onGround);
        for (const auto& entry : handed) {
            const bool valid = c.groundOf.max.x >= c.groundOf.min.x;
            Box expected = c.groundOf;
            if (valid && entry.first == buildings && c.given.count(buildings))
                expected = MakeBox(1, 1, 6, 7);
            EXPECT_TRUE(Same(entry.second, expected)) << "class " << entry.first;
        }
    }
}

TEST_F(ModelCityTest, ChangedExtentGeneratesFully)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Moved", {1});
    MarkGenerated(*model, MakeBox(0, 0, 10, 10), MakeBox(0, 0, 10, 10.5));
    zyl::ModelCity::RegionMap regions{{classID(*model, L"Buildings"), MakeBox(1, 1, 2, 2)}};
    model->Generate(&regions, false, false);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_EQ(generator.refreshCalls, 0);

    // Within 1e-12 of the diagonal counts as unchanged.
    const std::shared_ptr<zyl::ModelCity> same = openModel("Kept", {1});
    MarkGenerated(*same, MakeBox(0, 0, 10, 10), MakeBox(0, 0, 10, 10 + 1e-14));
    same->Generate(&regions, false, false);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_EQ(generator.refreshCalls, 1);
}

// The window makes its tiles again (after its imports and edits, or all of
// them) under the lock programs share on the model's tile cache, as the
// command line's imports do: one of them meanwhile waits for the window's
// tiles instead of taking the cache for incomplete and leaving its own
// tiles as they were. (With no tile set registered, as here, nothing keeps
// the lock afterwards.)
TEST_F(ModelCityTest, TheWindowRegeneratesUnderTheLockProgramsShareOnTheTileCache)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Shared", {2});
    MarkGenerated(*model, MakeBox(0, 0, 10, 10), MakeBox(0, 0, 10, 10));
    ASSERT_TRUE(TileCacheLockFree(*model));
    std::vector<bool> held;
    generator.during = [&] { held.push_back(!TileCacheLockFree(*model)); };
    zyl::ModelCity::RegionMap regions{{classID(*model, L"Buildings"), MakeBox(1, 1, 2, 2)}};
    model->Generate(&regions, false, false);
    model->Generate(nullptr, false, false);
    EXPECT_EQ(generator.refreshCalls, 1);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_EQ(held, std::vector<bool>({true, true}));
    EXPECT_TRUE(TileCacheLockFree(*model));

    // A regeneration within one (events handled while it waits) goes on
    // under the lock the outer one holds, instead of waiting for it.
    held.clear();
    bool inner = false;
    generator.during = [&] {
        if (!inner) {
            inner = true;
            model->Generate(&regions, false, false);
        }
        held.push_back(!TileCacheLockFree(*model));
    };
    model->Generate(&regions, false, false);
    EXPECT_EQ(held, std::vector<bool>({true, true}));
    EXPECT_TRUE(TileCacheLockFree(*model));
}

// A window's edit takes the tile cache's complete mark away (under the
// shared lock) before it writes its rows: a window ended after the rows and
// before their tiles leaves a cache that says it is incomplete, not one
// marked complete over tiles of the rows as they were. An edit that writes
// nothing puts the mark back.
TEST_F(ModelCityTest, AWindowEditTakesTheCompleteMarkAwayBeforeItsRowsAreWritten)
{
    ModelContent content;
    content.buildings = 2;
    content.layer = true;
    zyl::ZylDocument* document = open(makeModel("Marked", content));
    ASSERT_TRUE(document);
    const std::shared_ptr<zyl::ModelCity> model = document->City();
    const std::shared_ptr<zyl::Database> db = model->Db();
    const std::wstring folder = model->TileCacheFolder();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(folder)));
    ASSERT_TRUE(zyl::TileCacheStamp::Write(folder, zyl::TileCacheStamp::LayerTable(db)));
    ASSERT_TRUE(zyl::TileCacheStamp::IsComplete(db, folder));
    const short buildings = classID(*model, L"Buildings");
    const auto present = [&] {
        zyl::Building row(db);
        return row.queryAndRead(1);
    };
    ASSERT_TRUE(present());

    // What the tiles' maker finds when it is asked for them.
    std::vector<std::pair<bool, bool>> seen; // (row there, cache marked complete)
    generator.during = [&] {
        seen.emplace_back(present(), zyl::TileCacheStamp::IsComplete(db, folder));
        EXPECT_FALSE(TileCacheLockFree(*model));
    };
    const bool deleted = zyl::FeatureEditCommand::Run(model, document, QStringLiteral("Delete"),
                                                      [&](zyl::FeatureEditCommand::Rows& rows) {
                                                          rows.Touch(buildings, 1);
                                                          vexa::DbHandle connection(db->GetPooledConnection());
                                                          vexa::Database* database = connection;
                                                          return database && (*database)[buildings].Delete(1);
                                                      });
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(present());
    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history->Undo());
    EXPECT_TRUE(present());
    ASSERT_TRUE(history->Redo());
    EXPECT_FALSE(present());
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, false}}));
    EXPECT_FALSE(zyl::TileCacheStamp::IsComplete(db, folder)) << "the tiles are not made in this test";

    // An edit that could not be made leaves the mark as it found it.
    ASSERT_TRUE(zyl::TileCacheStamp::Write(folder, zyl::TileCacheStamp::LayerTable(db)));
    seen.clear();
    EXPECT_FALSE(zyl::FeatureEditCommand::Run(model, document, QStringLiteral("Nothing"),
                                              [&](zyl::FeatureEditCommand::Rows&) { return false; }));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(zyl::TileCacheStamp::IsComplete(db, folder));
    EXPECT_TRUE(TileCacheLockFree(*model));
}

// Run on a pool thread (the model properties dialog, scripts), the work is
// done on the GUI thread while the caller waits and the GUI processes events.
TEST_F(ModelCityTest, GenerateOnAPoolThreadWorksOnTheGuiThread)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Pooled", {1});
    const auto started = doctest::CountSignal(model.get(), &zyl::ModelCity::CityGenerateStarted);
    const QFuture<void> future = QtConcurrent::run([model] { model->Generate(nullptr, true, true); });
    zyl::Async::WatchFuture(future, 16);
    EXPECT_EQ(generator.generateCalls, 1);
    EXPECT_TRUE(generator.onGuiThread);
    EXPECT_EQ(*started, 1);
    EXPECT_EQ(zyl::ZylView::pauseAnimationCount(), 0);
}

TEST(ZylViewAnimation, PauseCounterNeverGoesBelowZero)
{
    EXPECT_EQ(zyl::ZylView::unpauseAnimation(), 0);
    zyl::ZylView::pauseAnimation();
    zyl::ZylView::pauseAnimation();
    EXPECT_EQ(zyl::ZylView::pauseAnimationCount(), 2);
    EXPECT_EQ(zyl::ZylView::unpauseAnimation(), 1);
    EXPECT_EQ(zyl::ZylView::unpauseAnimation(), 0);
    EXPECT_EQ(zyl::ZylView::unpauseAnimation(), 0);
}

TEST_F(ModelCityTest, CoreNotificationsBecomeSignals)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Signals");
    std::vector<std::pair<qint64, int>> sources;
    QObject::connect(model.get(), &zyl::ModelCity::DataSourceChanged,
                     [&](qint64 id, int kind) { sources.emplace_back(id, kind); });
    const auto branches = doctest::CountSignal(model.get(), &zyl::ModelCity::BranchChanged);
    model->signalDataSourceChange(42, zyl::api::CoreCityModel::DataSourceRemoved);
    model->signalBranchChange();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0], std::make_pair(qint64(42), 1));
    EXPECT_EQ(*branches, 1);
    EXPECT_EQ(QMetaType::type("__int64"), static_cast<int>(QMetaType::LongLong));
}

TEST_F(ModelCityTest, DefaultSkyFolderIsTheApplicationsOwn)
{
    zyltest::LogCapture log;
    const std::shared_ptr<zyl::ModelCity> model = openModel("Sky");
    EXPECT_EQ(model->SkyDirPathDefault(), QString());
    EXPECT_TRUE(log.contains("Can't access resource sky directory"));
    const QString sky = application->GetResourceDataPath() + "/materials/Sky";
    ASSERT_TRUE(QDir().mkpath(sky));
    EXPECT_EQ(model->SkyDirPathDefault(), QDir(sky).absolutePath());
}

TEST(ZylViewSeam, HasItsOwnDragAndDropChainAndAnswersNoAction)
{
    int argc = 1;
    char name[] = "view-test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance())
        own = std::make_unique<QApplication>(argc, argv);
    zyl::ZylView view;
    EXPECT_EQ(view.dragDropEventHandlers().parentWidget(), &view);
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_EQ(view.Document(), nullptr);
    EXPECT_TRUE(view.getHighlightingManager());
    EXPECT_FALSE(view.writeReelcastState());
    EXPECT_EQ(view.GetGC(), nullptr);
    QAction action("any");
    EXPECT_FALSE(view.UpdateCommandAction(&action));
    EXPECT_FALSE(view.ExecuteCommandAction(&action));
    // A second document while one is bound is refused.
    doctest::TestDocument first, second;
    view.SetDocument(&first);
    view.SetDocument(&second);
    EXPECT_EQ(view.Document(), &first);
    view.SetDocument(nullptr);
    EXPECT_EQ(view.Document(), nullptr);
}
