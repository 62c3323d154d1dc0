#pragma once

#include "pvframework_export.h"

#include <QModelIndexList>
#include <QTreeView>

class QMenu;

namespace zyl {

class GSVModel;

// The tree of the base layer management dialog over a GSVModel: group rows
// with their data sources, the visibility of each data source as an eye
// (column 1), a context menu that shows or hides the contents of the
// selected data sources, and the moves of data sources within their group
// that the dialog's move bar asks for. Road and railway data sources never
// move. The size hint asks for the whole tree, up to 80 % of the screen.
//
// The view never owns the model (its document does). GUI thread only.
class PVFRAMEWORK_EXPORT GSVTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GSVTreeView(QWidget* parent = nullptr);
    ~GSVTreeView() override;

    // Shows the model (may be null); a new model comes with a new selection
    // model, the old one is deleted.
    void setGSVModel(GSVModel* m);
    GSVModel* gsvModel() const { return model; }
    // Loads a stale model and lays the columns out; called before the
    // dialog shows.
    void prepareView();

    QSize sizeHint() const override;

    QMenu* contextMenu() const { return m_contextMenu; }

public slots:
    // Shown and hidden contents of the selected data sources (every data
    // source of a selected group). These hide QWidget's show and hide for
    // callers through this class: the view becomes visible with its parent.
    void hide();
    void show();
    void moveBegin();
    void moveEnd();
    void moveUp();
    void moveDown();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void startDrag(Qt::DropActions actions) override;

private:
    void setContentsVisible(const QModelIndexList& cells, bool visible);
    void moveRows(QModelIndexList rows, int delta);
    void splitByGroup(const QModelIndexList& rows, QModelIndexList& terrain, QModelIndexList& ground,
                      QModelIndexList& roads) const;
    QModelIndexList dataSourceIndexes(const QModelIndexList& selected) const;
    void addRowHeights(const QModelIndex& index, int& height) const;
    // Moves the one selected data source to the beginning or end.
    void moveToEnd(bool begin);
    // Moves the selected data sources of each group by one row.
    void moveByOne(int delta);

    GSVModel* model = nullptr;
    QMenu* m_contextMenu = nullptr;
};

} // namespace zyl
