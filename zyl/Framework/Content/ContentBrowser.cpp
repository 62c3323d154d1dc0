/*
 * Shows one content model at a time in three interchangeable views and runs the menus, filter and
 * search around them. activateContentModel() wraps the model in a fresh sort and filter proxy and
 * gives the views one shared selection model, so m_currentModel, m_proxy and m_selectionModel are
 * set and cleared together. View indexes belong to the proxy; proxyToModel() and modelToProxy()
 * translate between the two sides. In document mode the active document brings up the model, and
 * catalogue changes arrive as queued calls. Selection changes end in updateUi(), which enables the
 * commands. setupUi() must have run before a model is activated.
 */
#include "Content/ContentBrowser.h"
#include "Utils/DialogRunner.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "Content/ContentColumnView.h"
#include "Content/ContentListView.h"
#include "Content/ContentModelSortFilter.h"
#include "Content/ContentTreeView.h"
#include "CatalogueManager.h"
#include "ContentManager.h"
#include "LegacyAPIWrapper.h"
#include "Log.h"
#include "Widgets/AddressBar.h"
#include "Widgets/ButtonSlider.h"
#include "Widgets/QuickSearchWidget.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ui_ContentBrowser.h"

namespace zyl {

namespace {

// The form's context: the form's texts, the filter entries and the search
// types are translated in it.
QString FormText(const char* text)
{
    // tr() would look the text up under the class's qualified name, "zyl::ContentBrowser", and so
    // miss the form's entries. quickSearch() compares search types with the result of this
    // function, so both sides must keep using it.
    return QCoreApplication::translate("ContentBrowser", text);
}

// The stack's pages.
enum Page { TreePage = 0, ColumnPage = 1, ListPage = 2 };

// The view slider's buttons.
enum SliderButton {
    // These ids come back as the second argument of viewStyleChanged(). The slider's value is a
    // separate number: an icon size for the first three buttons, -1, -2 or -3 for the others.
    LargeIcons = 1,
    MediumIcons = 2,
    SmallIcons = 3,
    ListButton = 4,
    DetailsButton = 5,
    TreeButton = 6,
};

} // namespace

// The catalogue manager's listener: a change, on whatever thread makes it,
// reaches the browser on its own thread (a posted call, dropped when the
// browser goes first).
class ContentBrowser::CatalogueWatch : public SmartCity::CatalogueManager::Listener {
public:
    // Registers at once, so a notification may come before the browser is fully built. That is
    // harmless to the order of things because catalogsChanged() only posts a call, which runs
    // later from the event loop.
    explicit CatalogueWatch(ContentBrowser* browser) : m_browser(browser)
    {
        SmartCity::CatalogueManager::GetInstance().addListener(this);
    }
    // The browser's destructor resets the watch before anything else, so the listener is gone from
    // the manager while the browser's members still exist.
    ~CatalogueWatch() override { SmartCity::CatalogueManager::GetInstance().removeListener(this); }
    CatalogueWatch(const CatalogueWatch&) = delete;
    CatalogueWatch& operator=(const CatalogueWatch&) = delete;

    // Nothing to prepare: the browser reads the catalogues again only after the change is
    // complete.
    void catalogsWillChange() override {}
    void catalogsChanged() override
    {
        // The pointer is copied into a local so that the lambda does not capture the watch itself,
        // which may already be deleted when the queued call runs.
        ContentBrowser* browser = m_browser;
        QMetaObject::invokeMethod(
            browser, [browser] { browser->catalogsChanged(); }, Qt::QueuedConnection);
    }

private:
    // Not owned; the browser owns this watch and so outlives it.
    ContentBrowser* m_browser;
};

// The order of the body matters: the widgets come first, then the filter entry, and the document
// mode last. Entering that mode can activate a model immediately, and activation reads the combo
// box and touches the views and the address bar.
ContentBrowser::ContentBrowser(QWidget* parent)
    : QWidget(parent)
    , m_catalogueWatch(std::make_unique<CatalogueWatch>(this))
    , m_ui(std::make_unique<Ui_ContentBrowser>())
{
    m_ui->setupUi(this);
    setupUi();
    // No proxy exists yet, so this only picks the combo box entry; activateContentModel() reads it
    // when it builds the first proxy.
    setContentFilter(ContentModel::FilterAll);
    m_ui->stackedWidgetContent->setCurrentIndex(TreePage);
    m_ui->toolButtonToParent->hide();
    m_ui->toolButtonToParent->setEnabled(m_listView->rootIndex().isValid());
    m_addressBar->hide();
    setUsingDocumentContentModel(true);
}

// Takes things down in the reverse order of their use. The watch goes first, then the views are
// detached from the model, then the application's signals are disconnected. Detaching runs
// updateUi(), which still needs the form, so m_ui is released last.
ContentBrowser::~ContentBrowser()
{
    m_catalogueWatch.reset();
    activateContentModel(nullptr);
    setUsingDocumentContentModel(false);
    // Each model lets go of its manager, so the models go first.
    m_documentModel.reset();
    m_testModel.reset();
    m_legacyManager.reset();
    m_testManager.reset();
    // Goes after the manager that keeps its libraries there, since releasing a QTemporaryDir
    // removes the folder from disk.
    m_testFolder.reset();
    m_ui.reset();
}

// Builds the widgets, menus and connections once. It activates no model, so the views, the proxy
// pointer and the selection stay empty until activateContentModel() runs.
void ContentBrowser::setupUi()
{
    QStyle* style = this->style();

    // The content filter.
    QComboBox* combo = m_ui->comboBoxContentFilter;
    // Each entry carries its filter value as user data, and contentFilterAtIndex() reads that
    // instead of the position. Entries can therefore be reordered without touching the filter
    // code.
    combo->addItem(FormText("All"), int(ContentModel::FilterAll));
    combo->addItem(FormText("Styles"), int(ContentModel::FilterStyles));
    combo->addItem(FormText("Textures"), int(ContentModel::FilterTextures));
    combo->addItem(FormText("Colors"), int(ContentModel::FilterColors));
    combo->addItem(FormText("Models"), int(ContentModel::FilterModels));
    // A separator takes up an index of its own but carries no filter value, so positions after it
    // are shifted by one.
    combo->insertSeparator(combo->count());
    combo->addItem(QIcon(QStringLiteral(":/Icons/Common/star_16x16.png")), FormText("Favorites"),
                   int(ContentModel::FilterFavorites));
    combo->addItem(style->standardIcon(QStyle::SP_DirIcon), FormText("In-Use in Model"),
                   int(ContentModel::FilterInUse));
    // activated() fires for a choice made by the user, not for setCurrentIndex(). A call of
    // setContentFilter() thus does not reach contentFilterChanged().
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, &ContentBrowser::contentFilterChanged);

    // The quick search.
    m_quickSearch = new QuickSearchWidget(m_ui->widgetSearchPlaceHolder);
    // The translated text doubles as the key of the search type: quickSearch() receives it back
    // and compares it with the same FormText() strings. Change a text here and it has to change
    // there too.
    m_quickSearch->addSearchType(FormText("Literal"));
    m_quickSearch->addSearchType(FormText("Wildcard"));
    m_quickSearch->addSearchType(FormText("Regular Expression"));
    m_quickSearch->setActiveSearchType(FormText("Literal"));
    m_ui->horizontalLayoutSearch->addWidget(m_quickSearch);
    connect(m_quickSearch, QOverload<QString, QString>::of(&QuickSearchWidget::search), this,
            &ContentBrowser::quickSearch);
    connect(m_quickSearch, &QuickSearchWidget::searchTypeChanged, this, &ContentBrowser::quickSearchTypeChanged);

    // The breadcrumb bar of the list view.
    m_addressBar = new AddressBar(this);
    m_addressBar->setIncludeRole(ContentModel::IsLibraryRole);
    m_addressBar->hide();
    connect(m_addressBar, &AddressBar::itemChanged, this, &ContentBrowser::addressBarChanged);
    m_ui->verticalLayoutContentBrowser->insertWidget(1, m_addressBar);

    m_ui->toolButtonToParent->setIcon(style->standardIcon(QStyle::SP_FileDialogToParent));
    m_ui->toolButtonToParent->hide();
    connect(m_ui->toolButtonToParent, &QToolButton::clicked, this, &ContentBrowser::clickedToParent);

    // The New menu.
    auto addAction = [this](QMenu* menu, const QString& text, const QString& tip, void (ContentBrowser::*slot)()) {
        // Returns the action so that the caller can keep those whose state changes later; the menu
        // owns it either way.
        QAction* action = menu->addAction(text);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_newMenu = new QMenu(tr("New"), this);
    addAction(m_newMenu, tr("&Library"), tr("Create a new, empty Library"), &ContentBrowser::newLibrary);
    QMenu* styleMenu = m_newMenu->addMenu(tr("&Style"));
    addAction(styleMenu, tr("Barrier"), tr("Create a new Barrier style"), &ContentBrowser::newStyleBarrier);
    addAction(styleMenu, tr("Coverage"), tr("Create a new Coverage style"), &ContentBrowser::newStyleCoverage);
    addAction(styleMenu, tr("Facade"), tr("Create a new Facade style"), &ContentBrowser::newStyleFacade);
    addAction(styleMenu, tr("Pipe Connector"), tr("Create a new Pipe Connector style"),
              &ContentBrowser::newStylePipeConnector);
    addAction(styleMenu, tr("Pipeline"), tr("Create a new Pipeline style"), &ContentBrowser::newStylePipeline);
    addAction(styleMenu, tr("Railway"), tr("Create a new Railway style"), &ContentBrowser::newStyleRailway);
    addAction(styleMenu, tr("Road"), tr("Create a new Road style"), &ContentBrowser::newStyleStreet);
    addAction(m_newMenu, tr("&Texture"), tr("Create a new Texture"), &ContentBrowser::newTexture);
    addAction(m_newMenu, tr("&Color"), tr("Create a new Color"), &ContentBrowser::newColor);
    addAction(m_newMenu, tr("&Model"), tr("Add a Model"), &ContentBrowser::newModel);
    m_ui->toolButtonNew->setMenu(m_newMenu);
    // Stays disabled until updateUi() finds a writable model with at most one item selected.
    m_ui->toolButtonNew->setEnabled(false);
    connect(m_ui->toolButtonNew, &QToolButton::clicked, this, &ContentBrowser::clickedNewButton);

    // The Manage menu.
    m_manageMenu = new QMenu(tr("Manage"), this);
    m_cutAction =
        addAction(m_manageMenu, tr("Cu&t"), tr("Cuts the selected items to the clipboard"), &ContentBrowser::editCut);
    m_copyAction = addAction(m_manageMenu, tr("&Copy"), tr("Copies the selected items to the clipboard"),
                             &ContentBrowser::editCopy);
    m_pasteAction =
        addAction(m_manageMenu, tr("&Paste"), tr("Pastes the items in the clipboard"), &ContentBrowser::editPaste);
    m_deleteAction =
        addAction(m_manageMenu, tr("&Delete"), tr("Deletes the selected items"), &ContentBrowser::editDelete);
    m_renameAction =
        addAction(m_manageMenu, tr("Rename"), tr("Renames the selected item"), &ContentBrowser::editRename);
    m_manageMenu->addSeparator();
    m_importLibraryAction = addAction(m_manageMenu, tr("Import Library..."),
                                      tr("Imports a library into the current library"), &ContentBrowser::importLibrary);
    m_exportLibraryAction =
        addAction(m_manageMenu, tr("Export Library..."), tr("Exports a library"), &ContentBrowser::exportLibrary);
    m_manageMenu->addSeparator();
    m_propertiesAction = addAction(m_manageMenu, tr("Properties..."), tr("Display the property editor of an item"),
                                   &ContentBrowser::editProperties);
    // Replaces the status tip given by addAction() with the reason. updateUi() sets the same four
    // actions to disabled on every run, so enabling one takes a change in both places.
    const auto unavailable = [](QAction* action, const QString& why) {
        action->setEnabled(false);
        action->setToolTip(why);
        action->setStatusTip(why);
    };
    unavailable(m_cutAction, tr("Cut is not available: copy the items, paste them and delete the originals."));
    unavailable(m_importLibraryAction, tr("Importing a library from a file is not available yet."));
    unavailable(m_exportLibraryAction, tr("Exporting a library to a file is not available yet."));
    unavailable(m_propertiesAction, tr("The contents have no property editor yet."));
    // A QMenu does not show the tooltips of its actions by default, and the reasons set above
    // would stay hidden.
    m_manageMenu->setToolTipsVisible(true);
    m_manageMenu->addSeparator();
    QMenu* testing = m_manageMenu->addMenu(tr("Testing"));
    addAction(testing, tr("Legacy (r/o) Content Manager"), tr("View legacy content manager"),
              &ContentBrowser::viewLegacyContentManager);
    addAction(testing, tr("Test (r/w) Content Manager"), tr("View test content manager"),
              &ContentBrowser::viewTestContentManager);
    m_ui->toolButtonManage->setMenu(m_manageMenu);
    connect(m_ui->toolButtonManage, &QToolButton::clicked, this, &ContentBrowser::clickedManageButton);
    // The state is worked out again on opening because the clipboard can change without any change
    // of the selection.
    connect(m_manageMenu, &QMenu::aboutToShow, this, &ContentBrowser::updateManageMenu);

    // The View menu: the view-style slider.
    m_viewMenu = new QMenu(this);
    m_viewSlider = new ButtonSlider(m_viewMenu);
    // For the three icon buttons the number is the icon's edge length, which viewStyleChanged()
    // passes straight to the list view.
    m_viewSlider->addButton(ButtonSlider::ContinuousButton, LargeIcons, tr("Large Icons"), 128,
                            style->standardIcon(QStyle::SP_FileDialogListView));
    m_viewSlider->addButton(ButtonSlider::ContinuousButton, MediumIcons, tr("Medium Icons"), 64,
                            style->standardIcon(QStyle::SP_FileDialogListView));
    m_viewSlider->addButton(ButtonSlider::ContinuousButton, SmallIcons, tr("Small Icons"), 32,
                            style->standardIcon(QStyle::SP_FileDialogListView));
    // The negative numbers cannot collide with an icon size. updateViewMenu() sets the same
    // numbers to move the slider to the current style, so the two places must agree.
    m_viewSlider->addButton(ButtonSlider::DiscreteButton, ListButton, tr("List"), -1,
                            style->standardIcon(QStyle::SP_FileDialogListView));
    m_viewSlider->addButton(ButtonSlider::DiscreteButton, DetailsButton, tr("Details"), -2,
                            style->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_viewSlider->addButton(ButtonSlider::DiscreteButton, TreeButton, tr("Tree"), -3,
                            style->standardIcon(QStyle::SP_FileDialogContentsView));
    // A menu holds actions, not plain widgets; the widget action carries the slider into it and
    // takes ownership of it.
    auto* sliderAction = new QWidgetAction(m_viewMenu);
    sliderAction->setDefaultWidget(m_viewSlider);
    m_viewMenu->addAction(sliderAction);
    m_ui->toolButtonView->setMenu(m_viewMenu);
    connect(m_viewMenu, &QMenu::aboutToShow, this, &ContentBrowser::updateViewMenu);
    // Using a widget embedded in a menu does not trigger an action, so the menu has to be closed
    // explicitly, after a click as well as after a drag.
    connect(m_viewSlider, &ButtonSlider::buttonClicked, m_viewMenu, &QMenu::close);
    connect(m_viewSlider, &ButtonSlider::sliderReleased, m_viewMenu, &QMenu::close);
    // Connected after the buttons are added, so adding them cannot reach viewStyleChanged(), which
    // uses m_listView before it is created below.
    connect(m_viewSlider, &ButtonSlider::valueChanged, this, &ContentBrowser::viewStyleChanged);
    connect(m_ui->toolButtonView, &QToolButton::clicked, this, &ContentBrowser::clickedViewButton);

    // The three views, pages 0, 1 and 2 of the stack.
    m_treeView = new ContentTreeView(m_ui->stackedWidgetContent);
    m_columnView = new ContentColumnView(m_ui->stackedWidgetContent);
    m_listView = new ContentListView(m_ui->stackedWidgetContent);
    // The order of this list decides the page numbers and has to match the Page enum, which
    // contentViewStyle() and setContentViewStyle() rely on.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_treeView), static_cast<QAbstractItemView*>(m_columnView),
          static_cast<QAbstractItemView*>(m_listView)}) {
        connect(view, &QAbstractItemView::activated, this, &ContentBrowser::activatedItem);
        m_ui->stackedWidgetContent->addWidget(view);
    }

    m_ui->splitterMain->setStretchFactor(0, 1);
    // The sizes act as weights that share out the splitter's real extent, here 16 to 1.
    m_ui->splitterMain->setSizes({1024, 64});
    m_ui->listWidgetMRU->resize(m_ui->listWidgetMRU->width(), 64);
}

QString ContentBrowser::testContentFolder() const
{
    return m_testFolder ? m_testFolder->path() : QString();
}

// --- the model shown -------------------------------------------------------

void ContentBrowser::activateContentModel(ContentModel* model)
{
    // Activating the model already shown keeps its proxy, selection and view state. Callers that
    // need fresh data then have to ask for it, as documentActivated() does with refreshInUse().
    if (model == m_currentModel)
        return;
    if (m_currentModel) {
        // The bar and the views let go first, then the selection model is deleted, and the proxy
        // last, because the selection model refers to the proxy.
        m_addressBar->setModel(nullptr, Qt::DisplayRole);
        m_treeView->setModel(nullptr);
        m_columnView->setModel(nullptr);
        m_listView->setModel(nullptr);
        delete m_selectionModel;
        m_selectionModel = nullptr;
        delete m_proxy;
        m_proxy = nullptr;
    }
    m_currentModel = model;
    if (m_currentModel) {
        m_proxy = new ContentModelSortFilter(this);
        m_proxy->setDynamicSortFilter(true);
        m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        m_proxy->setSourceModel(m_currentModel);
        // The filter is set before any view gets the proxy, so the views start out with the
        // filtered rows. This is also where an entry chosen while no model was shown takes effect.
        m_proxy->setContentFilter(contentFilterAtIndex(m_ui->comboBoxContentFilter->currentIndex()));
        m_columnView->setModel(m_proxy);
        m_listView->setModel(m_proxy);
        m_treeView->setModel(m_proxy);
        // setModel() gives a view a selection model of its own, so the shared one must be set
        // after it and must be built on the same proxy. Sharing keeps the selection when the user
        // switches views.
        m_selectionModel = new QItemSelectionModel(m_proxy, this);
        m_columnView->setSelectionModel(m_selectionModel);
        m_treeView->setSelectionModel(m_selectionModel);
        m_listView->setSelectionModel(m_selectionModel);
        connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, &ContentBrowser::selectionChanged);
        // Enabling sorting sorts at once by the header's current column and order, so these are
        // set first. The sort happens in the proxy, which means the list and column views show the
        // same order.
        m_treeView->sortByColumn(0, Qt::AscendingOrder);
        m_treeView->setSortingEnabled(true);
        m_addressBar->setModel(m_proxy, Qt::DisplayRole);
    }
    // Runs for a null model as well, which disables the commands that need one.
    updateUi();
}

// Swaps in the caller's model and cuts the link to the application's documents, so that a later
// document switch cannot replace it. The browser keeps a plain pointer: the model has to stay
// alive until another one, or null, is set. The document model and its manager are kept for a
// return to document mode.
void ContentBrowser::setContentModel(ContentModel* model)
{
    if (model == m_currentModel)
        return;
    if (m_documentMode) {
        activateContentModel(nullptr);
        if (ZylApplication* application = ZylApplication::Instance()) {
            disconnect(application, &ZylApplication::DocumentActivated, this, &ContentBrowser::documentActivated);
            disconnect(application, &ZylApplication::DocumentWillBeClosed, this, &ContentBrowser::documentWillBeClosed);
        }
        m_documentMode = false;
        m_currentDocument = nullptr;
    }
    activateContentModel(model);
}

// Returns early when the mode does not change, which keeps the application's signals connected
// only once; a second connection would run each slot twice.
void ContentBrowser::setUsingDocumentContentModel(bool use)
{
    if (use == m_documentMode)
        return;
    activateContentModel(nullptr);
    ZylApplication* application = ZylApplication::Instance();
    if (application) {
        if (use) {
            connect(application, &ZylApplication::DocumentActivated, this, &ContentBrowser::documentActivated);
            connect(application, &ZylApplication::DocumentWillBeClosed, this, &ContentBrowser::documentWillBeClosed);
        } else {
            disconnect(application, &ZylApplication::DocumentActivated, this, &ContentBrowser::documentActivated);
            disconnect(application, &ZylApplication::DocumentWillBeClosed, this, &ContentBrowser::documentWillBeClosed);
        }
    }
    m_documentMode = use;
    // Forgetting the document makes documentActivated() treat the next one as new, even if it is
    // the one shown before.
    m_currentDocument = nullptr;
    // The active document's signal was sent before this connection existed, so the document is
    // picked up by hand.
    if (use && application && application->ActiveDocument())
        documentActivated(application->ActiveDocument());
}

void ContentBrowser::documentActivated(ZylDocument* document)
{
    if (document == m_currentDocument)
        return;
    m_currentDocument = document;
    if (!document)
        return;
    // The model and its manager are made for the first document and then reused for later ones.
    // The model works on a plain pointer to the manager, so the manager must outlive it.
    if (!m_documentModel) {
        m_legacyManager = std::make_unique<LegacyAPIWrapper>();
        m_documentModel = std::make_unique<ContentModel>(m_legacyManager.get());
    } else {
        // The style catalogues are the active model's: read them again.
        m_legacyManager->clearCache();
    }
    // Does nothing when the document model is still shown from the previous document, which is why
    // the in-use state is refreshed separately below.
    activateContentModel(m_documentModel.get());
    // Another document uses other styles.
    if (m_proxy)
        m_proxy->refreshInUse();
    // The document's catalogues load when its styles are first asked for;
    // a browser opened before anything else did asks, from the event loop
    // (the load waits behind a progress window), and shows them once they
    // are in.
    QMetaObject::invokeMethod(
        this,
        [this, document] {
            // By the time this runs the document may have been closed or replaced. The captured
            // pointer is first only compared; documentWillBeClosed() resets m_currentDocument, so
            // a closed document is not dereferenced. The returned style model is ignored: the call
            // is made for the loading it starts.
            if (document == m_currentDocument)
                document->GetStyleModel();
        },
        Qt::QueuedConnection);
}

// Runs on the browser's thread, some time after the change. The document may have closed or the
// mode may have ended since, and m_legacyManager survives both, so all three conditions are
// tested.
void ContentBrowser::catalogsChanged()
{
    if (!m_documentMode || !m_currentDocument || !m_legacyManager)
        return;
    m_legacyManager->clearCache();
    if (m_proxy)
        m_proxy->refreshInUse();
}

void ContentBrowser::documentWillBeClosed(ZylDocument* document)
{
    // Only the document whose model is shown takes the browser's model
    // along; another one closing leaves it.
    if (!document || document != m_currentDocument)
        return;
    // Only the display is taken down. The document model and its manager stay and are shown again
    // by the next documentActivated().
    activateContentModel(nullptr);
    m_currentDocument = nullptr;
}

// --- view styles -----------------------------------------------------------

ContentBrowser::ContentViewStyle ContentBrowser::contentViewStyle() const
{
    // The stack's current page is the only record of the style. Page numbers and enum values
    // differ, so neither may be cast to the other: ListViewStyle is 0 but sits on page 2,
    // TreeViewStyle is 2 but sits on page 0.
    switch (m_ui->stackedWidgetContent->currentIndex()) {
    case TreePage: return TreeViewStyle;
    case ColumnPage: return ColumnViewStyle;
    case ListPage: return ListViewStyle;
    default:
        ZYL_LOG_WARN(L"ContentBrowser::contentViewStyle() : Unknown ViewStyle!");
        return static_cast<ContentViewStyle>(-1);
    }
}

void ContentBrowser::setContentViewStyle(ContentViewStyle style)
{
    // A style that is neither column nor tree ends up on the list page.
    const int page = style == ColumnViewStyle ? ColumnPage : style == TreeViewStyle ? TreePage : ListPage;
    m_ui->stackedWidgetContent->setCurrentIndex(page);
    const bool list = page == ListPage;
    m_ui->toolButtonToParent->setVisible(list);
    m_ui->toolButtonToParent->setEnabled(m_listView->rootIndex().isValid());
    // The list keeps its root while another page is shown, so the bar is brought in line with it
    // on each return to the list.
    if (list)
        m_addressBar->setItem(m_listView->rootIndex());
    m_addressBar->setVisible(list);
}

void ContentBrowser::viewStyleChanged(int value, int id)
{
    switch (id) {
    case LargeIcons:
    case MediumIcons:
    case SmallIcons:
        m_listView->setContentViewMode(QListView::IconMode);
        m_listView->setIconSize(QSize(value, value));
        // The cell leaves room around the icon but never drops below 64 by 64. A value of 128
        // gives 138 by 140, 64 gives 74 by 76, and 32 gives 64 by 64 because 42 and 44 are too
        // small.
        m_listView->setGridSize(QSize(std::max(64, value + 10), std::max(64, value + 12)));
        // Remembered so that updateViewMenu() can put the slider back on this size.
        m_iconSize = value;
        setContentViewStyle(ListViewStyle);
        break;
    case ListButton:
        m_listView->setContentViewMode(QListView::ListMode);
        m_listView->setIconSize(QSize(16, 16));
        m_listView->setGridSize(QSize(16, 16));
        m_iconSize = 16;
        setContentViewStyle(ListViewStyle);
        break;
    case DetailsButton: setContentViewStyle(ColumnViewStyle); break;
    case TreeButton: setContentViewStyle(TreeViewStyle); break;
    default: break;
    }
}

// Translates the current page back into the slider's value before the menu appears. The style can
// also change through clickedViewButton() or setContentViewStyle(), neither of which moves the
// slider. With icons of 64 the slider goes to 64; in list mode it goes to -1, whatever m_iconSize
// holds.
void ContentBrowser::updateViewMenu()
{
    if (!m_viewSlider)
        return;
    switch (contentViewStyle()) {
    case TreeViewStyle: m_viewSlider->setValue(-3); break;
    case ColumnViewStyle: m_viewSlider->setValue(-2); break;
    case ListViewStyle: m_viewSlider->setValue(m_listView->viewMode() == QListView::ListMode ? -1 : m_iconSize); break;
    default: break;
    }
}

// Steps from tree to columns to list and back to the tree; an unknown style starts again at the
// tree.
void ContentBrowser::clickedViewButton()
{
    switch (contentViewStyle()) {
    case TreeViewStyle: setContentViewStyle(ColumnViewStyle); break;
    case ColumnViewStyle: setContentViewStyle(ListViewStyle); break;
    default: setContentViewStyle(TreeViewStyle); break;
    }
}

// Gives null for an unknown page, so callers have to test the result.
QAbstractItemView* ContentBrowser::itemView() const
{
    switch (contentViewStyle()) {
    case TreeViewStyle: return m_treeView;
    case ColumnViewStyle: return m_columnView;
    case ListViewStyle: return m_listView;
    default: return nullptr;
    }
}

void ContentBrowser::focusInEvent(QFocusEvent*)
{
    switch (contentViewStyle()) {
    case TreeViewStyle: m_treeView->setFocus(); break;
    case ColumnViewStyle: m_columnView->setFocus(); break;
    default: m_listView->setFocus(); break;
    }
}

// --- navigation ------------------------------------------------------------

void ContentBrowser::activatedItem(QModelIndex index)
{
    if (!index.isValid() || !m_currentModel)
        return;
    // Tested before the column, so activating a library opens it whichever column was hit.
    if (index.data(ContentModel::IsLibraryRole).toBool()) {
        showLibrary(index);
        return;
    }
    if (index.column() == ContentModel::FavoriteColumn) {
        // index.model() is const, and the index belongs to whichever model made it, normally the
        // proxy. Writing through that same model avoids mapping the index first. The new value is
        // the inverse of the current one.
        QAbstractItemModel* model = const_cast<QAbstractItemModel*>(index.model());
        model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
        return;
    }
    showEditor(index);
}

void ContentBrowser::showLibrary(const QModelIndex& index)
{
    if (!m_currentModel || !index.data(ContentModel::IsLibraryRole).toBool())
        return;
    // Tree and column views show the whole hierarchy and have no root to move, so the library is
    // just scrolled into sight.
    if (contentViewStyle() != ListViewStyle) {
        ensureItemVisible(index.data(ContentModel::IdRole).toString());
        return;
    }
    // Accepts an index of either model. The list view works on the proxy and can only take an
    // index that belongs to it.
    const QModelIndex root = index.model() == m_proxy ? index : modelToProxy(index);
    m_listView->setRootIndex(root);
    m_ui->toolButtonToParent->setEnabled(true);
    m_addressBar->setItem(root);
}

void ContentBrowser::clickedToParent()
{
    if (contentViewStyle() != ListViewStyle)
        return;
    QModelIndex root = m_listView->rootIndex();
    // An invalid root stands for the top of the model. From a library inside another one, the
    // first step shows the outer library with the button still enabled; the second reaches the top
    // and disables it.
    if (root.isValid()) {
        root = root.parent();
        m_listView->setRootIndex(root);
    }
    m_ui->toolButtonToParent->setEnabled(root.isValid());
    m_addressBar->setItem(root);
}

void ContentBrowser::addressBarChanged(QModelIndex index)
{
    // While another view is shown, the list keeps the root it had.
    if (contentViewStyle() == ListViewStyle)
        m_listView->setRootIndex(index);
}

void ContentBrowser::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool up = event->key() == Qt::Key_Backspace || (alt && event->key() == Qt::Key_Up) ||
                    (alt && event->key() == Qt::Key_Left);
    // The browser hands its focus to the view it shows, so the keys count
    // while the focus is anywhere inside it (keys a view or the search
    // field does not take reach the browser).
    QWidget* focus = QApplication::focusWidget();
    if (up && (hasFocus() || (focus && isAncestorOf(focus)))) {
        // The key is accepted even in the tree and column views, where clickedToParent() returns
        // without doing anything.
        clickedToParent();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContentBrowser::ensureItemVisible(const QString& id)
{
    if (!m_currentModel)
        return;
    // An item hidden by the filter or the search maps to an invalid index, and the request is then
    // dropped without a message.
    const QModelIndex index = modelToProxy(m_currentModel->index(id));
    if (!index.isValid())
        return;
    if (QAbstractItemView* view = itemView())
        view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ContentBrowser::selectItem(const QString& id, QItemSelectionModel::SelectionFlags flags)
{
    if (!m_currentModel)
        return;
    const QModelIndex index = modelToProxy(m_currentModel->index(id));
    // The selection model's signal leads on to updateUi(), so the commands follow a selection made
    // from code just as one made by hand.
    if (index.isValid() && m_selectionModel)
        m_selectionModel->select(index, flags);
}

void ContentBrowser::showEditor(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // No editor of contents exists yet: opening a content shows nothing.
    ZYL_LOG_DEBUG(L"No editor for the content " << index.data(ContentModel::IdRole).toString().toStdWString());
}

// --- selection -------------------------------------------------------------

QModelIndexList ContentBrowser::selectedIndexes() const
{
    QModelIndexList out;
    if (!m_selectionModel)
        return out;
    for (const QModelIndex& index : m_selectionModel->selectedIndexes()) {
        const QModelIndex source = proxyToModel(index);
        // A selected row arrives as one index for each selected column. Keeping column 0 counts it
        // once: a row with three selected cells, the first among them, yields one entry.
        if (source.column() == 0)
            out << source;
    }
    return out;
}

QModelIndex ContentBrowser::modelToProxy(const QModelIndex& index) const
{
    // Without a proxy the index passes through unchanged. With one, it must come from the proxy's
    // source model, and a row that is filtered out gives an invalid index.
    return m_proxy ? m_proxy->mapFromSource(index) : index;
}

QModelIndex ContentBrowser::proxyToModel(const QModelIndex& index) const
{
    return m_proxy ? m_proxy->mapToSource(index) : index;
}

void ContentBrowser::clearSelection()
{
    if (m_currentModel && m_selectionModel)
        m_selectionModel->clearSelection();
}

void ContentBrowser::selectionChanged(QItemSelection, QItemSelection)
{
    // The two arguments hold only the difference; updateUi() counts the whole selection again, so
    // they are not needed.
    updateUi();
}

void ContentBrowser::updateUi()
{
    // These start values describe an empty browser: without a model, New, Copy, Paste, Delete and
    // Rename all end up disabled.
    bool writable = false;
    int libraries = 0, contents = 0;
    if (m_currentModel && m_selectionModel) {
        writable = !m_currentModel->isReadOnly();
        for (const QModelIndex& index : selectedIndexes()) {
            if (!index.isValid())
                continue;
            if (m_currentModel->isLibrary(index))
                ++libraries;
            else
                ++contents;
        }
    }
    const int total = libraries + contents;
    // New works with nothing or one item selected, Rename needs exactly one, and Copy also works
    // on a read-only model. With two libraries and one content selected in a writable model the
    // total is 3: Copy and Delete are enabled, New and Rename are not.
    m_ui->toolButtonNew->setEnabled(writable && total <= 1);
    m_ui->toolButtonToParent->setEnabled(m_listView->rootIndex().isValid());
    // Entries that cannot work yet stay disabled and say why (their
    // tooltips, shown by the menu).
    m_cutAction->setEnabled(false);
    m_copyAction->setEnabled(total > 0);
    m_pasteAction->setEnabled(writable && hasValidClipboardData());
    m_deleteAction->setEnabled(writable && total > 0);
    m_renameAction->setEnabled(writable && total == 1);
    m_importLibraryAction->setEnabled(false);
    m_exportLibraryAction->setEnabled(false);
    m_propertiesAction->setEnabled(false);
}

void ContentBrowser::updateManageMenu()
{
    updateUi();
}

void ContentBrowser::clickedNewButton()
{
    m_ui->toolButtonNew->showMenu();
}

void ContentBrowser::clickedManageButton()
{
    m_ui->toolButtonManage->showMenu();
}

// Reuses the Manage menu's actions, so their enabled state and handlers apply here too. Adding an
// existing action does not transfer ownership, and the local menu can go away without deleting
// them.
void ContentBrowser::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(m_cutAction);
    menu.addAction(m_copyAction);
    menu.addAction(m_pasteAction);
    menu.addAction(m_deleteAction);
    menu.addAction(m_renameAction);
    menu.addSeparator();
    menu.addAction(m_importLibraryAction);
    menu.addAction(m_exportLibraryAction);
    menu.addSeparator();
    menu.addAction(m_propertiesAction);
    menu.exec(event->globalPos());
}

// --- filter and search -----------------------------------------------------

ContentModel::ContentFilter ContentBrowser::contentFilterAtIndex(int index) const
{
    const QComboBox* combo = m_ui->comboBoxContentFilter;
    // A combo box without a current entry reports -1, which counts as no filter.
    if (index < 0 || index >= combo->count())
        return ContentModel::FilterAll;
    const QVariant data = combo->itemData(index, Qt::UserRole);
    bool ok = false;
    const int value = data.toInt(&ok);
    // An entry without data, such as the separator, also falls back to FilterAll instead of being
    // cast to some filter value.
    return data.isValid() && ok ? static_cast<ContentModel::ContentFilter>(value) : ContentModel::FilterAll;
}

ContentModel::ContentFilter ContentBrowser::contentFilter() const
{
    return contentFilterAtIndex(m_ui->comboBoxContentFilter->currentIndex());
}

void ContentBrowser::setContentFilter(ContentModel::ContentFilter filter)
{
    // The entries store plain ints, so the filter is converted to int for the search to match.
    const int index = m_ui->comboBoxContentFilter->findData(int(filter), Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        m_ui->comboBoxContentFilter->setCurrentIndex(index);
}

void ContentBrowser::contentFilterChanged(int index)
{
    // The combo box keeps the choice, and the next activateContentModel() applies it to the new
    // proxy.
    if (!m_proxy)
        return;
    // Cleared before the rows change, so the commands do not go on working with items picked under
    // the old filter.
    clearSelection();
    m_proxy->setContentFilter(contentFilterAtIndex(index));
}

void ContentBrowser::quickSearch(QString text, QString type)
{
    if (!m_proxy)
        return;
    clearSelection();
    // Literal is the fallback: a type that matches neither of the texts below is searched for as
    // plain text.
    ContentModelSortFilter::FilterStringTypeFlag kind = ContentModelSortFilter::LiteralString;
    if (type == FormText("Wildcard"))
        kind = ContentModelSortFilter::WildcardString;
    else if (type == FormText("Regular Expression"))
        kind = ContentModelSortFilter::RegExpString;
    m_proxy->setFilterString(text, kind);
}

void ContentBrowser::quickSearchTypeChanged(QString type)
{
    // Only logged. The proxy learns the type with the next search, whose signal carries it along
    // with the text.
    if (type == FormText("Literal"))
        ZYL_LOG_DEBUG(L"quickSearchTypeChanged = Literal");
    else if (type == FormText("Wildcard"))
        ZYL_LOG_DEBUG(L"quickSearchTypeChanged = Wildcard");
    else if (type == FormText("Regular Expression"))
        ZYL_LOG_DEBUG(L"quickSearchTypeChanged = RegExp");
}

void ContentBrowser::warn(const QString& text)
{
    zyl::DialogRunner::Warning(this, tr("Error"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace zyl
