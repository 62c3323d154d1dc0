// The style model over catalogues that the manager wrote into a scratch
// styles folder: the tree, init's decisions, the look-ups and listings, the
// style items' data, and two documents' models sharing the one manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include <QAbstractItemModelTester>
#include <QPixmap>

#include "DefaultStyles.h"
#include "FrameworkTestApp.h"
#include "Model/ModelCity.h"
#include "ScratchFolder.h"
#include "StyleModelTestSupport.h"
#include "Stylization/StyleMimeData.h"
#include "Stylization/StyleModel.h"
#include "Stylization/StyleModelItems.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ZylDocument.h"

using namespace SmartCity::APIStyles;
using SmartCity::CatalogueManager;

namespace {

using styletest::FolderCity;
using styletest::RecordingWrapper;

// Counts the manager's change notices (one per clear, one per load).
class NoticeCounter : public CatalogueManager::Listener {
public:
    // The manager keeps a pointer to the counter, so the destructor has to remove it before the
    // object is gone.
    NoticeCounter() { CatalogueManager::GetInstance().addListener(this); }
    ~NoticeCounter() override { CatalogueManager::GetInstance().removeListener(this); }
    void catalogsWillChange() override { ++notices; }
    int notices = 0;
};

// Holds no model. Each test makes its own as a local, so it is gone before the destructor here
// clears the catalogues its rows refer to.
class StyleModelTest : public fwtest::AppTest {
protected:
    StyleModelTest() : m_scratch("pvframework-styles")
    {
        makeResources();
        application = makeApp();
        zyl::SmartCityUIWrapper::SetInstance(&wrapper);
        city = makeCity("first");
    }
    ~StyleModelTest() override
    {
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
        CatalogueManager::GetInstance().clearCatalogs();
    }

    // A city files folder whose "styles/" holds the default catalogues.
    std::shared_ptr<zyl::ModelCity> makeCity(const std::string& name)
    {
        // Each name gets its own folder, so two cities made here differ in their paths.
        const std::string folder = m_scratch.path() + "/" + name + ".files/";
        std::filesystem::create_directories(folder + "styles");
        std::wstring error;
        // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions that return
        // void.
        EXPECT_TRUE(SmartCity::DefaultStyles::Write(QString::fromStdString(folder + "styles/").toStdWString(), error));
        return std::make_shared<FolderCity>(QString::fromStdString(folder));
    }

    // The first style of the first catalogue of type T.
    template <class T>
    static const T* firstStyle()
    {
        // The result points into the manager's own data and is valid only until the catalogues are
        // cleared or loaded again. It is null if there is no catalogue or the first one is empty,
        // so callers check it first.
        const auto* catalogues = CatalogueManager::GetInstance().getCatalogs<T>();
        if (catalogues->empty() || (*catalogues->begin())->styles.empty())
            return nullptr;
        return (*catalogues->begin())->styles.begin()->second.get();
    }

    plenviatest::ScratchFolder m_scratch;
    std::unique_ptr<fwtest::TestApplication> application;
    RecordingWrapper wrapper;
    std::shared_ptr<zyl::ModelCity> city;
};

TEST_F(StyleModelTest, TreeHasElevenTypesInOrderWithCataloguesAndStyles)
{
    zyl::StyleModel model;
    // Attached before init, so it also watches the tree being built. Warning mode reports a broken
    // rule and lets the test go on.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.init(city, false);
    const QModelIndex root = model.rootIndex();
    ASSERT_TRUE(root.isValid());
    // The only top-level row is the root item, and the types are its children.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.getStyleType(root), NoCatalogue);
    ASSERT_EQ(model.rowCount(root), 11);
    // The type numbers in the order of the rows, which is neither ascending nor without gaps: row
    // 3 holds 12, "Material Group", and row 10 holds 3, "Facade Theme".
    const int values[] = {0, 2, 4, 12, 11, 6, 5, 9, 8, 10, 3};
    const char* texts[] = {"Barrier",  "Facade",  "Material", "Material Group", "Model",       "Pipe Connector",
                           "Pipeline", "Railway", "Road",     "Water Area",     "Facade Theme"};
    for (int row = 0; row < 11; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex type = model.index(row, 0, root);
        EXPECT_EQ(type.data(zyl::IdRole).toString(), QString::number(values[row]));
        EXPECT_EQ(type.data().toString(), QString::fromLatin1(texts[row]));
        EXPECT_TRUE(model.isCatalogTypeIndex(type));
        EXPECT_EQ(model.getStyleType(type), values[row]);
        // The way back, from the number to the row, must end at the same index.
        EXPECT_EQ(model.catalogTypeIndex(CatalogueType(values[row])), type);
        ASSERT_GE(model.rowCount(type), 1); // the default catalogue
        const QModelIndex catalogue = model.index(0, 0, type);
        EXPECT_TRUE(model.isCatalogIndex(catalogue));
        EXPECT_GE(model.rowCount(catalogue), 1);
        EXPECT_TRUE(model.isStyleIndex(model.index(0, 0, catalogue)));
    }
    // Values that stand in none of the rows must give an invalid index, not a neighbouring row.
    for (int value : {1, 7, -1})
        EXPECT_FALSE(model.catalogTypeIndex(CatalogueType(value)).isValid()) << value;

    const QPersistentModelIndex firstType = model.index(0, 0, root);
    // The item's address is kept, because a rebuilt tree could show equal rows made of other
    // items. Refreshing must keep the type items themselves.
    const auto* typeItem = model.itemFromIndex(firstType);
    model.refreshCatalogs({QStringLiteral("DefaultBarrier")});
    EXPECT_EQ(wrapper.refreshed, QStringList{QStringLiteral("DefaultBarrier")});
    EXPECT_EQ(model.itemFromIndex(model.index(0, 0, model.rootIndex())), typeItem);
    // Drops the tree. The unforced init below must build it again although the city is the same.
    model.reset(false);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.rootIndex().isValid());
    model.init(city, false);
    EXPECT_TRUE(model.rootIndex().isValid());
}

TEST_F(StyleModelTest, InitRebuildsAndLoadsOnlyWhenAsked)
{
    // The first fields describe the second init call; rebuilds and loads are what it must cause.
    // In the table every load comes with a rebuild, but a rebuild can do without a load, as in
    // "other city, same paths".
    struct Case {
        const char* name;
        int city; // 0: none, 1: the same, 2: another with the same folder, 3: another folder
        bool force;
        bool unload;
        bool rebuilds;
        bool loads;
    };
    const Case cases[] = {
        {"empty city", 0, false, false, false, false},
        {"same city loaded", 1, false, false, false, false},
        {"other city, same paths", 2, false, false, true, false},
        {"other city, other paths", 3, false, false, true, true},
        {"force", 1, true, false, true, true},
        {"not loaded", 1, false, true, true, true},
    };
    // Another city object with an equal path, which separates the two questions init has to ask:
    // is it the same city, and are its catalogues already loaded?
    const auto sameFolder = std::make_shared<FolderCity>(city->GetCityDataFolder());
    const auto otherFolder = makeCity("second");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyl::StyleModel model;
        // Forced, so each case starts with the first folder loaded, whatever the case before it
        // left in the manager.
        model.init(city, true);
        ASSERT_TRUE(model.rootIndex().isValid());
        // A persistent index turns invalid when its row is removed, so it tells a rebuilt tree
        // from one that was left alone.
        const QPersistentModelIndex before = model.rootIndex();
        // Clears only the flag. The catalogues themselves stay, which is enough to make init load
        // again.
        if (c.unload)
            CatalogueManager::GetInstance().loaded = false;
        const std::shared_ptr<zyl::ModelCity> next[] = {nullptr, city, sameFolder, otherFolder};
        // Made after the first init, so only the notices of the second one are counted.
        NoticeCounter notices;
        // The wrapper lives through all cases, so the difference is compared and not the total.
        const int resets = wrapper.resets;
        model.init(next[c.city], c.force);
        EXPECT_EQ(wrapper.resets - resets, c.rebuilds ? 1 : 0);
        EXPECT_EQ(!before.isValid(), c.rebuilds);
        // Holds for the case without a city too: the tree that was there stays.
        EXPECT_TRUE(model.rootIndex().isValid());
        // A load clears the catalogues and swaps in new ones: two notices.
        EXPECT_EQ(notices.notices, c.loads ? 2 : 0);
        EXPECT_TRUE(CatalogueManager::GetInstance().loaded);
    }
}

TEST_F(StyleModelTest, LookupsAndListings)
{
    zyl::StyleModel model;
    model.init(city, false);
    const StreetStyle* street = firstStyle<StreetStyle>();
    ASSERT_NE(street, nullptr);
    const QString catalogueId = QString::fromStdWString(street->catID);
    const QString styleId = QString::fromStdWString(street->id);
    // The part after the semicolon has to be ignored: the look-ups below must find the same style
    // as with the two ids given separately.
    const QString encoded = QStringLiteral("%1:%2;rest").arg(catalogueId, styleId);

    const QModelIndex found = model.styleIndex(StreetCatalogue, encoded);
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.data(zyl::IdRole).toString(), styleId);
    EXPECT_EQ(model.styleIndex(StreetCatalogue, catalogueId, styleId), found);
    CatalogueType type = NoCatalogue;
    // Searches all types and reports through the second argument where the style was found.
    EXPECT_EQ(model.styleIndex(encoded, type), found);
    EXPECT_EQ(type, StreetCatalogue);
    EXPECT_TRUE(model.styleExists(StreetCatalogue, encoded));
    EXPECT_TRUE(model.catalogExists(StreetCatalogue, catalogueId));
    // The id exists, but under another type, so the type has to take part in the look-up.
    EXPECT_FALSE(model.catalogExists(BarrierCatalogue, catalogueId));
    EXPECT_FALSE(model.styleIndex(StreetCatalogue, QString(), styleId).isValid());
    EXPECT_FALSE(model.styleIndex(StreetCatalogue, catalogueId, QString()).isValid());
    EXPECT_FALSE(model.catalogIndex(StreetCatalogue, QString()).isValid());
    // Set to a value of its own beforehand, to show that a failed search leaves the caller's
    // variable alone.
    type = FacadeCatalogue;
    EXPECT_FALSE(model.styleIndex(QStringLiteral("Nowhere:Nothing"), type).isValid());
    EXPECT_EQ(type, FacadeCatalogue);

    // The listings append to what the caller passes in, and the entry "kept" must survive in
    // front.
    QStringList ids{QStringLiteral("kept")};
    model.getStyleIDs(StreetCatalogue, ids);
    EXPECT_EQ(ids.front(), QStringLiteral("kept"));
    EXPECT_TRUE(ids.contains(QStringLiteral("%1:%2").arg(catalogueId, styleId)));
    QStringList bare;
    model.getStyleIDs(StreetCatalogue, catalogueId, bare, false);
    EXPECT_TRUE(bare.contains(styleId));
    // The default catalogue is the only one of this type, so its bare ids match the full list,
    // less the entry "kept".
    EXPECT_EQ(bare.size(), ids.size() - 1);
    QVector<QString> catalogues{QStringLiteral("kept")};
    model.getCatalogIDs(StreetCatalogue, catalogues);
    EXPECT_EQ(catalogues.size(), 2);
    EXPECT_EQ(catalogues[1], catalogueId);
    QStringList none;
    model.getStyleIDs(CatalogueType(7), none);
    QVector<QString> noCatalogues;
    model.getCatalogIDs(CatalogueType(1), noCatalogues);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(noCatalogues.isEmpty());

    // getStyle gives copies independent of the catalogue.
    const SP<StyleBase> copy = model.getStyle(StreetCatalogue, encoded);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), street);
    // Changes the copy only. The held style, which street points at, must keep its name.
    copy->setName(L"Changed");
    EXPECT_NE(street->name, L"Changed");
    EXPECT_NE(model.getStyle(found).get(), copy.get());
    // The parent is a catalogue, for which there is no style to give.
    EXPECT_FALSE(model.getStyle(found.parent()));
    EXPECT_FALSE(model.getStyle(StreetCatalogue, QStringLiteral("Nowhere:Nothing")));

    QIcon icon;
    // An unknown style leaves the icon as it was, here null.
    model.getStylePreview(StreetCatalogue, QStringLiteral("Nowhere:Nothing"), icon);
    EXPECT_TRUE(icon.isNull());
    model.getStylePreview(StreetCatalogue, encoded, icon);
    EXPECT_FALSE(icon.isNull());
    ASSERT_FALSE(wrapper.previews.empty());
    // The wrapper is asked by the style's full reference.
    EXPECT_EQ(wrapper.previews.back().first, street->getRefID());

    // Without a valid parent there is no catalogue or type to work on, so both calls are refused.
    EXPECT_FALSE(model.insertRows(0, 1, QModelIndex()));
    EXPECT_FALSE(model.removeRows(0, 1, QModelIndex()));
    QString text = QStringLiteral("x");
    EXPECT_TRUE(model.isUniqueChildId(QModelIndex(), text));
    EXPECT_EQ(text, QStringLiteral("x"));
    QString empty;
    // An empty id is never accepted as unique; for the root, the call fills in the root item's own
    // id in its place.
    EXPECT_FALSE(model.isUniqueSiblingId(model.rootIndex(), empty));
    EXPECT_EQ(empty, QStringLiteral("CatalogManagerItem"));
}

TEST_F(StyleModelTest, EqualIdsUnderTwoTypesFindTheEarlierRow)
{
    auto& manager = CatalogueManager::GetInstance();
    zyl::StyleModel model;
    model.init(city, false);
    // A facade theme catalogue and a barrier catalogue with the same ids.
    auto* theme = new StyleCatalog<FacadeTheme>(L"Shared", L"Shared");
    auto* barrier = new StyleCatalog<BarrierStyle>(L"Shared", L"Shared");
    // The theme goes in first on purpose. If the order of adding decided, the search below would
    // end at the theme; by row order the barrier wins, with type row 0 against row 10.
    ASSERT_TRUE(manager.addCatalog(L"SharedTheme.xml", theme));
    ASSERT_TRUE(manager.addCatalog(L"SharedBarrier.xml", barrier));
    auto themeStyle = std::make_unique<FacadeTheme>(FacadeTheme::GetTypeName(), L"Same");
    themeStyle->setID(L"Same");
    auto barrierStyle = std::make_unique<BarrierStyle>(BarrierStyle::GetTypeName(), L"Same");
    barrierStyle->setID(L"Same");
    // Both calls name the same catalogue id, so the type of the style has to decide which of the
    // two catalogues receives it. release() passes the style on, and nothing here deletes it.
    manager.addStyle(L"Shared", themeStyle.release());
    manager.addStyle(L"Shared", barrierStyle.release());
    // The catalogues were added to the manager after init, so the tree learns of them only through
    // this refresh.
    model.refreshCatalogs({});
    CatalogueType type = NoCatalogue;
    const QModelIndex found = model.styleIndex(QStringLiteral("Shared"), QStringLiteral("Same"), type);
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(type, BarrierCatalogue);
    EXPECT_EQ(model.getStyleType(found), BarrierCatalogue);
}

TEST_F(StyleModelTest, StyleItemData)
{
    zyl::StyleModel model;
    model.init(city, false);
    auto& manager = CatalogueManager::GetInstance();
    // The names hold markup because the tooltip is HTML: they must appear there as text and not be
    // taken as tags.
    auto* catalogue = new StyleCatalog<BarrierStyle>(L"Hostile", L"<b>Cat</b>");
    ASSERT_TRUE(manager.addCatalog(L"Hostile.xml", catalogue));
    auto style = std::make_unique<BarrierStyle>(BarrierStyle::GetTypeName(), L"<img src=\"file:///etc/passwd\">");
    style->height = -1; // invalid
    manager.addStyle(L"Hostile", style.release());
    model.refreshCatalogs({});
    // The test sets no id itself, so the one the held style ended up with is read back for the
    // look-up.
    const BarrierStyle* held = (*catalogue->styles.begin()).second.get();
    const QModelIndex index =
        model.styleIndex(BarrierCatalogue, QStringLiteral("Hostile"), QString::fromStdWString(held->id));
    ASSERT_TRUE(index.isValid());

    const QString tip = index.data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>Cat")));
    // The quotes are escaped as well as the angle brackets, so a name could not end an attribute
    // value either.
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;&gt;")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Cat&lt;/b&gt;")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<hr>The style configuration is currently <br>invalid/incomplete!")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<p>Details: <br> - ")));
    EXPECT_TRUE(tip.endsWith(
        QStringLiteral("Please fix the style configuration <br>before applying the style to any feature.")));

    // The counterpart: for a valid style the tooltip ends with its table, and no warning follows.
    const QModelIndex valid = model.index(0, 0, model.index(0, 0, model.catalogTypeIndex(StreetCatalogue)));
    EXPECT_TRUE(valid.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("</table>")));

    // Copies: new objects each time, of the item's type.
    const auto first = qvariant_cast<SP<BarrierStyle>>(index.data(zyl::ObjectRole));
    const auto second = qvariant_cast<SP<BarrierStyle>>(index.data(zyl::ObjectRole));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), held);
    const auto shared = qvariant_cast<SP<StyleBase>>(index.data(zyl::SharedStyleRole));
    ASSERT_TRUE(shared);
    // The pointer is of the base type, yet the copy behind it is still a barrier style.
    EXPECT_EQ(shared->getCatalogueType(), BarrierCatalogue);
    EXPECT_EQ(index.data(zyl::IdRole).toString(), QString::fromStdWString(held->id));

    // Drag data: a new payload per read over the held style.
    std::unique_ptr<zyl::StyleMimeData> drag1(qvariant_cast<zyl::StyleMimeData*>(index.data(zyl::MimeDataRole)));
    // Each read makes a new object that the reader has to delete, hence the unique_ptr around
    // both.
    std::unique_ptr<zyl::StyleMimeData> drag2(qvariant_cast<zyl::StyleMimeData*>(index.data(zyl::MimeDataRole)));
    ASSERT_TRUE(drag1 && drag2);
    EXPECT_NE(drag1.get(), drag2.get());
    // Unlike the copies above, the drag data refers to the very style the manager holds.
    EXPECT_EQ(drag1->reference(), held);
    EXPECT_EQ(drag1->resolve(), held);

    // The preview: false first, true once after a refresh request.
    auto* item = dynamic_cast<zyl::StyleItem<BarrierStyle>*>(model.itemFromIndex(index));
    ASSERT_NE(item, nullptr);
    wrapper.previews.clear();
    index.data(Qt::DecorationRole);
    // The next read hands this request on and uses it up, so the three reads are recorded as
    // false, true and false.
    item->refreshPreview = true;
    index.data(Qt::DecorationRole);
    index.data(Qt::DecorationRole);
    ASSERT_EQ(wrapper.previews.size(), 3u);
    EXPECT_FALSE(wrapper.previews[0].second);
    EXPECT_TRUE(wrapper.previews[1].second);
    EXPECT_FALSE(wrapper.previews[2].second);

    // Without a wrapper: no preview, no crash.
    zyl::SmartCityUIWrapper::SetInstance(nullptr);
    EXPECT_TRUE(qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).isNull());
    zyl::SmartCityUIWrapper::SetInstance(&wrapper);
}

// Two documents' models over the one manager: a reset(true) of one drops
// the other's tree before the catalogues go, so nothing reads freed styles.
TEST_F(StyleModelTest, ResetOfOneDocumentKeepsTheOtherSafe)
{
    zyl::StyleModel first, second;
    // Watches the second model, whose tree is dropped without a call on that model itself.
    QAbstractItemModelTester tester(&second, QAbstractItemModelTester::FailureReportingMode::Warning);
    first.init(city, false);
    second.init(city, false);
    const StreetStyle* street = firstStyle<StreetStyle>();
    ASSERT_NE(street, nullptr);
    // Copied to a string now, because street dangles once the catalogues are cleared; from here on
    // only the text is used.
    const QString encoded = QString::fromStdWString(street->getRefID());
    const QPersistentModelIndex index = second.styleIndex(StreetCatalogue, encoded);
    ASSERT_TRUE(index.isValid());

    // With true the manager is unloaded as well, which concerns every model that uses it.
    first.reset(true);
    EXPECT_FALSE(CatalogueManager::GetInstance().loaded);
    EXPECT_FALSE(index.isValid());
    // Without a tree the look-up finds no row, so the answer is empty and no style is touched.
    EXPECT_FALSE(second.getStyle(StreetCatalogue, encoded));
    QIcon icon;
    second.getStylePreview(StreetCatalogue, encoded, icon);
    EXPECT_TRUE(icon.isNull());
    EXPECT_FALSE(second.rootIndex().isValid());

    // The other document asks again: its model rebuilds and loads.
    second.init(city, false);
    // The reference id still fits after the load, because the same files are read again; only the
    // objects behind it are new.
    EXPECT_TRUE(second.getStyle(StreetCatalogue, encoded));
    EXPECT_FALSE(second.styleIndex(StreetCatalogue, encoded).data(Qt::ToolTipRole).toString().isEmpty());

    // A forced init of the first reloads on the pool: the second's tree is
    // dropped as well and rebuilt on its next init.
    first.init(city, true);
    EXPECT_FALSE(second.rootIndex().isValid());
    second.init(city, false);
    EXPECT_TRUE(second.getStyle(StreetCatalogue, encoded));
}

// A reload on another thread: the tree answers nothing from the notice on
// and is dropped when the GUI thread next handles its events.
TEST_F(StyleModelTest, ReloadOnAnotherThreadMakesTheTreeStaleThenDropsIt)
{
    zyl::StyleModel model;
    model.init(city, false);
    const StreetStyle* street = firstStyle<StreetStyle>();
    ASSERT_NE(street, nullptr);
    const QString encoded = QString::fromStdWString(street->getRefID());
    const QPersistentModelIndex index = model.styleIndex(StreetCatalogue, encoded);
    ASSERT_TRUE(index.isValid());
    EXPECT_FALSE(model.isStale());

    // The manager is called directly and not through the model, so the model learns of the reload
    // only by the manager's notice.
    SmartCity::SmartCityGenerator::Settings settings;
    settings.setCityPath(city->GetCityDataFolder().toStdWString());
    settings.setResourcePath(application->GetResourceDataPath().toStdWString());
    bool loaded = false;
    // The flag is written on the other thread and read only after join(), so the two accesses
    // cannot overlap. The settings are copied into the lambda.
    std::thread reload([settings, &loaded] { loaded = CatalogueManager::GetInstance().load(settings, true); });
    reload.join();
    ASSERT_TRUE(loaded);
    // Already true before any event is handled, so the mark is set by the notice itself, on the
    // loading thread.
    EXPECT_TRUE(model.isStale());
    ASSERT_TRUE(index.isValid()); // not dropped yet: no events handled
    // The rows still exist, but the styles behind them were replaced by the reload, so a stale
    // tree answers with invalid values and does not look at them.
    EXPECT_FALSE(index.data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(index.data(zyl::SharedStyleRole).isValid());
    EXPECT_FALSE(model.getStyle(StreetCatalogue, encoded));
    // Delivers the queued request to drop the tree. The rows may only be removed on the model's
    // own thread, so this could not happen during the load.
    QCoreApplication::processEvents();
    EXPECT_FALSE(index.isValid());
    EXPECT_FALSE(model.rootIndex().isValid());
    model.init(city, false);
    EXPECT_TRUE(model.getStyle(StreetCatalogue, encoded));
}

TEST_F(StyleModelTest, DocumentsGetAStyleModelOnceRegistered)
{
    // Registered before the document is asked; the interface type is the key under which the
    // document finds the class to create.
    zyl::DocumentServices::Register<zyl::IStyleModel, zyl::StyleModel>();
    zyl::ZylDocument document;
    const std::shared_ptr<zyl::IStyleModel> made = document.Service<zyl::IStyleModel>();
    // The cast shows that the object behind the interface is really of the registered class.
    const auto model = std::dynamic_pointer_cast<zyl::StyleModel>(made);
    ASSERT_TRUE(model);
    made->init(city, false);
    EXPECT_TRUE(model->rootIndex().isValid());
}

} // namespace
