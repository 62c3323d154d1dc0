#pragma once

// What the three content views share: their set-up and the check that a
// model is a content model or a chain of sort proxies over one. Internal to
// the framework (not exported).

#include <QAbstractItemView>
#include <QSortFilterProxyModel>

#include "Content/ContentItemDelegate.h"
#include "Content/ContentModel.h"

namespace zyl {
namespace contentview {

// Focus, dragging on, drops off until a writable model is set, extended
// selection, editing by a click on a selected item or the edit key, and a
// delegate of the view's own.
inline void SetUp(QAbstractItemView* view)
{
    view->setFocusPolicy(Qt::StrongFocus);
    view->setDragEnabled(true);
    view->setAcceptDrops(false);
    view->setDropIndicatorShown(false);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    view->setItemDelegate(new ContentItemDelegate(view));
}

// The content model at the end of the chain of sort proxies from model;
// null when the chain ends in something else or in nothing.
inline ContentModel* SourceContentModel(QAbstractItemModel* model)
{
    while (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<ContentModel*>(model);
}

// Drops exactly when the content model takes edits.
inline void UpdateDrops(QAbstractItemView* view, const ContentModel* content)
{
    const bool drops = content && !content->isReadOnly();
    view->setAcceptDrops(drops);
    view->setDropIndicatorShown(drops);
}

} // namespace contentview
} // namespace zyl
