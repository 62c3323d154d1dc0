#include "Widgets/ModelExplorerTree/MXFilterButton.h"

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

#include <QIcon>

namespace zyl {

MXFilterButton::MXFilterButton(AModelExplorerItem* item, QWidget* parent) : QPushButton(parent), m_item(item)
{
    setFlat(true);
    // Never focused: an index widget that takes the focus (as the first
    // focusable child when a context menu closes) makes its row current and
    // collapses the tree's selection to it.
    setFocusPolicy(Qt::NoFocus);
    const QIcon icon(QStringLiteral(":/Icons/MX/filter_16.png"));
    setIcon(icon);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty())
        setMaximumSize(sizes.first());
    connect(this, &QPushButton::clicked, this, &MXFilterButton::onClicked);
}

MXFilterButton::~MXFilterButton() = default;

void MXFilterButton::onClicked()
{
    emit bttClicked(m_item);
}

} // namespace zyl
