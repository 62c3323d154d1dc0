#include "Widgets/ModelExplorerTree/ModelExplorerProxyModel.h"

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"

namespace zyl {

ModelExplorerProxyModel::ModelExplorerProxyModel(int mode, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_mode(mode)
{
}

ModelExplorerProxyModel::~ModelExplorerProxyModel() = default;

void ModelExplorerProxyModel::setProposalFilter(const QString& text)
{
    m_proposal = text;
    invalidateFilter();
}

bool ModelExplorerProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    const QModelIndex node = source->index(sourceRow, NameColumn, sourceParent);
    const int type = node.data(ItemTypeRole).toInt();
    if (type == SubTypeItemType) {
        // A subset made for a proposal shows only while that proposal is
        // the current one; the key's name part must equal the proposal's
        // name ("Plan 1" does not show the subsets of "Plan 10").
        const QString key = node.data(ProposalKeyRole).toString();
        return m_proposal.isEmpty() || key.isEmpty() || ModelExplorerModel::IsProposalKeyOf(key, m_proposal);
    }
    const bool layerControlled = node.data(LayerControlledRole).toBool();
    return (layerControlled && m_mode == LayerControlledRows) || (!layerControlled && m_mode == OtherRows);
}

} // namespace zyl
