/*
 * Shows a content model as icons or as a list, and calls contentview::UpdateDrops after a change
 * of model or mode so that accepting drops stays in step with the model.
 */
#include "Content/ContentListView.h"

#include <QMouseEvent>

#include "Content/ContentViewSupport.h"
#include "Log.h"

namespace zyl {

ContentListView::ContentListView(QWidget* parent) : QListView(parent)
{
    setContentViewMode(QListView::IconMode);
    contentview::SetUp(this);
    setIconSize(QSize(32, 32));
    setGridSize(QSize(64, 64));
    setResizeMode(QListView::Adjust);
}

ContentListView::~ContentListView() = default;

void ContentListView::setModel(QAbstractItemModel* newModel)
{
    if (newModel == model())
        return;
    ContentModel* content = contentview::SourceContentModel(newModel);
    if (newModel && !content) {
        ZYL_LOG_ERROR(L"ContentListView::setModel : Invalid model speciified.  Not a ContentModel.");
        return;
    }
    QListView::setModel(newModel);
    contentview::UpdateDrops(this, content);
}

void ContentListView::setContentViewMode(QListView::ViewMode mode)
{
    // The base turns dragging and drops on for icons that move freely.
    setViewMode(mode);
    setMovement(QListView::Static);
    // setMovement(Static) switches dragging and drops off, so dragging is turned on again after it
    // and the drop setting comes last.
    setDragEnabled(true);
    contentview::UpdateDrops(this, contentview::SourceContentModel(model()));
}

void ContentListView::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->pos()).isValid())
        clearSelection();
    // The base class still gets the press, after the clearing.
    QListView::mousePressEvent(event);
}

} // namespace zyl
