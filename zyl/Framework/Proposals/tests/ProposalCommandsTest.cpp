// The proposal commands through the panel over a real model and its git
// repository: add, switch, remove and merge, a failing switch, branch names
// that git allows but a shell would run, and the selection of a proposal's
// features.

#include "ProposalTestSupport.h"

#include "CatalogueManager.h"
#include "APIStyles.h"

#include <QSignalSpy>

namespace proptest {
namespace {

// Answers a message box with a button and records its text.
fwtest::ModalAnswer Box(QString* text, QMessageBox::StandardButton button)
{
    // The text is recorded before the click, which closes the box. The pointer is captured as it
    // is, so the caller's string must live until the box has been answered; null skips the
    // recording.
    return [text, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        if (text)
            *text = box->text();
        box->button(button)->click();
    };
}

// The starting state is checked first, so that the enabled buttons further down show an effect of
// the new proposal and not a default.
TEST_F(ProposalTest, AddedProposalBecomesCurrentAndEnablesItsButtons)
{
    EXPECT_EQ(QStringList{"master"}, comboItems());
    EXPECT_FALSE(child<QToolButton>("removeProposalButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("selectAllButton")->isEnabled());
    // The spy exists before the proposal is added and expects exactly one signal for it, with the
    // new name as its first argument.
    QSignalSpy changed(panel.get(), &zyl::ProposalDialog::ProposalChanged);
    addProposal(QStringLiteral("p1"));
    EXPECT_EQ(QStringLiteral("p1"), current());
    EXPECT_EQ(QStringLiteral("p1"), combo()->currentText());
    ASSERT_EQ(1, changed.count());
    EXPECT_EQ(QStringLiteral("p1"), changed.front().front().toString());
    EXPECT_TRUE(child<QToolButton>("removeProposalButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("selectAllButton")->isEnabled());

    // A name that exists is refused with a warning and the dialog again;
    // cancelling then changes nothing.
    QString warning;
    // The answers stand in the order in which the windows appear: the name dialog, the warning,
    // the name dialog again. They have to be in place before the click that opens the first one.
    fwtest::ModalAnswers answers({[](QWidget* modal) {
                                      modal->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText("p1");
                                      static_cast<QDialog*>(modal)->accept();
                                  },
                                  Box(&warning, QMessageBox::Ok),
                                  [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }});
    child<QToolButton>("addProposalButton")->click();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(warning.contains(QStringLiteral("already exists")));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((QStringList{"master", "p1"}), comboItems());
}

TEST_F(ProposalTest, SwitchingFollowsTheRowsAndEmitsChangedCatalogues)
{
    addProposal(QStringLiteral("p1"));
    // Read on p1, but before the insert, while the proposal still has the same rows as master.
    const std::set<int64_t> onMaster = Ids(db, L"Buildings");
    const int64_t added =
        insertBuilding(L"POLYGON ((500200 5000200, 500210 5000200, 500210 5000210, 500200 5000200))", 9);
    // A street style changed on the proposal.
    SmartCity::CatalogueManager& manager = SmartCity::CatalogueManager::GetInstance();
    const std::wstring refId = (*manager.getStreetCatalogs())[0]->styles.begin()->first;
    // A copy is edited and handed back through updateStyle. Once the catalogue is saved,
    // Street.xml differs between the two versions, which the signal check below relies on.
    SmartCity::APIStyles::StreetStyle wider(*manager.resolveStreetStyleID(refId));
    wider.laneWidth += 1.0;
    manager.updateStyle(refId, &wider);
    ASSERT_TRUE(manager.saveCatalog((*manager.getStreetCatalogs())[0]));

    // Created after the save, so that it sees the switches only: one signal on the way to master
    // and a second on the way back.
    QSignalSpy catalogues(panel.get(), &zyl::ProposalDialog::StyleCatalogsChanged);
    choose(QStringLiteral("master"));
    EXPECT_EQ(QStringLiteral("master"), current());
    EXPECT_EQ(QStringLiteral("master"), combo()->currentText());
    EXPECT_EQ(onMaster, Ids(db, L"Buildings"));
    ASSERT_EQ(1, catalogues.count());
    EXPECT_EQ(QStringList{"Street.xml"}, catalogues.front().front().toStringList());
    EXPECT_FALSE(child<QToolButton>("removeProposalButton")->isEnabled());

    choose(QStringLiteral("p1"));
    EXPECT_EQ(QStringLiteral("p1"), current());
    EXPECT_EQ(QStringLiteral("p1"), combo()->currentText());
    // The row returns under the same ID. Ids gives a set, so the count can only be 0 or 1.
    EXPECT_EQ(1u, Ids(db, L"Buildings").count(added));
    EXPECT_EQ(2, catalogues.count());
}

// Follows two buildings to opposite ends: the one drawn on p1 reaches master by the merge, the one
// drawn on p2 disappears with its proposal.
TEST_F(ProposalTest, RemoveAndMerge)
{
    addProposal(QStringLiteral("p1"));
    const int64_t merged =
        insertBuilding(L"POLYGON ((500300 5000300, 500310 5000300, 500310 5000310, 500300 5000300))", 9);
    choose(QStringLiteral("master"));
    // Without this check the one after the merge would also pass if the row had been on master all
    // along.
    ASSERT_EQ(0u, Ids(db, L"Buildings").count(merged));

    // The merge dialog lists every version but the current one; OK waits
    // for a choice.
    fwtest::ModalAnswers merge({[](QWidget* modal) {
        auto* list = modal->findChild<QListView*>(QStringLiteral("listView"));
        auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(list && buttons);
        // Only p1 is left to offer, since master is the current version.
        ASSERT_EQ(1, list->model()->rowCount());
        EXPECT_EQ(QStringLiteral("p1"), list->model()->index(0, 0).data().toString());
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        list->setCurrentIndex(list->model()->index(0, 0));
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        buttons->button(QDialogButtonBox::Ok)->click();
    }});
    child<QToolButton>("mergeProposalsButton")->click();
    EXPECT_TRUE(merge.done());
    EXPECT_EQ(QStringLiteral("master"), current());
    EXPECT_EQ(1u, Ids(db, L"Buildings").count(merged));

    // Removing a proposal puts the model on "master" and deletes the branch.
    addProposal(QStringLiteral("p2"));
    // Adding p2 has made it current, so this building is drawn there and not on master.
    const int64_t dropped =
        insertBuilding(L"POLYGON ((500400 5000400, 500410 5000400, 500410 5000410, 500400 5000400))", 9);
    QString question;
    fwtest::ModalAnswers remove({Box(&question, QMessageBox::Yes)});
    child<QToolButton>("removeProposalButton")->click();
    EXPECT_TRUE(remove.done());
    EXPECT_TRUE(question.contains(QStringLiteral("\"p2\"")));
    EXPECT_EQ(QStringLiteral("master"), current());
    EXPECT_EQ(QStringLiteral("master"), combo()->currentText());
    // p1 is still listed: merging a proposal does not remove it.
    EXPECT_EQ((QStringList{"master", "p1"}), comboItems());
    EXPECT_EQ(0u, Ids(db, L"Buildings").count(dropped));
    // Asks git itself and not the panel. With --verify, rev-parse exits with a non-zero code when
    // the ref does not exist.
    EXPECT_NE(0, Git(workingTree(), {"rev-parse", "--verify", "--quiet", "refs/heads/p2"}));
    EXPECT_FALSE(child<QToolButton>("removeProposalButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("selectAllButton")->isEnabled());
}

// The list still offers p3 when its branch is already gone. After the failed switch the panel has
// to show master again, drop the stale entry and leave the rows alone.
TEST_F(ProposalTest, FailingSwitchIsReportedAndChangesNothing)
{
    addProposal(QStringLiteral("p3"));
    choose(QStringLiteral("master"));
    const std::set<int64_t> rows = Ids(db, L"Buildings");
    // The branch goes behind the panel's back.
    ASSERT_EQ(0, Git(workingTree(), {"branch", "-D", "p3"}));
    QString warning;
    fwtest::ModalAnswers answers({Box(&warning, QMessageBox::Ok)});
    choose(QStringLiteral("p3"));
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(warning.contains(QStringLiteral("p3"))) << warning.toStdString();
    EXPECT_EQ(QStringLiteral("master"), current());
    EXPECT_EQ(QStringLiteral("master"), combo()->currentText());
    EXPECT_FALSE(comboItems().contains(QStringLiteral("p3")));
    EXPECT_EQ(rows, Ids(db, L"Buildings"));
    EXPECT_FALSE(child<QToolButton>("removeProposalButton")->isEnabled());
}

TEST_F(ProposalTest, BranchNamesAShellWouldRunAreListedAndRunNothing)
{
    const QString tree = workingTree();
    // A shell would end one command at the semicolon, expand ${IFS} to white space and so create a
    // file named p. The detour is needed because git allows no space in a branch name.
    const QString shelly = QStringLiteral("x;touch${IFS}p");
    const QString option = QStringLiteral("--help");
    ASSERT_EQ(0, Git(tree, {"branch", shelly}));
    // The branch command would read this name as an option, so the ref is written directly.
    ASSERT_EQ(0, Git(tree, {"update-ref", "refs/heads/" + option, "HEAD"}));
    // Both branches were made outside the panel, so it has to read the list again before they can
    // be chosen.
    QMetaObject::invokeMethod(panel.get(), "Refresh", Qt::DirectConnection);
    EXPECT_TRUE(comboItems().contains(shelly));
    EXPECT_TRUE(comboItems().contains(option));

    // An option-like name is refused before git runs: reported, nothing
    // changes.
    QString warning;
    {
        fwtest::ModalAnswers answers({Box(&warning, QMessageBox::Ok)});
        choose(option);
        EXPECT_TRUE(answers.done());
    }
    EXPECT_EQ(QStringLiteral("master"), current());
    EXPECT_EQ(QStringLiteral("master"), combo()->currentText());

    // The other is an ordinary branch name for git; no shell ever sees it.
    choose(shelly);
    EXPECT_EQ(shelly, current());
    // A command's file would land in the directory it was run from, so each likely one is searched
    // for p.
    for (const QString& where : {tree, folder(), QDir::currentPath(), QFileInfo(modelPath).absolutePath()})
        EXPECT_FALSE(QFileInfo::exists(where + QStringLiteral("/p"))) << where.toStdString();
}

TEST_F(ProposalTest, SelectAllSelectsTheAddedAndChangedFeaturesOnly)
{
    addProposal(QStringLiteral("p1"));
    const std::set<int64_t> existing = Ids(db, L"Buildings");
    // The test needs exactly three buildings, one to remove, one to change and one to leave alone.
    ASSERT_EQ(3u, existing.size());
    auto it = existing.begin();
    const int64_t removed = *it++;
    const int64_t changed = *it++;
    const int64_t untouched = *it;
    const int64_t added =
        insertBuilding(L"POLYGON ((500500 5000500, 500510 5000500, 500510 5000510, 500500 5000500))", 9);
    // Read before the new road goes in, so that the loop below can check that none of the older
    // roads is selected.
    const std::set<int64_t> roadsBefore = Ids(db, L"Transportation");
    const int64_t road = insertRoad(L"LINESTRING (500500 5000400, 500600 5000400)", std::wstring());
    ASSERT_TRUE(zyl::Building(db).remove(removed));
    {
        zyl::Building building(db);
        ASSERT_TRUE(building.queryAndRead(changed));
        building.setRoofHeight(99.0);
        ASSERT_TRUE(building.update());
    }
    const short buildings = static_cast<short>(db->GetClassID(L"Buildings"));
    const short roads = static_cast<short>(db->GetClassID(L"Transportation"));
    const auto selection = document->GetSelectionSet();
    // Starts from a selection that does not belong to the proposal: Select All has to replace it,
    // not add to it.
    selection->combineFeature(zyl::api::FeatureSet::Set, buildings, untouched);

    child<QPushButton>("selectAllButton")->click();
    // The new building, the changed building and the new road. The removed building is part of the
    // difference too, but has no row left to select.
    EXPECT_EQ(3, selection->queryCount(-1, -1));
    EXPECT_TRUE(selection->queryContains(buildings, added));
    EXPECT_TRUE(selection->queryContains(buildings, changed));
    EXPECT_TRUE(selection->queryContains(roads, road));
    EXPECT_FALSE(selection->queryContains(buildings, untouched));
    EXPECT_FALSE(selection->queryContains(buildings, removed));
    for (int64_t id : roadsBefore)
        EXPECT_FALSE(selection->queryContains(roads, id));
    EXPECT_TRUE(child<QPushButton>("filterButton")->isEnabled());

    // Filtering keeps of a selection what belongs to the proposal.
    selection->combineFeature(zyl::api::FeatureSet::Set, buildings, untouched);
    selection->combineFeature(zyl::api::FeatureSet::Add, buildings, added);
    // Of the two selected buildings only the added one should remain, so the count drops from 2 to
    // 1.
    child<QPushButton>("filterButton")->click();
    EXPECT_EQ(1, selection->queryCount(-1, -1));
    EXPECT_TRUE(selection->queryContains(buildings, added));
}

} // namespace
} // namespace proptest
