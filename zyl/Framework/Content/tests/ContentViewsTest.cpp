// The content views: the sort and filter proxy (filter bits and patterns
// against the rows shown, libraries always shown and first), the views'
// model check and drops, the delegate's library names, and the column
// view's preview sheet.

#include <gtest/gtest.h>

#include <memory>

#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "Content/ContentColumnView.h"
#include "Content/ContentItemDelegate.h"
#include "Content/ContentListView.h"
#include "Content/ContentModelSortFilter.h"
#include "Content/ContentTreeView.h"
#include "ContentTestSupport.h"
#include "FrameworkTestApp.h"
#include "LegacyAPIWrapper.h"
#include "LogCapture.h"
#include "QtProperty.h"
#include "QtTreePropertyBrowser.h"
#include "QtVariantPropertyManager.h"

using zyl::ContentModel;
using zyl::ContentModelSortFilter;

namespace {

// Fixture with a chain of three objects: a content manager filled by FillLibrary, a ContentModel
// over it, and the sort and filter proxy over that. gtest makes a new fixture object for each
// test, so the tests that rename or edit items build their own chain.
class ContentViewsTest : public fwtest::AppTest {
protected:
    // Built from the bottom up, because the model is given a raw pointer to the manager and the
    // proxy one to the model.
    void SetUp() override
    {
        application = makeApp();
        manager = std::make_unique<zyl::ContentManager>((folder() + QStringLiteral("/library")).toStdWString());
        contenttest::FillLibrary(*manager);
        model = std::make_unique<ContentModel>(manager.get());
        proxy = std::make_unique<ContentModelSortFilter>();
        proxy->setSourceModel(model.get());
        proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        // A QSortFilterProxyModel keeps the source order until sort() names a column. The row
        // lists expected below depend on this call.
        proxy->sort(0, Qt::AscendingOrder);
    }
    // Taken down in the reverse order of SetUp, so that no object outlives the one it points to.
    void TearDown() override
    {
        proxy.reset();
        model.reset();
        manager.reset();
        application.reset();
    }

    // The contents shown (names), libraries left out.
    QStringList contentsShown() const
    {
        // Rows() marks libraries with a leading "[", and that mark is all this goes by: a content
        // whose own name began with "[" would be dropped too. The order stays depth first, so
        // Avenue, inside Urban, comes before Main Road, which sorts after the Urban library.
        QStringList out;
        for (const QString& row : contenttest::Rows(proxy.get()))
            if (!row.startsWith(QLatin1Char('[')))
                out << row;
        return out;
    }

    // Members are destroyed in reverse order of declaration, so this order also lets the proxy go
    // first and the application last.
    std::unique_ptr<fwtest::TestApplication> application;
    std::unique_ptr<zyl::ContentManager> manager;
    std::unique_ptr<ContentModel> model;
    std::unique_ptr<ContentModelSortFilter> proxy;
};

// Runs one proxy through a table of filter bits and patterns. A content is shown when one of the
// set bits covers it and its name matches the pattern: 4 alone gives Gold and Red, 4 with "r"
// gives only Red.
TEST_F(ContentViewsTest, ContentFilterBitsAndPatternsChooseTheContentsShown)
{
    struct Case {
        int filter;
        const char* pattern;
        ContentModelSortFilter::FilterStringTypeFlag type;
        // Depth first, as Rows() walks: "aaa" comes last because it lies at the top level, where
        // contents follow all libraries.
        QStringList shown; // in sorted order
    };
    using F = ContentModelSortFilter;
    // Patterns ignore case ("ROAD" finds Main Road) and may match anywhere in the name: the
    // wildcard "[gw]" stands for one character, yet finds Gold and Wall. As a literal, "r*" looks
    // for a real asterisk and finds nothing, while the wildcard "b*k" finds Brick.
    const Case cases[] = {
        {255, "", F::LiteralString, {"Brick", "Gold", "Red", "Tree", "Avenue", "Main Road", "Wall", "aaa"}},
        {1, "", F::LiteralString, {"Avenue", "Main Road", "Wall", "aaa"}},
        {2, "", F::LiteralString, {"Brick"}},
        {4, "", F::LiteralString, {"Gold", "Red"}},
        // Textures and colours: each bit adds its kind.
        {6, "", F::LiteralString, {"Brick", "Gold", "Red"}},
        {8, "", F::LiteralString, {"Tree"}},
        {16, "", F::LiteralString, {"Gold"}},
        {8 | 16, "", F::LiteralString, {"Gold", "Tree"}},
        // No active model: nothing is in use.
        {32, "", F::LiteralString, {}},
        {0, "", F::LiteralString, {}},
        {255, "r", F::LiteralString, {"Brick", "Red", "Tree", "Main Road"}},
        {255, "ROAD", F::LiteralString, {"Main Road"}},
        {255, "r*", F::LiteralString, {}},
        {255, "b*k", F::WildcardString, {"Brick"}},
        {255, "?ed", F::WildcardString, {"Red"}},
        {255, "[gw]", F::WildcardString, {"Gold", "Wall"}},
        {255, "^r", F::RegExpString, {"Red"}},
        {255, "a[dl]", F::RegExpString, {"Main Road", "Wall"}},
        {255, "e$", F::RegExpString, {"Tree", "Avenue"}},
        {1, "a", F::LiteralString, {"Avenue", "Main Road", "Wall", "aaa"}},
        {4, "r", F::LiteralString, {"Red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " pattern " << c.pattern);
        // The proxy carries over from case to case, so both the bits and the pattern are set each
        // time. The cast allows sums of bits, such as 6 for 2 and 4.
        proxy->setContentFilter(static_cast<ContentModel::ContentFilter>(c.filter));
        proxy->setFilterString(QString::fromUtf8(c.pattern), c.type);
        EXPECT_EQ(contentsShown(), c.shown);
        // Every library stays, empty or not matching.
        QStringList libraries;
        for (const QString& row : contenttest::Rows(proxy.get()))
            if (row.startsWith(QLatin1Char('[')))
                libraries << row;
        // The same six are expected even for filters 0 and 32, which show no contents at all.
        EXPECT_EQ(libraries, (QStringList{"[Empty]", "[Materials]", "[Models]", "[Styles]", "[Urban]", "[zzz]"}));
    }
    // The pattern of the table's last case; a case added after it changes what is expected here.
    EXPECT_EQ(proxy->filterString(), QStringLiteral("r"));
}

TEST_F(ContentViewsTest, LibrariesSortBeforeContentsAtEveryLevel)
{
    // The names are chosen so that plain sorting would fail: "aaa" must come after "[zzz]" at the
    // top, and Main Road after "[Urban]" inside Styles.
    EXPECT_EQ(contenttest::Rows(proxy.get()),
              (QStringList{"[Empty]", "[Materials]", "Brick", "Gold", "Red", "[Models]", "Tree", "[Styles]", "[Urban]",
                           "Avenue", "Main Road", "Wall", "[zzz]", "aaa"}));
    // For descending order only presence is checked: the expression picks the three top-level
    // names out of all rows, and their order is left open.
    proxy->sort(0, Qt::DescendingOrder);
    const QStringList top = contenttest::Rows(proxy.get()).filter(QRegExp("^(\\[zzz\\]|aaa|\\[Empty\\])$"));
    EXPECT_EQ(top.size(), 3);
}

TEST_F(ContentViewsTest, ProxyOverAnotherModelShowsNothing)
{
    QStandardItemModel plain;
    // The plain model has a row of its own, so a count of zero can only come from the proxy.
    plain.appendRow(new QStandardItem("row"));
    ContentModelSortFilter other;
    other.setSourceModel(&plain);
    EXPECT_EQ(other.rowCount(), 0);
}

// Takes each view through the same steps: no model, a writable model behind two proxies, the same
// model again, a foreign model, a read-only model and null. The drop settings are checked along
// the way.
TEST_F(ContentViewsTest, ViewsTakeOnlyContentModelsAndDropIntoWritableOnes)
{
    // A content model over this wrapper is the read-only case below. The models are declared
    // before the views, so the views are destroyed first.
    zyl::LegacyAPIWrapper legacy;
    ContentModel readOnly(&legacy);
    QSortFilterProxyModel outer;
    outer.setSourceModel(proxy.get());
    QStandardItemModel plain;

    zyl::ContentTreeView tree;
    zyl::ContentListView list;
    zyl::ContentColumnView column;
    QAbstractItemView* views[] = {&tree, &list, &column};
    // Each text stands at the index its view has in views.
    const char* refusals[] = {"ContentTreeView::setModel : Invalid model specified.  Not a ContentModel.",
                              "ContentListView::setModel : Invalid model speciified.  Not a ContentModel.",
                              "ContentColumnView::setModel : Invalid model specified.  Not a ContentModel."};
    for (int v = 0; v < 3; ++v) {
        QAbstractItemView* view = views[v];
        SCOPED_TRACE(refusals[v]);
        EXPECT_FALSE(view->acceptDrops());
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_NE(qobject_cast<zyl::ContentItemDelegate*>(view->itemDelegate()), nullptr);
        // The view has to look through both proxies to find the content model and learn that it
        // can be written to.
        view->setModel(&outer); // a proxy over a proxy over the content model
        EXPECT_EQ(view->model(), &outer);
        EXPECT_TRUE(view->acceptDrops());
        EXPECT_TRUE(view->showDropIndicator());
        {
            // The block limits the capture to the two calls inside it. One message in all, and
            // that one the refusal, shows that setting the same model again logged nothing.
            zyltest::LogCapture log;
            view->setModel(&outer); // the same: nothing, not even a line
            view->setModel(&plain);
            // A refused model leaves the earlier one in place.
            EXPECT_EQ(view->model(), &outer);
            EXPECT_EQ(log.messages().size(), 1u);
            EXPECT_EQ(log.count(refusals[v]), 1);
        }
        // A read-only content model is accepted as a model, but switches drops off again.
        view->setModel(&readOnly);
        EXPECT_FALSE(view->acceptDrops());
        EXPECT_FALSE(view->showDropIndicator());
        view->setModel(nullptr);
        EXPECT_FALSE(view->acceptDrops());
    }
    EXPECT_EQ(list.viewMode(), QListView::IconMode);
    EXPECT_EQ(list.gridSize(), QSize(64, 64));
}

// Sends the same press to a tree view and a column view, each with one row selected beforehand.
TEST_F(ContentViewsTest, PressOnEmptySpaceClearsTheSelectionInListAndTreeOnly)
{
    zyl::ContentTreeView tree;
    zyl::ContentColumnView column;
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&tree), static_cast<QAbstractItemView*>(&column)}) {
        view->resize(600, 400);
        view->setModel(proxy.get());
        view->show();
        // Selected through the selection model, so that no mouse event takes part before the press
        // under test.
        view->selectionModel()->select(proxy->index(0, 0), QItemSelectionModel::Select);
        const QPoint empty(view->viewport()->width() - 5, view->viewport()->height() - 5);
        // Makes sure that the point near the lower right corner lies on no item; a press on a row
        // would select it and prove nothing about empty space.
        ASSERT_FALSE(view->indexAt(empty).isValid());
        QMouseEvent press(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Item views get their mouse events through the viewport, and the position is in its
        // coordinates. sendEvent delivers at once and does not take ownership, so the event can
        // live on the stack.
        QCoreApplication::sendEvent(view->viewport(), &press);
        // The comparison is the expected value: true for the column view, which keeps its
        // selection, and false for the tree.
        EXPECT_EQ(view->selectionModel()->hasSelection(), view == &column);
    }
}

// Plays the steps of an edit by hand for one library: create the editor, load it, write it back.
// The cases build on each other, since an accepted name becomes the starting point of the next
// case.
TEST_F(ContentViewsTest, DelegateWritesOnlyLibraryNamesThatFollowTheRule)
{
    zyl::ContentTreeView tree;
    tree.setModel(proxy.get());
    auto* delegate = qobject_cast<zyl::ContentItemDelegate*>(tree.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    struct Case {
        const char* typed;
        // The last part of the library's id after the edit; for a refused name this is still the
        // name before it.
        const char* nameAfter;
    };
    const Case cases[] = {
        {"Roads.v2", "Roads.v2"},     // groups joined by single dots
        {"Old-Town_2", "Old-Town_2"}, // letters, digits, "_" and "-"
        {"Ending.", "Old-Town_2"},    // ends in a dot: dropped
        {"a..b", "Old-Town_2"},       // two dots: refused by the rule
        {"with blank", "Old-Town_2"}, // a blank: refused by the rule
    };
    // A library's id follows its name, so this moves from Styles:Urban to Styles:Roads.v2 and then
    // to Styles:Old-Town_2, where the three refused names leave it.
    QString current = QStringLiteral("Styles:Urban");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Looked up afresh by id in each case, because a rename in the case before changes the id.
        const QModelIndex index = proxy->mapFromSource(model->index(current));
        ASSERT_TRUE(index.isValid());
        std::unique_ptr<QWidget> editor(delegate->createEditor(&tree, QStyleOptionViewItem(), index));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->hasFrame());
        delegate->setEditorData(edit, index);
        EXPECT_EQ(edit->text(), index.data(ContentModel::NameRole).toString());
        // The editor's text was set by setEditorData and not by typing, so its modified flag is
        // off.
        delegate->setModelData(edit, proxy.get(), index); // not modified: nothing is written
        EXPECT_TRUE(model->index(current).isValid());
        edit->setText(QString::fromUtf8(c.typed)); // pasted in, past the validator's typing check
        // setText() clears the modified flag, so it has to be set again by hand; without it the
        // delegate would write nothing, as just checked.
        edit->setModified(true);
        delegate->setModelData(edit, proxy.get(), index);
        // For an accepted name the new id must resolve, for a refused one the old id must still do
        // so.
        current = QStringLiteral("Styles:") + QString::fromUtf8(c.nameAfter);
        EXPECT_TRUE(model->index(current).isValid());
    }
    // A blank cannot be typed; an emptied name passes the rule (the model
    // decides).
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(&tree, QStyleOptionViewItem(), proxy->mapFromSource(model->index(current))));
    // The editor owns the line edit's life here, so it is kept in a variable while its validator
    // is used.
    const QValidator* validator = qobject_cast<QLineEdit*>(editor.get())->validator();
    // validate() takes its text and position by non-const reference, hence the named variables.
    QString blank = QStringLiteral("a b"), empty;
    int position = 0;
    EXPECT_EQ(validator->validate(blank, position), QValidator::Invalid);
    EXPECT_EQ(validator->validate(empty, position), QValidator::Acceptable);
    // Column 1 never opens an editor; a content's name has the default one.
    const QModelIndex wall = proxy->mapFromSource(model->index(QStringLiteral("Styles:Wall")));
    EXPECT_EQ(delegate->createEditor(&tree, QStyleOptionViewItem(), wall.sibling(wall.row(), 1)), nullptr);
    std::unique_ptr<QWidget> nameEditor(delegate->createEditor(&tree, QStyleOptionViewItem(), wall));
    EXPECT_NE(nameEditor, nullptr);
}

// Follows the preview sheet from no current item to a content, through two edits, and on to an
// empty library.
TEST_F(ContentViewsTest, ColumnViewSheetShowsAndWritesTheCurrentItem)
{
    zyl::ContentColumnView column;
    column.resize(900, 400);
    column.setModel(proxy.get());
    column.show();
    // The sheet and the picture are found by object name, so those names in the column view must
    // stay as they are here.
    auto* sheet = column.previewWidget()->findChild<QtTreePropertyBrowser*>(QStringLiteral("ContentPreviewProperties"));
    auto* image = column.previewWidget()->findChild<QLabel*>(QStringLiteral("ContentPreviewImage"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->text(), QStringLiteral("No Preview"));

    // Turns each property into "name=value", with " (r/o)" after those that are disabled, so one
    // list comparison covers order, values and what can be edited.
    auto values = [&] {
        QStringList out;
        for (QtProperty* property : sheet->properties())
            out << property->propertyName() + "=" + property->valueText() + (property->isEnabled() ? "" : " (r/o)");
        return out;
    };
    const QModelIndex red = proxy->mapFromSource(model->index(QStringLiteral("Materials:Red")));
    column.setCurrentIndex(red);
    // The sheet need not be filled when setCurrentIndex returns, so events are processed until the
    // four properties are there.
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return sheet->properties().size() == 4; }));
    EXPECT_EQ(values(), (QStringList{"ID=Materials:Red (r/o)", "Name=Red", "Favorite=False", "Type=6 (r/o)"}));
    // pixmap() returns a pointer that is null when the label has no picture, so it is tested
    // before it is used.
    EXPECT_FALSE(image->pixmap() == nullptr || image->pixmap()->isNull()); // the no-preview picture

    // Edits in the sheet go to the model.
    QtProperty* favourite = sheet->properties().at(2);
    // Positions follow the list checked above: ID, Name, Favorite, Type. Both properties are
    // fetched before the first write.
    QtProperty* name = sheet->properties().at(1);
    column.propertyManager()->setValue(favourite, true);
    column.propertyManager()->setValue(name, QStringLiteral("Crimson"));
    // Still found under Materials:Red after its name became Crimson: renaming a content leaves its
    // id alone, unlike the rename of a library in the delegate test.
    const QModelIndex source = model->index(QStringLiteral("Materials:Red"));
    EXPECT_TRUE(source.data(ContentModel::FavoriteRole).toBool());
    EXPECT_EQ(source.data(ContentModel::NameRole).toString(), QStringLiteral("Crimson"));

    // An empty library: the id only.
    column.setCurrentIndex(proxy->mapFromSource(model->index(QStringLiteral("Empty"))));
    // Waiting for a single property also shows that the four of the item before have gone.
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return sheet->properties().size() == 1; }));
    EXPECT_EQ(values(), (QStringList{"ID=Empty (r/o)"}));
}

} // namespace
