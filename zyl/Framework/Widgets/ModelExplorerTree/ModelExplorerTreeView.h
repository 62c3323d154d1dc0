#pragma once

#include "pvframework_export.h"

#include <QAbstractItemDelegate>
#include <QItemSelection>
#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <QTreeView>

class QAction;

namespace zyl {

class AModelExplorerItem;
class ModelExplorerModel;
class ModelExplorerProxyModel;

// A tree of the model explorer: a document's ModelExplorerModel seen
// through a ModelExplorerProxyModel (the panel holds two of these). It
// hands the chosen nodes to the model as its active items and to the main
// window's data table, opens a subset that was just made in an editor for
// its name, puts a filter button beside every feature type and subset and
// hints a height that fits the rows it shows.
//
// A right click opens one of three context menus over the selected nodes
// (a category, a feature type or a subset menu, by the kinds selected), its
// entries enabled and checked from the whole selection; the Delete key
// removes the selected subsets.
//
// Indexes handed to the model are column-0 indexes of the model, never of
// the proxy (p2m, m2p translate). The view does not own the model (its
// document does) and lets go of it when it is destroyed. GUI thread only.
class PVFRAMEWORK_EXPORT ModelExplorerTreeView : public QTreeView {
    Q_OBJECT
public:
    // The context menus. Every entry is an action with an object name, by
    // which the view finds it to enable, check or remove it; the entries
    // trigger the slots of the receiver (the view).
    class PVFRAMEWORK_EXPORT CategoryContextMenu : public QMenu {
    public:
        explicit CategoryContextMenu(QObject* receiver);

    protected:
        QAction* addEntry(const QString& name, const QString& text, bool checkable, QObject* receiver,
                          const char* slot);
    };
    class PVFRAMEWORK_EXPORT FeatureContextMenu : public CategoryContextMenu {
    public:
        explicit FeatureContextMenu(QObject* receiver);
    };
    class PVFRAMEWORK_EXPORT SubTypeContextMenu : public FeatureContextMenu {
    public:
        explicit SubTypeContextMenu(QObject* receiver);
    };

    // What a menu's entries follow: the kinds and switches of the selected
    // nodes.
    struct SelectionSummary {
        int count = 0;
        bool anyCategory = false;
        bool anyFeatureType = false;
        bool anySubset = false;
        bool anyLayerFeatureType = false;
        bool anySelectable = false;
        bool anyVisible = false;
        bool allSelectable = true;
        bool allVisible = true;
        bool allAdaptive = true;
        bool allHighlighted = true;
    };
    static SelectionSummary Summarize(const QList<QModelIndex>& nodes);

    explicit ModelExplorerTreeView(QWidget* parent = nullptr);
    ~ModelExplorerTreeView() override;

    // The proxy (a child of this view) and, when a model is bound, the
    // proxy over it; the proposal filter is the current version of the
    // active model.
    void setProxyModel(ModelExplorerProxyModel* proxy);
    ModelExplorerProxyModel* proxyModel() const { return m_proxy; }
    // A ModelExplorerModel is bound behind the proxy; a model bound before
    // is let go (its signals no longer reach this view). Null unbinds.
    void setModel(QAbstractItemModel* model) override;
    ModelExplorerModel* explorerModel() const;

    QSize sizeHint() const override;

    // The selected rows as column-0 indexes of the model, in selection order.
    void getSelectedModelIndexes(QList<QModelIndex>& out) const;
    QModelIndex p2m(const QModelIndex& index) const;
    QModelIndex m2p(const QModelIndex& index) const;

signals:
    // A filter button was pressed: the node (a model index) is selected
    // alone and a subset below it is asked for.
    void newSubsetRequested(const QModelIndex& node);

protected:
    void showInDataTable(const QModelIndex& index) const;
    void contextMenuEvent(QContextMenuEvent* event) override;

protected slots:
    void onSelect();
    void onStartAttributeFilter();
    void onVisibilityChanged(bool on);
    void onLODChanged(bool on);
    void onSelectabilityChanged(bool on);
    void onToggleHighlighting(bool on);
    void onSetHighlightingColor();
    void onViewDataTable();
    void onRenameSubset();
    void onNewSubset();
    void onEditSubset();
    void onCopySubset();
    void onRemoveSubset();
    void onSetToolTip();
    void onSetLink();
    void onShowGSVManager();

    void onFilterBttnClicked(const AModelExplorerItem* item);
    void onProposalChanged(const QString& name);
    void onModelCreationFinished();
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void calculatedBranchHeight(const QModelIndex& index, int& height) const;
    void addFilterButton(AModelExplorerItem* item);
    void readProposalFilter();
    // Sets a switch role of every selected node (after pending events).
    void setSelectedRole(int role, bool on);

    QAction* m_removeSubset = nullptr;
    ModelExplorerProxyModel* m_proxy = nullptr;
    QPointer<ModelExplorerModel> m_model;
};

} // namespace zyl
