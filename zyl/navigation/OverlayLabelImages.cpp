/*
 * Turns short texts into pixmaps that can serve as textures. Most recipes take the same path:
 * choose a font, measure the text on a scratch pixmap, shorten or clamp it, create a transparent
 * pixmap of power-of-two size, then centre the text in it and paint. Measuring usually comes first
 * because the pixmap's size follows from it. No state is kept between calls, and the shared
 * colours are only read.
 */
#include "OverlayLabelImages.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace Navora {

namespace {

const QColor kBlack(0, 0, 0, 255);
// Very faint on its own; the mini wheel label paints it 24 times over, and the overlaps build up
// the halo.
const QColor kHalo(255, 255, 255, 32);
const QColor kPivotText(128, 128, 128, 255);
const QColor kBandOutline(255, 255, 255, 51);
const QColor kBandFill(0, 0, 0, 128);
const QColor kMenuOutline(163, 171, 181, 255);
const QColor kMenuFill(218, 223, 233, 255);
const QColor kMenuName(64, 64, 64, 255);
const QColor kBadgeFill(80, 80, 80, 255);

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
// Has no vertical flag, so wrapped text starts at the top of its rectangle, and callers must place
// that rectangle exactly.
constexpr int kWrapped = Qt::TextWordWrap | Qt::AlignHCenter;

// Starts from the application's default font, so measured sizes vary with it. A negative weight
// keeps that font's own weight.
QFont FontOf(int pixelSize, int weight = -1)
{
    QFont font;
    font.setPixelSize(pixelSize);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

// The size of the text laid out in the box, in whole pixels, at the origin.
// Empty when the measuring pixmap cannot be made.
QRect Measure(const QString& text, const QFont& font, const QRect& box, int flags)
{
    // Only gives the painter a device to measure on; its 8 x 8 size does not limit the result.
    QPixmap scratch(8, 8);
    if (scratch.isNull())
        return QRect();
    QPainter painter(&scratch);
    painter.setFont(font);
    const QRectF bounds = painter.boundingRect(QRectF(box), flags, text);
    return QRect(0, 0, static_cast<int>(std::ceil(bounds.width())), static_cast<int>(std::ceil(bounds.height())));
}

struct Fitted {
    QString text;
    QRect rect;
    bool fits = false;
};

// Shortens the text with "..." until the measure fits: the first pass drops
// one character, every further pass the dots and one more character. Gives
// up once the shortened text is three characters or fewer.
Fitted Shorten(QString text, const std::function<QRect(const QString&)>& measure,
               const std::function<bool(const QRect&)>& fits)
{
    QRect rect = measure(text);
    bool first = true;
    // With a measure that never fits, "Orbit" becomes "Orbi...", "Orb...", "Or...", "O..." and
    // then "...", where the loop gives up. From the second pass on the text loses one character
    // each time, so the loop ends.
    while (!fits(rect)) {
        text = text.left(text.size() - (first ? 1 : 4)) + QStringLiteral("...");
        first = false;
        if (text.size() <= 3)
            return Fitted{text, QRect(), false};
        rect = measure(text);
    }
    return Fitted{text, rect, true};
}

QPixmap TransparentPixmap(int width, int height)
{
    // Also catches the 0 that PowerOfTwo returns for an empty size.
    if (width < 1 || height < 1)
        return QPixmap();
    QPixmap pixmap(width, height);
    // A new pixmap's content is undefined until it is filled.
    if (!pixmap.isNull())
        pixmap.fill(QColor(0, 0, 0, 0));
    return pixmap;
}

void Prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// Rounds down for even sizes: a width of 128 gives 63.
QPoint CentreOf(const QPixmap& pixmap)
{
    return pixmap.rect().center();
}

// Tooltips and heads-up messages: white wrapped text over a translucent dark
// box with a faint light outline and rounded corners.
void PaintWhiteTextOnBand(QPixmap& pixmap, const QFont& font, const QRect& band, const QRect& textRect,
                          const QString& text)
{
    QPainter painter(&pixmap);
    Prepare(painter);
    painter.setFont(font);
    painter.setPen(kBandOutline);
    painter.setBrush(kBandFill);
    painter.drawRoundedRect(band, 2, 2);
    painter.setPen(Qt::white);
    painter.drawText(textRect, kWrapped, text);
}

} // namespace

int OverlayLabelImages::PowerOfTwo(int n)
{
    if (n < 1)
        return 0;
    int p = 1;
    // The second test stops at 2^30, the largest power of two an int holds, before the shift could
    // overflow. 100 gives 128, and 128 stays 128.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

QPixmap OverlayLabelImages::PaintTextLabelImage(const QString& text, float pixelSize, int width, int height)
{
    const QFont font = FontOf(static_cast<int>(std::ceil(pixelSize)), QFont::Normal);
    const QRect box(0, 0, width, height);
    const Fitted fitted = Shorten(
        text.trimmed(), [&](const QString& t) { return Measure(t, font, box, kCentred); },
        [&](const QRect& r) { return r.width() < width - 4; });
    QPixmap pixmap = TransparentPixmap(PowerOfTwo(width), PowerOfTwo(height));
    // Text that cannot be shortened enough yields a blank image, not a null one.
    if (pixmap.isNull() || !fitted.fits)
        return pixmap;
    QPainter painter(&pixmap);
    Prepare(painter);
    painter.setFont(font);
    QRect rect = fitted.rect;
    rect.moveCenter(CentreOf(pixmap) + QPoint(1, 1));
    painter.setPen(kBlack);
    painter.drawText(rect, kCentred, fitted.text);
    return pixmap;
}

QPixmap OverlayLabelImages::PaintTooltipImage(const QString& text)
{
    const QFont font = FontOf(11, QFont::Normal);
    QRect rect = Measure(text, font, QRect(0, 0, 120, 16), kWrapped);
    if (rect.isEmpty())
        return QPixmap();
    // The 8 extra rows hold the band's padding above and below. Text of 50 x 13 gives 64 x 32,
    // since 13 + 8 = 21 rounds up to 32.
    QPixmap pixmap = TransparentPixmap(PowerOfTwo(rect.width()), PowerOfTwo(rect.height() + 8));
    if (pixmap.isNull())
        return pixmap;
    rect.moveCenter(CentreOf(pixmap));
    // Overrides the vertical centring just done, so the band starts at the image's top row.
    rect.moveTop(4);
    // Spans the image's width less one pixel, which keeps the right outline inside. For text 13
    // high it runs from row 0 with height 13 + 4 + 3 = 20.
    const QRect band = QRect(0, rect.top(), pixmap.width(), rect.height()).adjusted(0, -4, -1, 3);
    PaintWhiteTextOnBand(pixmap, font, band, rect, text);
    return pixmap;
}

QPixmap OverlayLabelImages::PaintHudImage(const QString& text, int pixelSize, int minWidth, int minHeight, int maxWidth,
                                          int maxHeight, int margin)
{
    const QFont font = FontOf(pixelSize);
    QRect rect = Measure(text, font, QRect(0, 0, maxWidth, maxHeight), kWrapped);
    if (rect.isEmpty())
        return QPixmap();
    // The margin counts on both sides in width but only once in height. A message of 100 x 16 with
    // margin 6 gets a box of 112 x 22 in a pixmap of 128 x 32.
    int boxWidth = std::max(minWidth, rect.width() + 2 * margin);
    if (maxWidth > minWidth)
        boxWidth = std::min(boxWidth, maxWidth);
    int boxHeight = std::max(minHeight, rect.height() + margin);
    // A maximum not above the minimum means no limit: messages pass 8 and 0, so their box grows
    // with the text.
    if (maxHeight > minHeight)
        boxHeight = std::min(boxHeight, maxHeight);
    if (rect.width() > boxWidth - 2 * margin)
        rect.setWidth(boxWidth - 2 * margin);
    if (rect.height() > boxHeight - margin)
        rect.setHeight(boxHeight - margin);
    QPixmap pixmap = TransparentPixmap(PowerOfTwo(boxWidth), PowerOfTwo(boxHeight));
    if (pixmap.isNull())
        return pixmap;
    QRect box(0, 0, boxWidth, boxHeight);
    box.moveCenter(CentreOf(pixmap));
    rect.moveCenter(CentreOf(pixmap));
    PaintWhiteTextOnBand(pixmap, font, box, rect, text);
    return pixmap;
}

QPixmap OverlayLabelImages::PaintMessageHudImage(const QString& text)
{
    return PaintHudImage(text, 13, 32, 8, 512, 0, 6);
}

QPixmap OverlayLabelImages::PaintTooltipHudImage(const QString& text)
{
    return PaintHudImage(text, 14, 128, 24, 256, 0, 4);
}

QPixmap OverlayLabelImages::PaintPivotLabelImage(const QString& text)
{
    const QFont font = FontOf(11, QFont::Bold);
    QRect rect = Measure(text, font, QRect(0, 0, 64, 32), kCentred);
    if (rect.isEmpty())
        return QPixmap();
    // The height is at least 32 even for one line: text of 40 x 13 gives 64 x 32.
    QPixmap pixmap = TransparentPixmap(PowerOfTwo(rect.width()), std::max(32, PowerOfTwo(rect.height())));
    if (pixmap.isNull())
        return pixmap;
    rect.moveCenter(CentreOf(pixmap));
    QPainter painter(&pixmap);
    Prepare(painter);
    painter.setFont(font);
    painter.setPen(kPivotText);
    painter.drawText(rect, kCentred, text);
    return pixmap;
}

QPixmap OverlayLabelImages::PaintMiniWheelLabelImage(const QString& text)
{
    QPixmap pixmap = TransparentPixmap(128, 128);
    if (pixmap.isNull())
        return pixmap;
    const QFont font = FontOf(10, QFont::Bold);
    QRect rect = Measure(text, font, QRect(0, 0, 64, 16), kCentred);
    rect.moveCenter(CentreOf(pixmap));
    // Moves the text below the centre by its own height plus 16: 29 pixels for text 13 high.
    rect.translate(0, rect.height() + 16);
    QPainter painter(&pixmap);
    Prepare(painter);
    painter.setFont(font);
    painter.setPen(kHalo);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx != 0 || dy != 0)
                painter.drawText(rect.translated(dx, dy), kCentred, text);
        }
    }
    // Painted last so that the halo does not lighten the letters.
    painter.setPen(kBlack);
    painter.drawText(rect, kCentred, text);
    return pixmap;
}

QPixmap OverlayLabelImages::PaintUCSMenuLabelImage(const QString& name, const QString& badge, bool highlighted,
                                                   int width)
{
    const QFont nameFont = FontOf(10, QFont::Normal);
    // Height (e) and width (d) of the arrow. Measuring the name replaces them.
    int e = 6;
    int d = 9;
    // An empty name is not measured: only the box and the arrow are drawn,
    // at the sizes e and d start with.
    const QString trimmedName = name.trimmed();
    Fitted fittedName;
    if (!trimmedName.isEmpty()) {
        fittedName = Shorten(
            trimmedName,
            [&](const QString& t) {
                const QRect r = Measure(t, nameFont, QRect(0, 0, 64, 16), kCentred);
                // Shorten measures before it tests the fit, so the test below uses the arrow size
                // of the same measurement. A height of 13 gives e = 6 and d = 9, and the name must
                // then be narrower than width - 21.
                e = r.height() / 2;
                d = 3 * e / 2;
                return r;
            },
            [&](const QRect& r) { return r.width() < width - d - 12; });
    }
    // A failed measurement is an empty rectangle that can still pass the width test, hence the
    // second condition. Without a name there is no badge either.
    const bool hasName = fittedName.fits && !fittedName.rect.isEmpty();
    const int c = hasName ? fittedName.rect.width() + d + 12 : 0;
    const int l = hasName ? fittedName.rect.height() + 4 : 0;

    QFont badgeFont = nameFont;
    badgeFont.setWeight(QFont::Bold);
    badgeFont.setPixelSize(8);
    Fitted fittedBadge;
    int bw = 0;
    int bh = 0;
    const QString trimmedBadge = badge.trimmed();
    if (c != 0 && l != 0 && !trimmedBadge.isEmpty()) {
        fittedBadge = Shorten(
            trimmedBadge, [&](const QString& t) { return Measure(t, badgeFont, QRect(0, 0, 64, 16), kCentred); },
            [&](const QRect& r) { return r.width() < width - 8; });
        if (fittedBadge.fits && !fittedBadge.rect.isEmpty()) {
            bw = fittedBadge.rect.width() + 8;
            bh = fittedBadge.rect.height() + 4;
        }
    }
    const bool hasBadge = bw != 0 && bh != 0;

    int cw = 0;
    int ch = 0;
    // Without a name the box only surrounds the arrow: 9 + 8 by 6 + 8 is 17 x 14, in a pixmap of
    // 32 x 16.
    if (c == 0 || l == 0) {
        cw = d + 8;
        ch = e + 8;
    } else if (hasBadge) {
        cw = std::max(c, bw);
        ch = l + bh;
    } else {
        cw = c;
        ch = l;
    }
    QPixmap pixmap = TransparentPixmap(PowerOfTwo(cw), PowerOfTwo(ch));
    if (pixmap.isNull())
        return pixmap;
    const QPointF centre(CentreOf(pixmap));

    QPainter painter(&pixmap);
    Prepare(painter);
    painter.setPen(kMenuOutline);
    painter.setBrush(kMenuFill);
    QRectF nameRect;
    QRect box;
    if (!hasName) {
        box = QRect(0, 0, cw, ch);
        box.moveCenter(CentreOf(pixmap));
    } else {
        nameRect = QRectF(fittedName.rect);
        // Shifts the name left by about half the arrow's space, so that name and arrow together
        // are centred, and down by half the badge's height.
        nameRect.moveCenter(centre + QPointF(-(d * 0.5 + 2), bh * 0.5));
        box = nameRect.toRect().adjusted(-4, -2, d + 7, 1);
    }
    painter.drawRoundedRect(box, 4, 4);

    QRectF arrow(0, 0, d, e);
    arrow.moveCenter(QRectF(box).center());
    if (hasName)
        arrow.moveRight(QRectF(box).right() - 4);
    arrow.translate(0, 2);
    QPolygonF triangle;
    triangle << arrow.topLeft() << arrow.topRight() << QPointF(arrow.center().x(), arrow.bottom());
    // The outline pen is still set, so an arrow filled in the box's own colour shows as an
    // outline.
    painter.setBrush(highlighted ? kMenuName : kMenuFill);
    painter.drawPolygon(triangle);

    if (hasName) {
        painter.setFont(nameFont);
        painter.setPen(kMenuName);
        painter.drawText(nameRect, kCentred, fittedName.text);
    }
    if (hasBadge) {
        QRectF badgeRect(fittedBadge.rect);
        badgeRect.moveCenter(centre - QPointF(0, bh * 0.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBadgeFill);
        painter.drawRoundedRect(QRectF(badgeRect.toRect().adjusted(-4, -2, 3, 1)), 3, 3);
        painter.setFont(badgeFont);
        painter.setPen(kMenuFill);
        painter.drawText(badgeRect, kCentred, fittedBadge.text);
    }
    return pixmap;
}

} // namespace Navora
