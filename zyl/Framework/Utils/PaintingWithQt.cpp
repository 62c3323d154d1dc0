/*
 * Paints a colour swatch or an icon into the cell that a style option describes. Both methods
 * return on unusable input before touching the painter, then work between save and restore. The
 * target rectangle is computed for a left-to-right layout, and QStyle::visualRect mirrors it
 * inside the cell when needed.
 */
#include "Utils/PaintingWithQt.h"

#include "Utils/ModelPicture.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace zyl {

void PaintingWithQt::DrawColor(QPainter* painter, const QStyleOptionViewItem& option, const QColor& color, bool solid)
{
    if (!painter || !color.isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPoint center = option.rect.center();
    // For a cell at (0, 0) of 100 x 20 the centre is (49, 9), so the square starts at (45, 2) and
    // covers x 45 to 58; a right-to-left layout mirrors that to x 41 to 54.
    const QRect square =
        QStyle::visualRect(option.direction, option.rect, QRect(center.x() - 4, center.y() - 7, 14, 14));
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter->setBackgroundMode(Qt::OpaqueMode);
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRect(square);
    if (solid) {
        painter->setBackground(QBrush(color));
        painter->setBrush(QBrush(color, Qt::SolidPattern));
    } else {
        // In opaque mode the gaps of a pattern brush take the background brush, which is what puts
        // black between the dots of colour.
        painter->setBackground(QBrush(Qt::black, Qt::SolidPattern));
        painter->setBrush(QBrush(color, Qt::Dense4Pattern));
    }
    painter->drawRect(square);
    painter->restore();
}

void PaintingWithQt::DrawIcon(QPainter* painter, const QStyleOptionViewItem& option, const QString& path)
{
    if (!painter)
        return;
    // A model's explorer settings name the icon: read within the budget of
    // a model's pictures, fitted to the row.
    const QSize fit = option.rect.isValid() ? option.rect.size() : QSize(64, 64);
    const QImage image = ModelPicture::Read(path, fit);
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPoint center = option.rect.center();
    QRect target = image.rect();
    target.moveTo(center.x() - image.width() / 2, center.y() - image.height() / 2);
    target = QStyle::visualRect(option.direction, option.rect, target);
    painter->setPen(Qt::NoPen);
    painter->setBrush((option.state & QStyle::State_Selected) ? option.palette.highlight() : option.palette.base());
    // The cell is filled before the image is drawn, so transparent parts of the icon show the
    // highlight or base colour.
    painter->drawRect(option.rect);
    painter->drawImage(target, image);
    painter->restore();
}

} // namespace zyl
