#pragma once

#include "pvnavoraui_export.h"

#include <QPixmap>
#include <QString>

namespace Navora {

// The pictures of the navigation widgets' texts: text labels, tooltips,
// heads-up messages, the pivot label, the mini wheel labels and the cube's
// coordinate-system menu label. Each recipe paints a pixmap that starts
// transparent; most are sized to powers of two, since they become textures.
// A null pixmap means there is nothing to show (no text where the recipe
// needs one). GUI thread only: painting on pixmaps needs it.
class PVNAVORAUI_EXPORT OverlayLabelImages {
public:
    // The text in black, trimmed and shortened with "..." until it fits the
    // width less 4 pixels; the image is the box rounded up to powers of two.
    static QPixmap PaintTextLabelImage(const QString& text, float pixelSize, int width, int height);
    // White text wrapped within 120 pixels on a translucent band.
    static QPixmap PaintTooltipImage(const QString& text);
    // White wrapped text in a translucent rounded box of at least the minimum
    // size and, where the maximum is above the minimum, at most the maximum.
    static QPixmap PaintHudImage(const QString& text, int pixelSize, int minWidth, int minHeight, int maxWidth,
                                 int maxHeight, int margin);
    static QPixmap PaintMessageHudImage(const QString& text);
    static QPixmap PaintTooltipHudImage(const QString& text);
    static QPixmap PaintPivotLabelImage(const QString& text);
    // Always 128 x 128: the text below the centre with a light halo.
    static QPixmap PaintMiniWheelLabelImage(const QString& text);
    // The cube's menu label: a rounded box with the name, a drop-down arrow
    // (filled dark when highlighted) and a badge above the name.
    static QPixmap PaintUCSMenuLabelImage(const QString& name, const QString& badge, bool highlighted, int width);

    // The smallest power of two not below n (n of at least 1); 0 below 1.
    static int PowerOfTwo(int n);
};

} // namespace Navora
