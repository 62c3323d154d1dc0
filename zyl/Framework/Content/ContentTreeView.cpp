/*
 * Shows a content model as a tree, taking its set-up, model check and drop rule from the helpers
 * shared by the content views.
 */
#include "Content/ContentTreeView.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "Content/ContentViewSupport.h"
#include "Log.h"

namespace zyl {

ContentTreeView::ContentTreeView(QWidget* parent) : QTreeView(parent)
{
    contentview::SetUp(this);
}

ContentTreeView::~ContentTreeView() = default;

void ContentTreeView::setModel(QAbstractItemModel* newModel)
{
    if (newModel == model())
        return;
    ContentModel* content = contentview::SourceContentModel(newModel);
    if (newModel && !content) {
        ZYL_LOG_ERROR(L"ContentTreeView::setModel : Invalid model specified.  Not a ContentModel.");
        return;
    }
    QTreeView::setModel(newModel);
    if (newModel) {
        for (int column = 0; column < newModel->columnCount(); ++column)
            resizeColumnToContents(column);
        // Replaces the fitted width of the first column with a fixed one.
        setColumnWidth(0, 200);
    }
    // A null model comes this far too; its null content turns drops off.
    contentview::UpdateDrops(this, content);
}

void ContentTreeView::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->pos()).isValid())
        clearSelection();
    QTreeView::mousePressEvent(event);
}

} // namespace zyl
