/*
 * Implements a subset as a tree item that leans on its parent chain: shared states are read from
 * the parent, and both paths are built by recursing upwards until the parent is no subset. Copying
 * goes the other way, down through the nested subsets, and clone() numbers the outermost copy
 * last.
 */
#include "Widgets/ModelExplorerTree/SubTypeItem.h"

#include <QStandardItemModel>

#include <algorithm>

namespace zyl {

SubTypeItem::SubTypeItem(const QString& text, const QString& vexaExpression, const QString& iconPath)
    : AModelExplorerItem(text, iconPath)
    , m_expression(vexaExpression)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

QVariant SubTypeItem::data(int role) const
{
    switch (role) {
    case SelectableRole:
    case VisibleRole:
    case AdaptiveLodRole:
    case LayerControlledRole:
        // A nested subset asks its parent in turn, so the value comes from the top of the chain.
        // An item without a parent, such as a fresh copy, answers with its own stored value.
        if (const QStandardItem* p = parent())
            return p->data(role);
        return AModelExplorerItem::data(role);
    default: return AModelExplorerItem::data(role);
    }
}

void SubTypeItem::createRow(QList<QStandardItem*>& row)
{
    row << this << plainCell() << plainCell() << plainCell() << checkCell(HighlightedRole) << plainCell();
}

QString SubTypeItem::vexaExpressionPath() const
{
    // Expressions a, b and c, nested in that order, give "((a) AND (b)) AND (c)" for the
    // innermost. Both arguments go into one arg() call, so a "%1" inside an expression is not
    // replaced.
    if (const auto* p = dynamic_cast<const SubTypeItem*>(parent()))
        return QStringLiteral("(%1) AND (%2)").arg(p->vexaExpressionPath(), m_expression);
    return m_expression;
}

QString SubTypeItem::subsetPath() const
{
    const QString number = QString::number(data(SubsetIdRole).toULongLong());
    if (const auto* p = dynamic_cast<const SubTypeItem*>(parent()))
        return QStringLiteral("%1/%2").arg(p->subsetPath(), number);
    return QStringLiteral("/%1").arg(number);
}

SubTypeItem* SubTypeItem::copyTree() const
{
    auto* copy = new SubTypeItem(text(), m_expression, iconPath());
    copy->QStandardItem::setData(data(HighlightColorRole), HighlightColorRole);
    copy->QStandardItem::setData(data(SelectableRole), SelectableRole);
    copy->QStandardItem::setData(data(ProposalKeyRole), ProposalKeyRole);
    copy->setIcon(icon());
    for (int role = Qt::DisplayRole; role <= ClassNameRole; ++role)
        copy->QStandardItem::setData(data(role), role);
    // Counts only the subsets copied, so gaps close: nested numbers 2 and 5 become 1 and 2.
    qulonglong number = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const auto* nested = dynamic_cast<const SubTypeItem*>(child(r, 0));
        if (!nested)
            continue;
        SubTypeItem* nestedCopy = nested->copyTree();
        nestedCopy->QStandardItem::setData(++number, SubsetIdRole);
        QList<QStandardItem*> row;
        nestedCopy->createRow(row);
        copy->appendRow(row);
    }
    return copy;
}

SubTypeItem* SubTypeItem::clone() const
{
    SubTypeItem* copy = copyTree();
    qulonglong largest = 0;
    // Outside a model there are no siblings to look at and the copy gets number 1. Otherwise
    // siblings 1, 3 and 4 give 5; the free 2 is not reused.
    if (model()) {
        const QModelIndex self = index();
        for (int r = 0;; ++r) {
            const QModelIndex sibling = self.sibling(r, self.column());
            if (!sibling.isValid())
                break;
            largest = std::max(largest, sibling.data(SubsetIdRole).toULongLong());
        }
    }
    copy->QStandardItem::setData(largest + 1, SubsetIdRole);
    return copy;
}

} // namespace zyl
