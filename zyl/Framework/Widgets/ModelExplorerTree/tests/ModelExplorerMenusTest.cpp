// The model explorer's context menus over a real model: the menu kind and
// each entry's enabled and checked state for a table of selections, the
// base-layer entry of the layer category, the Delete key on subsets, and
// the commands (switches, subsets through the expression editor, the
// highlighting colour, tooltip and link stored in the model explorer file,
// the base layer dialog). Menus and dialogs are driven by object name from
// zero-delay timers; widgets run off-screen.

#include "ModelExplorerTestSupport.h"
#include "ModalAnswers.h"

#include "ExpressionEditorDialog.h"
#include "Widgets/ModelExplorerTree/ModelExplorerProxyModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/ToolTips/LinkEditor.h"
#include "Widgets/ToolTips/ToolTipEditor.h"
#include "Widgets/Visibility/GSVManager.h"
#include "Widgets/Visibility/GSVModel.h"
#include "FrameworkConstants.h"
#include "Utils/ModelTrust.h"
#include "Utils/SelectionSet.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QAbstractButton>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

using zyl::ModelExplorerModel;
using zyl::ModelExplorerProxyModel;
using zyl::ModelExplorerTreeView;

// The data table here is only the flag below: making it visible opens nothing, and the getter
// reports the last value set, false at first.
class MenuWindow : public zyl::ZylMainWindow {
public:
    bool IsDataTableVisible() const override { return tableVisible; }
    void SetDataTableVisible(bool visible) override { tableVisible = visible; }
    bool tableVisible = false;
};

// The view with its protected parts in reach.
class MenuView : public ModelExplorerTreeView {
public:
    using ModelExplorerTreeView::contextMenuEvent;
};

// A copy of one menu action's state. The entries are looked at after the menu has closed, so they
// hold values and no pointer to the action. The separator flag lets Names tell an unnamed
// separator from an ordinary entry that has lost its name.
struct Entry {
    QString name;
    bool enabled = false;
    bool checked = false;
    bool separator = false;
};

// Writes the widget's picture when PLENVIA_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget& widget, const QString& name)
{
    // An unset variable and an empty one both give an empty array, so normal runs write no
    // pictures. The result of save is not looked at: a picture that can't be written does not
    // change a test's outcome.
    const QByteArray folder = qgetenv("PLENVIA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

// Adds a subset row as the last child of the parent and returns its first item. The class name is
// copied from the parent, so the subset belongs to the same class. The parent owns the row once it
// is appended, so the returned pointer is good only until that row is removed.
zyl::SubTypeItem* AddMenuSubset(QStandardItem* parent, const QString& name, const QString& expression, qulonglong id)
{
    auto* subset = new zyl::SubTypeItem(name, expression, QString());
    // The roles are set before appendRow, because the model announces the row as it is inserted,
    // and the proxies and views that listen then find the class name and number already there.
    subset->setData(parent->data(zyl::ClassNameRole), zyl::ClassNameRole);
    subset->setData(id, zyl::SubsetIdRole);
    QList<QStandardItem*> row;
    subset->createRow(row);
    parent->appendRow(row);
    return subset;
}

class MenusTest : public mxtest::ExplorerTest {
protected:
    zyl::ZylMainWindow* makeWindow() override { return new MenuWindow(); }
    // The static_cast holds only because makeWindow above creates a MenuWindow; the two have to
    // change together.
    MenuWindow* menuWindow() const { return static_cast<MenuWindow*>(window); }

    // Opens the model, finds the nodes the tests work on, adds the subset "Tall" below Buildings
    // and builds both views. A fatal failure in the base SetUp only leaves that function, so it is
    // asked for here before anything is opened.
    void SetUp() override
    {
        ExplorerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Registered before open(), so that the document opened next can provide the base layer
        // model that the dialog test asks it for.
        zyl::DocumentServices::Register<zyl::IGSVModel, zyl::GSVModel>();
        document = open();
        ASSERT_NE(document, nullptr);
        buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        trees = explorer->getModelExplorerItemIndex("Trees", QString());
        roads = explorer->getModelExplorerItemIndex("Transportation", QString());
        ASSERT_TRUE(buildings.isValid() && trees.isValid() && roads.isValid());
        // The two categories are reached as parents of known classes. The check two lines down
        // confirms that Transportation really lies in the layer category, which the "GSV" cases
        // depend on.
        cityFeatures = buildings.parent();
        baseLayers = roads.parent();
        ASSERT_EQ(baseLayers.data().toString(), zyl::ModelExplorerSerializerDeserializer::BaseModelLayers());
        tall = AddMenuSubset(explorer->itemFromIndex(buildings), "Tall", "RoofHeight > 12", 1);
        // The views come after "Tall" is added: makeView expands what exists at that moment, and a
        // subset below a collapsed class would have no visible cell to click.
        base = makeView(0);
        other = makeView(1);
    }
    void TearDown() override
    {
        // The views point at the explorer model without owning it, so they go before the base
        // class takes the rest down. After an early return from SetUp both are null, and reset
        // does nothing.
        base.reset();
        other.reset();
        ExplorerTest::TearDown();
    }

    std::unique_ptr<MenuView> makeView(int mode)
    {
        auto view = std::make_unique<MenuView>();
        // The proxy is a child of the view and is deleted with it. The mode decides which rows it
        // lets through: SetUp uses 0 for the tree of layer-controlled rows and 1 for the other.
        view->setProxyModel(new ModelExplorerProxyModel(mode, view.get()));
        view->setModel(explorer.get());
        view->resize(400, 600);
        // The view has to be shown at a real size, since rightClick takes its click position from
        // the laid-out cell rectangles.
        view->show();
        view->expandAll();
        return view;
    }
    MenuView& viewOf(const QModelIndex& node) const
    {
        // The upper tree shows the layer-controlled rows, the lower the rest.
        return node.data(zyl::LayerControlledRole).toBool() ? *base : *other;
    }
    // Selects exactly the nodes (model indexes) in the view that shows them.
    MenuView& select(const QList<QModelIndex>& nodes)
    {
        // The list must not be empty, and its nodes must all be shown by the same view as the
        // first one. Roads together with Buildings, for example, would need both trees and can't
        // be selected in one call.
        MenuView& view = viewOf(nodes.first());
        view.selectionModel()->clearSelection();
        // Each node is added to the selection, since plain Select keeps what is already selected.
        // The Rows flag takes in the switch cells too, as a user's row selection would.
        for (const QModelIndex& node : nodes)
            view.selectionModel()->select(view.m2p(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return view;
    }

    // Right-clicks the node's cell in the column; the menu's entries are
    // read and the entry of that object name (none: no entry) triggered
    // after the menu closed. Empty when no menu opened.
    std::vector<Entry> rightClick(MenuView& view, const QModelIndex& node, const QString& trigger = QString(),
                                  int column = 0, const QString& picture = QString())
    {
        // The results are shared with the timer's function, so they stay alive even if it runs
        // after this method has returned.
        auto entries = std::make_shared<std::vector<Entry>>();
        auto opened = std::make_shared<bool>(false);
        // Queued before the event is sent, so that it can run inside the menu's own event loop
        // while contextMenuEvent is still waiting there. Armed afterwards, it would never get to
        // close a menu that blocks.
        QTimer::singleShot(0, [entries, opened, trigger, picture] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *opened = true;
            if (!picture.isEmpty())
                Screenshot(*menu, picture);
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                entries->push_back(
                    {action->objectName(), action->isEnabled(), action->isChecked(), action->isSeparator()});
                if (!trigger.isEmpty() && action->objectName() == trigger)
                    chosen = action;
            }
            // The menu closes before the entry is triggered, because many entries open a modal
            // dialog, and an open popup would still hold the mouse and keyboard.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        // The view knows only proxy indexes, so the model index is mapped first and then moved to
        // the wanted column. The cell's rectangle is in viewport coordinates, hence the viewport's
        // mapToGlobal for the event's global position.
        const QModelIndex shown = view.m2p(node);
        const QPoint at = view.visualRect(shown.sibling(shown.row(), column)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        view.contextMenuEvent(&event);
        // When no menu opened, the queued function has not run yet. It runs here, finds no popup
        // and ends, so it can't close the menu of a later click.
        QCoreApplication::processEvents();
        return *opened ? *entries : std::vector<Entry>();
    }

    static QStringList Names(const std::vector<Entry>& entries)
    {
        // Only unnamed separators become "-"; SUBSET.SEPARATOR.BEGIN and SUBSET.SEPARATOR.END keep
        // their names. An ordinary entry without a name gives an empty string, which matches none
        // of the expected lists.
        QStringList out;
        for (const Entry& e : entries)
            out << (e.separator && e.name.isEmpty() ? QStringLiteral("-") : e.name);
        return out;
    }
    // The first entry of that name, or null. The pointer leads into the given vector, so the
    // vector has to outlive it.
    static const Entry* Find(const std::vector<Entry>& entries, const char* name)
    {
        for (const Entry& e : entries)
            if (e.name == QLatin1String(name))
                return &e;
        return nullptr;
    }

    zyl::ZylDocument* document = nullptr;
    // Persistent: the tree sorts its rows after changes.
    QPersistentModelIndex buildings, trees, roads, cityFeatures, baseLayers;
    // Owned by the model's tree, not by the fixture: once the subset is removed the pointer must
    // not be used.
    zyl::SubTypeItem* tall = nullptr;
    std::unique_ptr<MenuView> base, other;
};

const QStringList kCategoryMenu = {"SELECT.FEATURES", "SELECT.ATTRIBUTEFILTER", "-", "VISIBILITY", "LOD",
                                   "SELECTABILITY"};
// Begins with the six entries of the category menu, which the layer-controlled case cuts off again
// with mid(6). It is built from kCategoryMenu during static initialization, so it has to stay
// below it in the file.
const QStringList kFeatureMenu = kCategoryMenu + QStringList{"-",
                                                             "HIGHLIGHT",
                                                             "HIGHLIGHTINGCOLOR",
                                                             "-",
                                                             "VIEWDATAINTABLE",
                                                             "SUBSET.SEPARATOR.BEGIN",
                                                             "SUBSET.NEW",
                                                             "SUBSET.SEPARATOR.END",
                                                             "-",
                                                             "TOOLTIP",
                                                             "LINK"};
// Subsets have no switches, so the separators before and after that group stand side by side, and
// the last one has no tooltip and link entries after it. The lists compare the menu's actions, so
// separators count even where Qt would not draw them.
const QStringList kSubsetMenu = {"SELECT.FEATURES",
                                 "SELECT.ATTRIBUTEFILTER",
                                 "-",
                                 "-",
                                 "HIGHLIGHT",
                                 "HIGHLIGHTINGCOLOR",
                                 "-",
                                 "VIEWDATAINTABLE",
                                 "SUBSET.SEPARATOR.BEGIN",
                                 "SUBSET.NEW",
                                 "SUBSET.RENAME",
                                 "SUBSET.EDIT",
                                 "SUBSET.COPY",
                                 "SUBSET.DELETE",
                                 "SUBSET.SEPARATOR.END",
                                 "-"};

// One row of the table. The names are compared as a whole list, while states holds only the
// entries that matter to the case. The nodes come from a function, so their indexes are fetched
// after prepare has run and can't be made stale by a change that sorts the rows.
struct MenuCase {
    const char* what;
    std::function<QList<QModelIndex>(MenusTest&)> nodes;
    // Done before the menu opens (locks, hides, highlights).
    std::function<void(ModelExplorerModel&, MenusTest&)> prepare;
    QStringList names;
    // Entries whose state is checked: name -> {enabled, checked}.
    std::map<QString, std::pair<bool, bool>> states;
};

// Makes the fixture's protected members public. The table's lambdas reach them through a reference
// to the fixture, which C++ does not allow for protected members even inside a derived test. Their
// static_cast is valid because the running test is itself a MenuTable.
class MenuTable : public MenusTest {
public:
    using MenusTest::baseLayers;
    using MenusTest::buildings;
    using MenusTest::cityFeatures;
    using MenusTest::roads;
    using MenusTest::tall;
    using MenusTest::trees;
};

// The menu kind and the entries' states for a table of selections.
TEST_F(MenuTable, TheMenuAndItsStatesFollowTheSelection)
{
    auto none = [](ModelExplorerModel&, MenusTest&) {};
    const std::vector<MenuCase> cases = {
        {"a category",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).cityFeatures}; },
         none,
         kCategoryMenu,
         {{"SELECT.FEATURES", {true, false}},
          {"VISIBILITY", {true, true}},
          {"LOD", {true, true}},
          {"SELECTABILITY", {true, true}}}},
        {"the layer category",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).baseLayers}; },
         none,
         QStringList{"GSV", "-"} + kCategoryMenu,
         {{"GSV", {true, false}}}},
        {"a feature type",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).buildings}; },
         none,
         kFeatureMenu,
         {{"VIEWDATAINTABLE", {true, false}},
          {"SUBSET.NEW", {true, false}},
          {"TOOLTIP", {true, false}},
          {"LINK", {true, false}},
          {"HIGHLIGHT", {true, false}},
          {"VISIBILITY", {true, true}}}},
        {"a feature type and its subset",
         [](MenusTest& t) {
             // The mixed selection gets the feature type's menu. Entries that need a single node
             // are disabled, while selecting features works for both.
             auto& m = static_cast<MenuTable&>(t);
             return QList<QModelIndex>{m.buildings, m.tall->index()};
         },
         none,
         kFeatureMenu,
         {{"VIEWDATAINTABLE", {false, false}},
          {"SUBSET.NEW", {false, false}},
          {"TOOLTIP", {false, false}},
          {"LINK", {false, false}},
          {"SELECT.FEATURES", {true, false}}}},
        {"a highlighted subset",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).tall->index()}; },
         [](ModelExplorerModel& model, MenusTest& t) {
             model.doHighlighting({static_cast<MenuTable&>(t).tall->index()});
         },
         kSubsetMenu,
         {{"HIGHLIGHT", {true, true}},
          {"SUBSET.RENAME", {true, false}},
          {"SUBSET.EDIT", {true, false}},
          {"SUBSET.COPY", {true, false}},
          {"SUBSET.DELETE", {true, false}},
          {"VIEWDATAINTABLE", {true, false}}}},
        {"a category and a subset",
         [](MenusTest& t) {
             // A category in the selection brings the category's menu, so the highlighting and
             // subset entries are absent rather than disabled.
             auto& m = static_cast<MenuTable&>(t);
             return QList<QModelIndex>{m.cityFeatures, m.tall->index()};
         },
         none,
         kCategoryMenu,
         {{"SELECT.FEATURES", {true, false}}}},
        {"a visible and a hidden feature type",
         [](MenusTest& t) {
             // A switch shows checked only when every selected node has it on: Trees is hidden, so
             // VISIBILITY is unchecked, while LOD is on for both. Selecting stays enabled because
             // Buildings is still visible; Trees alone, further down, disables it.
             auto& m = static_cast<MenuTable&>(t);
             return QList<QModelIndex>{m.buildings, m.trees};
         },
         [](ModelExplorerModel& model, MenusTest& t) {
             model.setData(static_cast<MenuTable&>(t).trees, false, zyl::VisibleRole);
         },
         kFeatureMenu,
         {{"VISIBILITY", {true, false}},
          {"LOD", {true, true}},
          {"VIEWDATAINTABLE", {false, false}},
          {"SUBSET.NEW", {false, false}},
          {"SELECT.FEATURES", {true, false}}}},
        {"a locked feature type",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).buildings}; },
         [](ModelExplorerModel& model, MenusTest& t) {
             // Locking disables everything that selects features, but SELECTABILITY stays enabled
             // and merely unchecked, as it is the way to unlock the class again.
             model.setData(static_cast<MenuTable&>(t).buildings, false, zyl::SelectableRole);
         },
         kFeatureMenu,
         {{"SELECT.FEATURES", {false, false}},
          {"SELECT.ATTRIBUTEFILTER", {false, false}},
          {"SELECTABILITY", {true, false}},
          {"VIEWDATAINTABLE", {false, false}}}},
        {"a hidden feature type",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).trees}; },
         [](ModelExplorerModel& model, MenusTest& t) {
             model.setData(static_cast<MenuTable&>(t).trees, false, zyl::VisibleRole);
         },
         kFeatureMenu,
         {{"SELECT.FEATURES", {false, false}}, {"VISIBILITY", {true, false}}}},
        {"a layer-controlled feature type",
         [](MenusTest& t) { return QList<QModelIndex>{static_cast<MenuTable&>(t).roads}; },
         none,
         QStringList{"SELECT.FEATURES", "SELECT.ATTRIBUTEFILTER", "-", "SELECTABILITY"} + kFeatureMenu.mid(6),
         {{"SELECT.FEATURES", {true, false}}, {"SELECTABILITY", {true, true}}}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the switches the model was opened with.
        for (const QModelIndex& node : {buildings, trees}) {
            // Visibility and selectability of these two classes, and the highlighting of "Tall"
            // below, are what the prepare functions change. A new case that changes another state
            // needs its reset here, or it leaks into the cases after it.
            explorer->setData(node, true, zyl::VisibleRole);
            explorer->setData(node, true, zyl::SelectableRole);
        }
        explorer->removeHighlighting({tall->index()});
        c.prepare(*explorer, *this);
        const QList<QModelIndex> nodes = c.nodes(*this);
        MenuView& view = select(nodes);
        // The case's text becomes the file name: "a locked feature type" is saved as
        // "a-locked-feature-type.png".
        const QString picture = QString::fromLatin1(c.what).replace(' ', '-') + QStringLiteral(".png");
        const std::vector<Entry> entries = rightClick(view, nodes.first(), QString(), 0, picture);
        EXPECT_EQ(Names(entries), c.names);
        for (const auto& [name, state] : c.states) {
            const Entry* e = Find(entries, name.toLatin1().constData());
            // Fatal, because the entry is read on the next lines. It leaves the whole test, so the
            // cases after it don't run.
            ASSERT_NE(e, nullptr) << name.toStdString();
            EXPECT_EQ(e->enabled, state.first) << name.toStdString() << " enabled";
            EXPECT_EQ(e->checked, state.second) << name.toStdString() << " checked";
        }
    }
}

// A right click on a switch cell acts on the whole selection through its
// row's name cell; a click on no row, or without a selection, opens none.
TEST_F(MenusTest, AClickOnAnyCellOfARowOpensTheMenuOfTheSelection)
{
    MenuView& view = select({buildings, trees});
    {
        QList<QModelIndex> before;
        view.getSelectedModelIndexes(before);
        EXPECT_EQ(before.size(), 2) << "selected before the click";
    }
    // Column 3 holds the selectability switch. The click must neither flip the selection to one
    // row nor leave the current index on the switch cell: both classes stay selected, and the
    // current index is the name cell.
    const std::vector<Entry> entries = rightClick(view, buildings, QString(), 3);
    EXPECT_EQ(Names(entries), kFeatureMenu);
    EXPECT_EQ(view.currentIndex(), view.m2p(buildings));
    QList<QModelIndex> selected;
    view.getSelectedModelIndexes(selected);
    EXPECT_EQ(selected.size(), 2);

    view.selectionModel()->clearSelection();
    // Only the context menu event is sent, without the mouse press that would select the row in a
    // real click, so the selection is still empty when the handler looks at it.
    EXPECT_TRUE(rightClick(view, buildings).empty());
    // Below the last row.
    QContextMenuEvent nowhere(QContextMenuEvent::Mouse, QPoint(5, view.viewport()->height() - 2),
                              view.viewport()->mapToGlobal(QPoint(5, view.viewport()->height() - 2)));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = QApplication::activePopupWidget()) {
            opened = true;
            // Without this, a menu that opened by mistake would wait for input and hang the test
            // instead of failing it.
            menu->close();
        }
    });
    view.contextMenuEvent(&nowhere);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

// The switch entries set every selected node; "Visible" on a visible and a
// hidden class makes both visible.
TEST_F(MenusTest, SwitchEntriesSetEverySelectedNode)
{
    explorer->setData(trees, false, zyl::VisibleRole);
    rightClick(select({buildings, trees}), buildings, "VISIBILITY");
    EXPECT_TRUE(buildings.data(zyl::VisibleRole).toBool());
    EXPECT_TRUE(trees.data(zyl::VisibleRole).toBool());
    // LOD is on for both classes after opening, so the entry is checked and triggering it switches
    // both off. This is the opposite direction to the mixed VISIBILITY case above.
    rightClick(select({buildings, trees}), buildings, "LOD");
    EXPECT_FALSE(buildings.data(zyl::AdaptiveLodRole).toBool());
    EXPECT_FALSE(trees.data(zyl::AdaptiveLodRole).toBool());
    rightClick(select({buildings}), buildings, "SELECTABILITY");
    EXPECT_FALSE(buildings.data(zyl::SelectableRole).toBool());
    rightClick(select({buildings}), buildings, "HIGHLIGHT");
    EXPECT_TRUE(buildings.data(zyl::HighlightedRole).toBool());
    EXPECT_TRUE(readFile().contains(QStringLiteral("Buildings"))) << "written to the file";
}

// Delete removes the selected subsets after the question, and nothing while
// a feature type or category is among the selection.
TEST_F(MenusTest, TheDeleteKeyRemovesSubsetsOnly)
{
    MenuView& view = select({buildings, tall->index()});
    // The key reaches the view's own action while the view or a child has
    // the focus.
    QAction* remove = view.findChild<QAction*>(QStringLiteral("SUBSET.DELETE"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(view.actions().contains(remove));
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(remove->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    {
        // An answer is armed although no question is expected: if one came up it would be refused
        // and counted, and the test would fail instead of hanging. The block ends it before the
        // next answers are armed.
        fwtest::ModalAnswers refused({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
        remove->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(refused.given(), 0) << "no question with a feature type selected";
    }
    EXPECT_EQ(explorer->itemFromIndex(buildings)->rowCount(), 1);

    select({tall->index()});
    QString question;
    fwtest::ModalAnswers answers({[&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // ASSERT leaves only this function, not the test, so what the dialog handed over is
        // checked again after the trigger.
        ASSERT_NE(box, nullptr);
        question = box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Yes)->click();
    }});
    remove->trigger();
    EXPECT_EQ(question, QStringLiteral("Delete Subsets: Are you sure you want to delete the selected subset(s)?"));
    // The removed row took its item with it, so "tall" points to nothing from here on.
    EXPECT_EQ(explorer->itemFromIndex(buildings)->rowCount(), 0);
}

// The tooltip and link entries store their texts in the model explorer file;
// the user's answer about the model's scripts goes with the file the
// program writes (one answer kept for the model).
TEST_F(MenusTest, TooltipAndLinkAreStoredInTheExplorerFile)
{
    zyl::ModelTrust::Remember(modelPath, true);
    QString tooltipClass;
    // The answers are used up in order, one for each dialog: the tooltip editor opens first and
    // the link editor second, matching the two clicks below.
    fwtest::ModalAnswers answers({
        [&](QWidget* w) {
            auto* editor = qobject_cast<zyl::ToolTipEditor*>(w);
            ASSERT_NE(editor, nullptr);
            tooltipClass = editor->windowTitle();
            editor->setText(QStringLiteral("Height: <b>[RoofHeight]</b>"));
            editor->accept();
        },
        [&](QWidget* w) {
            auto* editor = qobject_cast<zyl::LinkEditor*>(w);
            ASSERT_NE(editor, nullptr);
            editor->setText(QStringLiteral("https://example.org/[ExternalID]"));
            editor->accept();
        },
    });
    rightClick(select({buildings}), buildings, "TOOLTIP");
    rightClick(select({buildings}), buildings, "LINK");
    EXPECT_EQ(answers.given(), 2);
    EXPECT_EQ(tooltipClass, QStringLiteral("Edit Tooltip"));
    EXPECT_EQ(buildings.data(zyl::ToolTipDefinitionRole).toString(), QStringLiteral("Height: <b>[RoofHeight]</b>"));
    EXPECT_EQ(buildings.data(zyl::LinkRole).toString(), QStringLiteral("https://example.org/[ExternalID]"));
    const QString file = readFile();
    EXPECT_TRUE(file.contains(QStringLiteral("https://example.org/[ExternalID]"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("RoofHeight"))) << file.toStdString();
    EXPECT_EQ(zyl::ModelTrust::Remembered(modelPath), zyl::ModelTrust::Answer::Allowed);
    QSettings* settings = application->UserSettings();
    // The settings object belongs to the application, so the group is closed again below; left
    // open, it would prefix every later key. Both texts were written by now, and one key means
    // that the rewritten file did not add a second answer.
    settings->beginGroup(QLatin1String(zyl::SettingsKeys::ModelTrustGroup));
    EXPECT_EQ(settings->childKeys().size(), 1);
    settings->endGroup();

    // Cancelled: nothing changes.
    fwtest::ModalAnswers cancelled({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    rightClick(select({buildings}), buildings, "LINK");
    EXPECT_EQ(buildings.data(zyl::LinkRole).toString(), QStringLiteral("https://example.org/[ExternalID]"));
}

// Subsets through the expression editor: a new one below the class, an
// edit, a cancelled edit keeping the expression; the filter of a category
// offers its selectable classes, and with none the editor does not open.
TEST_F(MenusTest, SubsetsAndFiltersGoThroughTheExpressionEditor)
{
    QString title;
    fwtest::ModalAnswers made({[&](QWidget* w) {
        auto* dialog = qobject_cast<zyl_ExpressionUI::ExpressionEditorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setExpression(QStringLiteral("RoofHeight > 5"));
        dialog->accept();
    }});
    rightClick(select({buildings}), buildings, "SUBSET.NEW");
    EXPECT_EQ(made.given(), 1);
    EXPECT_TRUE(title.contains(QStringLiteral("Create new subset"))) << title.toStdString();
    QStandardItem* item = explorer->itemFromIndex(buildings);
    // Two children: "Tall" from SetUp and the new subset. Creating one may sort the rows, so the
    // expressions are collected and searched instead of reading a fixed row.
    ASSERT_EQ(item->rowCount(), 2);
    QStringList expressions;
    for (int r = 0; r < item->rowCount(); ++r)
        expressions << dynamic_cast<zyl::SubTypeItem*>(item->child(r))->vexaExpression();
    EXPECT_TRUE(expressions.contains(QStringLiteral("RoofHeight > 5")));

    // An edit, then a cancelled edit that keeps it.
    fwtest::ModalAnswers edited({
        [](QWidget* w) {
            auto* dialog = qobject_cast<zyl_ExpressionUI::ExpressionEditorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // The editor has to open with the subset's current expression, which is still the one
            // given in SetUp.
            EXPECT_EQ(dialog->expression(), QStringLiteral("RoofHeight > 12"));
            dialog->setExpression(QStringLiteral("RoofHeight > 30"));
            dialog->accept();
        },
        [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); },
    });
    rightClick(select({tall->index()}), tall->index(), "SUBSET.EDIT");
    EXPECT_EQ(tall->vexaExpression(), QStringLiteral("RoofHeight > 30"));
    rightClick(select({tall->index()}), tall->index(), "SUBSET.EDIT");
    EXPECT_EQ(edited.given(), 2);
    EXPECT_EQ(tall->vexaExpression(), QStringLiteral("RoofHeight > 30"));

    // Select By Filter on a class selects its matching features.
    fwtest::ModalAnswers filtered({[](QWidget* w) {
        auto* dialog = qobject_cast<zyl_ExpressionUI::ExpressionEditorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setExpression(QStringLiteral("FeatId > 0"));
        dialog->accept();
    }});
    rightClick(select({buildings}), buildings, "SELECT.ATTRIBUTEFILTER");
    EXPECT_EQ(filtered.given(), 1);
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    ASSERT_TRUE(selection);
    const short buildingsId = static_cast<short>(document->City()->Db()->GetClassID(L"Buildings"));
    // The number of matches depends on the model, so the test asks only that something was
    // selected.
    EXPECT_GT(selection->queryCount(buildingsId, 1000000), 0);

    // A category without a selectable class offers no table: no editor.
    for (int r = 0; r < explorer->rowCount(cityFeatures); ++r)
        explorer->setData(explorer->index(r, 0, cityFeatures), false, zyl::SelectableRole);
    fwtest::ModalAnswers never({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    // The slot is called directly, because the menu disables the filter entry when nothing can be
    // selected and the slot's own check would not be reached. The name is looked up at run time,
    // so this text has to follow any renaming of the slot.
    QMetaObject::invokeMethod(&select({cityFeatures}), "onStartAttributeFilter");
    QCoreApplication::processEvents();
    EXPECT_EQ(never.given(), 0);
}

// The highlighting colour starts at the nodes' one colour, or at the
// document's colour when they differ; the chosen colour goes to all.
TEST_F(MenusTest, TheHighlightingColourDialogStartsFromTheNodes)
{
    explorer->setHighlightingColor({buildings}, QColor(10, 20, 30, 200));
    explorer->setHighlightingColor({trees}, QColor(40, 50, 60, 200));
    QColor initial;
    fwtest::ModalAnswers answers({[&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Read before the new colour is set, as this is the starting colour the test is about.
        // Buildings and Trees differ here, so it has to be the document's selection colour.
        initial = dialog->currentColor();
        EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(QColor(1, 2, 3, 150));
        dialog->accept();
    }});
    rightClick(select({buildings, trees}), buildings, "HIGHLIGHTINGCOLOR");
    EXPECT_EQ(initial, document->HighlightingColor(zyl::ZylDocument::SelectionColor));
    EXPECT_EQ(buildings.data(zyl::HighlightColorRole).value<QColor>(), QColor(1, 2, 3, 150));
    EXPECT_EQ(trees.data(zyl::HighlightColorRole).value<QColor>(), QColor(1, 2, 3, 150));

    // Both classes now share the colour chosen above, so the second dialog starts from (1, 2, 3,
    // 150) and no longer from the document's colour. Rejecting it leaves the nodes as they are.
    fwtest::ModalAnswers same({[&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        initial = dialog->currentColor();
        dialog->reject();
    }});
    rightClick(select({buildings, trees}), buildings, "HIGHLIGHTINGCOLOR");
    EXPECT_EQ(initial, QColor(1, 2, 3, 150));
}

// "Manage base layer visibility..." opens the dialog over the document's
// base layers.
TEST_F(MenusTest, TheLayerCategoryOpensTheBaseLayerDialog)
{
    bool shown = false;
    fwtest::ModalAnswers answers({[&](QWidget* w) {
        auto* dialog = qobject_cast<zyl::GSVManager*>(w);
        ASSERT_NE(dialog, nullptr);
        // Null is ruled out first: a failed cast on the right gives null as well, and a dialog
        // without a model would then count as a match.
        shown = dialog->gsvModel() != nullptr &&
                dialog->gsvModel() == dynamic_cast<zyl::GSVModel*>(document->Service<zyl::IGSVModel>().get());
        Screenshot(*dialog, QStringLiteral("base-layer-dialog-from-menu.png"));
        dialog->reject();
    }});
    rightClick(select({baseLayers}), baseLayers, "GSV");
    EXPECT_EQ(answers.given(), 1);
    EXPECT_TRUE(shown);
}

} // namespace
