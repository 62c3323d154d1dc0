#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QTableView>

class QAction;
class QSortFilterProxyModel;

namespace zyl {

class LogModel;

// A table of the log lines of a LogModel, newest on top, with a context menu
// to clear the log and to choose the levels shown. The levels offered are
// those the shared logger is enabled for when the view is made; lines of
// other levels never pass the filter. GUI thread only.
class PVFRAMEWORK_EXPORT LogView : public QTableView {
    Q_OBJECT

public:
    // The model is not owned and must outlive the view.
    LogView(LogModel* model, QWidget* parent = nullptr);
    ~LogView() override;

    QSortFilterProxyModel* proxyModel() const { return m_proxy; }
    const QList<QAction*>& levelActions() const { return m_levelActions; }

protected slots:
    void onClear();
    void onLevel();

private:
    LogModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QList<QAction*> m_levelActions;
};

} // namespace zyl
