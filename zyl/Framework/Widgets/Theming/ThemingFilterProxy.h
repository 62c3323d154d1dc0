#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QSortFilterProxyModel>

namespace zyl {

// The view of the theme model in the theming panel: may hide themes that
// are switched off or not listed, and always orders by ascending priority.
class PVFRAMEWORK_EXPORT ThemingFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ThemingFilterProxy(QObject* parent = nullptr);

    void setEnabledOnly(bool enabledOnly);
    void setThemeIdFilter(const QList<qulonglong>& ids);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool m_enabledOnly = false;
    QList<qulonglong> m_themeIds;
};

} // namespace zyl
