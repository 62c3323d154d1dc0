// The model explorer's trees and panel over a real model: the two row
// sets of the proxies, the proposal filter from the model's versions (a
// real git repository), the data table that follows the selection, the
// in-place naming of a new subset, the filter buttons, the size hints and
// the panel's splitter and single selection. Widgets run off-screen.

#include "ModelExplorerTestSupport.h"
#include "ModalAnswers.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DbHandle.h"
#include "DbVersions.h"
#include "Row.h"
#include "Table.h"
#include "Utils/VexaConversion.h"
#include "Model/VexaTableModel.h"
#include "Widgets/ModelExplorerTree/MXFilterButton.h"
#include "Widgets/ModelExplorerTree/ModelExplorerProxyModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeWidget.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace {

using zyl::ModelExplorerModel;
using zyl::ModelExplorerProxyModel;
using zyl::ModelExplorerTreeView;
using zyl::ModelExplorerTreeWidget;

// A main window that shows its data table and titles it as the program's.
class TableWindow : public zyl::ZylMainWindow {
public:
    bool IsDataTableVisible() const override { return true; }
    void UpdateDataTableTitle() override
    {
        title = QStringLiteral("Data Table");
        if (const std::shared_ptr<zyl::VexaTableModel> table = GetDataTableModel()) {
            if (!table->displayName().isEmpty())
                title += QStringLiteral(": ") + table->displayName();
            title += QStringLiteral(" (%1)").arg(table->rowCount());
        }
    }
    QString title;
};

zyl::SubTypeItem* AddKeyedSubset(QStandardItem* parent, const QString& name, const QString& expression, qulonglong id,
                                 const QString& key = QString())
{
    auto* subset = new zyl::SubTypeItem(name, expression, QString());
    subset->setData(parent->data(zyl::ClassNameRole), zyl::ClassNameRole);
    subset->setData(id, zyl::SubsetIdRole);
    if (!key.isEmpty())
        subset->setData(key, zyl::ProposalKeyRole);
    QList<QStandardItem*> row;
    subset->createRow(row);
    parent->appendRow(row);
    return subset;
}

// The texts a view shows, depth first, children indented.
void Shown(const QAbstractItemModel* model, const QModelIndex& parent, const QString& indent, QStringList& out)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        out << indent + i.data().toString();
        Shown(model, i, indent + "  ", out);
    }
}
QStringList Shown(const QAbstractItemModel* model)
{
    QStringList out;
    if (model)
        Shown(model, QModelIndex(), QString(), out);
    return out;
}

// The view with its editing state and row heights in reach of the tests.
class OpenView : public ModelExplorerTreeView {
public:
    using QAbstractItemView::state;
    using QAbstractItemView::State;
    using QTreeView::rowHeight;
    bool editing() const { return state() == QAbstractItemView::EditingState; }
};

class TreeTest : public mxtest::ExplorerTest {
protected:
    zyl::ZylMainWindow* makeWindow() override { return new TableWindow(); }
    TableWindow* tableWindow() const { return static_cast<TableWindow*>(window); }

    void SetUp() override
    {
        ExplorerTest::SetUp();
        if (HasFatalFailure())
            return;
        document = open();
        ASSERT_NE(document, nullptr);
        buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        ASSERT_TRUE(buildings.isValid());
    }

    // A view of that mode bound to the explorer.
    std::unique_ptr<OpenView> makeView(int mode)
    {
        auto view = std::make_unique<OpenView>();
        view->setProxyModel(new ModelExplorerProxyModel(mode, view.get()));
        view->setModel(explorer.get());
        return view;
    }

    zyl::ZylDocument* document = nullptr;
    QModelIndex buildings;
};

// Mode 0 shows the ground layer's category and its classes, mode 1 every
// other row; subsets show below the classes each view shows.
TEST_F(TreeTest, TheTwoProxiesDivideTheRows)
{
    AddKeyedSubset(explorer->itemFromIndex(buildings), "Tall", "RoofHeight > 10", 1);
    int layerRows = 0;
    QStringList all;
    for (int r = 0; r < explorer->rowCount(); ++r) {
        const QModelIndex top = explorer->index(r, 0);
        layerRows += top.data(zyl::LayerControlledRole).toBool();
        all << top.data().toString();
    }
    ASSERT_EQ(layerRows, 1);
    const auto base = makeView(0), other = makeView(1);
    QStringList topShown;
    for (const ModelExplorerTreeView* view : {base.get(), other.get()}) {
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex top = view->model()->index(r, 0);
            EXPECT_EQ(top.data(zyl::LayerControlledRole).toBool(), view == base.get())
                << top.data().toString().toStdString();
            topShown << top.data().toString();
        }
    }
    topShown.sort();
    all.sort();
    EXPECT_EQ(topShown, all);
    EXPECT_TRUE(Shown(other->model()).contains("    Tall"));
    EXPECT_FALSE(Shown(base->model()).contains("    Tall"));
    // A mode that is neither shows nothing but subsets, so no rows at all.
    const auto none = makeView(7);
    EXPECT_EQ(none->model()->rowCount(), 0);
    // Without a model: no rows and a hint of nothing.
    other->setModel(nullptr);
    EXPECT_EQ(other->model(), nullptr);
    EXPECT_EQ(other->sizeHint(), QSize(0, 0));
}

// The current version names the current proposal: its subsets show, those
// of other proposals do not ("Plan1" against "Plan10"), plain subsets
// always; a proposal change of the model switches the filter.
TEST_F(TreeTest, TheProposalFilterFollowsTheCurrentVersion)
{
    const std::shared_ptr<zyl::DbVersions> versions = document->City()->Db()->Versions();
    ASSERT_TRUE(versions);
    ASSERT_TRUE(versions->CreateVersion(L"Plan1"));
    ASSERT_TRUE(versions->SwitchVersion(L"Plan1", nullptr));
    QStandardItem* ft = explorer->itemFromIndex(buildings);
    AddKeyedSubset(ft, "plain", "RoofHeight > 1", 1);
    AddKeyedSubset(ft, "one", "RoofHeight > 2", 0, ModelExplorerModel::ProposalKey("Plan1", 1766050000));
    AddKeyedSubset(ft, "ten", "RoofHeight > 3", 0, ModelExplorerModel::ProposalKey("Plan10", 1766050001));
    const auto view = makeView(1);
    auto* proxy = view->proxyModel();
    EXPECT_EQ(proxy->proposalFilter(), "Plan1");
    const auto under = [&] {
        QStringList names;
        const QModelIndex ftShown = view->m2p(buildings);
        for (int r = 0; r < proxy->rowCount(ftShown); ++r)
            names << proxy->index(r, 0, ftShown).data().toString();
        names.sort();
        return names;
    };
    EXPECT_EQ(under(), (QStringList{"one", "plain"}));
    explorer->proposalHasChanged("Plan10");
    EXPECT_EQ(proxy->proposalFilter(), "Plan10");
    EXPECT_EQ(under(), (QStringList{"plain", "ten"}));
    // The subset of the proposal made current got its filter button.
    for (int r = 0; r < proxy->rowCount(view->m2p(buildings)); ++r) {
        const QModelIndex row = proxy->index(r, 5, view->m2p(buildings));
        EXPECT_TRUE(qobject_cast<zyl::MXFilterButton*>(view->indexWidget(row))) << r;
    }
    proxy->setProposalFilter(QString());
    EXPECT_EQ(under(), (QStringList{"one", "plain", "ten"}));
}

// A rebinding lets go of the model bound before: its proposal changes no
// longer reach the view.
TEST_F(TreeTest, ARebindingDropsTheEarlierModel)
{
    const auto view = makeView(1);
    auto other = std::make_shared<ModelExplorerModel>();
    view->setModel(other.get());
    view->proxyModel()->setProposalFilter("kept");
    explorer->proposalHasChanged("late");
    EXPECT_EQ(view->proxyModel()->proposalFilter(), "kept");
    view->setModel(explorer.get());
    explorer->proposalHasChanged("now");
    EXPECT_EQ(view->proxyModel()->proposalFilter(), "now");
}

// The data table follows the selection: one class or subset fills it, a
// category or nothing empties it, two nodes leave it as it is; the active
// items follow every change.
TEST_F(TreeTest, TheDataTableFollowsTheSelection)
{
    zyl::SubTypeItem* tall = AddKeyedSubset(explorer->itemFromIndex(buildings), "Tall", "RoofHeight > 12", 1);
    int all = 0, high = 0;
    {
        const std::shared_ptr<zyl::Database>& db = document->City()->Db();
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Table& table = (*static_cast<vexa::Database*>(connection))[db->GetClassID(L"Buildings")];
        table.Query(nullptr, nullptr, true);
        while (const vexa::Row* row = table.Next()) {
            ++all;
            high += zyl::vexa2qtVariant((*row)[L"RoofHeight"]).toDouble() > 12;
        }
        table.EndQuery();
    }
    ASSERT_GT(high, 0);
    ASSERT_LT(high, all);
    const auto view = makeView(1);
    QItemSelectionModel* selection = view->selectionModel();
    const auto choose = [&](const QList<QModelIndex>& nodes) {
        if (nodes.isEmpty())
            selection->clearSelection();
        for (int i = 0; i < nodes.size(); ++i)
            selection->select(view->m2p(nodes[i]),
                              (i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                  QItemSelectionModel::Rows);
    };
    struct Case {
        const char* name;
        QList<QModelIndex> nodes;
        QString title;
    } cases[] = {
        {"class", {buildings}, QStringLiteral("Data Table: Buildings (%1)").arg(all)},
        {"subset", {tall->index()}, QStringLiteral("Data Table: Tall (%1)").arg(high)},
        {"two nodes leave it", {tall->index(), buildings}, QStringLiteral("Data Table: Tall (%1)").arg(high)},
        {"category", {buildings.parent()}, "Data Table (0)"},
        {"subset again", {tall->index()}, QStringLiteral("Data Table: Tall (%1)").arg(high)},
        {"nothing", {}, "Data Table (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.nodes);
        EXPECT_EQ(tableWindow()->title, c.title);
        QList<QModelIndex> active = explorer->activeItems();
        std::sort(active.begin(), active.end());
        QList<QModelIndex> expected = c.nodes;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(active, expected);
    }
}

// A subset made by the model opens in an editor once the model is done
// with it; the name typed there is kept, the subset moves to its sorted
// place and the data table's title follows. A proposal subset opens no
// editor.
TEST_F(TreeTest, ANewSubsetIsNamedInPlace)
{
    // A row inserted alone opens in an editor too: the sibling is there
    // before the view.
    AddKeyedSubset(explorer->itemFromIndex(buildings), "B", "RoofHeight > 2", 1);
    const auto view = makeView(1);
    // Inside the main window, as the panel is: the editor keeps its focus
    // only in the active window.
    view->setParent(window);
    view->resize(400, 600);
    view->show();
    window->show();
    QApplication::setActiveWindow(window);
    view->expand(view->m2p(buildings));
    QModelIndex created;
    explorer->newSubset(created, buildings, "RoofHeight > 12");
    ASSERT_TRUE(created.isValid());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->editing());
    EXPECT_EQ(view->p2m(view->currentIndex()), created);
    EXPECT_TRUE(
        qobject_cast<zyl::MXFilterButton*>(view->indexWidget(view->m2p(created).sibling(view->m2p(created).row(), 5))));
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("A tall set");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->editing());
    const QModelIndex ftShown = view->m2p(buildings);
    EXPECT_EQ(view->model()->index(0, 0, ftShown).data().toString(), "A tall set");
    EXPECT_EQ(view->model()->index(1, 0, ftShown).data().toString(), "B");
    EXPECT_TRUE(tableWindow()->title.startsWith("Data Table: A tall set (")) << tableWindow()->title.toStdString();
    EXPECT_TRUE(readFile().contains("A tall set"));

    explorer->addProposalItems("Plan", {{"Buildings", "RoofHeight > 1"}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->editing());
}

// Filter buttons stand beside every feature type and subset a view shows,
// never beside a category; a click selects that node alone and asks for a
// subset below it through the expression editor (cancelled here).
TEST_F(TreeTest, FilterButtonsStandBesideClassesAndSubsets)
{
    zyl::SubTypeItem* tall = AddKeyedSubset(explorer->itemFromIndex(buildings), "Tall", "RoofHeight > 12", 1);
    AddKeyedSubset(tall, "Taller", "RoofHeight > 20", 1);
    const auto view = makeView(1);
    int buttons = 0;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < view->model()->rowCount(parent); ++r) {
            const QModelIndex row = view->model()->index(r, 0, parent);
            const int type = row.data(zyl::ItemTypeRole).toInt();
            auto* button = qobject_cast<zyl::MXFilterButton*>(view->indexWidget(row.sibling(r, 5)));
            EXPECT_EQ(button != nullptr, type != zyl::CategoryItemType) << row.data().toString().toStdString();
            buttons += button != nullptr;
            walk(row);
        }
    };
    walk(QModelIndex());
    EXPECT_GT(buttons, 3);
    QSignalSpy asked(view.get(), &ModelExplorerTreeView::newSubsetRequested);
    view->selectionModel()->select(view->m2p(buildings), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QModelIndex tallShown = view->m2p(tall->index());
    auto* button = qobject_cast<zyl::MXFilterButton*>(view->indexWidget(tallShown.sibling(tallShown.row(), 5)));
    ASSERT_NE(button, nullptr);
    fwtest::ModalAnswers editor({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    button->click();
    EXPECT_EQ(editor.given(), 1);
    EXPECT_EQ(tall->rowCount(), 1) << "a cancelled editor makes no subset";
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().value<QModelIndex>(), tall->index());
    EXPECT_EQ(explorer->activeItems(), QList<QModelIndex>{tall->index()});
}

// The height hint: (row height + 4) for every row shown, children only of
// expanded rows.
TEST_F(TreeTest, TheSizeHintFitsTheRowsShown)
{
    const auto view = makeView(1);
    view->collapseAll();
    int expected = 0;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        expected += view->rowHeight(view->model()->index(r, 0)) + 4;
    EXPECT_GT(expected, 0);
    EXPECT_EQ(view->sizeHint().height(), expected);
    const QModelIndex category = view->m2p(buildings.parent());
    view->expand(category);
    for (int r = 0; r < view->model()->rowCount(category); ++r)
        expected += view->rowHeight(view->model()->index(r, 0, category)) + 4;
    EXPECT_EQ(view->sizeHint().height(), expected);
}

TEST(ModelExplorerPanel, SplitterSizesFollowTheHints)
{
    struct Case {
        int panel, base, other;
        QList<int> sizes;
    } cases[] = {
        {600, 120, 300, {120, 480}},
        {600, 500, 900, {500, 600}},
        {600, 0, 0, {0, 600}},
        {300, 100, 250, {100, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelExplorerTreeWidget::SplitterSizes(c.panel, c.base, c.other), c.sizes)
            << c.panel << " " << c.base;
}

// The panel: the form's parts, both trees bound, the buttons, the splitter
// divided again by Expand All and not by Collapse All, and one selection at
// a time.
TEST_F(TreeTest, ThePanelKeepsOneSelection)
{
    ModelExplorerTreeWidget panel;
    EXPECT_EQ(panel.objectName(), "ModelExplorerTreeWidget");
    auto* splitter = panel.findChild<QSplitter*>("splitter");
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), panel.baseView());
    EXPECT_EQ(splitter->widget(1), panel.otherView());
    EXPECT_EQ(panel.findChild<QWidget*>("placeholderBaseModel"), nullptr);
    auto* expand = panel.findChild<QToolButton*>("bttExpand");
    auto* collapse = panel.findChild<QToolButton*>("bttCollapse");
    ASSERT_TRUE(expand && collapse);
    EXPECT_EQ(expand->toolTip(), "Expand All");
    EXPECT_EQ(collapse->text(), "Collapse All");
    QSignalSpy changed(&panel, &ModelExplorerTreeWidget::modelHasChanged);
    panel.setModel(nullptr);
    EXPECT_FALSE(expand->isEnabled());
    panel.resize(308, 600);
    panel.show();
    panel.setModel(explorer.get());
    EXPECT_TRUE(expand->isEnabled());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_GT(panel.baseView()->model()->rowCount(), 0);
    EXPECT_GT(panel.otherView()->model()->rowCount(), 0);
    // The user drags the handle: Collapse All keeps those sizes, Expand All
    // divides the splitter by the hints again.
    const QList<int> divided = splitter->sizes();
    splitter->setSizes({10, divided[0] + divided[1] - 10});
    const QList<int> dragged = splitter->sizes();
    ASSERT_NE(dragged, divided);
    collapse->click();
    EXPECT_EQ(splitter->sizes(), dragged);
    expand->click();
    EXPECT_NE(splitter->sizes(), dragged);
    EXPECT_GT(splitter->sizes().first(), 10);

    QItemSelectionModel* upper = panel.baseView()->selectionModel();
    QItemSelectionModel* lower = panel.otherView()->selectionModel();
    upper->select(panel.baseView()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(upper->hasSelection());
    QSignalSpy upperChanged(upper, &QItemSelectionModel::selectionChanged);
    lower->select(panel.otherView()->m2p(buildings), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(upper->hasSelection());
    EXPECT_EQ(upperChanged.count(), 0);
    // Extending the selection in one tree clears nothing.
    upper->select(panel.baseView()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(lower->hasSelection());
    upper->select(panel.baseView()->model()->index(0, 0, panel.baseView()->model()->index(0, 0)),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(upper->hasSelection());
    EXPECT_FALSE(lower->hasSelection());
}

} // namespace
