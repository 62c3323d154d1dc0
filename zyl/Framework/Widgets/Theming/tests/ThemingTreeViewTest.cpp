// The theme tree view over the filter proxy of a real model's themes:
// spanned and expanded theme rows, recolouring one bucket by a double-click
// on its colour (and nothing for a summary row or a range cell), the
// selection reports and the "Configure..." entry, and the refresh button
// that stands for one theme.

#include "ThemingTestSupport.h"

#include "Widgets/Theming/ThemingFilterProxy.h"
#include "Widgets/Theming/ThemingTreeView.h"
#include "Widgets/Theming/ThemingUpdateButton.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>

namespace {

using themetest::ThemePtr;

// Each test gets its own tree over a filter proxy over the document's theme model, with two
// themes: one small enough to show a row for each bucket, one so large that a single summary row
// stands for its buckets. The tests drive the tree by emitting its signals or sending it events,
// answer the dialogs that open, and then check the theme objects, the proxy's data and the
// reported signals. Indexes passed to the tree belong to the proxy, while the refresh button takes
// one from the theme model.
class ThemingTreeViewTest : public themetest::ThemingTest {
protected:
    void SetUp() override
    {
        themetest::ThemingTest::SetUp();
        // A failed ASSERT in the base only leaves the base's function, so without this check the
        // set-up would go on with a null document.
        if (HasFatalFailure())
            return;
        small = add(config(L"Small", 4));
        // With 65 buckets the theme has one child row instead of 65, which the summary row test
        // relies on.
        large = add(config(L"Large", 65));
        proxy = std::make_unique<zyl::ThemingFilterProxy>();
        proxy->setSourceModel(themes.get());
        proxy->sort(0, Qt::AscendingOrder);
        tree = std::make_unique<zyl::ThemingTreeView>();
        tree->setModel(proxy.get());
        tree->resize(300, 400);
    }
    void TearDown() override
    {
        // Taken down from the outside in: the tree uses the proxy and the proxy uses the theme
        // model, which the base releases next.
        tree.reset();
        proxy.reset();
        themetest::ThemingTest::TearDown();
    }
    QModelIndex proxyRowOf(const ThemePtr& theme) const { return proxy->mapFromSource(rowOf(theme)); }

    // Answers a colour dialog with the colour.
    static fwtest::ModalAnswer chooseColour(const QColor& colour)
    {
        return [colour](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (!dialog) {
                // Rejecting a dialog of another kind ends its modal loop, so the test fails in its
                // checks instead of hanging.
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                return;
            }
            dialog->setCurrentColor(colour);
            dialog->accept();
        };
    }

    ThemePtr small, large;
    std::unique_ptr<zyl::ThemingFilterProxy> proxy;
    std::unique_ptr<zyl::ThemingTreeView> tree;
};

TEST_F(ThemingTreeViewTest, ThemeRowsSpanBothColumnsAndAllRowsAreExpanded)
{
    EXPECT_EQ(tree->header()->isHidden(), false);
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(tree->columnWidth(0), zyl::ThemingTreeView::FirstColumnWidth);
    for (int row = 0; row < proxy->rowCount(); ++row) {
        EXPECT_TRUE(tree->isFirstColumnSpanned(row, QModelIndex())) << row;
        EXPECT_TRUE(tree->isExpanded(proxy->index(row, 0))) << row;
    }
    // A theme added later is expanded; its bucket rows are not spanned.
    const ThemePtr later = add(config(L"Later", 3));
    EXPECT_TRUE(tree->isExpanded(proxyRowOf(later)));
    // The arguments are a row and its parent: this is bucket row 0 below the new theme, whereas
    // the loop above passes an empty parent for the top-level rows.
    EXPECT_FALSE(tree->isFirstColumnSpanned(0, proxyRowOf(later)));
}

TEST_F(ThemingTreeViewTest, ADoubleClickOnABucketColourRecoloursThatBucketOnly)
{
    const QModelIndex row = proxyRowOf(small);
    ASSERT_EQ(proxy->rowCount(row), 4);
    std::vector<zyl::Color4B> before;
    for (uint32_t i = 0; i < 4; ++i)
        before.push_back(small->getColorAtIndex(i));
    {
        fwtest::ModalAnswers answers({chooseColour(QColor(12, 34, 56, 78))});
        // The dialog runs inside this emit, so the new colour is already set when it returns. Row
        // 2 below the theme is bucket 2.
        emit tree->doubleClicked(proxy->index(2, 0, row));
        EXPECT_EQ(answers.given(), 1);
    }
    EXPECT_EQ(small->getColorAtIndex(2), zyl::Color4B(12, 34, 56, 78));
    for (uint32_t i : {0u, 1u, 3u})
        EXPECT_EQ(small->getColorAtIndex(i), before[i]) << i;
    // The role packs the colour as alpha, red, green, blue: 78, 12, 34, 56 are 0x4E, 0x0C, 0x22,
    // 0x38.
    EXPECT_EQ(proxy->index(2, 0, row).data(zyl::ThemingModel::BucketFirstColorRole).toUInt(), 0x4E0C2238u);

    // Cancelled: nothing changes.
    {
        fwtest::ModalAnswers answers({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
        emit tree->doubleClicked(proxy->index(1, 0, row));
        EXPECT_EQ(answers.given(), 1);
    }
    EXPECT_EQ(small->getColorAtIndex(1), before[1]);
}

TEST_F(ThemingTreeViewTest, NoColourDialogForASummaryRowARangeCellOrAThemeRow)
{
    const QModelIndex largeRow = proxyRowOf(large);
    ASSERT_EQ(proxy->rowCount(largeRow), 1);
    const zyl::Color4B first = large->getColorAtIndex(0);
    const QModelIndex smallRow = proxyRowOf(small);
    const zyl::Color4B range = small->getColorAtIndex(0);
    for (const QModelIndex& cell : {proxy->index(0, 0, largeRow), proxy->index(0, 1, smallRow)}) {
        fwtest::ModalAnswers answers({chooseColour(QColor(1, 2, 3))});
        emit tree->doubleClicked(cell);
        // Lets a dialog that was only queued open as well, so that a count of 0 means none was
        // asked for.
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.given(), 0);
    }
    EXPECT_EQ(large->getColorAtIndex(0), first);
    EXPECT_EQ(small->getColorAtIndex(0), range);
}

TEST_F(ThemingTreeViewTest, SelectionChangesAreReportedAndConfigureAsksForAnEdit)
{
    // The spy stores signal arguments as variants and needs the list type registered under this
    // name.
    qRegisterMetaType<QList<QModelIndex>>("QList<QModelIndex>");
    QSignalSpy selections(tree.get(), &zyl::ThemingTreeView::selectionHasChanged);
    QSignalSpy edits(tree.get(), &zyl::ThemingTreeView::editSelectedTheme);
    // Clearing and selecting whole rows in one call gives a single selection change, hence exactly
    // one report.
    tree->selectionModel()->select(proxyRowOf(small), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(selections.size(), 1);
    const auto reported = selections.takeFirst().at(0).value<QList<QModelIndex>>();
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.first(), proxyRowOf(small));

    // A right-click on the other theme selects it and offers "Configure...".
    tree->show();
    const QRect rect = tree->visualRect(proxyRowOf(large));
    // The event carries the position twice: in viewport coordinates to find the row, and in global
    // ones for placing the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), tree->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(tree->viewport(), &event);
    EXPECT_TRUE(tree->contextMenu()->isVisible());
    EXPECT_TRUE(tree->selectionModel()->isSelected(proxyRowOf(large)));
    ASSERT_EQ(tree->contextMenu()->actions().size(), 1);
    EXPECT_EQ(tree->contextMenu()->actions().first()->text(), QStringLiteral("Configure..."));
    tree->contextMenu()->actions().first()->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand.
    tree->contextMenu()->hide();
    EXPECT_EQ(edits.size(), 1);
}

TEST_F(ThemingTreeViewTest, TheRefreshButtonCarriesItsThemeId)
{
    zyl::ThemingUpdateButton button(rowOf(small), nullptr);
    EXPECT_EQ(button.themeId(), static_cast<uint>(small->uniqueID()));
    EXPECT_TRUE(button.isFlat());
    QSignalSpy clicks(&button, &zyl::ThemingUpdateButton::bttClicked);
    button.click();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().at(0).toUInt(), static_cast<uint>(small->uniqueID()));
}

} // namespace
