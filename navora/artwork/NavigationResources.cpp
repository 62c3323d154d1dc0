// Draws the navigation host's resources at build time: the pictures of the
// wheel's parts, the storyboard strip and the navigation bar (texture ids 89
// to 191 of the library's texture table), the 24 mouse cursors, the rich
// tooltips' pictures, and the translation sources of the string file
// (context "Navora", one entry per string id) and of the rich tooltip
// catalogue (context "NavoraTooltips"), which the build compiles with
// lrelease.
//
// Usage: navora_resources <output folder>. Writes the pictures, Navora.ts,
// NavoraTooltips.ts and, last, navora_resources.qrc.

#include "ArtworkFiles.h"
#include "NavigationResourceTables.h"
#include "TextureNameTable.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&, const QRectF&)>;

// The shared palette. These constants have static storage, so the drawing lambdas below use them
// without capturing them, however late they run.
const QColor kGrey(120, 124, 130);
const QColor kLight(236, 238, 241);
const QColor kBlue(64, 140, 230);
const QColor kOrange(240, 150, 40);
const QColor kDark(50, 54, 60);

// The state colours of a picture's variants: plain, highlighted (hover),
// selected or pressed.
QColor Accent(int variant)
{
    // Values other than 0 and 1 give orange, so a three-state button passes 0, 1, 2 and a
    // two-state one stops at 1.
    return variant == 0 ? kGrey : (variant == 1 ? kBlue : kOrange);
}

// Turns a Draw into pixels by calling it once with the whole image as its box. Each picture gets a
// new painter, so a pen or brush left set by a glyph carries over only to later steps of the same
// picture. The box starts at (0, 0), and being a QRectF its right and bottom are the full width
// and height: 32, not 31, for a cursor.
QImage Paint(int width, int height, const Draw& draw)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing. Whatever a
    // drawing leaves untouched stays transparent in the PNG.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    draw(p, QRectF(0, 0, width, height));
    return image;
}

// --- Glyphs in a box, shared by buttons and cursors.

void Triangle(QPainter& p, const QRectF& r)
{
    // Points to the right, filled and outlined with the caller's brush and pen. In a 32 pixel box
    // the corners are (9.6, 6.4), (25.6, 16) and (9.6, 25.6).
    QPolygonF t;
    t << QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.2)
      << QPointF(r.left() + r.width() * 0.8, r.center().y())
      << QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.2);
    p.drawPolygon(t);
}

// Two upright bars placed symmetrically: they cover 28% to 42% and 58% to 72% of the width, and
// 22% to 78% of the height.
void Bars(QPainter& p, const QRectF& r)
{
    p.drawRect(QRectF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.22, r.width() * 0.14, r.height() * 0.56));
    p.drawRect(QRectF(r.left() + r.width() * 0.58, r.top() + r.height() * 0.22, r.width() * 0.14, r.height() * 0.56));
}

// Insets the box by 27% on each side, so the square keeps 46% of it, about 14.7 pixels out of 32.
void Square(QPainter& p, const QRectF& r)
{
    p.drawRect(r.adjusted(r.width() * 0.27, r.height() * 0.27, -r.width() * 0.27, -r.height() * 0.27));
}

// The scale is the diameter as a share of the box, from 0 to 1, and the ellipse stays centred.
// With scale 0.5 in a 32 pixel box, m is 0.25, the margin is 8 and the disc is 16 wide. With no
// brush set it becomes a ring, which several glyphs rely on.
void Disc(QPainter& p, const QRectF& r, double scale)
{
    const double m = (1.0 - scale) / 2.0;
    p.drawEllipse(r.adjusted(r.width() * m, r.height() * m, -r.width() * m, -r.height() * m));
}

// Lines only, so the pen alone decides how it looks and the brush is ignored.
void Cross(QPainter& p, const QRectF& r)
{
    const QRectF c = r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

// Pen only, like Cross. The arms span the middle 40% of the box; Frame chooses the pen width to
// suit the picture's size.
void Plus(QPainter& p, const QRectF& r)
{
    const QPointF c = r.center();
    p.drawLine(QPointF(c.x(), r.top() + r.height() * 0.3), QPointF(c.x(), r.bottom() - r.height() * 0.3));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, c.y()), QPointF(r.right() - r.width() * 0.3, c.y()));
}

// Clears the brush to get a ring and leaves it cleared, so a caller that fills something
// afterwards must set its brush again. The lines stop a fixed 3 pixels from the edges whatever the
// size of the box.
void Crosshair(QPainter& p, const QRectF& r)
{
    p.setBrush(Qt::NoBrush);
    Disc(p, r, 0.5);
    const QPointF c = r.center();
    p.drawLine(QPointF(c.x(), r.top() + 3), QPointF(c.x(), r.bottom() - 3));
    p.drawLine(QPointF(r.left() + 3, c.y()), QPointF(r.right() - 3, c.y()));
}

// An open arc, with a diagonal stroke across it when crossed is set. Like Crosshair, it leaves the
// painter without a brush.
void LoopArrow(QPainter& p, const QRectF& r, bool crossed)
{
    p.setBrush(Qt::NoBrush);
    const QRectF c = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
    // from 30 to 330 degrees and leaves a 60 degree gap on the right.
    p.drawArc(c, 30 * 16, 300 * 16);
    if (crossed)
        p.drawLine(r.topLeft() + QPointF(5, 5), r.bottomRight() - QPointF(5, 5));
}

// An arrow from the centre in the direction (dx, dy) (screen y down); a fast
// arrow has a second head.
void Arrow(QPainter& p, const QRectF& r, double dx, double dy, bool fast)
{
    // Scales the direction to length 1, so that diagonals come out as long as straight arrows: (1,
    // -1) becomes about (0.71, -0.71). The direction must not be (0, 0), as the length is a
    // divisor.
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    const QPointF c = r.center();
    // The length follows the width of the box alone. In a 32 pixel box the tip lies 12.16 pixels
    // from the centre and the tail about 7.3 pixels on the other side.
    const double reach = r.width() * 0.38;
    const QPointF tip = c + QPointF(dx, dy) * reach;
    const QPointF tail = c - QPointF(dx, dy) * reach * 0.6;
    p.drawLine(tail, tip);
    // The head is a triangle 7 pixels long and 10 wide, in fixed pixels at any box size. (-dy, dx)
    // is the direction turned by a right angle, which puts the two rear corners on either side of
    // the shaft. It is filled with the current brush, so callers that want solid heads set one
    // first.
    auto head = [&](const QPointF& at) {
        const QPointF back = at - QPointF(dx, dy) * 7;
        const QPointF side(-dy * 5, dx * 5);
        QPolygonF t;
        t << at << back + side << back - side;
        p.drawPolygon(t);
    };
    head(tip);
    // The second head's tip sits where the first head's base is, 7 pixels back, so the two touch
    // without overlapping.
    if (fast)
        head(tip - QPointF(dx, dy) * 7);
}

// A ring in the upper left with a handle to the lower right. It leaves the brush cleared, so
// callers set a brush after this call to add something filled.
void Magnifier(QPainter& p, const QRectF& r)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.12, r.width() * 0.42, r.height() * 0.42));
    p.drawLine(QPointF(r.left() + r.width() * 0.56, r.top() + r.height() * 0.5),
               QPointF(r.right() - r.width() * 0.15, r.bottom() - r.height() * 0.15));
}

void Eye(QPainter& p, const QRectF& r)
{
    // Two quadratic curves meet at the left and right corners. Such a curve rises only half way to
    // its control point: in a 32 pixel box the upper control point is at y 4 but the lid peaks at
    // y 10, and the lower one mirrors it at y 22.
    QPainterPath path;
    path.moveTo(r.left() + 3, r.center().y());
    path.quadTo(r.center().x(), r.top() + 4, r.right() - 3, r.center().y());
    path.quadTo(r.center().x(), r.bottom() - 4, r.left() + 3, r.center().y());
    p.drawPath(path);
    // The pupil takes the pen's colour, not a fixed one, so that it follows both passes of
    // CursorGlyph as well as a button's dark pen.
    p.setBrush(p.pen().color());
    Disc(p, r, 0.25);
}

// Fixed pixel offsets, not shares of the box: the shape needs about 23 by 29 pixels, so it suits
// the 32 pixel cursors and does not grow with a larger box. The tip is 6 pixels right of and 4
// below the box's top left corner.
void Pointer(QPainter& p, const QRectF& r)
{
    QPolygonF t;
    t << QPointF(r.left() + 6, r.top() + 4) << QPointF(r.left() + 6, r.top() + 26)
      << QPointF(r.left() + 12, r.top() + 20) << QPointF(r.left() + 17, r.top() + 29)
      << QPointF(r.left() + 21, r.top() + 27) << QPointF(r.left() + 16, r.top() + 18)
      << QPointF(r.left() + 23, r.top() + 18);
    p.drawPolygon(t);
}

void Wheel(QPainter& p, const QRectF& r, bool mini)
{
    p.setBrush(Qt::NoBrush);
    Disc(p, r, mini ? 0.55 : 0.8);
    Disc(p, r, mini ? 0.22 : 0.32);
}

void Cube(QPainter& p, const QRectF& r)
{
    // The width scales both axes, so the box should be square. The points are worked out from the
    // origin and moved to the box only when drawn. The top and side faces share their edges with
    // the front one: a corner changed in one polygon must be changed in its neighbours too.
    const double s = r.width();
    QPolygonF front;
    front << QPointF(s * 0.2, s * 0.38) << QPointF(s * 0.62, s * 0.38) << QPointF(s * 0.62, s * 0.8)
          << QPointF(s * 0.2, s * 0.8);
    QPolygonF top;
    top << QPointF(s * 0.2, s * 0.38) << QPointF(s * 0.38, s * 0.2) << QPointF(s * 0.8, s * 0.2)
        << QPointF(s * 0.62, s * 0.38);
    QPolygonF side;
    side << QPointF(s * 0.62, s * 0.38) << QPointF(s * 0.8, s * 0.2) << QPointF(s * 0.8, s * 0.62)
         << QPointF(s * 0.62, s * 0.8);
    p.drawPolygon(front.translated(r.topLeft()));
    p.drawPolygon(top.translated(r.topLeft()));
    p.drawPolygon(side.translated(r.topLeft()));
}

// A navigation bar button: a light rounded face with the glyph.
Draw Button(const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    // Sets only the default pen and brush; everything visible comes from the glyph, which may
    // replace both. The glyph is captured by value because the returned Draw runs long after the
    // argument is gone.
    return [glyph](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 1.5));
        p.setBrush(kLight);
        glyph(p, r);
    };
}

// A storyboard button in a state: the glyph in the state colour.
Draw StateButton(int variant, const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    return [variant, glyph](QPainter& p, const QRectF& r) {
        // The face carries the state and the glyph is filled dark in every state. The plain state
        // uses the light colour rather than the grey that Accent gives for 0.
        p.setPen(QPen(kDark, 1.5));
        p.setBrush(variant == 0 ? kLight : Accent(variant));
        // The inset of 1 pixel keeps the 1.5 pixel outline, half of which falls outside the
        // rectangle, within the image.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
        p.setBrush(kDark);
        glyph(p, r);
    };
}

// A tab or slide frame: a rounded outline in the state colour.
Draw Frame(int variant, bool plus)
{
    return [variant, plus](QPainter& p, const QRectF& r) {
        // A 4 pixel pen reaches 2 pixels beyond its path, so the inset of 3 leaves a 1 pixel
        // margin. The fill is almost transparent.
        p.setPen(QPen(Accent(variant), 4));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 8, 8);
        if (plus) {
            // The plus grows with the frame: 8 pixels thick at 128, 4 at 64, and never thinner
            // than 3.
            p.setPen(QPen(Accent(variant), std::max(3.0, r.width() / 16)));
            Plus(p, r);
        }
    };
}

// A rounded bar with a vertical gradient, from a lighter shade at the top to the given colour at
// the bottom. The colour is copied into the Draw, so passing a temporary is fine.
Draw Bar(QColor colour)
{
    return [colour](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, colour.lighter(130));
        g.setColorAt(1, colour);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    };
}

// A corner piece of the navigation bar's frame: a quarter disc at the
// named corner of the box, solid (S: beside the grip strip, darker).
Draw Corner(bool right, bool bottom, bool strip)
{
    return [=](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(strip ? kGrey : kLight);
        // The centre of the full circle is the box corner opposite the rounded one. For the top
        // left piece of 8 by 8 it is (8, 8), and the circle's bounding box is 16 by 16 from (0,
        // 0).
        const QPointF centre(right ? r.left() : r.right(), bottom ? r.top() : r.bottom());
        QPainterPath path;
        path.moveTo(centre);
        // The start angles count anticlockwise from three o'clock and sweep 90 degrees. Top left
        // starts at 90, so its arc goes from (8, 0) to (0, 8). arcTo first joins the centre to the
        // start of the arc, and closing the path adds the other straight edge.
        path.arcTo(QRectF(centre - QPointF(r.width(), r.height()), QSizeF(2 * r.width(), 2 * r.height())),
                   right ? (bottom ? 270 : 0) : (bottom ? 180 : 90), 90);
        path.closeSubpath();
        p.drawPath(path);
    };
}

// A picture still to be drawn. The name is a borrowed pointer, here to a literal or to a resource
// table entry, and must stay valid as long as the Picture does. It becomes the file name without
// its extension.
struct Picture {
    const char* name;
    int width;
    int height;
    Draw draw;
};

// Only describes the pictures; main paints those whose names its texture table asks for. The name
// must match the table's spelling exactly, including case, while the order in the list does not
// matter.
std::vector<Picture> TexturePictures()
{
    std::vector<Picture> out;
    // Takes over the Draw. The drawings added here run after this function has returned, so they
    // must capture locals by value, as the loops below do with v.
    auto add = [&](const char* name, int w, int h, Draw d) { out.push_back({name, w, h, std::move(d)}); };

    // The rewind timeline: frame of a thumbnail (inactive, active), the
    // position marker (plain, snapped), the picture of a missing thumbnail.
    for (int v = 0; v < 2; ++v)
        add(v ? "HRborderA" : "HRborderI", 128, 128, [v](QPainter& p, const QRectF& r) {
            // The 6 pixel pen reaches 3 pixels past the rectangle, which the inset of 4 keeps
            // inside the image.
            p.setPen(QPen(v ? kBlue : kGrey, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 10, 10);
        });
    for (int v = 0; v < 2; ++v)
        add(v ? "HRbracketS" : "HRbracket", 16, 32, [v](QPainter& p, const QRectF& r) {
            p.setPen(QPen(v ? kOrange : kDark, 3));
            p.setBrush(Qt::NoBrush);
            QPolygonF b;
            // Four points from upper right round the left side to lower right, drawn as an open
            // polyline: a bracket open to the right.
            b << QPointF(r.right() - 3, r.top() + 2) << QPointF(r.left() + 3, r.top() + 2)
              << QPointF(r.left() + 3, r.bottom() - 2) << QPointF(r.right() - 3, r.bottom() - 2);
            p.drawPolyline(b);
        });
    // The walk tool's indicator at the view centre: idle and walking.
    for (int v = 0; v < 2; ++v)
        add(v ? "HRwalkA" : "HRwalkI", 32, 32, [v](QPainter& p, const QRectF& r) {
            p.setPen(QPen(v ? kBlue : kGrey, 2));
            p.setBrush(QColor(255, 255, 255, 120));
            Disc(p, r, 0.8);
            p.setBrush(v ? kBlue : kGrey);
            Disc(p, r, 0.25);
        });
    add("HRheight", 128, 128, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(255, 255, 255, 170));
        // The track is 20 pixels wide and runs from y 8 to 120.
        p.drawRoundedRect(QRectF(r.center().x() - 10, r.top() + 8, 20, r.height() - 16), 8, 8);
        // Five ticks at y 16, 40, 64, 88 and 112: the 96 pixels between the first and the last are
        // divided by 4. Each ends exactly at the track's left edge, x 54.
        for (int i = 0; i <= 4; ++i) {
            const double y = r.top() + 16 + i * (r.height() - 32) / 4;
            p.drawLine(QPointF(r.center().x() - 16, y), QPointF(r.center().x() - 10, y));
        }
    });
    for (int v = 0; v < 2; ++v)
        add(v ? "HRheighthandleA" : "HRheighthandleI", 32, 32, [v](QPainter& p, const QRectF& r) {
            p.setPen(QPen(kDark, 1.5));
            p.setBrush(v ? kBlue : kLight);
            p.drawRoundedRect(r.adjusted(2, 10, -2, -10), 4, 4);
        });
    add("HRforward", 128, 256, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(255, 255, 255, 170));
        // The track leaves 24 pixels free at both ends, from y 24 to 232; the triangle's box takes
        // the upper gap.
        p.drawRoundedRect(QRectF(r.center().x() - 14, r.top() + 24, 28, r.height() - 48), 12, 12);
        p.setBrush(kGrey);
        Triangle(p, QRectF(r.center().x() - 12, r.top(), 24, 24).transposed());
    });
    add("HRforwardhandle", 64, 64, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 2));
        p.setBrush(kBlue);
        Disc(p, r, 0.7);
    });
    add("HRrewind", 128, 128, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kGrey, 3));
        p.setBrush(QColor(40, 44, 50, 200));
        p.drawRect(r.adjusted(8, 20, -8, -20));
        Cross(p, r.adjusted(20, 20, -20, -20));
    });
    add("HRrollTicks", 128, 128, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kLight, 2));
        const QPointF c = r.center();
        // One tick every 10 degrees. Those at 0, 90, 180 and 270 degrees, where i is a multiple of
        // 9, start at radius 46 instead of 54 and are thus longer. The outer radius of 60 stays
        // within the 64 pixel half width.
        for (int i = 0; i < 36; ++i) {
            const double a = qDegreesToRadians(i * 10.0);
            const double inner = (i % 9 == 0) ? 46 : 54;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * inner, c + QPointF(std::cos(a), std::sin(a)) * 60);
        }
    });

    // The storyboard strip: slide and overlay frames in their states, the
    // "new" slides with a plus, title bars and backgrounds, its buttons.
    add("slideNormal", 128, 128, Frame(0, false));
    add("slideHighlight", 128, 128, Frame(1, false));
    add("slideSelect", 128, 128, Frame(2, false));
    // Uses the same variant as slideSelect, so a selected slide looks the same with and without
    // the highlight. The overlay items follow suit.
    add("slideSelectHighlight", 128, 128, Frame(2, false));
    add("newSlide", 128, 128, Frame(0, true));
    add("newSlideHighlight", 128, 128, Frame(1, true));
    add("overlayItem", 64, 64, Frame(0, false));
    add("overlayItemHighlight", 64, 64, Frame(1, false));
    add("overlayItemSelect", 64, 64, Frame(2, false));
    add("overlayItemSelectHighlight", 64, 64, Frame(2, false));
    add("newLittleSlide", 64, 64, Frame(0, true));
    add("newLittleSlideHighlight", 64, 64, Frame(1, true));
    add("titlebar-blank-tall", 256, 32, Bar(QColor(60, 64, 72)));
    add("titlebar-blank-short", 256, 16, Bar(QColor(60, 64, 72)));
    // The alpha of 210 lets a little of what lies behind show through.
    add("sequence-open-bg", 256, 128, Bar(QColor(40, 44, 52, 210)));
    // Pairs a name with its glyph. The state is not stored: the loops below derive it from the
    // entry's position in its table.
    struct Glyph {
        const char* name;
        std::function<void(QPainter&, const QRectF&)> draw;
    };
    const auto target = [](QPainter& p, const QRectF& r) { Crosshair(p, r); };
    const auto pause = [](QPainter& p, const QRectF& r) { Bars(p, r); };
    // A diagonal stroke from (8, 24) to (24, 8) in a 32 pixel box. It uses the pen only, so the
    // dark brush set by StateButton plays no part.
    const auto edit = [](QPainter& p, const QRectF& r) {
        p.drawLine(r.bottomLeft() + QPointF(8, -8), r.topRight() + QPointF(-8, 8));
    };
    const auto play = [](QPainter& p, const QRectF& r) { Triangle(p, r); };
    // Replaces the dark brush of StateButton, so the dot is red in each state and only the face
    // behind it changes.
    const auto record = [](QPainter& p, const QRectF& r) {
        p.setBrush(QColor(210, 40, 40));
        Disc(p, r, 0.45);
    };
    // Screen y grows downwards, so (0, 1) points down.
    const auto import = [](QPainter& p, const QRectF& r) { Arrow(p, r, 0, 1, false); };
    const auto close = [](QPainter& p, const QRectF& r) { Cross(p, r); };
    const auto loop = [](QPainter& p, const QRectF& r) { LoopArrow(p, r, false); };
    const auto noLoop = [](QPainter& p, const QRectF& r) { LoopArrow(p, r, true); };
    const auto stop = [](QPainter& p, const QRectF& r) { Square(p, r); };
    // The order matters: plain and highlighted entries must alternate. shot-edit-hover has index
    // 5, and 5 % 2 gives variant 1, blue. A single entry added or removed would swap the states of
    // all that follow.
    const Glyph twoStates[] = {
        {"shot-target", target},     {"shot-target-highlight", target},
        {"shot-pause", pause},       {"shot-pause-highlight", pause},
        {"shot-edit", edit},         {"shot-edit-hover", edit},
        {"shot-play", play},         {"shot-play-highlight", play},
        {"sequence-target", target}, {"sequence-target-highlight", target},
        {"sequence-pause", pause},   {"sequence-pause-highlight", pause},
        {"sequence-play", play},     {"sequence-play-highlight", play},
        {"sequence-record", record}, {"sequence-record-highlight", record},
        {"recordButton", record},    {"recordButtonHighlight", record},
        {"importButton", import},    {"importButtonHighlight", import},
    };
    int index = 0;
    for (const Glyph& g : twoStates)
        add(g.name, 32, 32, StateButton(index++ % 2, g.draw));
    // Groups of three in the order plain, highlighted, pressed: pausePress has index 5, and 5 % 3
    // gives variant 2, orange.
    const Glyph threeStates[] = {
        {"closeButton", close}, {"closeButtonHighlight", close}, {"closeButtonPress", close},
        {"pause", pause},       {"pauseHighlight", pause},       {"pausePress", pause},
        {"play", play},         {"playHighlight", play},         {"playPress", play},
    };
    // The counter has to restart for each table. It stands at 20 here, and 20 % 3 would give
    // closeButton the pressed colour.
    index = 0;
    for (const Glyph& g : threeStates)
        add(g.name, 32, 32, StateButton(index++ % 3, g.draw));
    const Glyph loops[] = {
        {"shotUiLoop", loop},
        {"shotUiLoopHighlight", loop},
        {"shotUiNoLoop", noLoop},
        {"shotUiNoLoopHighlight", noLoop},
    };
    // Without the restart the count of 9 would make the first loop button, the plain one, look
    // highlighted.
    index = 0;
    for (const Glyph& g : loops)
        add(g.name, 32, 32, StateButton(index++ % 2, g.draw));
    // Again from zero: the 4 left by the loop buttons would start stop in the highlighted colour.
    index = 0;
    for (const char* name : {"stop", "stopHighlight", "stopPress"})
        add(name, 32, 32, StateButton(index++ % 3, stop));
    add("ShotBar", 256, 32, Bar(QColor(70, 110, 160)));
    add("SetBar", 256, 32, Bar(QColor(90, 96, 104)));

    // The navigation bar: buttons, flyout and overflow arrows, grips and
    // the frame's corners.
    add("NavBarClose", 32, 32, Button(close));
    add("NavBarCustomize", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.setBrush(Qt::NoBrush);
            Disc(p, r, 0.6);
            p.setBrush(kDark);
            Disc(p, r, 0.2);
        }));
    // A small triangle pointing down, with corners (1, 2), (7, 2) and (4, 7).
    add("NavBarFlyout", 8, 8, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        QPolygonF t;
        t << QPointF(r.left() + 1, r.top() + 2) << QPointF(r.right() - 1, r.top() + 2)
          << QPointF(r.center().x(), r.bottom() - 1);
        p.drawPolygon(t);
    });
    add("NavBarGripHorizontal", 8, 32, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        // Dots at y 6, 11, 16, 21 and 26, centred on the 32 pixel height. The positions count from
        // 0 and not from the box's top, which works because Paint places the box at the origin.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(r.center().x(), 6 + i * 5), 1.2, 1.2);
    });
    // The same dots in a row. Mind the names: this one is the wide picture, 32 by 8, and
    // NavBarGripHorizontal is the tall one.
    add("NavBarGripVertical", 32, 8, [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(6 + i * 5, r.center().y()), 1.2, 1.2);
    });
    // A chevron pointing right, through (2, 2), (4, 4) and (2, 6); the vertical one below points
    // down.
    add("NavBarMoreHorizontal", 8, 8, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 1.2));
        p.drawLine(QPointF(r.left() + 2, r.top() + 2), QPointF(r.center().x(), r.center().y()));
        p.drawLine(QPointF(r.center().x(), r.center().y()), QPointF(r.left() + 2, r.bottom() - 2));
    });
    add("NavBarMoreVertical", 8, 8, [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(kDark, 1.2));
        p.drawLine(QPointF(r.left() + 2, r.top() + 2), QPointF(r.center().x(), r.center().y()));
        p.drawLine(QPointF(r.center().x(), r.center().y()), QPointF(r.right() - 2, r.top() + 2));
    });
    add("NavBarGyrant", 32, 32, Button([](QPainter& p, const QRectF& r) { Cube(p, r); }));
    add("NavBarFullNav", 32, 32, Button([](QPainter& p, const QRectF& r) { Wheel(p, r, false); }));
    add("NavBarMiniFullNav", 32, 32, Button([](QPainter& p, const QRectF& r) { Wheel(p, r, true); }));
    // The wheel variants differ by their hub dot, blue for object and orange for building. The
    // brush must be set after Wheel, which clears it. The dot is 12% of the box here, to fit the
    // mini hub of 22%, and 20% in the larger wheels, whose hub is 32%.
    add("NavBarMiniObject", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Wheel(p, r, true);
            p.setBrush(kBlue);
            Disc(p, r, 0.12);
        }));
    add("NavBarMiniBuilding", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Wheel(p, r, true);
            p.setBrush(kOrange);
            Disc(p, r, 0.12);
        }));
    add("NavBarEasyObject", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Wheel(p, r, false);
            p.setBrush(kBlue);
            Disc(p, r, 0.2);
        }));
    add("NavBarEasyBuilding", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Wheel(p, r, false);
            p.setBrush(kOrange);
            Disc(p, r, 0.2);
        }));
    add("NavBar2DWheel", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Wheel(p, r, false);
            // The font is built in a lambda called on the spot, as QFont's setters return nothing
            // to chain. A size in pixels keeps the text independent of the screen's resolution,
            // and 8 pixels suit the hub of about 10.
            p.setFont([] {
                QFont f;
                f.setPixelSize(8);
                f.setBold(true);
                return f;
            }());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("2D"));
        }));
    add("NavBarLookAt", 32, 32, Button([](QPainter& p, const QRectF& r) { Eye(p, r); }));
    add("NavBarOrbit", 32, 32, Button([](QPainter& p, const QRectF& r) { LoopArrow(p, r, false); }));
    add("NavBarOrbitCon", 32, 32, Button([](QPainter& p, const QRectF& r) {
            LoopArrow(p, r, false);
            p.drawLine(QPointF(r.left() + 4, r.center().y()), QPointF(r.right() - 4, r.center().y()));
        }));
    // Button's brush is light, so it is darkened first to get solid arrow heads. Each arrow's tail
    // runs over the shaft of the opposite one, and together they form a four-way cross.
    add("NavBarPan", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.setBrush(kDark);
            for (auto d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
                Arrow(p, r, d.x(), d.y(), false);
        }));
    add("NavBarZoom", 32, 32, Button([](QPainter& p, const QRectF& r) { Magnifier(p, r); }));
    add("NavBarZoomWin", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Magnifier(p, r);
            // The dashed pen is set after the magnifier, which therefore keeps its solid line.
            p.setPen(QPen(kDark, 1, Qt::DashLine));
            p.drawRect(r.adjusted(3, 3, -3, -3));
        }));
    add("NavBarZoomSel", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Magnifier(p, r);
            // The filled square lies in the lower left, clear of the handle, which runs to the
            // lower right.
            p.setBrush(kBlue);
            p.drawRect(QRectF(r.left() + 4, r.bottom() - 10, 6, 6));
        }));
    add("NavBarZoomAll", 32, 32, Button([](QPainter& p, const QRectF& r) {
            Magnifier(p, r);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(2, 2, -2, -2));
        }));
    add("NavBarReelcast", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.drawRect(r.adjusted(4, 8, -4, -8));
            p.setBrush(kDark);
            Triangle(p, r.adjusted(6, 6, -6, -6));
        }));
    // The flags are right, bottom and strip, in step with the letters of the names; the four S
    // pieces differ from the first four only in colour.
    add("NavBarCornerTL", 8, 8, Corner(false, false, false));
    add("NavBarCornerTR", 8, 8, Corner(true, false, false));
    add("NavBarCornerBL", 8, 8, Corner(false, true, false));
    add("NavBarCornerBR", 8, 8, Corner(true, true, false));
    add("NavBarCornerTLS", 8, 8, Corner(false, false, true));
    add("NavBarCornerTRS", 8, 8, Corner(true, false, true));
    add("NavBarCornerBLS", 8, 8, Corner(false, true, true));
    add("NavBarCornerBRS", 8, 8, Corner(true, true, true));
    add("NavBar2D", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.setFont([] {
                QFont f;
                f.setPixelSize(12);
                f.setBold(true);
                return f;
            }());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("2D"));
        }));
    add("NavBarCenter", 32, 32, Button([](QPainter& p, const QRectF& r) { Crosshair(p, r); }));
    // Up and to the right, since negative y is up, with the second head of a fast arrow.
    add("NavBarFly", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.setBrush(kDark);
            Arrow(p, r, 1, -1, true);
        }));
    add("NavBarObject", 32, 32, Button([](QPainter& p, const QRectF& r) { Cube(p, r); }));
    add("NavBarWalk", 32, 32, Button([](QPainter& p, const QRectF& r) {
            p.setBrush(kDark);
            Arrow(p, r, 0, -1, false);
        }));
    return out;
}

// The cursors: a dark glyph with a light outline, readable on any scene.
Draw CursorGlyph(const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    return [glyph](QPainter& p, const QRectF& r) {
        // The glyph runs twice in the same place, first in white with a wide pen, then in black
        // with a thin one. The white shows about (4 - 1.6) / 2 = 1.2 pixels on each side of a
        // line. A glyph used here may clear the brush but must not set its own pen, or it would
        // lose the outline.
        for (int pass = 0; pass < 2; ++pass) {
            // Round caps carry the white beyond the ends of open lines too; with flat caps it
            // would end level with the black.
            p.setPen(QPen(pass == 0 ? QColor(255, 255, 255) : QColor(0, 0, 0), pass == 0 ? 4 : 1.6, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(pass == 0 ? QColor(255, 255, 255) : QColor(0, 0, 0));
            glyph(p, r);
        }
    };
}

// Describes cursors 1 to 24, each 32 by 32. The id is used directly as the index into the cursor
// table, so that table must reach index 24 and hold each cursor at its own id. main writes each
// picture returned here, in this order.
std::vector<Picture> CursorPictures()
{
    std::vector<Picture> out;
    auto add = [&](int id, Draw d) { out.push_back({Navora::kCursorResources[id].name, 32, 32, std::move(d)}); };
    add(1, CursorGlyph([](QPainter& p, const QRectF& r) { LoopArrow(p, r, false); }));
    add(2, CursorGlyph([](QPainter& p, const QRectF& r) { Magnifier(p, r); }));
    add(3, CursorGlyph([](QPainter& p, const QRectF& r) {
            for (auto d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
                Arrow(p, r, d.x(), d.y(), false);
        }));
    add(4, CursorGlyph([](QPainter& p, const QRectF& r) { Eye(p, r); }));
    // The pointer with a small disc in the lower right: 80% of a 10 pixel box, so 8 pixels across,
    // centred at (25, 25).
    add(5, CursorGlyph([](QPainter& p, const QRectF& r) {
            Pointer(p, r);
            Disc(p, QRectF(r.right() - 12, r.bottom() - 12, 10, 10), 0.8);
        }));
    add(6, CursorGlyph([](QPainter& p, const QRectF& r) {
            p.setBrush(Qt::NoBrush);
            Disc(p, r, 0.5);
        }));
    // Walk directions 7 to 14 and their fast forms 15 to 22: forward, back,
    // right, left, then the diagonals (screen up is forward).
    const QPointF directions[8] = {QPointF(0, -1), QPointF(0, 1),   QPointF(1, 0), QPointF(-1, 0),
                                   QPointF(1, -1), QPointF(-1, -1), QPointF(1, 1), QPointF(-1, 1)};
    for (int fast = 0; fast < 2; ++fast) {
        for (int i = 0; i < 8; ++i) {
            // Copied and then captured by value: the directions array is gone by the time the
            // cursor is drawn.
            const QPointF d = directions[i];
            // The id combines both loops: fast 1 and i 4 give 7 + 8 + 4 = 19, the fast arrow
            // towards (1, -1), forward and right. The last one is 7 + 8 + 7 = 22.
            add(7 + 8 * fast + i,
                CursorGlyph([d, fast](QPainter& p, const QRectF& r) { Arrow(p, r, d.x(), d.y(), fast != 0); }));
        }
    }
    // A ring about 22 pixels across; the stroke from (9, 9) to (23, 23) just fits inside it.
    add(23, CursorGlyph([](QPainter& p, const QRectF& r) {
            p.setBrush(Qt::NoBrush);
            Disc(p, r, 0.7);
            p.drawLine(r.topLeft() + QPointF(9, 9), r.bottomRight() - QPointF(9, 9));
        }));
    add(24, CursorGlyph([](QPainter& p, const QRectF& r) { Pointer(p, r); }));
    return out;
}

// The rich tooltips of the navigation bar's buttons: id (the string
// resource's key without "#"), title, text, expanded text and picture.
struct RichTooltip {
    // The prefix of the four catalogue keys that main writes for this tooltip, such as
    // 2DWHEEL:TITLE.
    const char* id;
    const char* title;
    const char* text;
    const char* expanded;
    // Used twice, as the name of the PNG in the tooltips folder and as the catalogue's
    // EXPANDED_IMAGE entry, so the two cannot drift apart.
    const char* picture;
    // Chooses the cube over a wheel; mini is read only when this is false.
    bool cube;
    bool mini;
};

// The initialisers go by position, so a new field must be added in the same place in each row.
// Picture names must differ: a repeated one would be skipped by SavePng and both tooltips would
// share the first drawing.
const RichTooltip kRichTooltips[] = {
    {"GYRANT", "Gyrant", "Shows the orientation cube.",
     "Click a face, edge or corner of the cube to look at the model from there; drag the cube to orbit.", "gyrant.png",
     true, false},
    {"FULLNAVWHEEL", "Full Navigation Wheel", "Shows the full navigation wheel.",
     "The wheel follows the cursor and offers orbit, zoom, pan, look, walk, up/down, center and rewind.",
     "fullnavwheel.png", false, false},
    {"MINIFULLNAVWHEEL", "Mini Full Navigation Wheel", "Shows the mini full navigation wheel.",
     "A small wheel around the cursor with the tools of the full navigation wheel.", "minifullnavwheel.png", false,
     true},
    {"MINIVIEWOBJECT", "Mini View Object Wheel", "Shows the mini view object wheel.",
     "A small wheel around the cursor to orbit, zoom, pan and rewind around an object.", "miniviewobject.png", false,
     true},
    {"MINITOURBUILDING", "Mini Tour Building Wheel", "Shows the mini tour building wheel.",
     "A small wheel around the cursor to walk, look, move up or down and rewind inside a building.",
     "minitourbuilding.png", false, true},
    {"VIEWOBJECT", "View Object Wheel", "Shows the view object wheel.",
     "Orbit, zoom and center on an object, and rewind through your movement history.", "viewobject.png", false, false},
    {"TOURBUILDING", "Tour Building Wheel", "Shows the tour building wheel.",
     "Move forward, look around and change height while you tour a building.", "tourbuilding.png", false, false},
    {"2DWHEEL", "2D Wheel", "Shows the 2D navigation wheel.",
     "Pan, zoom and rewind in a plan view without turning the camera.", "2dwheel.png", false, false},
};

QImage TooltipPicture(const RichTooltip& t)
{
    // Capturing by reference is fine here, unlike in the picture lists, because Paint runs the
    // drawing before it returns.
    return Paint(240, 140, [&t](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(64, 92, 128));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(QPen(kLight, 3));
        p.setBrush(QColor(255, 255, 255, 60));
        // A square of 96 pixels in the middle, from (72, 22) in the 240 by 140 picture. Cube
        // scales by the width alone and so needs a square box.
        const QRectF glyph(r.center().x() - 48, r.center().y() - 48, 96, 96);
        if (t.cube)
            Cube(p, glyph);
        else
            Wheel(p, glyph, t.mini);
    });
}

// Escapes a tooltip text for display as rich text. WriteTs escapes again for XML; reading the file
// undoes only that second layer, so an ampersand reaches the catalogue still in its HTML form.
QString Escaped(const char* text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// Writes one context with a message for each pair, in the given order, replacing an existing file.
// Pairs are not checked for duplicates. The context name is written as it is, so it must not
// contain characters special to XML; sources and translations may.
bool WriteTs(const QString& path, const QString& context, const std::vector<std::pair<QString, QString>>& entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // Must come before the first output: in Qt 5 a text stream otherwise uses the locale's
    // encoding, which could contradict the UTF-8 named in the XML header.
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"en\">\n";
    out << "<context>\n  <name>" << context << "</name>\n";
    for (const auto& [source, translation] : entries) {
        out << "  <message>\n    <source>" << source.toHtmlEscaped() << "</source>\n    <translation>"
            << translation.toHtmlEscaped() << "</translation>\n  </message>\n";
    }
    out << "</context>\n</TS>\n";
    return out.status() == QTextStream::Ok;
}

// Supplies the program name for SavePng's messages. The list passed in gains the file name once it
// is written, and main later builds the resource list from it.
bool Save(const QImage& image, const QDir& dir, const QString& file, QStringList& written)
{
    return artwork::SavePng(image, dir, file, written, "navora_resources");
}

} // namespace

// Exit codes: 0 when everything is written, 2 for a wrong number of arguments, 1 for any other
// failure reported here. The lists filled while saving pictures feed the resource list at the end,
// so the pictures have to come first.
int main(int argc, char** argv)
{
    // Has to be set before the application object, which picks its platform plugin on
    // construction. It replaces any value from the environment and lets the program run on a build
    // machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed for the fonts of the "2D" pictures. It takes argc by reference and removes the
    // options Qt itself understands, so the argument count is checked after it.
    QGuiApplication app(argc, argv);
    QDir root;
    if (const int failed = artwork::OutputFolder(argc, argv, "navora_resources", root))
        return failed;
    // mkpath also succeeds when the folder already exists, so the program can run again over an
    // earlier output.
    for (const char* sub : {"textures", "cursors", "tooltips"}) {
        if (!root.mkpath(QString::fromLatin1(sub))) {
            std::fprintf(stderr, "navora_resources: cannot make %s/%s\n", argv[1], sub);
            return 1;
        }
    }
    QDir textures(root.filePath(QStringLiteral("textures")));
    QDir cursors(root.filePath(QStringLiteral("cursors")));
    QDir tooltips(root.filePath(QStringLiteral("tooltips")));
    // One list per folder. SavePng looks for duplicates only in the list it is given, so the same
    // file name may occur in two folders.
    QStringList textureFiles;
    QStringList cursorFiles;
    QStringList tooltipFiles;
    // Once this is false, the short-circuit in the loops below skips both painting and saving, and
    // the check after them ends the program.
    bool ok = true;

    // Every name of the table from id 89 on is drawn here, exactly once.
    const std::vector<Picture> pictures = TexturePictures();
    // The table drives the loop, so a picture it does not name is never painted, and a name
    // without a picture stops the build with an error.
    for (const Navora::TextureNameEntry& e : Navora::kTextureNameTable) {
        if (e.id < 89)
            continue;
        // The search runs to the end without a break: should two pictures share a name, the later
        // one wins. The pointer stays valid because the vector is not changed afterwards.
        const Picture* found = nullptr;
        for (const Picture& p : pictures) {
            if (std::strcmp(p.name, e.name) == 0)
                found = &p;
        }
        if (!found) {
            std::fprintf(stderr, "navora_resources: no picture for texture %d \"%s\"\n", e.id, e.name);
            return 1;
        }
        ok = ok && Save(Paint(found->width, found->height, found->draw), textures,
                        QString::fromLatin1(e.name) + QStringLiteral(".png"), textureFiles);
    }
    // No lookup here, unlike the textures: the list already took its names from the cursor table.
    for (const Picture& c : CursorPictures())
        ok = ok && Save(Paint(c.width, c.height, c.draw), cursors, QString::fromLatin1(c.name) + QStringLiteral(".png"),
                        cursorFiles);
    for (const RichTooltip& t : kRichTooltips)
        ok = ok && Save(TooltipPicture(t), tooltips, QString::fromLatin1(t.picture), tooltipFiles);
    if (!ok)
        return 1;

    std::vector<std::pair<QString, QString>> strings;
    for (const Navora::StringResource& s : Navora::kStringResources) {
        // A string without English text gets no message at all. For the others the resource's name
        // serves as the source and the English text as its translation.
        if (s.english)
            strings.emplace_back(QString::fromLatin1(s.name), QString::fromUtf8(s.english));
    }
    std::vector<std::pair<QString, QString>> tips;
    for (const RichTooltip& t : kRichTooltips) {
        // Each tooltip yields four entries. For 2DWHEEL, the source 2DWHEEL:TITLE translates to
        // "2D Wheel".
        const QString id = QString::fromLatin1(t.id);
        tips.emplace_back(id + QStringLiteral(":TITLE"), Escaped(t.title));
        tips.emplace_back(id + QStringLiteral(":TEXT"), Escaped(t.text));
        tips.emplace_back(id + QStringLiteral(":EXPANDED_TEXT"), Escaped(t.expanded));
        // Not passed through Escaped, as this is a file name and not display text. It equals the
        // alias given to the picture below, so it can be found under the /Navora/Tooltips prefix.
        tips.emplace_back(id + QStringLiteral(":EXPANDED_IMAGE"), QString::fromLatin1(t.picture));
    }
    // The second file is not attempted when the first fails, and either failure ends the run
    // before the resource list is opened.
    if (!WriteTs(root.filePath(QStringLiteral("Navora.ts")), QStringLiteral("Navora"), strings) ||
        !WriteTs(root.filePath(QStringLiteral("NavoraTooltips.ts")), QStringLiteral("NavoraTooltips"), tips)) {
        std::fprintf(stderr, "navora_resources: cannot write the translation sources\n");
        return 1;
    }

    // Written last and only on success: the build takes it as the sign that
    // the resources are complete. The .qm files are lrelease's, next to it.
    QFile qrc(root.filePath(QStringLiteral("navora_resources.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "navora_resources: cannot write the resource list\n");
        return 1;
    }
    // Declared after the file and so destroyed before it, which flushes the remaining text while
    // the file is still open.
    QTextStream out(&qrc);
    out << "<RCC>\n  <qresource prefix=\"/navora/textures\">\n";
    // The path is relative to the .qrc file, while the alias drops the folder, so HRheight.png
    // ends up as /navora/textures/HRheight.png.
    for (const QString& file : textureFiles)
        out << "    <file alias=\"" << file << "\">textures/" << file << "</file>\n";
    // Resource paths are case-sensitive: this prefix and the next two start with a capital N, the
    // one for the textures does not. Code that loads them must use the same spelling.
    out << "  </qresource>\n  <qresource prefix=\"/Navora/Cursors\">\n";
    for (const QString& file : cursorFiles)
        out << "    <file alias=\"" << file << "\">cursors/" << file << "</file>\n";
    out << "  </qresource>\n  <qresource prefix=\"/Navora/Tooltips\">\n";
    for (const QString& file : tooltipFiles)
        out << "    <file alias=\"" << file << "\">tooltips/" << file << "</file>\n";
    // No alias is needed, since the file lies beside the .qrc and its plain name is already the
    // wanted one.
    out << "    <file>NavoraTooltips.qm</file>\n";
    out << "  </qresource>\n  <qresource prefix=\"/Navora/Strings\">\n";
    out << "    <file>Navora.qm</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return 0;
}
