// The content browser: the enabled state of its commands for each kind of
// selection, the New, Copy, Paste, Delete commands, the view styles with
// their slider, and the Testing command's sample libraries.

#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStackedWidget>
#include <QToolButton>

#include "Content/ContentColumnView.h"
#include "Content/ContentListView.h"
#include "Content/ContentModelSortFilter.h"
#include "Content/ContentTreeView.h"
#include "ContentBrowserTestSupport.h"
#include "FrameworkTestApp.h"
#include "LegacyAPIWrapper.h"
#include "LogCapture.h"
#include "ModalAnswers.h"
#include "Widgets/AddressBar.h"
#include "Widgets/ButtonSlider.h"

using contenttest::TestBrowser;
using zyl::ContentBrowser;
using zyl::ContentModel;

namespace {

// Gives each test a content manager over its own folder, filled with the sample libraries, a model
// over that manager and a browser showing the model. The tests drive the browser and then check
// the manager or the model, so a command has to reach the stored data and not just the view.
class ContentBrowserTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        application = makeApp();
        // The clipboard belongs to the process, so what an earlier test copied could otherwise be
        // pasted here.
        QApplication::clipboard()->clear();
        manager = std::make_unique<zyl::ContentManager>((folder() + QStringLiteral("/library")).toStdWString());
        // Filled before the model is made, so the model finds the libraries when it is built.
        contenttest::FillLibrary(*manager);
        model = std::make_unique<ContentModel>(manager.get());
        browser = std::make_unique<TestBrowser>();
        browser->resize(400, 600);
        browser->setContentModel(model.get());
        browser->show();
    }
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        // Users go before what they use: the browser was given a raw pointer to the model, and the
        // model one to the manager.
        browser.reset();
        model.reset();
        manager.reset();
        application.reset();
    }

    // Replaces the selection with the rows of these ids. An empty list leaves nothing selected.
    void select(const QStringList& ids)
    {
        browser->clearSelection();
        // Select without a clear adds to what is selected, which is why the one clear stands
        // before the loop.
        for (const QString& id : ids)
            browser->selectItem(id, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Lists the direct children in the model's order, without going into child libraries.
    QStringList childIds(const QString& library) const
    {
        QStringList out;
        const QModelIndex parent = model->index(library);
        for (int row = 0; row < model->rowCount(parent); ++row)
            out << model->index(row, 0, parent).data(ContentModel::IdRole).toString();
        return out;
    }
    // Gives null for a name that no button has, and the tests use the result unchecked, so the
    // names must match the browser's object names.
    QToolButton* button(const char* name) const { return browser->findChild<QToolButton*>(QString::fromLatin1(name)); }

    std::unique_ptr<fwtest::TestApplication> application;
    std::unique_ptr<zyl::ContentManager> manager;
    std::unique_ptr<ContentModel> model;
    std::unique_ptr<TestBrowser> browser;
};

// Runs through a table of selections on a writable and a read-only model and compares the enabled
// state of nine commands at once.
TEST_F(ContentBrowserTest, CommandsAreEnabledForTheSelection)
{
    zyl::LegacyAPIWrapper legacy;
    // A model over the legacy wrapper takes no edits, which makes it the read-only side of the
    // table.
    ContentModel readOnly(&legacy);
    // The clipboard holds content ids: Paste depends only on the model.
    QApplication::clipboard()->setMimeData(model->mimeData({model->index(QStringLiteral("Styles:Wall"))}));

    struct Case {
        const char* what;
        bool readOnly;
        QStringList selection;
        // New, Cut, Copy, Paste, Delete, Rename, Import, Export, Properties
        std::vector<bool> enabled;
    };
    // On the writable model New allows at most one selected item, Rename needs exactly one, Copy
    // and Delete need one or more, and Paste is on throughout. On the read-only model just Copy is
    // ever on, and it still needs a selection.
    const Case cases[] = {
        // Cut, Import, Export and Properties cannot work yet: always off.
        {"nothing", false, {}, {true, false, false, true, false, false, false, false, false}},
        {"one library", false, {"Styles"}, {true, false, true, true, true, true, false, false, false}},
        {"one content", false, {"Styles:Wall"}, {true, false, true, true, true, true, false, false, false}},
        {"two items", false, {"Styles", "Materials:Red"}, {false, false, true, true, true, false, false, false, false}},
        {"two libraries", false, {"Styles", "Empty"}, {false, false, true, true, true, false, false, false, false}},
        {"read-only, nothing", true, {}, {false, false, false, false, false, false, false, false, false}},
        {"read-only, one library", true, {"Barrier"}, {false, false, true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        browser->setContentModel(c.readOnly ? &readOnly : model.get());
        select(c.selection);
        // Guards the case itself: an id that was not found would leave fewer rows selected, and
        // the flags would then be compared for the wrong selection.
        ASSERT_EQ(browser->selectedIndexes().size(), c.selection.size());
        browser->updateUi();
        // The order must follow the list beside Case::enabled, since the vectors are compared by
        // position.
        const std::vector<bool> enabled = {
            button("toolButtonNew")->isEnabled(),        browser->m_cutAction->isEnabled(),
            browser->m_copyAction->isEnabled(),          browser->m_pasteAction->isEnabled(),
            browser->m_deleteAction->isEnabled(),        browser->m_renameAction->isEnabled(),
            browser->m_importLibraryAction->isEnabled(), browser->m_exportLibraryAction->isEnabled(),
            browser->m_propertiesAction->isEnabled()};
        EXPECT_EQ(enabled, c.enabled);
    }
    // No model: nothing to do.
    browser->setContentModel(nullptr);
    // No updateUi() comes in between, so setContentModel() itself has to bring the commands up to
    // date.
    EXPECT_FALSE(button("toolButtonNew")->isEnabled());
    EXPECT_FALSE(browser->m_copyAction->isEnabled());
    EXPECT_FALSE(browser->m_exportLibraryAction->isEnabled());
    EXPECT_FALSE(browser->m_propertiesAction->isEnabled());
    // The entries that cannot work say why.
    for (QAction* off : {browser->m_cutAction, browser->m_importLibraryAction, browser->m_exportLibraryAction,
                         browser->m_propertiesAction})
        EXPECT_TRUE(off->toolTip().contains("not available") || off->toolTip().contains("no property editor"))
            << off->text().toStdString() << ": " << off->toolTip().toStdString();
}

// Makes two colours and cancels a third, to check the stored text, the ids and names that avoid a
// clash, and that a cancelled dialog leaves no trace.
TEST_F(ContentBrowserTest, NewColourStoresTheChosenColourAsText)
{
    select({"Materials:Brick"}); // a content: the new one goes into its library
    // Stands in for the user once the dialog is up: checks its title and its white start colour,
    // then picks red and accepts.
    auto pickRed = [](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select A Color"));
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::white));
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    };
    {
        // Must exist before newColor() is called, because the call does not come back until the
        // modal dialog is closed.
        fwtest::ModalAnswers answers({pickRed});
        browser->newColor();
        EXPECT_EQ(answers.given(), 1);
    }
    const QStringList after = childIds(QStringLiteral("Materials"));
    // The id comes from the content's type, not from the name "Color", so colours and textures
    // share the "Material" ids.
    ASSERT_TRUE(after.contains(QStringLiteral("Materials:Material")));
    const auto* colour = dynamic_cast<const zyl::Material*>(manager->getContent(L"Materials:Material"));
    ASSERT_NE(colour, nullptr);
    // The colour is kept as text in the texture field, the same field by which the sort filter
    // tells colours from textures.
    EXPECT_EQ(colour->texture, L"xFF0000FF");
    EXPECT_EQ(colour->name, L"Color");
    // The new content is selected; a second colour gets another id and name.
    EXPECT_EQ(browser->selectedIndexes().value(0).data(ContentModel::IdRole).toString(),
              QStringLiteral("Materials:Material"));
    {
        fwtest::ModalAnswers answers({pickRed});
        browser->newColor();
    }
    // Ids and names are numbered differently: the second id is "Material-0", while the second name
    // is "Color (1)".
    const auto* second = dynamic_cast<const zyl::Material*>(manager->getContent(L"Materials:Material-0"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, L"Color (1)");
    // A cancelled dialog makes nothing.
    {
        fwtest::ModalAnswers answers({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
        browser->newColor();
    }
    // The list was taken after the first colour was made, so the one extra entry is the second
    // colour and the cancelled one added nothing.
    EXPECT_EQ(childIds(QStringLiteral("Materials")).size(), after.size() + 1);
}

// Checks which library receives a new item for no selection, for one item and for several.
TEST_F(ContentBrowserTest, NewItemsGoWhereTheSelectionSays)
{
    struct Case {
        QStringList selection;
        const char* newBarrierId;
    };
    // The cases build on each other and must keep their order. The first makes "Barrier" at the
    // top, so the fourth gets "Barrier-0" there; the second makes "Styles:Barrier", so the last
    // gets "Styles:Barrier-0".
    const Case cases[] = {
        {{}, "Barrier"},                               // nothing: the top
        {{"Styles:Wall"}, "Styles:Barrier"},           // a content: its library
        {{"Styles:Urban"}, "Styles:Urban:Barrier"},    // a library: into it
        {{"Styles:Wall", "Models:Tree"}, "Barrier-0"}, // different libraries: the top
        {{"Styles:Wall", "Styles:MainRoad"}, "Styles:Barrier-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newBarrierId);
        // Needed in each pass, because making an item also changes the selection.
        select(c.selection);
        browser->newStyleBarrier();
        const auto* record = manager->getContent(QString::fromUtf8(c.newBarrierId).toStdWString());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->type, zyl::Content::BarrierType);
    }
    // New library at the top, then one inside the selected library.
    select({});
    browser->newLibrary();
    EXPECT_TRUE(manager->libraryExists(L"Library"));
    select({"Library"});
    // The same last component is free again inside the new library, so no number is added: ids
    // need to differ only as a whole.
    browser->newLibrary();
    EXPECT_TRUE(manager->libraryExists(L"Library:Library"));
}

// Deletes contents of different libraries together with an empty library, first answering No and
// then Yes.
TEST_F(ContentBrowserTest, DeleteRemovesEverySelectedItem)
{
    // Red and Brick share a library on purpose: removing one moves the rows behind it, so a delete
    // that worked from row numbers noted beforehand could hit a neighbour.
    select({"Styles:Wall", "Materials:Red", "Materials:Brick", "Empty"});
    {
        // "No" keeps everything.
        fwtest::ModalAnswers answers({[](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Delete the selected content?"));
            box->button(QMessageBox::No)->click();
        }});
        browser->editDelete();
    }
    // Checked before the second run, which would otherwise hide a delete that ignored the No.
    EXPECT_NE(manager->getContent(L"Materials:Red"), nullptr);
    {
        fwtest::ModalAnswers answers(
            {[](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); }});
        // Uses the selection made at the start, so the refused delete must have left it as it was.
        browser->editDelete();
        EXPECT_EQ(answers.given(), 1);
    }
    EXPECT_EQ(manager->getContent(L"Styles:Wall"), nullptr);
    EXPECT_EQ(manager->getContent(L"Materials:Red"), nullptr);
    EXPECT_EQ(manager->getContent(L"Materials:Brick"), nullptr);
    EXPECT_FALSE(manager->libraryExists(L"Empty"));
    // Gold was not selected and has to be the one material left.
    EXPECT_EQ(childIds(QStringLiteral("Materials")), QStringList{"Materials:Gold"});
}

// Copies a library through the clipboard into another library, then tries the same paste on a
// model that takes no edits.
TEST_F(ContentBrowserTest, CopiedLibraryPastesIntoAnother)
{
    select({"Styles:Urban"});
    browser->editCopy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(ContentModel::ContentIdMimeType));
    select({"Models"});
    // Called by hand so that the state of Paste reflects the new selection and clipboard before it
    // is read.
    browser->updateUi();
    EXPECT_TRUE(browser->m_pasteAction->isEnabled());
    browser->editPaste();
    EXPECT_TRUE(manager->libraryExists(L"Models:Urban"));
    // The library's content came along, so the paste covers the subtree and not just the library.
    EXPECT_EQ(childIds(QStringLiteral("Models:Urban")).size(), 1);
    EXPECT_TRUE(manager->libraryExists(L"Styles:Urban")); // a copy, not a move

    // Pasting into a read-only model does nothing and logs nothing.
    zyl::LegacyAPIWrapper legacy;
    ContentModel readOnly(&legacy);
    browser->setContentModel(&readOnly);
    // Starts after the model switch, so that what is logged before the paste does not count.
    zyltest::LogCapture log;
    // Calls the command directly, past its disabled action, so the command has to check the model
    // itself.
    browser->editPaste();
    EXPECT_TRUE(log.messages().empty());
}

// Clicks through the slider's buttons and checks style, icon size, current item and the controls
// that belong to the list view, then the menu and the view button.
TEST_F(ContentBrowserTest, ViewsSwitchWithTheSliderAndKeepTheCurrentItem)
{
    auto* stack = browser->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetContent"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(browser->contentViewStyle(), ContentBrowser::TreeViewStyle);
    // A proxy index, because the views and the selection work on the sort proxy and not on the
    // content model.
    const QModelIndex red = browser->modelToProxy(model->index(QStringLiteral("Materials:Red")));
    browser->selectionModel()->setCurrentIndex(red, QItemSelectionModel::ClearAndSelect);

    struct Case {
        int button;
        ContentBrowser::ContentViewStyle style;
        int iconSize;
    };
    // Three of the buttons give the list style and differ by icon size alone, so the style by
    // itself would not tell them apart.
    const Case cases[] = {{5, ContentBrowser::ColumnViewStyle, 32},
                          {3, ContentBrowser::ListViewStyle, 32},
                          {1, ContentBrowser::ListViewStyle, 128},
                          {4, ContentBrowser::ListViewStyle, 16},
                          {6, ContentBrowser::TreeViewStyle, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        browser->viewSlider()->clickButton(c.button);
        EXPECT_EQ(browser->contentViewStyle(), c.style);
        EXPECT_EQ(browser->iconSize(), c.iconSize);
        // Holds after every switch, so the views must share the current item and not start from
        // their own.
        EXPECT_EQ(browser->itemView()->currentIndex(), red);
        // isVisibleTo() asks whether the widget would show if the browser did, so the result does
        // not depend on the window being on screen.
        EXPECT_EQ(browser->addressBar()->isVisibleTo(browser.get()), c.style == ContentBrowser::ListViewStyle);
        EXPECT_EQ(button("toolButtonToParent")->isVisibleTo(browser.get()), c.style == ContentBrowser::ListViewStyle);
    }
    // The tree is on top now; the list view still has the mode that button 4, the last list button
    // clicked, gave it.
    EXPECT_EQ(browser->listView()->viewMode(), QListView::ListMode);
    browser->viewSlider()->clickButton(2);
    EXPECT_EQ(browser->listView()->gridSize(), QSize(74, 76));
    // Icons stay in place, so a drop on a library reaches the model.
    EXPECT_EQ(browser->listView()->movement(), QListView::Static);
    EXPECT_TRUE(browser->listView()->acceptDrops());
    // The slider shows the style when the menu opens.
    browser->setContentViewStyle(ContentBrowser::ColumnViewStyle);
    // The style was set in code and not by the slider, so the slider has to be brought into line
    // here.
    browser->updateViewMenu();
    EXPECT_EQ(browser->viewSlider()->value(), -2);
    // The view button steps tree, column, list, tree.
    browser->setContentViewStyle(ContentBrowser::TreeViewStyle);
    const ContentBrowser::ContentViewStyle steps[] = {ContentBrowser::ColumnViewStyle, ContentBrowser::ListViewStyle,
                                                      ContentBrowser::TreeViewStyle};
    // Three clicks from the tree lead back to the tree, which covers the whole round including the
    // wrap.
    for (ContentBrowser::ContentViewStyle step : steps) {
        browser->clickedViewButton();
        EXPECT_EQ(browser->contentViewStyle(), step);
    }
}

// Opens a library in the list view, makes an item in it and goes back up.
TEST_F(ContentBrowserTest, ListViewOpensLibrariesAndGoesUp)
{
    browser->setContentViewStyle(ContentBrowser::ListViewStyle);
    const QModelIndex styles = browser->modelToProxy(model->index(QStringLiteral("Styles")));
    browser->activatedItem(styles);
    EXPECT_EQ(browser->listView()->rootIndex(), styles);
    // The address bar must follow the list view's root, as both show where the user is.
    EXPECT_EQ(browser->addressBar()->item(), styles);
    EXPECT_TRUE(button("toolButtonToParent")->isEnabled());
    // New items go into the library shown.
    browser->newStyleCoverage();
    EXPECT_NE(manager->getContent(L"Styles:Coverage"), nullptr);
    browser->clickedToParent();
    // An invalid root index stands for the top level, which has no parent, so the button must go
    // off with it.
    EXPECT_FALSE(browser->listView()->rootIndex().isValid());
    EXPECT_FALSE(button("toolButtonToParent")->isEnabled());
}

// Sends keys to the browser and to the list view, and checks which of them move the list view's
// root up one level.
TEST_F(ContentBrowserTest, BackspaceAndAltArrowsGoUpInTheListViewOnly)
{
    // Qt gives keyboard focus to widgets of the active window, and the wait for focus below relies
    // on that.
    QApplication::setActiveWindow(browser.get());
    // Two levels down, so that its parent is a valid index and going up one level differs from
    // jumping to the top.
    const QModelIndex deep = browser->modelToProxy(model->index(QStringLiteral("Styles:Urban")));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool up;
    };
    const Case cases[] = {{Qt::Key_Backspace, Qt::NoModifier, true},
                          {Qt::Key_Up, Qt::AltModifier, true},
                          {Qt::Key_Left, Qt::AltModifier, true},
                          {Qt::Key_Up, Qt::NoModifier, false},
                          {Qt::Key_Right, Qt::AltModifier, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        browser->setContentViewStyle(ContentBrowser::ListViewStyle);
        // Set again in each pass, because the key of the pass before may have moved the root up.
        browser->showLibrary(deep);
        browser->setFocus(); // handed on to the list view
        // Focus arrives through the event loop; without the wait the key could be sent before the
        // list view has it.
        ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return browser->listView()->hasFocus(); }));
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // sendEvent() delivers at once, so the root can be compared on the next line.
        QCoreApplication::sendEvent(browser.get(), &press);
        EXPECT_EQ(browser->listView()->rootIndex(), c.up ? deep.parent() : deep);
    }
    // Backspace in the list view, which does not take it, reaches the browser.
    browser->showLibrary(deep);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // Qt passes a key event that a widget ignores on to its parent, and that is how this one
    // reaches the browser.
    QCoreApplication::sendEvent(browser->listView(), &backspace);
    EXPECT_EQ(browser->listView()->rootIndex(), deep.parent());
    browser->showLibrary(deep);
    // Outside the list view the keys change nothing.
    browser->setContentViewStyle(ContentBrowser::TreeViewStyle);
    browser->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.get(), &press);
    // The hidden list view still has the root set just before the switch, so a key handled by
    // mistake would show here.
    EXPECT_EQ(browser->listView()->rootIndex(), deep);
}

// Activates the favourite column twice to set and clear the mark, then the name column, which must
// do nothing visible.
TEST_F(ContentBrowserTest, ActivatingTheStarFlipsTheFavourite)
{
    const QModelIndex wall = browser->modelToProxy(model->index(QStringLiteral("Styles:Wall")));
    browser->activatedItem(wall.sibling(wall.row(), ContentModel::FavoriteColumn));
    // Looked up again by id in the content model, so the mark is checked at the source and not in
    // the proxy.
    EXPECT_TRUE(model->index(QStringLiteral("Styles:Wall")).data(ContentModel::FavoriteRole).toBool());
    browser->activatedItem(wall.sibling(wall.row(), ContentModel::FavoriteColumn));
    EXPECT_FALSE(model->index(QStringLiteral("Styles:Wall")).data(ContentModel::FavoriteRole).toBool());
    // The name has no editor yet: no stand-in box comes up.
    fwtest::ModalAnswers answers({[](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }});
    browser->activatedItem(wall);
    EXPECT_EQ(answers.given(), 0);
}

// Filters by a pattern and checks that giving the browser another model clears it.
TEST_F(ContentBrowserTest, QuickSearchFiltersUntilTheModelChanges)
{
    browser->quickSearch(QStringLiteral("re"), QStringLiteral("Wildcard"));
    EXPECT_EQ(browser->proxy()->filterStringType(), zyl::ContentModelSortFilter::WildcardString);
    QStringList contents;
    for (const QString& row : contenttest::Rows(browser->proxy()))
        if (!row.startsWith(QLatin1Char('[')))
            contents << row;
    // The pattern may match anywhere and ignores case: "re" is at the start of "Red" and inside
    // "Tree".
    EXPECT_EQ(contents, (QStringList{"Red", "Tree"}));
    zyl::ContentModel other(manager.get());
    browser->setContentModel(&other);
    EXPECT_TRUE(browser->proxy()->filterString().isEmpty());
}

// Runs the Testing command twice and checks where its folder lies, what the libraries hold, that
// they can be read back from disk, and the way back to the documents' model.
TEST_F(ContentBrowserTest, TestingCommandBuildsTheSampleLibrariesInAFreshFolder)
{
    // Taken before the local variable of the same name hides the fixture's folder(). The space in
    // the path is part of what is tested.
    const QString userData = folder() + QStringLiteral("/user data");
    application->SetUserDataPath(userData);
    // A browser of its own, since the fixture's was already given a model and this test starts
    // from the documents' one.
    TestBrowser testing;
    EXPECT_TRUE(testing.isUsingDocumentContentModel());
    testing.viewTestContentManager();
    EXPECT_FALSE(testing.isUsingDocumentContentModel());
    ASSERT_NE(testing.contentModel(), nullptr);
    const QString folder = testing.testContentFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
    // Just the start of the name is compared, because the rest differs from folder to folder.
    EXPECT_TRUE(QDir::cleanPath(folder).startsWith(userData + QStringLiteral("/contentbrowsertest-")))
        << folder.toStdString();

    auto count = [&] {
        int libraries = 0, contents = 0;
        // The conditional yields the counter itself and not a copy, so the increment lands in one
        // of the two.
        for (const QString& row : contenttest::Rows(testing.contentModel()))
            ++(row.startsWith(QLatin1Char('[')) ? libraries : contents);
        return std::make_pair(libraries, contents);
    };
    EXPECT_EQ(count(), std::make_pair(21, 42));
    // Kept to show below that the second call reuses this model instead of building another.
    ContentModel* first = testing.contentModel();
    EXPECT_TRUE(first->index(QStringLiteral("Library-2:Library-2-1:Library-2-1-0")).isValid());
    EXPECT_EQ(first->index(QStringLiteral("Library-1:Library-1-0:Barrier-1")).data().toString(),
              QStringLiteral("Barrier 1"));
    // The libraries are on disk: a second manager over the folder sees them.
    {
        // Reads the folder without the first manager's state, so data that had stayed in memory
        // would be missing from these counts.
        zyl::ContentManager reread(folder.toStdWString());
        ContentModel rereadModel(&reread);
        int libraries = 0, contents = 0;
        for (const QString& row : contenttest::Rows(&rereadModel))
            ++(row.startsWith(QLatin1Char('[')) ? libraries : contents);
        EXPECT_EQ(libraries, 21);
        EXPECT_EQ(contents, 42);
    }
    // Again: the same model, nothing added.
    testing.viewTestContentManager();
    EXPECT_EQ(testing.contentModel(), first);
    EXPECT_EQ(count(), std::make_pair(21, 42));
    // Back to the documents' model: none without a document.
    testing.viewLegacyContentManager();
    EXPECT_TRUE(testing.isUsingDocumentContentModel());
    EXPECT_EQ(testing.contentModel(), nullptr);
}

// Checks that the test folder exists while the browser lives and is gone after its destruction.
TEST_F(ContentBrowserTest, TestFolderGoesWithTheBrowser)
{
    // Declared outside the block, because the path is needed after the browser that made the
    // folder is destroyed.
    QString folder;
    {
        TestBrowser testing;
        testing.viewTestContentManager();
        folder = testing.testContentFolder();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // No user data folder yet (the application is not initialised):
        // the system's temporary folder, never a folder relative to the
        // working folder.
        EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QStringLiteral("/contentbrowsertest-")))
            << folder.toStdString();
    }
    // The block's end destroyed the browser, and its folder has to go with it.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
