// The proposals panel as a whole: its states with and without a document,
// the data-source notices around a switch, the tree following the
// document's selection, the 2D/3D sketch display and the name rule of the
// add dialog.

#include "ProposalTestSupport.h"

#include "Proposals/NewProposalDialog.h"

#include "City.h"
#include "DataSource.h"

#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"

#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QRegExpValidator>
#include <QTimer>

namespace proptest {
namespace {

// Counts the data sources by reading them through one after the other, and ends the query before
// returning.
int DataSourceCount(const std::shared_ptr<zyl::Database>& db)
{
    zyl::DataSource source(db);
    source.querySequential(nullptr, nullptr, true);
    int count = 0;
    while (source.readNext())
        ++count;
    source.endQuery();
    return count;
}

// Takes the panel through four states: with a document, without one, with the same one again, and
// after that document has closed.
TEST_F(ProposalTest, WithoutADocumentTheModelControlsAreOffAndTheyComeBackWithIt)
{
    EXPECT_TRUE(combo()->isEnabled());
    EXPECT_EQ(QStringList{"master"}, comboItems());
    EXPECT_TRUE(child<QToolButton>("mergeProposalsButton")->isEnabled());
    // Off here even with a document. ProposalExplorerTest below registers the model explorer and
    // finds the box enabled.
    EXPECT_FALSE(child<QCheckBox>("addToTreeBox")->isEnabled());

    panel->DocumentActivated(nullptr);
    EXPECT_EQ(nullptr, panel->document());
    EXPECT_FALSE(combo()->isEnabled());
    EXPECT_EQ(0, combo()->count());
    for (const char* name : {"addProposalButton", "removeProposalButton", "mergeProposalsButton", "displayModeButton"})
        EXPECT_FALSE(child<QToolButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QPushButton>("selectAllButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("filterButton")->isEnabled());

    // Activated twice on purpose: the second call with the same document must not list "master" a
    // second time.
    panel->DocumentActivated(document);
    panel->DocumentActivated(document);
    EXPECT_EQ(document, panel->document());
    EXPECT_TRUE(combo()->isEnabled());
    EXPECT_EQ(QStringList{"master"}, comboItems());

    // A document that closes leaves the panel without one.
    versions.reset();
    // The test lets go of its own handles before the documents are closed.
    db.reset();
    application->CloseAllDocuments();
    document = nullptr;
    EXPECT_EQ(nullptr, panel->document());
    EXPECT_FALSE(combo()->isEnabled());
    // Nothing is checked afterwards; the point is that the slot can be called without a document
    // and returns.
    QMetaObject::invokeMethod(panel.get(), "OnDocumentModified", Qt::DirectConnection);
}

TEST_F(ProposalTest, ASwitchAnnouncesEveryDataSourceRemovedThenAdded)
{
    const int sources = DataSourceCount(db);
    // With no data source the expected list would be empty, and the comparison would pass without
    // a single notice.
    ASSERT_GT(sources, 0);
    addProposal(QStringLiteral("p1"));
    std::vector<int> kinds;
    // Connected after addProposal, so that only the notices of the switch to master are recorded,
    // in the order they arrive.
    QObject::connect(document->City().get(), &zyl::ModelCity::DataSourceChanged, panel.get(),
                     [&kinds](qint64, int kind) { kinds.push_back(kind); });
    // The two counters are added up because either kind of call counts as generating again.
    const int generated = generator.generateCalls + generator.refreshCalls;
    choose(QStringLiteral("master"));
    // All removals come before the first addition: two sources give removed, removed, added,
    // added. A notice pair per source would fail the comparison.
    std::vector<int> expected(sources, zyl::api::CoreCityModel::DataSourceRemoved);
    expected.insert(expected.end(), sources, zyl::api::CoreCityModel::DataSourceAdded);
    EXPECT_EQ(expected, kinds);
    // The area the switch changed is generated again.
    EXPECT_GT(generator.generateCalls + generator.refreshCalls, generated);
}

TEST_F(ProposalTest, TheTreeFollowsASingleSelectedFeature)
{
    addProposal(QStringLiteral("p1"));
    const int64_t first =
        insertBuilding(L"POLYGON ((500600 5000600, 500610 5000600, 500610 5000610, 500600 5000600))", 9);
    const int64_t second =
        insertBuilding(L"POLYGON ((500700 5000700, 500710 5000700, 500710 5000710, 500700 5000700))", 9);
    // The tree gets its detail items from the statistics, so these have to be computed after both
    // inserts.
    recompute();
    // The fifth child holds the details, with one item for each added building.
    QTreeWidgetItem* details = typeItem(QStringLiteral("Buildings"))->child(4);
    ASSERT_EQ(2, details->childCount());
    const short buildings = static_cast<short>(db->GetClassID(L"Buildings"));
    const auto selection = document->GetSelectionSet();

    // The second building is chosen so that a tree which simply went to its first detail item
    // would fail.
    selection->combineFeature(zyl::api::FeatureSet::Set, buildings, second);
    ASSERT_NE(nullptr, tree()->currentItem());
    EXPECT_EQ(QString::number(second), tree()->currentItem()->text(0));
    // Making the item current did not feed back into the selection.
    EXPECT_EQ(1, selection->queryCount(-1, -1));
    EXPECT_TRUE(selection->queryContains(buildings, second));

    // With two features selected the current item stays.
    selection->combineFeature(zyl::api::FeatureSet::Add, buildings, first);
    EXPECT_EQ(QString::number(second), tree()->currentItem()->text(0));
    EXPECT_TRUE(child<QPushButton>("filterButton")->isEnabled());

    // On master the filter is never offered.
    choose(QStringLiteral("master"));
    // Something is selected on purpose, so that the disabled button is due to master being current
    // and not to an empty selection.
    selection->combineFeature(zyl::api::FeatureSet::Set, buildings, *Ids(db, L"Buildings").begin());
    EXPECT_FALSE(child<QPushButton>("filterButton")->isEnabled());
}

// The button is checked for "2D" and unchecked for "3D". Each click has to reach the stored value,
// and the first is also checked to generate the markups again.
TEST_F(ProposalTest, TheSketchDisplayIsStoredInTheModelAndRegeneratesTheMarkups)
{
    auto* mode = child<QToolButton>("displayModeButton");
    // A new model shows the drawing tools' sketches: the 2D display.
    ASSERT_TRUE(mode->isChecked());
    const int refreshes = generator.generateCalls + generator.refreshCalls;
    mode->click();
    EXPECT_FALSE(mode->isChecked());
    EXPECT_GT(generator.generateCalls + generator.refreshCalls, refreshes);
    {
        // Read through a new City object, which shows that the value is in the model and not just
        // in the button.
        zyl::City city(db);
        ASSERT_TRUE(city.read());
        EXPECT_EQ(L"3D", city.getSketch());
    }
    // The stored choice comes back with the panel.
    QMetaObject::invokeMethod(panel.get(), "Refresh", Qt::DirectConnection);
    // The refresh must bring back the stored "3D" and not the checked state a new model starts
    // with.
    EXPECT_FALSE(mode->isChecked());
    mode->click();
    EXPECT_TRUE(mode->isChecked());
    zyl::City city(db);
    ASSERT_TRUE(city.read());
    EXPECT_EQ(L"2D", city.getSketch());
}

// Each group is a slash, if any, followed by word characters. "a/b" is read as "a" and "/b";
// "a//b" and "a/" fail because a slash has no word character after it.
TEST(NewProposalDialogTest, NamesAreGroupsOfAnOptionalSlashAndWordCharacters)
{
    const QRegExp pattern{QString::fromLatin1(zyl::NewProposalDialog::NamePattern)};
    QRegExpValidator validator(pattern);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"p1", true},   {"Plan_B#{2}", true}, {"/a", true},    {"a/b", true}, {"a b", false},     {"a.b", false},
        {"a-b", false}, {"a\\b", false},      {"a//b", false}, {"a/", false}, {"x;touch", false}, {"--help", false},
    };
    for (const auto& c : cases) {
        // validate takes both arguments by reference and may change them, so each case gets its
        // own variables.
        QString text = QString::fromLatin1(c.name);
        int position = 0;
        // Only Acceptable passes. A text that could still become valid by further typing is
        // Intermediate and counts as refused here.
        EXPECT_EQ(c.accepted, validator.validate(text, position) == QValidator::Acceptable) << c.name;
    }
}

} // namespace
} // namespace proptest

namespace proptest {
namespace {

TEST(ProposalPanelIconsTest, TheFormsPicturesAreBuiltIn)
{
    // Paths that start with ":/" are looked up in the resources linked into the program. An image
    // is null if its path is missing or its format cannot be read.
    for (const char* path :
         {":/Icons/Common/Add_32.png", ":/Icons/Common/delete_32.png", ":/Icons/Common/expand_all_32.png",
          ":/Icons/Common/collapse_all_32.png", ":/Icons/Proposals/merge_proposals_32.png",
          ":/Icons/Proposals/3DMode_32.png", ":/Icons/Proposals/2DMode_32.png", ":/Icons/Common/building_32.png"})
        EXPECT_FALSE(QImage(QLatin1String(path)).isNull()) << path;
}

} // namespace
} // namespace proptest

namespace proptest {
namespace {

// Chooses an entry of the next popup menu by its text, from a zero-delay
// timer of the menu's loop.
void ChooseInMenu(const QString& text, QStringList* entries, QList<bool>* enabled)
{
    // Has to be called before the menu opens, because the menu's own loop holds up the caller
    // until it closes. The pointers are copied into the lambda, so both lists must outlive the
    // menu.
    QTimer::singleShot(0, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No menu is open yet, so the attempt is queued again.
        if (!menu) {
            ChooseInMenu(text, entries, enabled);
            return;
        }
        QAction* chosen = nullptr;
        // The whole menu is recorded before anything is chosen, so the lists are complete
        // whichever way it closes.
        for (QAction* action : menu->actions()) {
            entries->append(action->text());
            enabled->append(action->isEnabled());
            if (action->text() == text)
                chosen = action;
        }
        if (chosen && chosen->isEnabled()) {
            // As the user does: the entry highlighted, then Return.
            menu->setActiveAction(chosen);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            return;
        }
        // Without an enabled entry of that text the menu is closed, or the caller would wait in
        // its loop forever.
        menu->close();
    });
}

TEST_F(ProposalTest, TheDetailsMenuSelectsTheProposalsFeaturesOfItsClassOnly)
{
    addProposal(QStringLiteral("p1"));
    const int64_t added =
        insertBuilding(L"POLYGON ((500800 5000800, 500810 5000800, 500810 5000810, 500800 5000800))", 9);
    const int64_t road = insertRoad(L"LINESTRING (500800 5000700, 500900 5000700)", std::wstring());
    recompute();
    QTreeWidgetItem* buildings = typeItem(QStringLiteral("Buildings"));
    // An item has a usable rectangle only when its parent is expanded and it is scrolled into
    // view; the check with itemAt confirms the position before the menu is asked for there.
    buildings->setExpanded(true);
    QTreeWidgetItem* details = buildings->child(4);
    tree()->scrollToItem(details);
    const QPoint at = tree()->visualItemRect(details).center();
    ASSERT_EQ(details, tree()->itemAt(at));

    QStringList entries;
    QList<bool> enabled;
    ChooseInMenu(QStringLiteral("Select All"), &entries, &enabled);
    // Emitting the signal takes the place of a right click and returns once the menu has closed,
    // so the lists can be checked on the next line.
    emit tree()->customContextMenuRequested(at);
    EXPECT_EQ((QStringList{"Select All", "Filter Selection by Proposal"}), entries);
    EXPECT_EQ((QList<bool>{true, false}), enabled) << "nothing is selected to filter";
    const auto selection = document->GetSelectionSet();
    const short buildingClass = static_cast<short>(db->GetClassID(L"Buildings"));
    // The road was added on the same proposal, yet the menu of the buildings must leave it out.
    EXPECT_EQ(1, selection->queryCount(-1, -1));
    EXPECT_TRUE(selection->queryContains(buildingClass, added));
    EXPECT_FALSE(selection->queryContains(static_cast<short>(db->GetClassID(L"Transportation")), road));

    // On master both entries are offered disabled.
    choose(QStringLiteral("master"));
    recompute();
    // ChooseInMenu appends, so the entries of the first menu have to go.
    entries.clear();
    enabled.clear();
    ChooseInMenu(QStringLiteral("Select All"), &entries, &enabled);
    // The item is looked up again, since the statistics were recomputed after the first lookup.
    tree()->scrollToItem(typeItem(QStringLiteral("Buildings"))->child(4));
    emit tree()->customContextMenuRequested(
        tree()->visualItemRect(typeItem(QStringLiteral("Buildings"))->child(4)).center());
    EXPECT_EQ((QList<bool>{false, false}), enabled);
}

// The road is 500304.8 - 500000 = 304.8 m long. That is shown rounded as 305 m, and as 304.8 /
// 0.3048 = 1000 ft.
TEST_F(ProposalTest, ALengthUnitChangeShowsTheNumbersAgainAtOnce)
{
    addProposal(QStringLiteral("p1"));
    insertRoad(L"LINESTRING (500000 5000500, 500304.8 5000500)", std::wstring());
    recompute();
    QTreeWidgetItem* roads = typeItem(QStringLiteral("Roads"));
    EXPECT_EQ(QStringLiteral("305 m"), roads->child(2)->text(1));
    application->SetLengthUnit(zyl::Feet);
    // There is no recompute before this line: the change of unit alone has to rewrite the text.
    EXPECT_EQ(QStringLiteral("1000 ft"), roads->child(2)->text(1));
    // Puts the application back to metres, the unit the first check relied on.
    application->SetLengthUnit(zyl::Meters);
}

class ProposalExplorerTest : public ProposalTest {
protected:
    // Registers the explorer model under its interface, so that Of(document) finds one in the test
    // below.
    void beforeOpen() override { zyl::DocumentServices::Register<zyl::IModelExplorerModel, zyl::ModelExplorerModel>(); }
};

TEST_F(ProposalExplorerTest, AddToModelExplorerAddsOneProposalSubsetPerSelectedClass)
{
    auto explorer = zyl::ModelExplorerModel::Of(document);
    ASSERT_TRUE(explorer);
    addProposal(QStringLiteral("p1"));
    insertBuilding(L"POLYGON ((500900 5000900, 500910 5000900, 500910 5000910, 500900 5000900))", 9);
    const QModelIndex buildings = explorer->getModelExplorerItemIndex(QStringLiteral("Buildings"), QString());
    const QModelIndex roads = explorer->getModelExplorerItemIndex(QStringLiteral("Transportation"), QString());
    ASSERT_TRUE(buildings.isValid() && roads.isValid());
    // Both counts are taken before the first click, as the base for what each click adds.
    const int buildingRows = explorer->rowCount(buildings), roadRows = explorer->rowCount(roads);

    // The same button is pressed twice, first with the box unchecked and then checked, so that the
    // new row can only come from the box.
    child<QPushButton>("selectAllButton")->click();
    EXPECT_EQ(buildingRows, explorer->rowCount(buildings)) << "unchecked: the explorer is not touched";

    auto* box = child<QCheckBox>("addToTreeBox");
    ASSERT_TRUE(box->isEnabled());
    box->setChecked(true);
    child<QPushButton>("selectAllButton")->click();
    ASSERT_EQ(buildingRows + 1, explorer->rowCount(buildings));
    // The new subset is the first row under its class and carries the proposal's name in quotes.
    EXPECT_EQ(QStringLiteral("\"p1\" proposal filter"), explorer->index(0, 0, buildings).data().toString());
    EXPECT_EQ(roadRows, explorer->rowCount(roads)) << "the proposal selects no road";
}

} // namespace
} // namespace proptest
