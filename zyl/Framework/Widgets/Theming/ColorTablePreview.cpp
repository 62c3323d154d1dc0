/*
 * Paints a colour list into any rectangle, either its own area from paintEvent or a cell on behalf
 * of a delegate. The setters store the colours and transparency, and paintColorTable reads both
 * afresh on each call.
 */
#include "Widgets/Theming/ColorTablePreview.h"

#include <QPainter>

#include <cmath>

namespace zyl {

ColorTablePreview::ColorTablePreview(QWidget* parent, const std::vector<Color4B>& colors)
    : QWidget(parent)
    , m_colors(colors)
{
}

void ColorTablePreview::setColorTable(const std::vector<Color4B>& colors, uint16_t transparency)
{
    m_colors = colors;
    m_transparency = transparency;
    update();
}

void ColorTablePreview::setColor(const Color4B& color, uint16_t transparency)
{
    setColorTable(std::vector<Color4B>{color}, transparency);
}

void ColorTablePreview::paintColorTable(QPainter* painter, const QRect& rect) const
{
    const int width = rect.width();
    const int height = rect.height();
    const size_t n = m_colors.size();
    const uint16_t t = m_transparency;

    painter->save();
    double stripes = n == 0 ? 1.0 : static_cast<double>(n);
    double d = static_cast<double>(width) / stripes;
    // In a strip 100 pixels wide, 10 colours get 10 pixels each; 50 colours would get 2, so the
    // strip switches to 100 stripes of one pixel.
    if (d < 5.0) {
        stripes = width;
        d = 1.0;
    }
    painter->setPen(Qt::NoPen);
    painter->translate(rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setBackgroundMode(Qt::OpaqueMode);

    bool checkerboard = t > 0 || n == 0;
    for (const Color4B& c : m_colors)
        checkerboard = checkerboard || c.a < 255;
    if (checkerboard) {
        painter->fillRect(QRect(0, 0, width, height), QColor(255, 255, 255));
        const QRect area(0, 0, width, height);
        const QColor grey(150, 150, 150);
        int row = 0;
        for (int y = 0; y <= height; y += 5, ++row) {
            for (int x = (row % 2) * 5; x <= width; x += 10) {
                const QRect square = QRect(x, y, 5, 5).intersected(area);
                if (!square.isEmpty())
                    painter->fillRect(square, grey);
            }
        }
    }

    if (n >= 1 && width > 0) {
        // Maps stripe positions to colour positions so that both ends of the list show: with 50
        // colours on 100 stripes g is 49/99, and stripe 99 lands on colour 49.
        const double g = stripes == static_cast<double>(n) ? 1.0 : static_cast<double>(n - 1) / (stripes - 1.0);
        double a = 0.0;
        for (int i = 0; i < static_cast<int>(stripes); ++i) {
            size_t k = static_cast<size_t>(std::floor(i * g + 0.5));
            if (k >= n)
                k = n - 1;
            const Color4B& c = m_colors[k];
            int alpha = c.a;
            // The percentage scales the colour's own alpha: 255 at 50 percent gives 127.5, cut to
            // 127. Above 100 percent the result turns negative, hence the clamp below.
            if (t > 0)
                alpha = static_cast<int>(static_cast<float>(c.a) * static_cast<float>(100 - t) * 0.01f);
            if (alpha < 0)
                alpha = 0;
            const QColor color = QColor::fromRgb(c.r, c.g, c.b, alpha);
            const int x = static_cast<int>(std::floor(a + 0.5));
            // The width runs to the rounded start of the next stripe, so no gaps or overlaps
            // appear. Three stripes on 100 pixels start at 0, 33 and 67 and are 33, 34 and 33
            // wide.
            const int w = static_cast<int>(std::floor(a + d - x + 0.5));
            painter->fillRect(QRect(x, 0, w, height), QBrush(color, Qt::SolidPattern));
            a += d;
            if (a >= width)
                break;
        }
    }
    painter->restore();
}

void ColorTablePreview::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    paintColorTable(&painter, QRect(0, 0, width(), height()));
}

} // namespace zyl
