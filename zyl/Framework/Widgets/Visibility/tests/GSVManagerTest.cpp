// The base layer management dialog over a real model: the move buttons
// that fit the selection, Apply following the edits, Cancel dropping them,
// the dialog without a document, its size, and a commit refused by a
// second connection that holds the model locked: the warning is shown and
// the dialog stays open with the edits until Apply succeeds. The dialogs
// run modally, answered from zero-delay timers; widgets run off-screen.

#include "BaseLayerTestSupport.h"

#include "Widgets/Visibility/GSVManager.h"
#include "Widgets/Visibility/GSVTreeView.h"
#include "Widgets/Visibility/VerticalMoveBar.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

using zyl::GSVManager;
using zyl::GSVModel;

// The four move buttons' enabled states (begin, up, down, end).
std::vector<bool> MoveButtons(const GSVManager& dialog)
{
    std::vector<bool> out;
    for (const char* name : {"btnBegin", "btnUp", "btnDown", "btnEnd"})
        out.push_back(dialog.moveBar()->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled());
    return out;
}

// Writes the dialog's picture when PLENVIA_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("PLENVIA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

class GSVManagerTest : public gsvtest::BaseLayerTest {};

TEST_F(GSVManagerTest, WithoutADocumentTheDialogIsEmpty)
{
    GSVManager dialog(window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Base Layer Management"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.gsvModel(), nullptr);
    dialog.show();
    EXPECT_EQ(dialog.treeView()->gsvModel(), nullptr);
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(MoveButtons(dialog), std::vector<bool>(4, false));
    EXPECT_EQ(dialog.treeView()->sizeHint(), QSize(0, 0));
}

struct ButtonCase {
    const char* what;
    // (group, row) pairs; row -1: the group row itself.
    std::vector<std::pair<GSVModel::BaseLayerGroup, int>> selected;
    std::vector<bool> buttons;
};

// The move buttons fit the selection; Apply follows the model's edits.
TEST_F(GSVManagerTest, MoveButtonsAndApplyFollowTheSelectionAndEdits)
{
    ASSERT_NE(open(), nullptr);
    GSVManager dialog(window);
    ASSERT_EQ(dialog.gsvModel(), model.get());
    dialog.show();
    EXPECT_EQ(dialog.treeView()->gsvModel(), model.get());
    EXPECT_TRUE(dialog.treeView()->isExpanded(model->groupIndex(GSVModel::GroundImageryAndCoverages)));
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_TRUE(dialog.applyButton()->isDefault());
    EXPECT_EQ(MoveButtons(dialog), std::vector<bool>(4, false));
    Screenshot(dialog, "base-layer-dialog.png");

    using G = GSVModel;
    const std::vector<ButtonCase> cases = {
        {"a coverage in the middle", {{G::GroundImageryAndCoverages, 1}}, {true, true, true, true}},
        {"the first of its group", {{G::GroundImageryAndCoverages, 0}}, {false, false, true, true}},
        {"the last of its group", {{G::GroundImageryAndCoverages, 3}}, {true, true, false, false}},
        {"two rows",
         {{G::GroundImageryAndCoverages, 1}, {G::GroundImageryAndCoverages, 2}},
         {false, true, true, false}},
        {"two rows from the top",
         {{G::GroundImageryAndCoverages, 0}, {G::GroundImageryAndCoverages, 1}},
         {false, false, true, false}},
        {"a group row", {{G::GroundImageryAndCoverages, -1}}, {false, false, false, false}},
        {"a road", {{G::RoadsAndRailways, 1}}, {false, false, false, false}},
        {"two groups", {{G::GroundImageryAndCoverages, 1}, {G::TerrainSurfaces, 0}}, {false, false, false, false}},
        {"the only terrain surface", {{G::TerrainSurfaces, 0}}, {false, false, false, false}},
    };
    QItemSelectionModel* selection = dialog.treeView()->selectionModel();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        selection->clearSelection();
        for (const auto& [group, row] : c.selected) {
            const QModelIndex g = model->groupIndex(group);
            selection->select(row < 0 ? g : model->index(row, 0, g),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        EXPECT_EQ(MoveButtons(dialog), c.buttons);
    }

    // The move bar moves through the tree view.
    const QModelIndex ground = model->groupIndex(G::GroundImageryAndCoverages);
    const QString second = model->index(1, 0, ground).data().toString();
    selection->clearSelection();
    selection->select(model->index(1, 0, ground), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.moveBar()->findChild<QPushButton*>("btnBegin")->click();
    EXPECT_EQ(model->index(0, 0, ground).data().toString(), second);
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    EXPECT_EQ(MoveButtons(dialog), (std::vector<bool>{false, false, true, true})) << "follows the moved row";

    // Cancel drops the edits: the stored order is back.
    dialog.reject();
    EXPECT_FALSE(model->isDirty());
    const QModelIndex reloaded = model->groupIndex(G::GroundImageryAndCoverages);
    EXPECT_NE(model->index(0, 0, reloaded).data().toString(), second);

    // Unchecking an eye enables Apply, checking it again keeps it enabled.
    // An opening shows the records as they are now.
    GSVManager again(window);
    again.show();
    EXPECT_FALSE(again.applyButton()->isEnabled());
    const QModelIndex eye = model->index(0, 1, model->groupIndex(G::GroundImageryAndCoverages));
    model->setData(eye, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(again.applyButton()->isEnabled());
    model->setData(eye, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(again.applyButton()->isEnabled());
    // Another document activated (none here): the dialog lets go of the model.
    emit application->DocumentActivated(nullptr);
    EXPECT_EQ(again.treeView()->gsvModel(), nullptr);
    EXPECT_FALSE(again.applyButton()->isEnabled());
}

// The tree asks for its whole height and width, at most 80 % of the screen.
TEST_F(GSVManagerTest, TheTreeAsksForItsRowsUpToMostOfTheScreen)
{
    ASSERT_NE(open(), nullptr);
    GSVManager dialog(window);
    dialog.show();
    const QSize hint = dialog.treeView()->sizeHint();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_GT(hint.height(), 0);
    EXPECT_LE(hint.width(), static_cast<int>(0.8 * screen.width()));
    EXPECT_LE(hint.height(), static_cast<int>(0.8 * screen.height()));
    // Ten rows (two groups, eight... all expanded) each add their height and 4.
    int rows = 0;
    for (int g = 0; g < model->rowCount(); ++g)
        rows += 1 + model->rowCount(model->index(g, 0));
    EXPECT_GE(hint.height(), rows * 4 + 4);
    EXPECT_GE(dialog.height(), std::min(hint.height(), static_cast<int>(0.8 * screen.height())) / 2);
}

// Apply while a second connection holds the model locked: the commit fails
// as a whole, the warning is shown and the dialog stays open with its
// edits; once the lock is gone Apply writes and closes.
TEST_F(GSVManagerTest, AFailedApplyKeepsTheDialogOpenWithItsEdits)
{
    ASSERT_NE(open(), nullptr);
    const std::map<qint64, gsvtest::Stored> before = storedAll();
    const qint64 coverC = idOf("coverC");
    gsvtest::RawConnection locker(modelPath);
    ASSERT_TRUE(locker.exec("BEGIN IMMEDIATE"));

    QString warning;
    bool openAfterFailure = false, dirtyAfterFailure = false, unchangedAfterFailure = false;
    fwtest::ModalAnswers answers({
        [&](QWidget* w) {
            auto* dialog = qobject_cast<GSVManager*>(w);
            ASSERT_NE(dialog, nullptr);
            Screenshot(*dialog, "base-layer-dialog-modal.png");
            model->setData(rowOf("coverC", 1), Qt::Unchecked, Qt::CheckStateRole);
            dialog->applyButton()->click();
            openAfterFailure = dialog->isVisible();
            dirtyAfterFailure = model->isDirty();
            unchangedAfterFailure = storedAll() == before;
            locker.exec("ROLLBACK");
            dialog->applyButton()->click();
        },
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            warning = box->windowTitle() + ": " + box->text();
            box->accept();
        },
    });
    GSVManager dialog(window);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(answers.given(), 2);
    EXPECT_EQ(warning, QStringLiteral("Internal Error: There occured an error while applying the made changes.\n"
                                      "(See the current log for details)."));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_TRUE(dirtyAfterFailure);
    EXPECT_TRUE(unchangedAfterFailure);
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(stored(coverC).visible);
    ASSERT_EQ(city->generated.size(), 1u);
}

} // namespace
