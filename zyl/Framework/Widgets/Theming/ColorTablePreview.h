#pragma once

#include "pvframework_export.h"

#include "Color4B.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace zyl {

// Draws a list of colours as a horizontal strip of equal stripes over a grey
// and white checkerboard (shown where the colours are not opaque). With more
// colours than the strip has room for (stripes narrower than 5 pixels) each
// pixel column is one stripe and shows the colour nearest its position.
// Delegates draw into cells with paintColorTable without showing the widget.
class PVFRAMEWORK_EXPORT ColorTablePreview : public QWidget {
public:
    explicit ColorTablePreview(QWidget* parent = nullptr, const std::vector<Color4B>& colors = {});

    // Transparency in percent; 0 draws the colours with their own alpha.
    void setColorTable(const std::vector<Color4B>& colors, uint16_t transparency);
    void setColor(const Color4B& color, uint16_t transparency);

    const std::vector<Color4B>& colors() const { return m_colors; }
    uint16_t transparency() const { return m_transparency; }

    // Draws the strip into rect with painter.
    void paintColorTable(QPainter* painter, const QRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Color4B> m_colors;
    uint16_t m_transparency = 0;
};

} // namespace zyl
