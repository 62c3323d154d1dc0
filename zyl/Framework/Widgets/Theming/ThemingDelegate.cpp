/*
 * Paints the cells of the theming tree. Top-level rows and columns other than the first go to the
 * standard painting; a bucket's first cell gets its colours from the model's roles and is drawn by
 * a short-lived ColorTablePreview inside StripRect.
 */
#include "Widgets/Theming/ThemingDelegate.h"

#include "Widgets/Theming/ColorTablePreview.h"
#include "Widgets/Theming/ThemingModel.h"

#include "ColorUtil.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace zyl {

namespace {

class ColorSink : public IEnumerate<Color4B> {
public:
    std::vector<Color4B> items;
    bool operator()(const Color4B& item) override
    {
        items.push_back(item);
        return true;
    }
};

} // namespace

ThemingDelegate::ThemingDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect ThemingDelegate::StripRect(const QRect& cell)
{
    // The strip is centred vertically and at most 80 wide: a cell 100 wide and 20 high gives a
    // strip 80 by 12, starting 4 below the cell's top.
    return QRect(cell.x(), cell.y() + static_cast<int>(0.2 * cell.height()), std::min(cell.width() - 10, 80),
                 static_cast<int>(0.6 * cell.height()));
}

void ThemingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0 || !index.parent().isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    ColorTablePreview preview(qobject_cast<QWidget*>(parent()));
    // Transparency belongs to the whole theme, so it is read from the first column of the parent
    // row.
    const auto transparency = static_cast<uint16_t>(
        index.parent().sibling(index.parent().row(), 0).data(ThemingModel::ThemeTransparencyRole).toInt());
    const uint count = index.data(ThemingModel::BucketCountRole).toUInt();
    const Color4B first = ThemingModel::FromARGB(index.data(ThemingModel::BucketFirstColorRole).toUInt());
    if (count == 1) {
        preview.setColor(first, transparency);
    } else {
        // A summary row stores just its two end colours and a count; the colours between are
        // generated anew at each paint.
        ColorSink sink;
        ColorUtil::CreateProgressionPalette(
            sink, first, ThemingModel::FromARGB(index.data(ThemingModel::BucketLastColorRole).toUInt()), count,
            static_cast<ColorUtil::EColorPaletteType>(index.data(ThemingModel::BucketPaletteTypeRole).toInt()));
        preview.setColorTable(sink.items, transparency);
    }
    preview.paintColorTable(painter, StripRect(option.rect));
}

} // namespace zyl
