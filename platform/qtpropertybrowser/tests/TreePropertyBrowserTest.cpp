/*
 * Drives a shown QtTreePropertyBrowser from two sides, through properties and managers and through
 * its inner QTreeWidget with simulated clicks, keys and focus changes, and checks that both stay
 * in step. All but the factory test share the TreeBrowserTest fixture, where LineEditFactory logs
 * each editor it creates and each one destroyed. Editors go through deferred deletion, so a test
 * calls Settle() before it checks that one is gone. ChooserFactory and ContextTranslator stand in
 * for a multi-widget editor and a translation.
 */
#include "PropertyBrowserTestSupport.h"

#include "QtGroupPropertyManager.h"
#include "QtIntPropertyManager.h"
#include "QtSpinBoxFactory.h"
#include "QtTreePropertyBrowser.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a tree browser and a line edit to move the focus to, shown
// and active, over a group manager, a spin box factory for integers and the
// test's value manager with its line edit factory.
class TreeBrowserTest : public ::testing::Test {
protected:
    // Every object made here is a child of the window, directly or through the layout, so deleting
    // the window is enough to free them all.
    void SetUp() override
    {
        pbtest::EnsureGuiApp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        browser = new QtTreePropertyBrowser(window.get());
        elsewhere = new QLineEdit(window.get());
        layout->addWidget(browser);
        layout->addWidget(elsewhere);
        values = new pbtest::ValueManager(window.get());
        groups = new QtGroupPropertyManager(window.get());
        ints = new QtIntPropertyManager(window.get());
        lineEdits = new pbtest::LineEditFactory(&log, window.get());
        spinBoxes = new QtSpinBoxFactory(window.get());
        // The group manager gets no factory, so headings have nothing to create an editor with.
        browser->setFactoryForManager(values, lineEdits);
        browser->setFactoryForManager(ints, spinBoxes);
        window->resize(400, 300);
        window->show();
        // A widget receives the keyboard focus only in the active window, and several tests end
        // editing by moving the focus.
        QApplication::setActiveWindow(window.get());
        tree = browser->findChild<QTreeWidget*>();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use tree
        // without checking it.
        ASSERT_NE(tree, nullptr);
    }

    // Deletes the window while log is still alive, because an editor left open writes its destroy
    // entry on the way out. Settle() then runs what is still queued, so nothing leaks into the
    // next test.
    void TearDown() override
    {
        window.reset();
        pbtest::Settle();
    }

    // Searches the name column at every depth. The result is null when the name is missing or
    // occurs twice, and callers dereference it unchecked, so names have to be unique within a
    // test.
    QTreeWidgetItem* Row(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.first() : nullptr;
    }

    // The value cell's centre, in the viewport.
    QPoint ValueCell(QTreeWidgetItem* row) const
    {
        const QRect rect = tree->visualItemRect(row);
        // The x comes from the header, 10 pixels into column 1, and the y from the row, so the
        // point stays in the value cell whatever the column widths are.
        return QPoint(tree->header()->sectionViewportPosition(1) + 10, rect.center().y());
    }

    // Declared before window and so destroyed after it: editors hold a raw pointer to this vector.
    std::vector<std::string> log;
    // Owns the objects behind the raw pointers below, which dangle once it is reset.
    std::unique_ptr<QWidget> window;
    QtTreePropertyBrowser* browser = nullptr;
    QLineEdit* elsewhere = nullptr;
    QTreeWidget* tree = nullptr;
    pbtest::ValueManager* values = nullptr;
    QtGroupPropertyManager* groups = nullptr;
    QtIntPropertyManager* ints = nullptr;
    pbtest::LineEditFactory* lineEdits = nullptr;
    QtSpinBoxFactory* spinBoxes = nullptr;
};

// A composite editor as the property panel's choosers are: a line edit
// (the focus proxy) beside a button, inside a container widget.
class ChooserFactory : public QtAbstractEditorFactory<pbtest::ValueManager> {
public:
    std::vector<std::string> log;
    // QPointers turn null when the widget is deleted, so a test can ask whether the editor is
    // still alive.
    QPointer<QWidget> lastEditor;
    QPointer<QLineEdit> lastLineEdit;
    QPointer<QPushButton> lastButton;

protected:
    QWidget* createEditor(pbtest::ValueManager*, QtProperty*, QWidget* parent) override
    {
        auto* editor = new QWidget(parent);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(editor);
        auto* button = new QPushButton(QStringLiteral("..."), editor);
        layout->addWidget(edit);
        layout->addWidget(button);
        // Giving the container the focus puts it in the line edit. The focus widget is therefore a
        // child of the editor and not the editor itself, which is the case the browser has to
        // recognise.
        editor->setFocusProxy(edit);
        log.push_back("create");
        // The handler captures a pointer to the member log, so the factory has to outlive its
        // editors.
        std::vector<std::string>* events = &log;
        QObject::connect(editor, &QObject::destroyed, [events] { events->push_back("destroy"); });
        lastEditor = editor;
        lastLineEdit = edit;
        lastButton = button;
        return editor;
    }
    void connectPropertyManager(pbtest::ValueManager*) override {}
    void disconnectPropertyManager(pbtest::ValueManager*) override {}
};

// Answers every text of one context with a marker, so that a test sees in
// which context a text was translated.
class ContextTranslator : public QTranslator {
public:
    // Keeps the pointer without copying the text, so the context string must outlive the
    // translator; a literal does.
    explicit ContextTranslator(const char* context) : m_context(context) {}
    // A QTranslator with no loaded data reports itself empty. This one answers from code, so it
    // says otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // A null string tells Qt that this translator has no answer, and the lookup falls through
        // to the source text.
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return QStringLiteral("translated ") + QString::fromLatin1(sourceText);
    }

private:
    const char* m_context;
};

} // namespace

TEST_F(TreeBrowserTest, ShowsNamesAndValuesInTwoColumns)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Geometry"));
    QtProperty* storeys = ints->addProperty(QStringLiteral("Storeys"));
    ints->setValue(storeys, 4);
    group->addSubProperty(storeys);

    QtBrowserItem* item = browser->addProperty(group);

    EXPECT_EQ(tree->columnCount(), 2);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Geometry"));
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->child(0)->text(0), QStringLiteral("Storeys"));
    EXPECT_EQ(row->child(0)->text(1), QStringLiteral("4"));
    // Nobody expanded the row: a group added with sub-properties starts out open.
    EXPECT_TRUE(row->isExpanded());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property(), group);
    EXPECT_EQ(item->parent(), nullptr);
    ASSERT_EQ(item->children().size(), 1);
    EXPECT_EQ(item->children().first()->property(), storeys);
    EXPECT_EQ(item->children().first()->parent(), item);
    EXPECT_EQ(browser->topLevelItems(), QList<QtBrowserItem*>{item});

    // row was fetched before these changes, so the checks rely on the browser updating its rows in
    // place. Rebuilding them would leave the pointer dangling.
    ints->setValue(storeys, 9);
    EXPECT_EQ(row->child(0)->text(1), QStringLiteral("9"));
    storeys->setPropertyName(QStringLiteral("Floors"));
    EXPECT_EQ(row->child(0)->text(0), QStringLiteral("Floors"));
}

TEST_F(TreeBrowserTest, FollowsSubPropertiesAddedAndRemovedLater)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Group"));
    QtProperty* a = values->addProperty(QStringLiteral("A"));
    QtProperty* b = values->addProperty(QStringLiteral("B"));
    QtProperty* c = values->addProperty(QStringLiteral("C"));
    browser->addProperty(group);

    group->addSubProperty(a);
    group->addSubProperty(c);
    // C already follows A at this point, so B has to land between them and not at the end.
    group->insertSubProperty(b, a);

    QTreeWidgetItem* row = tree->topLevelItem(0);
    // The group was empty when it was added, yet its row opens once sub-properties arrive.
    EXPECT_TRUE(browser->isExpanded(browser->topLevelItem(group)));
    ASSERT_EQ(row->childCount(), 3);
    EXPECT_EQ(row->child(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(row->child(1)->text(0), QStringLiteral("B"));
    EXPECT_EQ(row->child(2)->text(0), QStringLiteral("C"));
    EXPECT_EQ(browser->items(b).size(), 1);

    group->removeSubProperty(b);
    ASSERT_EQ(row->childCount(), 2);
    EXPECT_EQ(row->child(1)->text(0), QStringLiteral("C"));
    EXPECT_TRUE(browser->items(b).isEmpty());

    // A row the user folded stays folded when sub-properties arrive.
    QSignalSpy collapsed(browser, &QtTreePropertyBrowser::collapsed);
    browser->setExpanded(browser->topLevelItem(group), false);
    EXPECT_EQ(collapsed.count(), 1);
    // Removing B earlier only detached it, so the same property can be added again.
    group->addSubProperty(b);
    EXPECT_FALSE(browser->isExpanded(browser->topLevelItem(group)));
}

TEST_F(TreeBrowserTest, RemovePropertyAndClearKeepTheProperties)
{
    QtProperty* first = values->addProperty(QStringLiteral("First"));
    QtProperty* second = values->addProperty(QStringLiteral("Second"));
    QtProperty* third = values->addProperty(QStringLiteral("Third"));
    browser->addProperty(first);
    browser->addProperty(third);
    browser->insertProperty(second, first);
    // A property can be at the top level only once; the second attempt yields no item and leaves
    // the list as it was.
    EXPECT_EQ(browser->addProperty(first), nullptr);
    EXPECT_EQ(browser->properties(), (QList<QtProperty*>{first, second, third}));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Second"));

    browser->removeProperty(second);
    EXPECT_EQ(browser->properties(), (QList<QtProperty*>{first, third}));
    EXPECT_EQ(tree->topLevelItemCount(), 2);

    browser->clear();
    EXPECT_TRUE(browser->topLevelItems().isEmpty());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // The browser holds items, not properties: after removeProperty and clear all three are still
    // with their manager.
    EXPECT_EQ(values->properties().size(), 3);
}

TEST_F(TreeBrowserTest, ManagerClearTakesItsPropertiesOutOfTheBrowser)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Group"));
    QtProperty* a = values->addProperty(QStringLiteral("A"));
    group->addSubProperty(a);
    browser->addProperty(group);
    browser->addProperty(values->addProperty(QStringLiteral("Top")));

    // One call has to remove a row nested under another manager's group and a top-level row, while
    // the group itself stays.
    values->clear();

    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(browser->topLevelItems().first()->children().size(), 0);
    groups->clear();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(browser->topLevelItems().isEmpty());
}

TEST_F(TreeBrowserTest, VariousValuesShowAsSuch)
{
    QtProperty* height = values->addProperty(QStringLiteral("Height"));
    values->setValue(height, QStringLiteral("12"));
    browser->addProperty(height);
    EXPECT_EQ(Row(QStringLiteral("Height"))->text(1), QStringLiteral("12"));

    // Going from a valid to an invalid QVariant counts as a change in ValueManager::setValue, so
    // propertyChanged is emitted and the cell refreshes.
    values->setVarious(height);

    EXPECT_EQ(Row(QStringLiteral("Height"))->text(1), QStringLiteral("<various values>"));
}

TEST_F(TreeBrowserTest, PropertiesWithoutValueAreMarkedOnRequest)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Style"));
    QtProperty* value = values->addProperty(QStringLiteral("Rule"));
    values->setValue(value, QStringLiteral("x"));
    group->addSubProperty(value);
    browser->addProperty(group);
    QTreeWidgetItem* groupRow = Row(QStringLiteral("Style"));
    QTreeWidgetItem* valueRow = Row(QStringLiteral("Rule"));
    EXPECT_EQ(groupRow->background(0).style(), Qt::NoBrush);
    EXPECT_FALSE(browser->propertiesWithoutValueMarked());

    browser->setPropertiesWithoutValueMarked(true);

    EXPECT_TRUE(browser->propertiesWithoutValueMarked());
    EXPECT_NE(groupRow->background(0).style(), Qt::NoBrush);
    EXPECT_NE(groupRow->background(1).style(), Qt::NoBrush);
    // With the marking on, a heading's name may run across both columns, since its value cell has
    // nothing to show.
    EXPECT_TRUE(groupRow->isFirstColumnSpanned());
    EXPECT_EQ(valueRow->background(0).style(), Qt::NoBrush);
    EXPECT_FALSE(valueRow->isFirstColumnSpanned());

    // The marking shows in the picture: the value half of the heading row
    // has the marking colour, the value row's does not.
    tree->setAlternatingRowColors(false);
    // The grab covers just the viewport, so positions from visualItemRect and ValueCell can be
    // used as pixel positions in the image.
    const QImage image = tree->viewport()->grab().toImage();
    const QColor marked = groupRow->background(0).color();
    // ValueCell is 10 pixels into the column and 60 more makes 70, well to the right of the
    // one-letter value, so the background is sampled and not text.
    const QPoint inGroup = ValueCell(groupRow) + QPoint(60, 0);
    const QPoint inValue(ValueCell(valueRow).x() + 60, tree->visualItemRect(valueRow).top() + 2);
    EXPECT_EQ(QColor(image.pixel(inGroup)).rgb(), marked.rgb());
    EXPECT_NE(QColor(image.pixel(inValue)).rgb(), marked.rgb());

    browser->setPropertiesWithoutValueMarked(false);
    EXPECT_EQ(groupRow->background(0).style(), Qt::NoBrush);
}

TEST_F(TreeBrowserTest, EditorLivesFromEditStartUntilFocusLeaves)
{
    QtProperty* name = values->addProperty(QStringLiteral("Name"));
    values->setValue(name, QStringLiteral("Hall"));
    browser->addProperty(name);
    // Showing a property creates no editor; that waits until editing starts.
    EXPECT_TRUE(log.empty());

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValueCell(Row(QStringLiteral("Name"))));

    ASSERT_EQ(log, std::vector<std::string>{"create Name"});
    QPointer<QLineEdit> editor = lineEdits->lastEditor;
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Hall"));
    EXPECT_TRUE(tree->isAncestorOf(editor));

    // Typing goes to the manager at once.
    QTest::keyClick(editor, Qt::Key_End);
    // End has put the cursor behind the text first, so the letter is appended to Hall instead of
    // replacing a selection. keyClicks counts as user input and raises textEdited, whose handler
    // calls setValue; the resulting propertyChanged updates the cell.
    QTest::keyClicks(editor, QStringLiteral("s"));
    EXPECT_EQ(values->value(name), QVariant(QStringLiteral("Halls")));
    EXPECT_EQ(Row(QStringLiteral("Name"))->text(1), QStringLiteral("Halls"));

    elsewhere->setFocus();
    // The editor is only scheduled for deletion when it loses the focus, so the QPointer turns
    // null and the destroy entry appears during this call.
    pbtest::Settle();

    EXPECT_FALSE(editor);
    EXPECT_EQ(log, (std::vector<std::string>{"create Name", "destroy Name"}));
}

TEST_F(TreeBrowserTest, ReturnEndsEditingAndDestroysTheEditor)
{
    QtProperty* storeys = ints->addProperty(QStringLiteral("Storeys"));
    QtProperty* name = values->addProperty(QStringLiteral("Name"));
    browser->addProperty(storeys);
    browser->addProperty(name);

    browser->editItem(browser->topLevelItem(name));
    ASSERT_TRUE(lineEdits->lastEditor);
    QPointer<QLineEdit> editor = lineEdits->lastEditor;
    QTest::keyClick(editor, Qt::Key_Return);
    pbtest::Settle();

    EXPECT_FALSE(editor);
    EXPECT_EQ(log, (std::vector<std::string>{"create Name", "destroy Name"}));

    // The spin box of the other manager comes from the other factory and
    // commits on Return too.
    browser->editItem(browser->topLevelItem(storeys));
    // QtSpinBoxFactory is not asked for its editor; the spin box is looked up under the viewport,
    // where the tree places its editors.
    auto* spin = tree->viewport()->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    QPointer<QSpinBox> spinGuard = spin;
    QTest::keyClicks(spin, QStringLiteral("7"));
    QTest::keyClick(spin, Qt::Key_Return);
    pbtest::Settle();
    EXPECT_EQ(ints->value(storeys), 7);
    EXPECT_FALSE(spinGuard);
    // The spin box comes from a factory that does not write to log, so the two line edit entries
    // are all there is.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TreeBrowserTest, KeysOnTheCurrentRowStartEditing)
{
    QtProperty* name = values->addProperty(QStringLiteral("Name"));
    QtBrowserItem* item = browser->addProperty(name);
    browser->setCurrentItem(item);
    EXPECT_EQ(tree->currentItem(), Row(QStringLiteral("Name")));
    tree->setFocus();

    // Making the row current opened no editor. The key press does, and the single log entry shows
    // that just one was created.
    QTest::keyClick(tree, Qt::Key_F2);

    EXPECT_EQ(log, std::vector<std::string>{"create Name"});
}

TEST_F(TreeBrowserTest, DisabledPropertiesAndHeadingsGetNoEditor)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Group"));
    QtProperty* locked = values->addProperty(QStringLiteral("Locked"));
    locked->setEnabled(false);
    group->addSubProperty(locked);
    browser->addProperty(group);

    // Tries editItem on the heading and on the disabled property, then a click on the latter,
    // because a check on one path alone would let the other open an editor.
    browser->editItem(browser->topLevelItem(group));
    browser->editItem(browser->items(locked).first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValueCell(Row(QStringLiteral("Locked"))));

    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Row(QStringLiteral("Locked"))->flags() & Qt::ItemIsEnabled);
}

TEST_F(TreeBrowserTest, ModifiedPropertiesAreBold)
{
    QtProperty* name = values->addProperty(QStringLiteral("Name"));
    browser->addProperty(name);
    EXPECT_FALSE(Row(QStringLiteral("Name"))->font(0).bold());
    // The bold font follows the change signal; the row is not added again.
    name->setModified(true);
    EXPECT_TRUE(Row(QStringLiteral("Name"))->font(0).bold());
}

TEST_F(TreeBrowserTest, EditorsComeFromTheFactoryOfEachManager)
{
    // Lives in the test body and so is destroyed before TearDown, while the browser still shows
    // its property.
    pbtest::ValueManager second;
    browser->setFactoryForManager(&second, lineEdits);
    QtProperty* mine = values->addProperty(QStringLiteral("Mine"));
    QtProperty* theirs = second.addProperty(QStringLiteral("Theirs"));
    browser->addProperty(mine);
    browser->addProperty(theirs);

    browser->editItem(browser->topLevelItem(theirs));
    EXPECT_EQ(lineEdits->lastManager, &second);
    // Ends the first editor before the second starts, which fixes the order of the log entries
    // checked below.
    elsewhere->setFocus();
    pbtest::Settle();
    browser->editItem(browser->topLevelItem(mine));
    EXPECT_EQ(lineEdits->lastManager, values);
    // The editor for Mine is still open, hence no destroy entry for it yet.
    EXPECT_EQ(log, (std::vector<std::string>{"create Theirs", "destroy Theirs", "create Mine"}));
}

TEST_F(TreeBrowserTest, DeletedManagerLeavesNoItemBehind)
{
    // Has no parent, because the test deletes it itself while the window lives on.
    auto* doomed = new pbtest::ValueManager;
    browser->setFactoryForManager(doomed, lineEdits);
    QtProperty* group = groups->addProperty(QStringLiteral("Group"));
    QtProperty* child = doomed->addProperty(QStringLiteral("Child"));
    QtProperty* top = doomed->addProperty(QStringLiteral("Top"));
    group->addSubProperty(child);
    browser->addProperty(group);
    QtBrowserItem* topItem = browser->addProperty(top);
    // Sets up what could dangle after the deletion: a current item, an open editor, a nested row
    // and a top-level row, all depending on the doomed manager.
    browser->setCurrentItem(topItem);
    browser->editItem(browser->items(child).first());
    QPointer<QLineEdit> editor = lineEdits->lastEditor;
    ASSERT_TRUE(editor);

    delete doomed;
    pbtest::Settle();

    EXPECT_EQ(browser->currentItem(), nullptr);
    ASSERT_EQ(browser->topLevelItems().size(), 1);
    EXPECT_TRUE(browser->topLevelItems().first()->children().isEmpty());
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(editor);
    // The browser still works.
    group->addSubProperty(values->addProperty(QStringLiteral("After")));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
}

TEST_F(TreeBrowserTest, CurrentItemFollowsTheTree)
{
    QtProperty* a = values->addProperty(QStringLiteral("A"));
    QtProperty* b = values->addProperty(QStringLiteral("B"));
    browser->addProperty(a);
    QtBrowserItem* itemB = browser->addProperty(b);
    QSignalSpy changed(browser, &QtAbstractPropertyBrowser::currentItemChanged);

    tree->setCurrentItem(Row(QStringLiteral("B")));
    EXPECT_EQ(browser->currentItem(), itemB);
    ASSERT_EQ(changed.count(), 1);

    browser->removeProperty(b);
    // Null although A is still in the tree: the browser does not pass the role on to a remaining
    // row.
    EXPECT_EQ(browser->currentItem(), nullptr);
}

TEST_F(TreeBrowserTest, RightClickRequestsTheWidgetsContextMenu)
{
    QtProperty* name = values->addProperty(QStringLiteral("Name"));
    browser->addProperty(name);
    browser->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(browser, &QWidget::customContextMenuRequested);

    const QPoint at = tree->visualItemRect(Row(QStringLiteral("Name"))).center();
    // Sent to the viewport, because that is the widget under the mouse in a scroll area.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);

    ASSERT_EQ(requested.count(), 1);
    const QPoint inBrowser = requested.at(0).at(0).toPoint();
    // The signal carries a position in the browser's own coordinates. The viewport point has to be
    // mapped, or a menu would open too high by the height of the header.
    EXPECT_EQ(inBrowser, tree->viewport()->mapTo(browser, at));
}

TEST_F(TreeBrowserTest, RightPressMakesTheRowCurrentWithoutEditing)
{
    QtProperty* a = values->addProperty(QStringLiteral("A"));
    QtProperty* b = values->addProperty(QStringLiteral("B"));
    browser->addProperty(a);
    QtBrowserItem* itemB = browser->addProperty(b);

    // Aims at the value cell, where a left click would open an editor.
    QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier, ValueCell(Row(QStringLiteral("B"))));
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier, ValueCell(Row(QStringLiteral("B"))));

    EXPECT_EQ(browser->currentItem(), itemB);
    EXPECT_TRUE(log.empty());
}

TEST_F(TreeBrowserTest, LookSettings)
{
    browser->setResizeMode(QtTreePropertyBrowser::Interactive);
    EXPECT_EQ(browser->resizeMode(), QtTreePropertyBrowser::Interactive);
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Interactive);
    browser->setResizeMode(QtTreePropertyBrowser::ResizeToContents);
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    browser->setRootIsDecorated(false);
    EXPECT_FALSE(browser->rootIsDecorated());
    EXPECT_FALSE(tree->rootIsDecorated());
    browser->setHeaderVisible(false);
    EXPECT_FALSE(browser->isHeaderVisible());
    EXPECT_TRUE(tree->isHeaderHidden());
    // Back to Interactive first: with ResizeToContents the header sets the column width itself,
    // and a splitter position would not hold.
    browser->setResizeMode(QtTreePropertyBrowser::Interactive);
    browser->setSplitterPosition(150);
    EXPECT_EQ(browser->splitterPosition(), 150);
}

TEST_F(TreeBrowserTest, GrabbedPictureIsNotBlank)
{
    QtProperty* group = groups->addProperty(QStringLiteral("Geometry"));
    QtProperty* storeys = ints->addProperty(QStringLiteral("Storeys"));
    ints->setValue(storeys, 12);
    group->addSubProperty(storeys);
    browser->addProperty(group);
    browser->setPropertiesWithoutValueMarked(true);

    const QImage image = browser->grab().toImage();

    // A blank picture would give 1. Text, the marking and the header together have to bring more
    // than 4 among the sampled pixels.
    EXPECT_GT(pbtest::DistinctColours(image), 4);
}

// Follows the count of browsers using one manager and factory pair. It goes 1, 2, stays 2 on the
// repeated call, drops to 1 with the unset and to 0 when the block ends, and only that last step
// disconnects.
TEST(TreeBrowserFactories, FactoryConnectsAManagerOnceAndLetsGoWithTheLastBrowser)
{
    pbtest::EnsureGuiApp();
    std::vector<std::string> log;
    pbtest::ValueManager manager;
    pbtest::LineEditFactory factory(&log);
    {
        QtTreePropertyBrowser tree;
        QtTreePropertyBrowser other;
        tree.setFactoryForManager(&manager, &factory);
        other.setFactoryForManager(&manager, &factory);
        tree.setFactoryForManager(&manager, &factory);
        // Adding the manager directly does not connect it a second time, nor does it keep it
        // connected once the browsers have let go.
        factory.addPropertyManager(&manager);
        EXPECT_EQ(factory.connects, 1);
        EXPECT_EQ(factory.propertyManagers(), QSet<pbtest::ValueManager*>{&manager});

        tree.unsetFactoryForManager(&manager);
        EXPECT_EQ(factory.disconnects, 0);
    }
    // The other browser was the last to use the pair.
    EXPECT_EQ(factory.disconnects, 1);
    EXPECT_TRUE(factory.propertyManagers().isEmpty());
}

TEST_F(TreeBrowserTest, CompositeEditorLivesWhileTheFocusStaysInside)
{
    // Declared before links and destroyed after it; its editors are already gone by then, so no
    // handler writes to a dead log.
    ChooserFactory chooser;
    pbtest::ValueManager links;
    browser->setFactoryForManager(&links, &chooser);
    QtProperty* link = links.addProperty(QStringLiteral("Link"));
    browser->addProperty(link);

    browser->editItem(browser->topLevelItem(link));
    ASSERT_EQ(chooser.log, std::vector<std::string>{"create"});
    QPointer<QWidget> editor = chooser.lastEditor;
    ASSERT_TRUE(chooser.lastLineEdit && chooser.lastButton);
    EXPECT_EQ(QApplication::focusWidget(), chooser.lastLineEdit.data());

    // Moving inside the editor keeps it.
    chooser.lastButton->setFocus();
    // Gives a wrongly scheduled deletion the chance to run; without this call the editor would
    // look alive in any case.
    pbtest::Settle();
    EXPECT_TRUE(editor);
    chooser.lastLineEdit->setFocus();
    pbtest::Settle();
    EXPECT_TRUE(editor);

    // Return in the inner line edit ends editing.
    QTest::keyClick(chooser.lastLineEdit, Qt::Key_Return);
    pbtest::Settle();
    EXPECT_FALSE(editor);
    EXPECT_EQ(chooser.log, (std::vector<std::string>{"create", "destroy"}));

    // So does the focus leaving it.
    browser->editItem(browser->topLevelItem(link));
    // The second edit creates a new widget, so the guard, null since the first one died, has to be
    // pointed at it.
    editor = chooser.lastEditor;
    ASSERT_TRUE(editor);
    elsewhere->setFocus();
    pbtest::Settle();
    EXPECT_FALSE(editor);
    EXPECT_EQ(chooser.log, (std::vector<std::string>{"create", "destroy", "create", "destroy"}));
}

TEST_F(TreeBrowserTest, VariousValuesTextIsTranslatedInTheManagersContext)
{
    ContextTranslator translator("QtAbstractPropertyManager");
    QCoreApplication::installTranslator(&translator);
    QtProperty* height = values->addProperty(QStringLiteral("Height"));
    values->setVarious(height);
    browser->addProperty(height);
    const QString shown = Row(QStringLiteral("Height"))->text(1);
    // The cell was read while the translator was installed. Taking it out before the check leaves
    // the application untranslated for the tests that follow.
    QCoreApplication::removeTranslator(&translator);

    // The prefix appears only if the text was looked up under QtAbstractPropertyManager. Under any
    // other context translate() returns null and the cell would show the plain source text.
    EXPECT_EQ(shown, QStringLiteral("translated <various values>"));
}
