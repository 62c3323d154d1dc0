// The model explorer's items, its model's answers that need no city model
// (derived values, paths, cell tooltips, finding nodes) and its delegate.

#include "FrameworkTestApp.h"

#include "Utils/PaintingWithQt.h"
#include "Widgets/ModelExplorerTree/CategoryItem.h"
#include "Widgets/ModelExplorerTree/FeatureTypeItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerDelegate.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTreeView>

namespace {

using zyl::CategoryItem;
using zyl::FeatureTypeItem;
using zyl::ModelExplorerModel;
using zyl::SubTypeItem;

// Fixture for the tests below. The helpers build a category, class and subset tree by hand, so no
// city model is needed to fill it. The pointers they return belong to the model they were added to
// and become invalid with it.
class ExplorerItemsTest : public fwtest::AppTest {
protected:
    // Qt widgets such as the tree view below need an application object, so it exists before a
    // test body starts. TearDown releases it after the body's own models and views are gone.
    void SetUp() override { application = makeApp(false, false); }
    void TearDown() override { application.reset(); }

    // Adds a top-level row. The model takes ownership of the item and its sibling cells through
    // appendRow, so callers must not delete the result.
    CategoryItem* addCategory(QStandardItemModel& model, const QString& name, bool layer)
    {
        auto* category = new CategoryItem(name, QString());
        category->setData(layer, zyl::LayerControlledRole);
        // Gives a layer category its own visibility and LOD values, since it answers with these.
        // An ordinary category gets none because its answers come from its classes.
        if (layer) {
            category->setData(true, zyl::VisibleRole);
            category->setData(true, zyl::AdaptiveLodRole);
        }
        QList<QStandardItem*> row;
        category->createRow(row);
        model.appendRow(row);
        return category;
    }
    // Adds a class under a category that is already in a model. The shown text differs from the
    // class name ("Own shown" against "Own"), so a lookup or list that used the text by mistake
    // would fail its test.
    FeatureTypeItem* addFeatureType(QStandardItem* category, const QString& className, bool layer = false)
    {
        auto* ft = new FeatureTypeItem(className + " shown", zyl::FeatureTypeItemType, QString());
        ft->setData(className, zyl::ClassNameRole);
        ft->setData(layer, zyl::LayerControlledRole);
        // A new class item starts as not selectable, so the helper switches this on. Tests that
        // need a locked class switch it off again.
        ft->setData(true, zyl::SelectableRole);
        QList<QStandardItem*> row;
        ft->createRow(row);
        category->appendRow(row);
        return ft;
    }
    // Adds a subset under a class or under another subset. The class name is taken from the
    // parent, so it passes down to any depth, provided the parent was given its class name first.
    SubTypeItem* addSubset(QStandardItem* parent, const QString& name, const QString& expression, qulonglong id)
    {
        auto* subset = new SubTypeItem(name, expression, QString());
        subset->setData(parent->data(zyl::ClassNameRole), zyl::ClassNameRole);
        subset->setData(id, zyl::SubsetIdRole);
        QList<QStandardItem*> row;
        subset->createRow(row);
        parent->appendRow(row);
        return subset;
    }

    std::unique_ptr<fwtest::TestApplication> application;
};

TEST_F(ExplorerItemsTest, ItemsStartWithTheirDefaults)
{
    // These items stand alone in no model, so the values checked come from the constructors and
    // not from a parent or from children.
    const CategoryItem category("c", QString());
    EXPECT_EQ(category.iconPath(), QStringLiteral(":/Icons/Common/folder.ico"));
    EXPECT_EQ(category.type(), 1008);
    EXPECT_EQ(category.data(zyl::ItemTypeRole).toInt(), 1008);
    EXPECT_FALSE(category.data(zyl::HighlightedRole).toBool());
    EXPECT_EQ(category.data(zyl::HighlightColorRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(category.flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    const FeatureTypeItem ft("f", 1001, QString());
    EXPECT_EQ(ft.iconPath(), QStringLiteral(":/Icons/Common/FeatureClass.png"));
    EXPECT_TRUE(ft.data(zyl::VisibleRole).toBool());
    EXPECT_TRUE(ft.data(zyl::AdaptiveLodRole).toBool());
    EXPECT_FALSE(ft.data(zyl::SelectableRole).toBool());
    EXPECT_FALSE(ft.data(zyl::LayerControlledRole).toBool());
    EXPECT_FALSE(ft.icon().isNull());
    const SubTypeItem subset("s", "A > 1", ":/Icons/Common/building_32.png");
    EXPECT_EQ(subset.type(), 1006);
    EXPECT_EQ(subset.iconPath(), QStringLiteral(":/Icons/Common/building_32.png"));
    EXPECT_TRUE(subset.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(ft.flags() & Qt::ItemIsEditable);
}

// Which cells of a row carry a check box.
TEST_F(ExplorerItemsTest, RowsHaveSixCellsAndTheirSwitches)
{
    // A plain QStandardItemModel reports each item's own flags, so the check boxes found here come
    // from the cells that createRow made and not from ModelExplorerModel.
    QStandardItemModel model;
    CategoryItem* ordinary = addCategory(model, "Ordinary", false);
    CategoryItem* layer = addCategory(model, "Layer", true);
    FeatureTypeItem* own = addFeatureType(ordinary, "Own");
    FeatureTypeItem* governed = addFeatureType(layer, "Governed", true);
    SubTypeItem* subset = addSubset(own, "S", "X = 1", 1);
    struct Case {
        QStandardItem* item;
        std::vector<bool> checkable; // columns 1 to 5
    } cases[] = {
        {ordinary, {false, false, false, false, false}}, {layer, {true, true, false, false, false}},
        {own, {true, true, true, true, false}},          {governed, {false, false, true, true, false}},
        {subset, {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString());
        const QModelIndex index = c.item->index();
        // The column count is asked of the row's parent, because in a tree each parent has its
        // own. For the subset that parent is the class cell, which has columns only once a subset
        // row was added.
        ASSERT_EQ(model.columnCount(index.parent()), 6);
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(bool(model.flags(index.sibling(index.row(), column)) & Qt::ItemIsUserCheckable),
                      c.checkable[column - 1])
                << column;
    }
}

// An ordinary category is on for a role when all its classes are on, which makes an empty one on
// as well. A layer category keeps its own visibility, and a subset passes on the value of its
// class.
TEST_F(ExplorerItemsTest, CategoryValuesAreDerivedFromTheirClasses)
{
    ModelExplorerModel model;
    CategoryItem* empty = addCategory(model, "Empty", false);
    CategoryItem* emptyLayer = addCategory(model, "Empty layer", true);
    // Set to false so that the own value can be told from the derived one: derived from no
    // classes, visibility would be true.
    emptyLayer->setData(false, zyl::VisibleRole);
    CategoryItem* category = addCategory(model, "Classes", false);
    FeatureTypeItem* a = addFeatureType(category, "A");
    FeatureTypeItem* b = addFeatureType(category, "B");
    CategoryItem* layer = addCategory(model, "Layer", true);
    FeatureTypeItem* governed = addFeatureType(layer, "G", true);
    layer->setData(true, zyl::VisibleRole);
    // The layer is visible and its class is not. The two disagree, so the check further down shows
    // which of them the layer category reports.
    governed->setData(false, zyl::VisibleRole);

    EXPECT_TRUE(empty->data(zyl::SelectableRole).toBool());
    EXPECT_TRUE(empty->data(zyl::VisibleRole).toBool());
    EXPECT_TRUE(empty->data(zyl::AdaptiveLodRole).toBool());
    EXPECT_TRUE(emptyLayer->data(zyl::SelectableRole).toBool());
    EXPECT_FALSE(emptyLayer->data(zyl::VisibleRole).toBool());

    EXPECT_TRUE(category->data(zyl::SelectableRole).toBool());
    // One locked class is enough: A is still selectable, B is not, and the category turns false.
    // Setting B back makes it true again, so the answer follows the current values of the classes.
    b->setData(false, zyl::SelectableRole);
    EXPECT_FALSE(category->data(zyl::SelectableRole).toBool());
    b->setData(true, zyl::SelectableRole);
    EXPECT_TRUE(category->data(zyl::SelectableRole).toBool());
    // Changes one role of one class. The category's LOD answer turns false while its visibility
    // stays true, so the roles are derived separately.
    a->setData(false, zyl::AdaptiveLodRole);
    EXPECT_FALSE(category->data(zyl::AdaptiveLodRole).toBool());
    EXPECT_TRUE(category->data(zyl::VisibleRole).toBool());
    // A layer category answers with its own value.
    EXPECT_TRUE(layer->data(zyl::VisibleRole).toBool());
    // Through the model's check state as well.
    EXPECT_EQ(model.data(model.index(category->row(), 2), Qt::CheckStateRole), QVariant());
    // Column 1 is the visibility switch. It reads as checked from the layer's own value although
    // its class is hidden, while the ordinary category's LOD cell has no check state at all.
    EXPECT_EQ(model.data(model.index(layer->row(), 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    // A subset answers with its class's values at any depth.
    SubTypeItem* outer = addSubset(a, "O", "x", 1);
    // Two levels below class A. It must report A's values, which are LOD off and selectable at
    // this point, although neither role was set on the subsets.
    SubTypeItem* inner = addSubset(outer, "I", "y", 1);
    EXPECT_FALSE(inner->data(zyl::AdaptiveLodRole).toBool());
    EXPECT_TRUE(inner->data(zyl::SelectableRole).toBool());
    // Changed after the subsets were added, so the new answer shows that a subset looks its class
    // up each time and does not keep the value it had when added.
    a->setData(false, zyl::SelectableRole);
    EXPECT_FALSE(inner->data(zyl::SelectableRole).toBool());
    QStringList selectable, locked;
    model.getSelectableFeatures(selectable);
    model.getUnselectableFeatures(locked);
    // The lists hold class names in tree order, not the shown texts, and subsets add no entries. G
    // is listed although it is hidden, so visibility plays no part.
    EXPECT_EQ(selectable, QStringList({"B", "G"}));
    EXPECT_EQ(locked, QStringList({"A"}));
}

// Binding a null model must leave the tree as it is and send no finished signal. The tree gets one
// row first, because clearing an empty tree could not be noticed.
TEST_F(ExplorerItemsTest, BindingNoModelChangesNothing)
{
    ModelExplorerModel model;
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.rowCount(), 0);
    addFeatureType(addCategory(model, "C", false), "A");
    int finished = 0;
    QObject::connect(&model, &ModelExplorerModel::modelCreationFinished, [&finished] { ++finished; });
    model.setModel(nullptr);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.city());
}

// Both paths run from the class down to the item. The expression path puts what was gathered so
// far in brackets and joins the next expression with AND, so a class's direct subset stands
// without brackets and the third level reads "((C) AND (B)) AND (A)". The subset path joins the
// numbers with a leading slash, as in "/3/1/12".
TEST_F(ExplorerItemsTest, SubsetPathsAndExpressionPaths)
{
    QStandardItemModel model;
    CategoryItem* category = addCategory(model, "C", false);
    FeatureTypeItem* ft = addFeatureType(category, "F");
    SubTypeItem* c = addSubset(ft, "c", "C", 3);
    SubTypeItem* b = addSubset(c, "b", "B", 1);
    SubTypeItem* a = addSubset(b, "a", "A", 12);
    // Built without the helper, which would write a number. A missing number reads as 0, so the
    // path is "/0", and the empty expression gives an empty expression path.
    auto* unnumbered = new SubTypeItem("u", QString(), QString());
    QList<QStandardItem*> row;
    unnumbered->createRow(row);
    ft->appendRow(row);
    struct Case {
        SubTypeItem* item;
        const char* expressionPath;
        const char* subsetPath;
    } cases[] = {
        {c, "C", "/3"},
        {b, "(C) AND (B)", "/3/1"},
        {a, "((C) AND (B)) AND (A)", "/3/1/12"},
        {unnumbered, "", "/0"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.item->vexaExpressionPath(), QString::fromLatin1(k.expressionPath));
        EXPECT_EQ(k.item->subsetPath(), QString::fromLatin1(k.subsetPath));
    }
}

// An empty path means the class itself, while "/" matches nothing. The path is followed one level
// at a time: "/1" fails because subset 1 lies under 3, and "/3/2" fails instead of stopping at 3.
// A leading slash may be missing and a trailing one is accepted, as "3/1/" shows. Class names are
// case-sensitive.
TEST_F(ExplorerItemsTest, ItemIndexByClassAndSubsetPath)
{
    ModelExplorerModel model;
    CategoryItem* category = addCategory(model, "C", false);
    FeatureTypeItem* ft = addFeatureType(category, "Buildings");
    FeatureTypeItem* other = addFeatureType(addCategory(model, "D", false), "Trees");
    SubTypeItem* three = addSubset(ft, "three", "x", 3);
    SubTypeItem* one = addSubset(three, "one", "y", 1);
    struct Case {
        QString className;
        QString path;
        // Null means that an invalid index is expected.
        QStandardItem* found;
    } cases[] = {
        {"Buildings", "", ft},        {"Buildings", "/", nullptr},
        {"Buildings", "/3", three},   {"Buildings", "/3/1", one},
        {"Buildings", "3/1/", one},   {"Buildings", "/3/2", nullptr},
        {"Buildings", "/1", nullptr}, {"Trees", "", other},
        {"Unknown", "", nullptr},     {"", "", nullptr},
        {"buildings", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.className + " " + c.path).toStdString());
        const QModelIndex found = model.getModelExplorerItemIndex(c.className, c.path);
        if (c.found) {
            EXPECT_EQ(found, c.found->index());
        } else {
            EXPECT_FALSE(found.isValid());
        }
    }
    // The path an item reports must lead back to the same item, so subsetPath and the lookup have
    // to keep the same format.
    EXPECT_EQ(model.getModelExplorerItemIndex("Buildings", one->subsetPath()), one->index());
}

TEST_F(ExplorerItemsTest, TooltipsOfTheSwitchCells)
{
    ModelExplorerModel model;
    CategoryItem* ordinary = addCategory(model, "Ordinary", false);
    CategoryItem* layer = addCategory(model, "Layer", true);
    // The LOD tooltip names the current state, not the switch. With this off the layer's cell
    // reads "Maximum LOD", while the class with its default value reads "Adaptive LOD".
    layer->setData(false, zyl::AdaptiveLodRole);
    FeatureTypeItem* own = addFeatureType(ordinary, "Own");
    FeatureTypeItem* governed = addFeatureType(layer, "Governed", true);
    SubTypeItem* subset = addSubset(own, "S", "X = 1", 1);
    // An invalid variant stands for a cell without a tooltip. In columns 1 to 4 these are the same
    // cells that have no check box; column 5 has a tooltip on classes and subsets without being
    // checkable.
    const QVariant none;
    struct Case {
        QStandardItem* item;
        std::vector<QVariant> tips; // columns 1 to 5
    } cases[] = {
        {ordinary, {none, none, none, none, none}},
        {layer, {"Layer Visible", "Maximum LOD", none, none, none}},
        {own, {"Layer Visible", "Adaptive LOD", "Selection Open for Layer", "Activate Highlighting", "Create Subset"}},
        {governed, {none, none, "Selection Open for Layer", "Activate Highlighting", "Create Subset"}},
        {subset, {none, none, none, "Activate Highlighting", "Create Subset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString());
        const QModelIndex index = c.item->index();
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(model.data(index.sibling(index.row(), column), Qt::ToolTipRole), c.tips[column - 1]) << column;
    }
    // Without a city model no switch is taken.
    EXPECT_FALSE(model.setData(own->index().sibling(own->row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    // The refused change must also leave the stored value alone, so the class is still visible.
    EXPECT_TRUE(own->data(zyl::VisibleRole).toBool());
}

// The example of the copy: the subset numbered 2 beside 1 and 5, holding
// 4 and 7, is copied as 6 holding 1 and 2, with highlighting off.
TEST_F(ExplorerItemsTest, ACopyIsNumberedBesideItsOriginal)
{
    QStandardItemModel model;
    FeatureTypeItem* ft = addFeatureType(addCategory(model, "C", false), "Buildings");
    addSubset(ft, "first", "a", 1);
    SubTypeItem* two = addSubset(ft, "second", "b", 2);
    // The copy's number is one above the highest among the siblings, here 5 + 1 = 6. The free
    // numbers 3 and 4 are not filled.
    addSubset(ft, "fifth", "e", 5);
    SubTypeItem* four = addSubset(two, "inner four", "d", 4);
    addSubset(two, "inner seven", "g", 7);
    addSubset(four, "deep", "h", 9);
    // Four values that a fresh subset would not have, to see which ones a copy takes over: the
    // colour and the proposal key are kept, highlighting is switched off and the tooltip
    // definition is dropped.
    two->setData(true, zyl::HighlightedRole);
    two->setData(QColor(1, 2, 3, 4), zyl::HighlightColorRole);
    two->setData(QStringLiteral("Plan123"), zyl::ProposalKeyRole);
    two->setData(QStringLiteral("tip"), zyl::ToolTipDefinitionRole);

    // The copy is in no model yet, so its number has to come from the original's siblings. Until a
    // model takes it the caller owns it, and deleting it deletes its copied children too.
    std::unique_ptr<SubTypeItem> copy(two->clone());
    EXPECT_EQ(copy->data(zyl::SubsetIdRole).toULongLong(), 6u);
    EXPECT_EQ(copy->text(), QStringLiteral("second"));
    EXPECT_EQ(copy->vexaExpression(), QStringLiteral("b"));
    EXPECT_EQ(copy->data(zyl::ClassNameRole).toString(), QStringLiteral("Buildings"));
    EXPECT_EQ(copy->data(zyl::HighlightColorRole).value<QColor>(), QColor(1, 2, 3, 4));
    EXPECT_EQ(copy->data(zyl::ProposalKeyRole).toString(), QStringLiteral("Plan123"));
    EXPECT_FALSE(copy->data(zyl::HighlightedRole).toBool());
    EXPECT_FALSE(copy->data(zyl::ToolTipDefinitionRole).isValid());
    // These two stop the test on failure, because the children are used directly below. Six
    // columns show that the nested rows were copied with all their cells.
    ASSERT_EQ(copy->rowCount(), 2);
    ASSERT_EQ(copy->columnCount(), 6);
    // The cast fails if a child was copied as a plain QStandardItem, which would lose the subset's
    // behaviour.
    const auto* n1 = dynamic_cast<SubTypeItem*>(copy->child(0, 0));
    const auto* n2 = dynamic_cast<SubTypeItem*>(copy->child(1, 0));
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(n1->text(), QStringLiteral("inner four"));
    // Below the copy, numbers start again at 1 in row order: 4 becomes 1 and 7 becomes 2. Each
    // level counts for itself, so the subset numbered 9 one level deeper also becomes 1.
    EXPECT_EQ(n1->data(zyl::SubsetIdRole).toULongLong(), 1u);
    EXPECT_EQ(n2->text(), QStringLiteral("inner seven"));
    EXPECT_EQ(n2->data(zyl::SubsetIdRole).toULongLong(), 2u);
    ASSERT_EQ(n1->rowCount(), 1);
    EXPECT_EQ(n1->child(0, 0)->data(zyl::SubsetIdRole).toULongLong(), 1u);
    EXPECT_EQ(static_cast<SubTypeItem*>(n1->child(0, 0))->vexaExpression(), QStringLiteral("h"));
    // A subset in no model is numbered 1.
    SubTypeItem loose("loose", "x", QString());
    std::unique_ptr<SubTypeItem> looseCopy(loose.clone());
    EXPECT_EQ(looseCopy->data(zyl::SubsetIdRole).toULongLong(), 1u);
}

TEST_F(ExplorerItemsTest, ProposalSubsetsStandFirstWithoutANumber)
{
    ModelExplorerModel model;
    FeatureTypeItem* ft = addFeatureType(addCategory(model, "C", false), "Buildings");
    addSubset(ft, "old", "x", 1);
    // Taken before the call as the lower limit for the time in the key. The upper limit is read
    // afterwards, so the test holds even if the second changes in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // "Missing" names no class in the tree. Its entry must be passed over without disturbing the
    // one for "Buildings".
    model.addProposalItems("Plan", {{"Buildings", "Height > 3"}, {"Missing", "y"}});
    ASSERT_EQ(ft->rowCount(), 2);
    // Row 0 was taken by "old", so finding the proposal here shows that it was put in front and
    // not appended.
    auto* proposal = dynamic_cast<SubTypeItem*>(ft->child(0, 0));
    ASSERT_NE(proposal, nullptr);
    EXPECT_EQ(proposal->text(), QStringLiteral("\"Plan\" proposal filter"));
    EXPECT_EQ(proposal->vexaExpression(), QStringLiteral("Height > 3"));
    EXPECT_EQ(proposal->subsetPath(), QStringLiteral("/0"));
    EXPECT_EQ(proposal->iconPath(), QStringLiteral(":/Icons/Common/FeatureClass.png"));
    const QString key = proposal->data(zyl::ProposalKeyRole).toString();
    ASSERT_TRUE(key.startsWith("Plan"));
    // The key is the proposal name followed by the seconds since the epoch, and mid(4) cuts off
    // the four letters of "Plan". Text that is not a number would convert to 0 and fall below the
    // lower limit.
    EXPECT_GE(key.mid(4).toLongLong(), before);
    EXPECT_LE(key.mid(4).toLongLong(), QDateTime::currentSecsSinceEpoch());
}

// The delegate over a standard paint: the icon a switch shows for its
// state, a swatch in the highlighting column of classes and subsets, and
// nothing more elsewhere.
TEST_F(ExplorerItemsTest, TheDelegatePaintsIconsAndSwatches)
{
    ModelExplorerModel model;
    CategoryItem* ordinary = addCategory(model, "Ordinary", false);
    CategoryItem* layer = addCategory(model, "Layer", true);
    FeatureTypeItem* own = addFeatureType(ordinary, "Own");
    FeatureTypeItem* governed = addFeatureType(layer, "Governed", true);
    SubTypeItem* subset = addSubset(own, "S", "X = 1", 1);
    // The class and its subset get different colours, so a subset painted with its class's colour
    // would be noticed.
    own->setData(QColor(200, 30, 30), zyl::HighlightColorRole);
    subset->setData(QColor(30, 30, 200), zyl::HighlightColorRole);
    QTreeView view;
    view.setModel(&model);
    zyl::ModelExplorerDelegate delegate;
    QStyledItemDelegate plain;

    // Paints one cell into a fresh image. For the expected picture it is called with the standard
    // delegate and adds the icon or swatch on top; for the actual one it is called with the
    // explorer's delegate and adds nothing. All else is equal, so any difference comes from the
    // delegate.
    const auto paint = [&](const QStyledItemDelegate& d, const QModelIndex& index, const char* icon,
                           const QColor* swatch) {
        QImage image(24, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // This must follow initFrom, which sets the rectangle to that of the whole view. Without
        // it the cell would not match the image.
        option.rect = image.rect();
        d.paint(&painter, option, index);
        if (icon)
            zyl::PaintingWithQt::DrawIcon(&painter, option, QString::fromLatin1(icon));
        // The swatch is drawn differently for checked and unchecked cells, so the state is read
        // from the same index that was painted.
        if (swatch)
            zyl::PaintingWithQt::DrawColor(&painter, option, *swatch,
                                           index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        return image;
    };
    // The table holds pointers to these colours, so they must live as long as the loop that uses
    // it. They repeat the values set on the items above.
    const QColor ownColor(200, 30, 30), subsetColor(30, 30, 200);
    using D = zyl::ModelExplorerDelegate;
    // One cell in one state, with what is expected on top of the standard paint. If both the icon
    // and the swatch are null, the cell must look exactly like the standard one, even when its
    // role is switched on.
    struct Case {
        QStandardItem* item;
        int column;
        bool checked;
        const char* icon;
        const QColor* swatch;
    } cases[] = {
        {own, 1, true, D::VisibleIcon, nullptr},
        {own, 1, false, D::HiddenIcon, nullptr},
        {own, 2, true, D::AdaptiveLodIcon, nullptr},
        {own, 2, false, D::MaximumLodIcon, nullptr},
        {own, 3, true, D::SelectableIcon, nullptr},
        {own, 3, false, D::LockedIcon, nullptr},
        {own, 4, true, nullptr, &ownColor},
        {own, 4, false, nullptr, &ownColor},
        {layer, 1, false, D::HiddenIcon, nullptr},
        {layer, 2, true, D::AdaptiveLodIcon, nullptr},
        {layer, 3, true, nullptr, nullptr},
        {layer, 4, true, nullptr, nullptr},
        {governed, 1, true, nullptr, nullptr},
        {governed, 3, false, D::LockedIcon, nullptr},
        {subset, 1, true, nullptr, nullptr},
        {subset, 4, true, nullptr, &subsetColor},
        {ordinary, 1, true, nullptr, nullptr},
        {own, 5, true, nullptr, nullptr},
        {own, 0, true, nullptr, nullptr},
    };
    // The role behind each column. Columns 0 and 5 have none and are marked 0, which is also
    // Qt::DisplayRole, so writing it would replace the item's text; the loop therefore skips it.
    const int roles[] = {0, zyl::VisibleRole, zyl::AdaptiveLodRole, zyl::SelectableRole, zyl::HighlightedRole, 0};
    // The items are not reset between cases. Each case sets the role it depends on, so a state
    // left by an earlier one, such as the hidden class, does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString() + " column " + std::to_string(c.column) +
                     (c.checked ? " on" : " off"));
        if (roles[c.column])
            c.item->setData(c.checked, roles[c.column]);
        // The state is written to the item in column 0 but painted from the cell in the tested
        // column, so this also covers the way from the item to its switch cell.
        const QModelIndex index = c.item->index().sibling(c.item->row(), c.column);
        const QImage drawn = paint(delegate, index, nullptr, nullptr);
        EXPECT_EQ(drawn, paint(plain, index, c.icon, c.swatch));
        if (c.icon || c.swatch) {
            // Guards the comparison above: if an icon or swatch drew nothing on either side, the
            // two pictures would still be equal. Here the result must differ from the bare
            // standard paint.
            EXPECT_NE(drawn, paint(plain, index, nullptr, nullptr));
        }
    }
    // The six switch icons are distinct pictures of 16 x 16.
    QList<QImage> icons;
    for (const char* path :
         {D::VisibleIcon, D::HiddenIcon, D::AdaptiveLodIcon, D::MaximumLodIcon, D::SelectableIcon, D::LockedIcon}) {
        const QImage icon(QString::fromLatin1(path));
        // Two null images compare as equal, so a path that does not load has to stop the test
        // before sizes and contents are compared.
        ASSERT_FALSE(icon.isNull()) << path;
        EXPECT_EQ(icon.size(), QSize(16, 16));
        // Checked before the icon is added to the list, otherwise each one would find itself. In
        // this way every icon is compared with all those before it.
        EXPECT_FALSE(icons.contains(icon)) << path;
        icons << icon;
    }
    EXPECT_FALSE(QImage(QString::fromLatin1(CategoryItem::FolderIconPath)).isNull());
    // An invalid colour draws no swatch; the check box stays.
    own->setData(QColor(), zyl::HighlightColorRole);
    // The highlighting cell of the class, which showed a swatch in the cases above. With the
    // colour now invalid it must equal the standard paint, which still includes the check box.
    const QModelIndex cell = own->index().sibling(own->row(), 4);
    EXPECT_EQ(paint(delegate, cell, nullptr, nullptr), paint(plain, cell, nullptr, nullptr));
}

} // namespace
