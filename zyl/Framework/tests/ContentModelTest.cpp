// The content model over folder-backed content managers: the tree, data,
// flags and edits, rows that follow changes made through another handle on
// the same manager, the transfer of contents (drag data, drops, copies and
// moves with their ids and names, refusals), and the read-only wrapper over
// the style catalogues of a model that plenvia-city made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QUrl>

#include "CatalogueManager.h"
#include "Content/ContentModel.h"
#include "ContentManager.h"
#include "FrameworkTestApp.h"
#include "LegacyAPIWrapper.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "TestPaths.h"

using zyl::Content;
using zyl::ContentModel;

namespace {

// The manager speaks std::wstring and the model QString; this lets their values be compared and
// passed on.
QString Q(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// Gives each test a fresh manager on its own folder with the same small tree, and a model over it.
// Tests change the tree through the model or straight through the manager, and then look at the
// other side.
class ContentModelTest : public fwtest::AppTest {
protected:
    ContentModelTest()
    {
        application = makeApp();
        manager = std::make_unique<zyl::ContentManager>((folder() + QStringLiteral("/library")).toStdWString());
        // Roads: Road (a street), Urban (a library with Main);
        // Textures: Brick (texture), Red (colour), Tree (model).
        manager->createLibrary(L"Roads:Urban");
        // Creating "Roads:Urban" just above also made its parent "Roads", which is why that
        // library has no call of its own.
        manager->createLibrary(L"Textures");
        manager->saveContent(zyl::StreetStyle(L"Roads:Road", L"Road"));
        manager->saveContent(zyl::StreetStyle(L"Roads:Urban:Main", L"Main"));
        zyl::Material brick(L"Textures:Brick", L"Brick");
        // A relative texture path, which the drag test expects to find resolved against the assets
        // folder.
        brick.texture = L"brick.png";
        manager->saveContent(brick);
        zyl::Material red(L"Textures:Red", L"Red");
        red.texture = L"x80402010"; // with an alpha part
        manager->saveContent(red);
        zyl::InstancedModel tree(L"Textures:Tree", L"Tree");
        // An absolute path, which must come through the drag data unchanged.
        tree.modelFile = L"/opt/models/tree.ybx";
        manager->saveContent(tree);
        // Made after the contents are saved, so the first tree comes from what the manager already
        // holds. Later changes reach the model by callback.
        model = std::make_unique<ContentModel>(manager.get());
    }

    // Looks the id up anew at each call, so a test can ask again after rows have moved or gone. An
    // unknown id gives an invalid index.
    QModelIndex at(const char* id) const { return model->index(QString::fromUtf8(id)); }
    // Keeps the row order, so comparisons with this list check the sorting as well as the content.
    QStringList childIds(const QModelIndex& parent) const
    {
        QStringList ids;
        for (int row = 0; row < model->rowCount(parent); ++row)
            ids << model->index(row, 0, parent).data(ContentModel::IdRole).toString();
        return ids;
    }

    // Members are destroyed in reverse order: the model goes before the manager whose raw pointer
    // it was given, and the application goes last.
    std::unique_ptr<fwtest::TestApplication> application;
    std::unique_ptr<zyl::ContentManager> manager;
    std::unique_ptr<ContentModel> model;
};

TEST_F(ContentModelTest, TreeDataFlagsAndHeader)
{
    EXPECT_EQ(childIds(QModelIndex()), (QStringList{"Roads", "Textures"}));
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Urban", "Roads:Road"})); // libraries first
    EXPECT_EQ(model->columnCount(), 3);
    const QModelIndex road = at("Roads:Road");
    ASSERT_TRUE(road.isValid());
    EXPECT_EQ(road.data().toString(), QStringLiteral("Road"));
    // Column 1 holds the favourite mark and column 2 the name of the type.
    EXPECT_EQ(road.sibling(road.row(), 1).data().toBool(), false);
    EXPECT_EQ(road.sibling(road.row(), 2).data().toString(), QStringLiteral("Road"));
    EXPECT_EQ(road.data(ContentModel::TypeRole).toInt(), int(Content::StreetType));
    // A library has no content type and answers -1; its tooltip below leaves out the type line for
    // the same reason.
    EXPECT_EQ(at("Roads").data(ContentModel::TypeRole).toInt(), -1);
    EXPECT_TRUE(at("Roads").data(ContentModel::IsLibraryRole).toBool());
    EXPECT_EQ(road.data(Qt::ToolTipRole).toString(), QStringLiteral("Name: Road\nType: Road\nId: Roads:Road"));
    EXPECT_EQ(at("Roads").data(Qt::ToolTipRole).toString(), QStringLiteral("Name: Roads\nId: Roads"));
    EXPECT_FALSE(qvariant_cast<QIcon>(at("Roads").data(Qt::DecorationRole)).isNull());
    EXPECT_FALSE(qvariant_cast<QIcon>(road.data(Qt::DecorationRole)).isNull()); // no preview: the stand-in
    EXPECT_TRUE(model->getItemIcon(road, 0).isNull());                          // no active document
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Type"));
    EXPECT_EQ(model->parent(road), at("Roads"));
    EXPECT_EQ(model->parentId(QStringLiteral("Roads:Urban:Main")), QStringLiteral("Roads:Urban"));

    struct FlagCase {
        QModelIndex index;
        int flags;
    };
    // Sums of Qt::ItemFlag values: selectable 1, editable 2, drag 4, drop 8, enabled 32. A
    // library's name has them all, 47, and its second column lacks editable, 45. A content takes
    // no drops, so 39, and its type column cannot be edited either, 37. The invalid root index
    // accepts drops and nothing else, 8.
    const FlagCase flags[] = {{QModelIndex(), 8},
                              {at("Roads"), 47},
                              {at("Roads").sibling(at("Roads").row(), 1), 45},
                              {road, 39},
                              {road.sibling(road.row(), 1), 39},
                              {road.sibling(road.row(), 2), 37}};
    for (const FlagCase& c : flags)
        EXPECT_EQ(int(model->flags(c.index)), c.flags);

    // The callback base answers by its interface name too.
    EXPECT_EQ(model->qt_metacast("IContentManagerCallback"),
              static_cast<void*>(static_cast<zyl::IContentManagerCallback*>(model.get())));
    EXPECT_EQ(QString::fromLatin1(model->metaObject()->className()), QStringLiteral("zyl::ContentModel"));

    // A model without a manager must still answer every question a view asks: no rows, no header,
    // and read-only.
    ContentModel empty(nullptr);
    EXPECT_TRUE(empty.isReadOnly());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.headerData(0, Qt::Horizontal).isValid());
    EXPECT_EQ(int(empty.flags(QModelIndex())), 8);
}

TEST_F(ContentModelTest, EditsGoThroughTheManagerAndComeBackByCallback)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    // This index belongs to the proxy, yet it is handed to the source model's setData below, which
    // must still find the right content.
    const QModelIndex road = proxy.mapFromSource(at("Roads:Road"));
    // The name is trimmed before it is stored: "  Ring road " becomes "Ring road".
    EXPECT_TRUE(model->setData(road, QStringLiteral("  Ring road "), Qt::EditRole));
    EXPECT_EQ(manager->getContent(L"Roads:Road")->name, L"Ring road");
    // Read through the proxy, so the new name is seen by a model stacked on top as well.
    EXPECT_EQ(road.data().toString(), QStringLiteral("Ring road"));
    EXPECT_FALSE(model->setData(road, QStringLiteral("Ring road"), Qt::EditRole)); // unchanged
    // Blanks alone leave nothing after trimming, and an empty name is refused.
    EXPECT_FALSE(model->setData(road, QStringLiteral("   "), Qt::EditRole));
    const QModelIndex favourite = at("Roads:Road").sibling(at("Roads:Road").row(), 1);
    EXPECT_TRUE(model->setData(favourite, true, Qt::EditRole));
    // Setting the value it already has counts as no change and gives false, as with the name
    // above.
    EXPECT_FALSE(model->setData(favourite, true, Qt::EditRole));
    EXPECT_TRUE(favourite.data().toBool());
    // The type column cannot be edited.
    EXPECT_FALSE(model->setData(at("Roads:Road").sibling(at("Roads:Road").row(), 2), QStringLiteral("x")));
    // A library is renamed by the manager: its row goes and comes back.
    EXPECT_TRUE(model->setData(at("Roads:Urban"), QStringLiteral("City"), Qt::EditRole));
    // The id contains the library's name, so the old id finds nothing and the child moves from
    // "Roads:Urban:Main" to "Roads:City:Main".
    EXPECT_FALSE(at("Roads:Urban").isValid());
    EXPECT_TRUE(at("Roads:City:Main").isValid());
}

TEST_F(ContentModelTest, RowsFollowASecondHandleOnTheManager)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.sort(0);
    // The testers watch every insertion and removal below and end the program as soon as a model
    // breaks the rules of QAbstractItemModel. The one on the proxy also notices when the source
    // announces its changes wrongly.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    zyl::IContentManager& other = *manager; // as the browser's commands hold it

    ASSERT_TRUE(other.saveContent(zyl::StreetStyle(L"Roads:Avenue", L"Avenue")));
    // The new row goes to its sorted place: after the libraries, and before "Road" among the
    // contents.
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Urban", "Roads:Avenue", "Roads:Road"}));
    ASSERT_TRUE(other.createLibrary(L"Roads:Alleys"));
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Alleys", "Roads:Urban", "Roads:Avenue", "Roads:Road"}));
    // Same id, other name: saving it replaces the existing content, so the model reports changed
    // data and inserts no row.
    zyl::StreetStyle renamed(L"Roads:Road", L"Renamed");
    int changes = 0;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    ASSERT_TRUE(other.saveContent(renamed));
    // Exactly one signal is expected for one saved content.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(at("Roads:Road").data().toString(), QStringLiteral("Renamed"));
    ASSERT_TRUE(other.renameLibrary(L"Roads:Urban", L"City"));
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Alleys", "Roads:City", "Roads:Avenue", "Roads:Road"}));
    // The children come along with the renamed library and carry the new prefix in their ids.
    EXPECT_EQ(childIds(at("Roads:City")), (QStringList{"Roads:City:Main"}));
    ASSERT_TRUE(other.removeContent(L"Roads:Avenue"));
    ASSERT_TRUE(other.removeLibrary(L"Roads:City"));
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Alleys", "Roads:Road"}));
    // The sorted proxy must have followed all the insertions and removals and agree on the two
    // rows left.
    EXPECT_EQ(proxy.rowCount(proxy.mapFromSource(at("Roads"))), 2);
    // Dropping the manager's cache must not cost the model any rows.
    other.clearCache();
    EXPECT_EQ(childIds(at("Roads")), (QStringList{"Roads:Alleys", "Roads:Road"}));

    // A change the model cannot place is logged and changes nothing.
    zyltest::LogCapture log;
    // Calls the callback by hand with an id that has no row.
    model->contentRemoved(L"Roads:Nothing");
    EXPECT_TRUE(log.contains("ContentModel::itemRemoved : Invalid Id = Roads:Nothing"));
}

TEST_F(ContentModelTest, CopiesAndMovesMakeUniqueIdsAndNames)
{
    // One transfer with its expected return value and the children of the target afterwards, so
    // that refused steps are checked for having changed nothing.
    struct Step {
        const char* name;
        bool move;
        QStringList ids;
        const char* target;
        bool result;
        QStringList targetChildren; // afterwards
    };
    // The steps build on each other. The first copy finds "Roads:Road" taken and becomes
    // "Roads:Road-0", the next one "Roads:Road-1", and the fourth step moves that one to
    // "Textures:Road-1". The order of the rows therefore matters.
    const Step steps[] = {
        {"copy in place", false, {"Roads:Road"}, "Roads", true, {"Roads:Urban", "Roads:Road", "Roads:Road-0"}},
        {"again", false, {"Roads:Road"}, "Roads", true, {"Roads:Urban", "Roads:Road", "Roads:Road-0", "Roads:Road-1"}},
        {"library with children",
         false,
         {"Roads:Urban"},
         "Textures",
         true,
         {"Textures:Urban", "Textures:Brick", "Textures:Red", "Textures:Tree"}},
        {"move across",
         true,
         {"Roads:Road-1"},
         "Textures",
         true,
         {"Textures:Urban", "Textures:Brick", "Textures:Red", "Textures:Road-1", "Textures:Tree"}},
        {"library into itself", false, {"Roads"}, "Roads", false, {"Roads:Urban", "Roads:Road", "Roads:Road-0"}},
        {"library into its own child", false, {"Roads"}, "Roads:Urban", false, {"Roads:Urban:Main"}},
        {"move onto its own library",
         true,
         {"Roads:Road"},
         "Roads",
         false,
         {"Roads:Urban", "Roads:Road", "Roads:Road-0"}},
        {"move library into its child", true, {"Roads"}, "Roads:Urban", false, {"Roads:Urban:Main"}},
        {"onto a content", false, {"Roads:Road"}, "Roads:Road", false, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Looked up inside the loop because earlier steps inserted and removed rows.
        const QModelIndex target = at(step.target);
        ASSERT_TRUE(target.isValid());
        QModelIndexList indexes;
        for (const QString& id : step.ids)
            indexes << model->index(id);
        EXPECT_EQ(step.move ? model->moveItems(indexes, target) : model->copyItems(indexes, target), step.result);
        EXPECT_EQ(childIds(at(step.target)), step.targetChildren);
    }
    // Ids and names count differently: the first copy gets "-0" in its id but " - Copy" in its
    // name, and the second "-1" and " - Copy (2)".
    EXPECT_EQ(Q(manager->getContent(L"Roads:Road-0")->name), QStringLiteral("Road - Copy"));
    EXPECT_EQ(Q(manager->getContent(L"Textures:Road-1")->name), QStringLiteral("Road - Copy (2)"));
    EXPECT_EQ(childIds(at("Textures:Urban")), (QStringList{"Textures:Urban:Main"}));
    // The child keeps its name, since nothing in the new library clashes with it.
    EXPECT_EQ(Q(manager->getContent(L"Textures:Urban:Main")->name), QStringLiteral("Main"));
    EXPECT_FALSE(at("Roads:Road-1").isValid());
    EXPECT_TRUE(manager->getContent(L"Roads:Road")); // nothing lost by the refused move

    // Unique ids and names.
    manager->createLibrary(L"Library");
    manager->createLibrary(L"Library-0");
    // The name is read and written: "Library" and "Library-0" are taken, so both id and name come
    // out as "Library-1".
    QString name = QStringLiteral("Library"), id;
    ASSERT_TRUE(model->generateUniqueId(ContentModel::LibraryIdFilter, QString(), name, id));
    EXPECT_EQ(id, QStringLiteral("Library-1"));
    EXPECT_EQ(name, QStringLiteral("Library-1"));
    // With no word for the copy the counter follows the name directly, so "Road" becomes "Road
    // (1)".
    QString plain = QStringLiteral("Road");
    ASSERT_TRUE(model->generateUniqueName(QStringLiteral("Roads"), QString(), plain));
    EXPECT_EQ(plain, QStringLiteral("Road (1)"));
    // A name that is still free comes back unchanged, even though a copy word is given.
    QString fresh = QStringLiteral("Lane");
    ASSERT_TRUE(model->generateUniqueName(QStringLiteral("Roads"), QStringLiteral("Copy"), fresh));
    EXPECT_EQ(fresh, QStringLiteral("Lane"));
}

TEST_F(ContentModelTest, MoveListWithAnEmptyLineCopiesThenFailsOnTheRemoval)
{
    QMimeData data;
    // The empty line in the middle is taken as an id of its own.
    data.setData(ContentModel::ContentIdMimeType, QByteArray("Roads:Road\n\nRoads:Urban:Main"));
    zyltest::LogCapture log;
    // A move first copies the whole list and then removes the originals in order. The removal
    // stops at the empty id, so both copies exist while the third original is still in place.
    EXPECT_FALSE(model->dropMimeData(&data, Qt::MoveAction, -1, 0, at("Textures")));
    EXPECT_TRUE(log.contains("Failed to remove original item that was copied.  Id = "));
    EXPECT_TRUE(at("Textures:Road").isValid());
    EXPECT_TRUE(at("Textures:Main").isValid());
    EXPECT_FALSE(at("Roads:Road").isValid());      // removed before the empty line
    EXPECT_TRUE(at("Roads:Urban:Main").isValid()); // not reached
}

TEST_F(ContentModelTest, DragDataRoundTripAndDropRules)
{
    const QModelIndex brick = at("Textures:Brick"), red = at("Textures:Red"), tree = at("Textures:Tree");
    const QModelIndex library = at("Roads");
    // Brick is passed with all three of its columns but must appear once in the list of ids.
    std::unique_ptr<QMimeData> data(
        model->mimeData({brick, brick.sibling(brick.row(), 1), brick.sibling(brick.row(), 2), red, tree, library}));
    EXPECT_EQ(QString::fromUtf8(data->data(ContentModel::ContentIdMimeType)),
              QStringLiteral("Textures:Brick\nTextures:Red\nTextures:Tree\nRoads"));
    EXPECT_EQ(data->text(), QStringLiteral("Textures:Brick\nTextures:Red\nTextures:Tree\nRoads"));
    // A relative texture lies in the assets folder; an absolute path stays.
    const QString assets = application->GetResourceDataPath() + QStringLiteral("/assets/");
    // Brick and Tree give one file each; the colour and the library have no file to offer.
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(QDir::cleanPath(assets + QStringLiteral("brick.png"))));
    EXPECT_EQ(data->urls()[1], QUrl::fromLocalFile(QStringLiteral("/opt/models/tree.ybx")));
    EXPECT_EQ(data->urls()[1].toLocalFile(), QStringLiteral("/opt/models/tree.ybx"));
    // The colour is opaque even though its text has an alpha part.
    const QColor colour = qvariant_cast<QColor>(data->colorData());
    // From "x80402010" the first three pairs give red 80, green 40 and blue 20, and the last pair
    // is dropped.
    EXPECT_EQ(colour, QColor(0x80, 0x40, 0x20));
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_TRUE(data->html().contains(QStringLiteral("title=\"Brick\"")));
    EXPECT_TRUE(data->html().contains(QStringLiteral("#804020")));

    // Dropped as a copy into another library: the contents arrive, and the
    // library "Roads" is refused there, inside itself (the copies made
    // before stay).
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::CopyAction, -1, 0, at("Roads:Urban")));
    // Brick, Red and Tree were copied before the library was refused, so the drop returns false
    // although three rows are new.
    EXPECT_EQ(childIds(at("Roads:Urban")),
              (QStringList{"Roads:Urban:Brick", "Roads:Urban:Main", "Roads:Urban:Red", "Roads:Urban:Tree"}));
    // Without the library the drop succeeds.
    std::unique_ptr<QMimeData> contents(model->mimeData({brick, red, tree}));
    ASSERT_TRUE(model->dropMimeData(contents.get(), Qt::CopyAction, -1, 0, at("Roads")));
    EXPECT_TRUE(at("Roads:Brick").isValid());
    // The copy is a full material with its texture, not just an entry with an id and a name.
    EXPECT_EQ(dynamic_cast<const zyl::Material*>(manager->getContent(L"Roads:Urban:Brick"))->texture, L"brick.png");

    // The drop rules.
    const int rows = model->rowCount(at("Textures"));
    // An ignored drop reports success and does nothing; the row count taken above is compared
    // after the refusals to prove it.
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::IgnoreAction, -1, 0, at("Textures")));
    // Drops are accepted in column 0, not in column 1.
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::CopyAction, -1, 1, at("Textures")));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::LinkAction, -1, 0, at("Textures")));
    zyltest::LogCapture log;
    // Between rows: only next to a library row, which then is the target.
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::CopyAction, 1, 0, at("Textures")));
    EXPECT_TRUE(log.contains("Drop on a non-library content item."));
    EXPECT_EQ(model->rowCount(at("Textures")), rows);
    std::unique_ptr<QMimeData> one(model->mimeData({at("Textures:Tree")}));
    // The parent is the root and the row is 0, so the library in that row receives the content.
    ASSERT_TRUE(model->dropMimeData(one.get(), Qt::CopyAction, 0, 0, QModelIndex())); // onto row 0: Roads
    EXPECT_TRUE(at("Roads:Tree").isValid());
    // Plain text from another program is no list of ids.
    QMimeData text;
    text.setText(QStringLiteral("Roads:Road"));
    // Asked for as a move: had the text been taken as an id, "Roads:Road" would have left its
    // library.
    EXPECT_FALSE(model->dropMimeData(&text, Qt::MoveAction, -1, 0, at("Textures")));
    EXPECT_TRUE(at("Roads:Road").isValid());
}

TEST_F(ContentModelTest, CreationRemovalAndFactory)
{
    // Each type value must give a record that reports the same type, so a type added without a
    // branch in the factory shows up here.
    for (int type = 0; type < Content::TypeCount; ++type) {
        const auto record = ContentModel::contentFactory(Content::ContentType(type), "Roads:New", "New");
        ASSERT_TRUE(record);
        EXPECT_EQ(int(record->type), type);
    }
    // A value that is no known type gives an empty pointer.
    EXPECT_FALSE(ContentModel::contentFactory(Content::ContentType(11), "x", "y"));
    const auto street = ContentModel::contentFactory(Content::StreetType, "Roads:Lane", "Lane");
    // The returned index is valid because the manager's callback has already inserted the row when
    // createContent returns.
    const QModelIndex lane = model->createContent(*street);
    ASSERT_TRUE(lane.isValid());
    EXPECT_EQ(lane.data().toString(), QStringLiteral("Lane"));
    const QModelIndex tracks = model->createLibrary(QStringLiteral("Roads:Tracks"));
    ASSERT_TRUE(tracks.isValid());
    EXPECT_EQ(tracks, at("Roads:Tracks"));
    // A line break separates the ids in the drag data, and an id that contains one is refused.
    EXPECT_FALSE(model->createLibrary(QStringLiteral("bad\nid")).isValid());
    // The same call removes a content here and a library in the next line.
    EXPECT_TRUE(model->remove(QStringLiteral("Roads:Lane")));
    EXPECT_TRUE(model->remove(QStringLiteral("Roads:Tracks")));
    zyltest::LogCapture log;
    EXPECT_FALSE(model->remove(QStringLiteral("Roads:Lane")));
    EXPECT_TRUE(log.contains("ContentModel::remove : Invalid Id = Roads:Lane"));
}

TEST_F(ContentModelTest, TheTreeAsAViewShowsIt)
{
    QTreeView view;
    view.setModel(model.get());
    view.resize(420, 260);
    // Without this the closed tree would show just its two top rows.
    view.expandAll();
    view.setColumnWidth(0, 200);
    view.show();
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Something other than the background is drawn (names and icons).
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);
    // Every second pixel in both directions is compared. At scale 1 the view gives 210 by 130, or
    // 27300 samples, of which more than 200 must differ.
    int drawn = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            drawn += shot.pixel(x, y) != background ? 1 : 0;
    EXPECT_GT(drawn, 200);
    // With the variable set, the picture is also written to that path for a person to look at; it
    // has no effect on the result.
    if (const char* out = std::getenv("PLENVIA_CONTENT_SHOT"))
        shot.save(QString::fromLocal8Bit(out));
}

// The read-only wrapper over the style catalogues of a model that
// plenvia-city made: one library per style type, one per catalogue, the
// styles as contents; every change refused.
TEST_F(ContentModelTest, TheLegacyWrapperListsTheCataloguesOfANewModelReadOnly)
{
    const QString home = folder() + QStringLiteral("/home");
    QDir().mkpath(home);
    QProcess city;
    city.setWorkingDirectory(home);
    // The changed variables go to the child process alone. The offscreen platform lets it start
    // without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    city.setProcessEnvironment(env);
    city.start(QString::fromStdString(plenvia_test::Program("plenvia-city")),
               {"create", home + "/city.sqlite", "--crs", "EPSG:32632"});
    // Waits up to two minutes for the program to end, since the catalogues it writes are needed
    // below.
    ASSERT_TRUE(city.waitForFinished(120000));
    ASSERT_EQ(city.exitCode(), 0) << city.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(home + "/city.files/styles").isDir());

    // The catalogue manager is shared by the whole process, so what is loaded here is cleared
    // again at the end.
    auto& catalogues = SmartCity::CatalogueManager::GetInstance();
    SmartCity::SmartCityGenerator::Settings settings;
    settings.setCityPath((home + "/city.files/").toStdWString());
    catalogues.load(settings, true);
    ASSERT_GT(catalogues.catalogCount(), 0u);

    zyl::LegacyAPIWrapper wrapper;
    EXPECT_TRUE(wrapper.isReadOnly());
    zyl::IContentManager::IdSet ids;
    wrapper.enumerateLibraries(ids, L"");
    EXPECT_EQ(ids.size(), 11u);
    EXPECT_TRUE(ids.count(L"Street"));
    // The same set is used again: each enumeration replaces what it held, so its size now counts
    // the street catalogues and not the eleven types.
    wrapper.enumerateLibraries(ids, L"Street");
    ASSERT_EQ(ids.size(), catalogues.getCatalogs<SmartCity::APIStyles::StreetStyle>()->size());
    // Copied out of the set, because the next enumeration overwrites the set it came from.
    const std::wstring streetCatalogue = *ids.begin();
    wrapper.enumerateContent(ids, streetCatalogue, false);
    ASSERT_FALSE(ids.empty());
    const Content* first = wrapper.getContent(*ids.begin());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, Content::StreetType);
    // The last two components are the style's reference id.
    std::vector<std::wstring> parts;
    // An id has three parts: type, catalogue and style. "Street:DefaultStreet:TwoLanes", for
    // example, would be looked up as "DefaultStreet:TwoLanes".
    zyl::IContentManager::Decode(first->id, parts);
    ASSERT_EQ(parts.size(), 3u);
    const auto* style = catalogues.resolveStreetStyleID(parts[1] + L":" + parts[2]);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(first->name, style->name);
    wrapper.enumerateLibraries(ids, L"Material");
    const std::wstring materials = *ids.begin();
    wrapper.enumerateContent(ids, materials, false);
    // The cast gives null for a missing content as well as for one of another type, so the
    // assertion below covers both.
    const auto* material = dynamic_cast<const zyl::Material*>(wrapper.getContent(*ids.begin()));
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->texture.empty());

    // Every edit is refused, by the wrapper and by a model over it.
    EXPECT_FALSE(wrapper.saveContent(*first));
    EXPECT_FALSE(wrapper.removeContent(first->id));
    EXPECT_FALSE(wrapper.createLibrary(L"New"));
    EXPECT_FALSE(wrapper.removeLibrary(L"Street"));
    EXPECT_FALSE(wrapper.renameLibrary(L"Street", L"Roads"));
    ContentModel readOnly(&wrapper);
    QAbstractItemModelTester tester(&readOnly, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(readOnly.isReadOnly());
    const QModelIndex content = readOnly.index(Q(first->id));
    ASSERT_TRUE(content.isValid());
    // 37 is 32 + 4 + 1: enabled, draggable and selectable. The same column of a writable model has
    // 39, with the editable bit.
    EXPECT_EQ(int(readOnly.flags(content)), 37);
    EXPECT_FALSE(readOnly.setData(content, QStringLiteral("Renamed"), Qt::EditRole));
    // Dragging out of a read-only model is allowed; it is the drop back into it that is refused.
    std::unique_ptr<QMimeData> data(readOnly.mimeData({content}));
    EXPECT_FALSE(readOnly.dropMimeData(data.get(), Qt::CopyAction, -1, 0, readOnly.index(QStringLiteral("Street"))));
    EXPECT_FALSE(readOnly.copyItems(QModelIndexList{content}, readOnly.index(QStringLiteral("Street"))));
    // Read again from the wrapper after all the refused edits, to show that none of them left a
    // trace.
    EXPECT_EQ(wrapper.getContent(first->id)->name, style->name);
    // Comes after the last use of the style pointer, which was resolved from these catalogues.
    catalogues.clearCatalogs();
}

} // namespace
