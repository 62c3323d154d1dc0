#pragma once

#include "pvframework_export.h"

class QColor;
class QPainter;
class QString;
class QStyleOptionViewItem;

namespace zyl {

// What the item delegates of the user interface paint into a cell: a colour
// swatch and an icon, both centred on the cell and mirrored for
// right-to-left layouts. The painter's state is left as it was. GUI thread.
class PVFRAMEWORK_EXPORT PaintingWithQt {
public:
    PaintingWithQt() = delete;

    // A 14 x 14 swatch with a black outline on white: solid in the colour
    // when solid is true, else the colour in a dense pattern over black (an
    // unchecked colour). Nothing for an invalid colour.
    static void DrawColor(QPainter* painter, const QStyleOptionViewItem& option, const QColor& color, bool solid);
    // The cell's background (highlight when selected, base otherwise) and
    // the image centred on it. Nothing at all when the image cannot be
    // loaded.
    static void DrawIcon(QPainter* painter, const QStyleOptionViewItem& option, const QString& path);
};

} // namespace zyl
