/*
 * Filters and orders the theme rows by data read from the source model's roles. A theme must pass
 * both the switched-on test and the id list; bucket rows are left to the base class. The setters
 * re-run the filter and then sort.
 */
#include "Widgets/Theming/ThemingFilterProxy.h"

#include "Widgets/Theming/ThemingModel.h"

namespace zyl {

ThemingFilterProxy::ThemingFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void ThemingFilterProxy::setEnabledOnly(bool enabledOnly)
{
    m_enabledOnly = enabledOnly;
    invalidateFilter();
    sort(0, Qt::AscendingOrder);
}

void ThemingFilterProxy::setThemeIdFilter(const QList<qulonglong>& ids)
{
    m_themeIds = ids;
    invalidateFilter();
    sort(0, Qt::AscendingOrder);
}

void ThemingFilterProxy::sort(int column, Qt::SortOrder order)
{
    // Other requests are dropped, so a click on a header cannot replace the priority order.
    if (column == 0 && order == Qt::AscendingOrder)
        QSortFilterProxyModel::sort(column, order);
}

void ThemingFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    QSortFilterProxyModel::setSourceModel(model);
}

bool ThemingFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // The check state and id are read from the theme row's first column.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (m_enabledOnly && !index.data(Qt::CheckStateRole).toBool())
        return false;
    // An empty id list means no restriction by id, not that nothing matches.
    if (m_themeIds.isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    return m_themeIds.contains(index.data(ThemingModel::ThemeIdRole).toULongLong());
}

bool ThemingFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.data(ThemingModel::ThemePriorityRole).toUInt() < right.data(ThemingModel::ThemePriorityRole).toUInt();
}

} // namespace zyl
