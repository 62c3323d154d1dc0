#pragma once

#include <memory>
#include <string>

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QWidget>

#include "Content.h"
#include "Content/ContentModel.h"
#include "pvframework_export.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QTemporaryDir;
class Ui_ContentBrowser;

namespace zyl {

class AddressBar;
class ButtonSlider;
class ContentColumnView;
class ContentListView;
class ContentManager;
class ContentModelSortFilter;
class ContentTreeView;
class LegacyAPIWrapper;
class QuickSearchWidget;
class ZylDocument;

// The content library browser: the libraries and contents of one content
// model in a tree, a column view with a preview, or a list with a
// breadcrumb bar; a filter of content kinds and a quick search; the New and
// Manage menus and a context menu with their commands.
//
// The model shown comes either from the application's documents (document
// mode, from construction on: one model over the read-only style
// catalogues, shown while a document is active, following the catalogues
// as they load) or from the caller
// (setContentModel, which leaves document mode). Host code puts the browser
// into a panel of its own; nothing of the framework creates one.
//
// GUI thread only; the application object must exist while the browser is
// in document mode.
class PVFRAMEWORK_EXPORT ContentBrowser : public QWidget {
    Q_OBJECT
public:
    enum ContentViewStyle { ListViewStyle = 0, ColumnViewStyle = 1, TreeViewStyle = 2 };
    Q_ENUM(ContentViewStyle)

    explicit ContentBrowser(QWidget* parent = nullptr);
    ~ContentBrowser() override;

    ContentModel* contentModel() const { return m_currentModel; }
    // Shows a model that the caller keeps owning (leaves document mode).
    void setContentModel(ContentModel* model);
    bool isUsingDocumentContentModel() const { return m_documentMode; }
    void setUsingDocumentContentModel(bool use);

    // -1 (with a WARN line) when the stack shows an unknown page.
    ContentViewStyle contentViewStyle() const;
    void setContentViewStyle(ContentViewStyle style);
    ContentModel::ContentFilter contentFilter() const;
    // Selects the filter's entry of the combo box (nothing for a value that
    // has none); the views take it at the next model or entry activation.
    void setContentFilter(ContentModel::ContentFilter filter);

    void clearSelection();
    void selectItem(const QString& id, QItemSelectionModel::SelectionFlags flags);
    void ensureItemVisible(const QString& id);
    // The content editor's stand-in: a message with the item's id.
    void showEditor(const QModelIndex& index);

    // The sort and filter proxy of the model shown, or null.
    ContentModelSortFilter* proxy() const { return m_proxy; }
    // The folder of the test content manager; empty until it is made.
    QString testContentFolder() const;

public Q_SLOTS:
    void newLibrary();
    void newStyleBarrier();
    void newStyleCoverage();
    void newStyleFacade();
    void newStylePipeConnector();
    void newStylePipeline();
    void newStyleRailway();
    void newStyleStreet();
    void newTexture();
    void newColor();
    void newModel();
    void editCut();
    void editCopy();
    void editPaste();
    void editDelete();
    void editRename();
    void importLibrary();
    void exportLibrary();
    void editProperties();

protected Q_SLOTS:
    void documentActivated(ZylDocument* document);
    void documentWillBeClosed(ZylDocument* document);
    void contentFilterChanged(int index);
    void addressBarChanged(QModelIndex index);
    void viewStyleChanged(int value, int id);
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void activatedItem(QModelIndex index);
    void quickSearchTypeChanged(QString type);
    void quickSearch(QString text, QString type);
    void clickedToParent();
    void clickedNewButton();
    void clickedManageButton();
    void clickedViewButton();
    void updateManageMenu();
    void updateViewMenu();
    void viewLegacyContentManager();
    void viewTestContentManager();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void setupUi();
    QItemSelectionModel* selectionModel() const { return m_selectionModel; }
    ContentModel::ContentFilter contentFilterAtIndex(int index) const;
    QModelIndex modelToProxy(const QModelIndex& index) const;
    QModelIndex proxyToModel(const QModelIndex& index) const;
    QAbstractItemView* itemView() const;
    // The selected items' column-0 indexes of the content model, in
    // selection order.
    QModelIndexList selectedIndexes() const;
    void activateContentModel(ContentModel* model);
    // Enables the commands for the model and the selection.
    void updateUi();
    void showLibrary(const QModelIndex& index);

    // The commands' helpers.
    QModelIndex indexOfParentForInsert() const;
    bool newContent(Content::ContentType type, std::wstring& newId, const QString& name, const QModelIndex& parent);
    bool hasValidClipboardData() const;

    // The parts a host or a test reaches.
    AddressBar* addressBar() const { return m_addressBar; }
    ButtonSlider* viewSlider() const { return m_viewSlider; }
    ContentTreeView* treeView() const { return m_treeView; }
    ContentColumnView* columnView() const { return m_columnView; }
    ContentListView* listView() const { return m_listView; }
    QuickSearchWidget* quickSearchWidget() const { return m_quickSearch; }
    int iconSize() const { return m_iconSize; }

    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_importLibraryAction = nullptr;
    QAction* m_exportLibraryAction = nullptr;
    QAction* m_propertiesAction = nullptr;

private:
    class CatalogueWatch;

    void warn(const QString& text);
    // The style catalogues were cleared or replaced (a load finished): the
    // document content model reads them again.
    void catalogsChanged();

    // Hears the catalogue manager from whatever thread changes it; made
    // first and gone first, so that nothing reaches a browser being built
    // or destroyed.
    std::unique_ptr<CatalogueWatch> m_catalogueWatch;
    std::unique_ptr<ContentModel> m_documentModel;
    std::unique_ptr<LegacyAPIWrapper> m_legacyManager;
    std::unique_ptr<ContentModel> m_testModel;
    std::unique_ptr<ContentManager> m_testManager;
    // The fresh folder the test content manager keeps its libraries in;
    // removed with the browser.
    std::unique_ptr<QTemporaryDir> m_testFolder;
    ContentModel* m_currentModel = nullptr;
    ContentModelSortFilter* m_proxy = nullptr;
    QItemSelectionModel* m_selectionModel = nullptr;
    bool m_documentMode = false;
    ZylDocument* m_currentDocument = nullptr;
    int m_iconSize = 32;
    AddressBar* m_addressBar = nullptr;
    ButtonSlider* m_viewSlider = nullptr;
    ContentTreeView* m_treeView = nullptr;
    ContentColumnView* m_columnView = nullptr;
    ContentListView* m_listView = nullptr;
    QuickSearchWidget* m_quickSearch = nullptr;
    QMenu* m_newMenu = nullptr;
    QMenu* m_manageMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    std::unique_ptr<Ui_ContentBrowser> m_ui;
};

} // namespace zyl
