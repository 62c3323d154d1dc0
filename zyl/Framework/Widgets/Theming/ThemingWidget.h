#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QModelIndex>
#include <QModelIndexList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QResizeEvent;
class QStandardItem;

namespace Ui {
class ThemingWidget;
}

namespace zyl {

class ModelExplorerModel;
class ThemingFilterProxy;
class ThemingModel;
class ThemingTreeView;
class ZylDocument;

// The theming panel of the main window's themes dock: the themes of the
// active document in a theme tree over the document's theme model (through
// a filter proxy of its own), with adding, editing, duplicating, deleting,
// reordering (priority), recomputing, importing and exporting themes, a
// filter by feature class ("View:") and one for switched-on themes.
//
// The host binds the panel while a document is active: setModelExplorerModel
// then setThemingModel, again on every document activation; the panel never
// owns the models, and a new binding drops the earlier one (its proxy and
// its connections). GUI thread only.
class PVFRAMEWORK_EXPORT ThemingWidget : public QWidget {
    Q_OBJECT
public:
    explicit ThemingWidget(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~ThemingWidget() override;

    void setThemingModel(ThemingModel* model);
    void setModelExplorerModel(const ModelExplorerModel* model);
    // Saves the themes of the active document to its theme file and reads
    // them back (after the model's data switched to another version), and
    // empties the shared value cache of themes.
    void resetThemings();

    ThemingTreeView* treeView() const { return m_treeView; }
    ThemingFilterProxy* proxy() const { return m_proxy; }
    QAction* deleteAction() const { return m_deleteAction; }

protected:
    // Below the width that the lower row's texts need, its buttons show
    // their icons only (their tool tips still name them).
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void addNewTheme();
    void deleteTheme();
    void editTheme();
    void duplicateTheme();
    void incPriority();
    void decPriority();
    void updateSelected();
    void updateAll();
    void exportThemes();
    void importThemes();
    void expandAll();
    void collapseAll();
    void featureClassFilterChanged(int index);
    void showEnabledOnly(int state);
    void onTreeViewSelectionChanged(const QModelIndexList& selected);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onModelReset();
    void onThemingItemChanged(QStandardItem* item);
    void onFeaturesChanged();

private:
    void refreshButtonStates();
    void updateFeatureClassFilter();
    void selectedThemingModelIndices(QModelIndexList& out) const;
    QModelIndex p2m(const QModelIndex& index) const;
    QModelIndex m2p(const QModelIndex& index) const;
    void p2m(QModelIndexList& out, const QModelIndexList& in) const;
    // Moves the first selected theme one row up (-1) or down (+1).
    void movePriority(int step);
    void unbind();
    void fitLowerRow();

    std::shared_ptr<Ui::ThemingWidget> m_ui;
    // Guarded: a closed document takes its models with it.
    QPointer<const ModelExplorerModel> m_explorer;
    QPointer<ThemingModel> m_model;
    ThemingFilterProxy* m_proxy = nullptr;
    ThemingTreeView* m_treeView = nullptr;
    QAction* m_deleteAction = nullptr;
    QPointer<ZylDocument> m_document;
    std::vector<short> m_themableClasses;
    // The width the lower row needs with its texts under the icons.
    int m_lowerRowWidth = 0;
};

} // namespace zyl
