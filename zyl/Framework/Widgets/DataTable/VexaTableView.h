#pragma once

#include "pvframework_export.h"

#include "AppServices.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace zyl {

class VexaTableModel;
class VexaTableView;
class ZylDocument;

// The context menu of the feature table: "Select in View", "Create Subset",
// "CSV Export ..." and "Delete" (the Delete key, also without the menu).
// The actions belong to the view.
class PVFRAMEWORK_EXPORT VexaTableContextMenu : public QMenu {
public:
    explicit VexaTableContextMenu(VexaTableView* view);

    QAction* selectAction() const { return m_select; }
    QAction* subsetAction() const { return m_subset; }
    QAction* csvAction() const { return m_csv; }
    QAction* deleteAction() const { return m_delete; }

private:
    QAction* m_select;
    QAction* m_subset;
    QAction* m_csv;
    QAction* m_delete;
};

// The table view of a feature class (model: a VexaTableModel). It keeps
// the active document's selection in step with its own both ways:
// selecting rows selects their features in the document, Escape empties
// the document's selection, and a selection made elsewhere (in the view,
// by a search, by a script) highlights the rows of the selected features
// and scrolls to the first; when the table shows none of them it turns to
// the whole class of the selection. The context menu selects, makes a
// subset, exports CSV and deletes. Everything on the data is done by the
// model. GUI thread only.
class PVFRAMEWORK_EXPORT VexaTableView : public QTableView {
    Q_OBJECT
public:
    explicit VexaTableView(QWidget* parent = nullptr);
    ~VexaTableView() override;

    void setModel(QAbstractItemModel* model) override;
    // At most this many selected features of a class are highlighted.
    static constexpr int64_t FollowLimit = 100000;

    VexaTableContextMenu* contextMenu() const { return m_menu; }
    // Asks for the CSV target: (parent, caption, folder, filters, chosen
    // filter in/out) -> the file name, empty when cancelled. An entry of
    // AppServices (the tests set it); unset: the program's file dialog.
    struct SaveFileAsker : AppService<QString(QWidget*, const QString& caption, const QString& folder,
                                              const QString& filters, QString* chosenFilter)> {};

public slots:
    // Highlights the rows of the document's selected features (the table
    // turns to their class when it shows none of them while switching is
    // allowed); done once the events of a change have run.
    void followSelection(bool mayTurn = true);

protected slots:
    void onSelect();
    void onCreateSubset();
    void onCSVExport();
    void onDelete();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void showEvent(QShowEvent* event) override;

private:
    VexaTableModel* tableModel() const;
    void watchDocument(ZylDocument* document);
    void applySelection();
    // The rows of the selected features of the table's class.
    std::vector<int> selectedFeatureRows() const;
    // Makes the rows the view's selection without selecting in the document.
    void highlightRows(const std::vector<int>& rows);

    VexaTableContextMenu* m_menu;
    QPointer<ZylDocument> m_document;
    QTimer* m_follow = nullptr;
    bool m_turn = false;
    bool m_highlighting = false;
};

} // namespace zyl
