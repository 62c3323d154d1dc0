/*
 * Lets the user tick configurations in a two-level tree, grouped under their sources. m_items
 * links each configuration's tree item to its configuration and also defines which items are
 * ticked and counted. Every check change leads to a recount that enables or disables OK. The
 * result is gathered only in accept(), so selectedConfigs() is empty until the user confirms.
 */
#include "SelectDataSourceDlg.h"

#include "ui_SelectDataSourceDlg.h"

#include "DataImportConfig.h"

namespace zyl {

SelectDataSourceDlg::SelectDataSourceDlg(const QMap<QString, QList<ConfigPtr>>& sources, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_SelectDataSourceDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QTreeWidget* tree = m_ui->treeDataSources;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon icon(QStringLiteral(":/Icons/Common/FeatureClass.png"));
    // QMap iterates in key order, so the sources appear sorted by name.
    for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
        auto* source = new QTreeWidgetItem(QStringList(it.key()));
        // A source row has no check box and is not entered in m_items, so it is never ticked or
        // counted.
        source->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        for (const ConfigPtr& config : it.value()) {
            // Null entries are skipped; a source with nothing else still appears, without
            // children.
            if (!config)
                continue;
            auto* item = new QTreeWidgetItem(QStringList(QString::fromStdWString(config->m_name)));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setIcon(0, icon);
            source->addChild(item);
            m_items.insert(item, config);
        }
        tree->addTopLevelItem(source);
        source->setExpanded(true);
    }
    connect(m_ui->pbOk, &QPushButton::clicked, this, &SelectDataSourceDlg::accept);
    connect(m_ui->pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->pbIncludeAll, &QPushButton::clicked, this, &SelectDataSourceDlg::onIncludeAll);
    connect(m_ui->pbExcludeAll, &QPushButton::clicked, this, &SelectDataSourceDlg::onExcludeAll);
    connect(tree, &QTreeWidget::itemChanged, this, &SelectDataSourceDlg::onItemChanged);
    connect(m_ui->btnExpandAll, &QToolButton::clicked, tree, &QTreeWidget::expandAll);
    connect(m_ui->btnCollapseAll, &QToolButton::clicked, tree, &QTreeWidget::collapseAll);
    // Everything starts ticked. This also gives the items their first check state, without which
    // Qt draws no check box. The direct call that follows recounts even when there are no items,
    // and then disables OK.
    onIncludeAll();
    // Without configurations no itemChanged arrives: OK stays as the form has it.
    onItemChanged(nullptr, 0);
}

SelectDataSourceDlg::~SelectDataSourceDlg() = default;

QList<SelectDataSourceDlg::ConfigPtr> SelectDataSourceDlg::selectedConfigs() const
{
    return m_selected;
}

void SelectDataSourceDlg::setAllChecked(bool checked)
{
    // Each change raises itemChanged at once, so onItemChanged() runs in the middle of this loop
    // and may count a mixture; the last change settles the button. That slot must not modify
    // m_items, which is being iterated here.
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        it.key()->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void SelectDataSourceDlg::onIncludeAll()
{
    setAllChecked(true);
}

void SelectDataSourceDlg::onExcludeAll()
{
    setAllChecked(false);
}

void SelectDataSourceDlg::onItemChanged(QTreeWidgetItem*, int)
{
    // Counted afresh because the signal does not tell the previous state. The arguments are
    // unused, which is why the constructor may pass nullptr. With one of three ticked OK is
    // enabled; clearing that one gives 0 and disables it.
    int ticked = 0;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        if (it.key()->checkState(0) == Qt::Checked)
            ++ticked;
    m_ui->pbOk->setEnabled(ticked > 0);
}

void SelectDataSourceDlg::accept()
{
    // The order the user sees: sources top to bottom, then their
    // configurations (not the order of the item pointers in the map).
    m_selected.clear();
    QTreeWidget* tree = m_ui->treeDataSources;
    // With a1 and a2 under A and b1 under B, ticking a2 and b1 yields a2, b1.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* source = tree->topLevelItem(i);
        for (int j = 0; j < source->childCount(); ++j) {
            QTreeWidgetItem* item = source->child(j);
            const auto found = m_items.constFind(item);
            if (found != m_items.constEnd() && item->checkState(0) == Qt::Checked)
                m_selected << found.value();
        }
    }
    // Called last, since it emits accepted() and finished(), whose receivers may already read
    // selectedConfigs().
    QDialog::accept();
}

} // namespace zyl
