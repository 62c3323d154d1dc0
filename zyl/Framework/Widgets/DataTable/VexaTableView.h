#pragma once

#include "pvframework_export.h"

#include "AppServices.h"

#include <QMenu>
#include <QTableView>

#include <functional>

namespace zyl {

class VexaTableModel;
class VexaTableView;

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

// The table view of a feature class (model: a VexaTableModel). Selecting
// rows selects their features in the document, Escape empties the
// document's selection; the context menu selects, makes a subset, exports
// CSV and deletes. Everything on the data is done by the model.
class PVFRAMEWORK_EXPORT VexaTableView : public QTableView {
    Q_OBJECT
public:
    explicit VexaTableView(QWidget* parent = nullptr);
    ~VexaTableView() override;

    VexaTableContextMenu* contextMenu() const { return m_menu; }
    // Asks for the CSV target: (parent, caption, folder, filters, chosen
    // filter in/out) -> the file name, empty when cancelled. An entry of
    // AppServices (the tests set it); unset: the program's file dialog.
    struct SaveFileAsker : AppService<QString(QWidget*, const QString& caption, const QString& folder,
                                              const QString& filters, QString* chosenFilter)> {};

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

private:
    VexaTableModel* tableModel() const;

    VexaTableContextMenu* m_menu;
};

} // namespace zyl
