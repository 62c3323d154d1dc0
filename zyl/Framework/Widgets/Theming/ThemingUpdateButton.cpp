/*
 * Reads a theme's id from the index once, at construction, and sends it with each click, so no
 * index is kept that a later model change could make stale.
 */
#include "Widgets/Theming/ThemingUpdateButton.h"

#include "Widgets/Theming/ThemingModel.h"

#include <QIcon>
#include <QModelIndex>

namespace zyl {

ThemingUpdateButton::ThemingUpdateButton(const QModelIndex& index, QWidget* parent)
    : QPushButton(parent)
    , m_themeId(index.data(ThemingModel::ThemeIdRole).toUInt())
{
    setFlat(true);
    const QIcon icon(QStringLiteral(":/Icons/Common/refresh_16.png"));
    setIcon(icon);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // An icon without sizes leaves the button's maximum size unchanged.
    if (!sizes.isEmpty())
        setMaximumSize(sizes.first());
    connect(this, &QPushButton::clicked, this, &ThemingUpdateButton::onClicked);
}

ThemingUpdateButton::~ThemingUpdateButton() = default;

void ThemingUpdateButton::onClicked()
{
    emit bttClicked(m_themeId);
}

} // namespace zyl
