/*
 * Shows a LogModel through a sorting and filtering proxy, so that ordering and level choice never
 * alter the model itself. The constructor builds one checkable action per offered level, and each
 * click makes onLevel rebuild the proxy's filter from all the checked ones. Clearing bypasses the
 * proxy and empties the model.
 */
#include "Widgets/Log/LogView.h"

#include "Widgets/Log/LogModel.h"

#include <QAction>
#include <QHeaderView>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace zyl {

LogView::LogView(LogModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_proxy(new QSortFilterProxyModel(this))
{
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->sort(LogModel::ColumnNumber, Qt::DescendingOrder);
    setModel(m_proxy);

    setSortingEnabled(true);
    // Must follow setSortingEnabled, which sorts at once by whatever the header currently
    // indicates.
    sortByColumn(LogModel::ColumnNumber, Qt::DescendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* clearAction = new QAction(tr("Clear Log"), this);
    connect(clearAction, &QAction::triggered, this, &LogView::onClear);
    addAction(clearAction);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);

    QList<QPair<QString, QIcon>> levels;
    LogModel::GetLevelTextAndIcons(levels);
    for (const auto& level : levels) {
        auto* action = new QAction(level.second, level.first, this);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this, &LogView::onLevel);
        addAction(action);
        m_levelActions.append(action);
    }
    // Installs the initial filter, since no action has been triggered yet.
    onLevel();
}

LogView::~LogView() = default;

void LogView::onClear()
{
    m_model->clear();
}

void LogView::onLevel()
{
    QStringList checked;
    for (QAction* action : m_levelActions) {
        if (action->isChecked())
            checked << action->text();
    }
    // With ERROR and WARN checked this gives "^(ERROR|WARN)$"; the anchors demand the whole level
    // name. With nothing checked it is "^()$", which matches empty text only and so hides every
    // named level.
    const QString pattern = QStringLiteral("^(") + checked.join(QLatin1Char('|')) + QStringLiteral(")$");
    m_proxy->setFilterKeyColumn(LogModel::ColumnLevel);
    m_proxy->setFilterRegExp(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp));
}

} // namespace zyl
