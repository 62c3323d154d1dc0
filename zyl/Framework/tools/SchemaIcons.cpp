// Draws the framework's icons at build time: the default icons of the
// feature classes (32 x 32) and the category folder under Icons/Common/,
// and the switch icons of the model explorer (16 x 16) under Icons/MX/,
// which the build compiles into pvframework as Qt resources
// (":/Icons/Common/<name>.png", ":/Icons/MX/<name>.png").
//
// Usage: pvframework_icons <output folder>. Writes the pictures and, last,
// pvframework_icons.qrc.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

// Paint installs this colour as the starting pen, and several drawings build pens of other widths
// from it. Changing it recolours the outlines of nearly the whole set.
const QColor kOutline(50, 54, 60);

// Gives the callback a new painter with antialiasing on, the outline pen and no brush, so a
// drawing may change pen, brush or transformation without restoring them. The size sets only the
// canvas; nothing is scaled, and coordinates are plain pixels.
QImage Paint(const Draw& draw, int size = 32)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without the fill the background would be random
    // pixels instead of transparent ones.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kOutline, 1.2));
    draw(p);
    return image;
}

void Terrain(QPainter& p, bool textured)
{
    QPainterPath hills;
    hills.moveTo(2, 26);
    hills.cubicTo(8, 8, 14, 8, 18, 18);
    hills.cubicTo(22, 10, 27, 10, 30, 26);
    // The second curve ends at (30, 26); closing draws the flat base back to (2, 26).
    hills.closeSubpath();
    p.setBrush(textured ? QColor(120, 170, 90) : QColor(170, 140, 100));
    p.drawPath(hills);
    if (textured) {
        p.setPen(QPen(QColor(70, 120, 50), 1.0, Qt::DotLine));
        // The rows fall at y = 16, 19, 22 and 25, the last just above the base at 26.
        for (int y = 16; y < 26; y += 3)
            p.drawLine(6, y, 28, y);
    }
}

void Building(QPainter& p)
{
    p.setBrush(QColor(200, 190, 170));
    p.drawRect(QRectF(7, 10, 18, 19));
    p.setBrush(QColor(170, 80, 60));
    // The roof's base at y = 11 lies one pixel below the top of the wall at 10, so drawing it
    // after the wall hides the wall's upper outline.
    p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(16, 3), QPointF(27, 11)}));
    p.setBrush(QColor(120, 170, 220));
    for (int x : {10, 18})
        for (int y : {14, 21})
            p.drawRect(QRectF(x, y, 4, 4));
}

// The scale changes the widths and the crown but not the heights of the trunk (20 to 29) or of the
// crown's centre (14), so trees of different scales stand on the same ground. At 0.8 the crown
// reaches down to 14 + 7.2 = 21.2 and covers the top of the trunk; below about 0.67 a gap would
// open between them.
void Tree(QPainter& p, qreal x, qreal scale)
{
    p.setBrush(QColor(120, 85, 50));
    p.drawRect(QRectF(x - 1.5 * scale, 20, 3 * scale, 9));
    p.setBrush(QColor(60, 140, 60));
    p.drawEllipse(QPointF(x, 14), 7 * scale, 9 * scale);
}

void Pipe(QPainter& p)
{
    p.setBrush(QColor(110, 130, 160));
    p.drawRoundedRect(QRectF(2, 12, 28, 9), 3, 3);
    p.setBrush(QColor(150, 170, 200));
    // The collar spans y = 10 to 23 against the pipe's 12 to 21, and must come second to lie over
    // it.
    p.drawRect(QRectF(12, 10, 5, 13));
}

// One picture of the set. The tables fill it by position, so the order of the fields matters, and
// an entry that gives a format must also give folder and size. The name becomes both the file name
// and the last part of the resource path.
struct Icon {
    const char* name;
    Draw draw;
    // Must be one of the folders that main creates beforehand, because QImage::save makes no
    // folders.
    const char* folder = "Common";
    int size = 32;
    // Passed to QImage::save explicitly, so it decides the encoding whatever the extension in the
    // name says.
    const char* format = "PNG";
};

// The model explorer's switches, 16 x 16: an eye open or struck through, a
// padlock open or shut, and the level of detail as a coarse-to-fine
// pyramid (adaptive) or a full fine grid (maximum).
void Eye(QPainter& p, bool open)
{
    QPainterPath lid;
    lid.moveTo(1, 8);
    // A quadratic curve goes only halfway to its control point: with ends at y = 8 and control
    // points at 1 and 15, the lids peak at 4.5 and 11.5. The iris, 5.4 to 10.6, fits between them.
    lid.quadTo(8, 1, 15, 8);
    lid.quadTo(8, 15, 1, 8);
    p.setBrush(open ? QColor(255, 255, 255) : QColor(200, 200, 205));
    p.drawPath(lid);
    p.setBrush(open ? QColor(40, 110, 200) : QColor(130, 130, 140));
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    if (!open) {
        // The stroke comes last so that it crosses over both lid and iris.
        p.setPen(QPen(QColor(200, 40, 40), 1.8));
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    }
}

void Padlock(QPainter& p, bool open)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.6));
    QPainterPath shackle;
    shackle.moveTo(5, 8);
    shackle.lineTo(5, 5);
    // Qt counts angles counter-clockwise from three o'clock, so starting at 180 with a sweep of
    // -180 runs from the left end over the top to the right end at (11, 4.5). Open, the shackle
    // stops there, three pixels above the body; closed, a further line takes it down to y = 8.
    shackle.arcTo(QRectF(5, 1.5, 6, 6), 180, -180);
    if (!open)
        shackle.lineTo(11, 8);
    p.drawPath(shackle);
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(open ? QColor(110, 190, 90) : QColor(220, 170, 50));
    // Drawn after the shackle: the body starts at y = 7.5 and covers the ends of the legs, which
    // reach 8.
    p.drawRect(QRectF(3, 7.5, 10, 7));
}

void Lod(QPainter& p, bool adaptive)
{
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(90, 150, 210));
    if (!adaptive) {
        // Both loops take 2, 5, 8 and 11, giving sixteen cells of 2.5 with gaps of half a pixel.
        for (int y = 2; y < 14; y += 3)
            for (int x = 2; x < 14; x += 3)
                p.drawRect(QRectF(x, y, 2.5, 2.5));
        return;
    }
    p.drawRect(QRectF(2, 9, 6, 5));
    // Shifted by half a pixel, the four small cells span 8.5 to 14 in both directions, so they end
    // flush with the right and lower edges of the larger blocks.
    for (int x : {9, 12})
        for (int y : {9, 12})
            p.drawRect(QRectF(x - 0.5, y - 0.5, 2.5, 2.5));
    p.drawRect(QRectF(2, 2, 12, 6));
}

// Draws three rows with a box to their left that holds the sign. The box is centred on (6.5,
// 15.5), where the horizontal and vertical strokes cross, so the minus is simply the plus without
// its second stroke.
void Rows(QPainter& p, bool expand)
{
    p.setBrush(QColor(230, 230, 235));
    for (int y : {4, 13, 22})
        p.drawRect(QRectF(12, y, 17, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 11, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(QPointF(4, 15.5), QPointF(9, 15.5));
    if (expand)
        p.drawLine(QPointF(6.5, 13), QPointF(6.5, 18));
}

const std::vector<Icon>& ExplorerIcons()
{
    // Built on the first call and kept until the program ends, as in the other table functions, so
    // the returned reference stays valid.
    static const std::vector<Icon> icons = {
        {"visibility_16.png", [](QPainter& p) { Eye(p, true); }, "MX", 16},
        {"visibility_off_16.png", [](QPainter& p) { Eye(p, false); }, "MX", 16},
        {"select_unlock_16.png", [](QPainter& p) { Padlock(p, true); }, "MX", 16},
        {"select_lock_16.png", [](QPainter& p) { Padlock(p, false); }, "MX", 16},
        {"LOD_adaptive_16.png", [](QPainter& p) { Lod(p, true); }, "MX", 16},
        {"LOD_maximum_16.png", [](QPainter& p) { Lod(p, false); }, "MX", 16},
        // A funnel: a new subset of the row's class or subset.
        {"filter_16.png",
         [](QPainter& p) {
             p.setBrush(QColor(90, 140, 210));
             p.drawPolygon(QPolygonF({QPointF(1.5, 2), QPointF(14.5, 2), QPointF(9.5, 8.5), QPointF(9.5, 14),
                                      QPointF(6.5, 12.5), QPointF(6.5, 8.5)}));
         },
         "MX", 16},
        // Expand and collapse all: three rows with a plus or a minus.
        {"expand_all_32.png", [](QPainter& p) { Rows(p, true); }, "Common", 32},
        {"collapse_all_32.png", [](QPainter& p) { Rows(p, false); }, "Common", 32},
        // The folder of a category; written in the Windows icon format when
        // Qt has a writer for it, as a PNG picture under that name otherwise
        // (Qt's reader then recognises the content).
        {"folder.ico",
         [](QPainter& p) {
             p.setBrush(QColor(235, 190, 80));
             p.drawRoundedRect(QRectF(3, 8, 26, 19), 2, 2);
             p.drawRoundedRect(QRectF(3, 5, 11, 5), 1.5, 1.5);
             p.setBrush(QColor(250, 215, 120));
             // The lighter front starts at y = 12 and is drawn last, leaving a strip of the darker
             // back and its tab visible above it.
             p.drawRoundedRect(QRectF(3, 12, 26, 15), 2, 2);
         },
         "Common", 32, "ICO"},
    };
    return icons;
}

const std::vector<Icon>& Icons()
{
    // These entries give just a name and a drawing, and so rely on the defaults of Icon:
    // Icons/Common, 32 pixels, PNG. A change to those defaults moves or resizes them all.
    static const std::vector<Icon> icons = {
        {"surface_terrain_texture_32.png", [](QPainter& p) { Terrain(p, true); }},
        {"surface_terrain_32.png", [](QPainter& p) { Terrain(p, false); }},
        {"watercover_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(70, 140, 220));
             p.drawRoundedRect(QRectF(3, 8, 26, 18), 6, 6);
             // The pen changes only after the body is drawn; earlier, the body would lose its dark
             // outline.
             p.setPen(QPen(QColor(220, 240, 255), 1.5));
             for (int y : {14, 19})
                 p.drawLine(8, y, 24, y);
         }},
        {"coverage_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(150, 200, 110));
             p.drawPolygon(QPolygonF({QPointF(3, 22), QPointF(12, 6), QPointF(29, 10), QPointF(26, 27)}));
         }},
        {"trees_32.png",
         [](QPainter& p) {
             // The crowns overlap between x = 14 and 15.6, and the larger tree, drawn second,
             // stands in front.
             Tree(p, 10, 0.8);
             Tree(p, 21, 1.0);
         }},
        {"city_furniture_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(90, 90, 100));
             p.drawRect(QRectF(14, 6, 3, 23));
             p.setBrush(QColor(250, 220, 100));
             p.drawEllipse(QPointF(15.5, 6), 5, 3);
             p.setBrush(QColor(150, 110, 70));
             p.drawRect(QRectF(3, 20, 9, 3));
             p.drawRect(QRectF(20, 20, 9, 3));
         }},
        {"transportation_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(90, 90, 95));
             // Ten pixels wide at the top and 26 at the bottom, which makes the road recede.
             p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(21, 2), QPointF(29, 30), QPointF(3, 30)}));
             p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
             p.drawLine(QPointF(16, 4), QPointF(16, 29));
         }},
        {"rails_32.png",
         [](QPainter& p) {
             p.setPen(QPen(QColor(120, 90, 60), 2.5));
             // Sleepers at y = 5, 10, 15, 20 and 25, drawn before the rails so that the rails lie
             // on top.
             for (int y = 5; y < 30; y += 5)
                 p.drawLine(6, y, 26, y);
             p.setPen(QPen(QColor(80, 80, 90), 2.0));
             p.drawLine(10, 2, 10, 30);
             p.drawLine(22, 2, 22, 30);
         }},
        {"barrier1_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(230, 230, 230));
             p.drawRect(QRectF(2, 12, 28, 8));
             p.setBrush(QColor(220, 50, 40));
             // Red fields start at x = 4, 12 and 20, each as wide as the white gap that follows
             // it.
             for (int x = 4; x < 28; x += 8)
                 p.drawRect(QRectF(x, 12, 4, 8));
             p.setBrush(QColor(90, 90, 100));
             p.drawRect(QRectF(4, 20, 3, 9));
             p.drawRect(QRectF(25, 20, 3, 9));
         }},
        {"building_32.png", Building},
        {"pipe_32.png", Pipe},
        {"pipe_connector_32x32.png",
         [](QPainter& p) {
             p.setBrush(QColor(110, 130, 160));
             p.drawRect(QRectF(2, 12, 28, 8));
             p.drawRect(QRectF(12, 2, 8, 28));
             p.setBrush(QColor(150, 170, 200));
             // Covers the seams where the two bars cross: the crossing square is 8 wide, its
             // corners are about 5.7 from the centre, and the radius is 7.
             p.drawEllipse(QPointF(16, 16), 7, 7);
         }},
        {"FeatureClass.png",
         [](QPainter& p) {
             p.setBrush(QColor(235, 235, 240));
             p.drawRect(QRectF(4, 5, 24, 22));
             p.setBrush(QColor(100, 140, 200));
             p.drawRect(QRectF(4, 5, 24, 6));
             p.setPen(QPen(kOutline, 1.0));
             for (int y : {15, 20, 25})
                 p.drawLine(7, y, 25, y);
         }},
    };
    return icons;
}

// The proposals panel's buttons, 32 x 32: add and delete under
// Icons/Common/ (expand and collapse all are the model explorer's), merge
// and the 2D/3D sketch display under Icons/Proposals/.
const std::vector<Icon>& ProposalIcons()
{
    static const std::vector<Icon> icons = {
        {"Add_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(80, 170, 90));
             p.drawEllipse(QPointF(16, 16), 13, 13);
             p.setPen(QPen(Qt::white, 4.0));
             p.drawLine(QPointF(16, 9), QPointF(16, 23));
             p.drawLine(QPointF(9, 16), QPointF(23, 16));
         }},
        {"delete_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(200, 60, 50));
             p.drawEllipse(QPointF(16, 16), 13, 13);
             p.setPen(QPen(Qt::white, 4.0));
             p.drawLine(QPointF(11, 11), QPointF(21, 21));
             p.drawLine(QPointF(21, 11), QPointF(11, 21));
         }},
        {"merge_proposals_32.png",
         [](QPainter& p) {
             p.setPen(QPen(QColor(60, 110, 190), 3.0));
             // drawPath fills open curves as if they were closed, so a brush here would turn the
             // two strands into solid shapes.
             p.setBrush(Qt::NoBrush);
             QPainterPath path;
             path.moveTo(8, 4);
             path.cubicTo(8, 16, 16, 16, 16, 28);
             // Starts a second strand without a joining line; both strands end at (16, 28).
             path.moveTo(24, 4);
             path.cubicTo(24, 16, 16, 16, 16, 28);
             p.drawPath(path);
         },
         "Proposals"},
        {"3DMode_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(200, 190, 170));
             // The three faces of the box share the corner (16, 18), and each gets a darker brush
             // than the one before to suggest light from above. Moving a shared corner means
             // changing it in all the faces that use it.
             p.drawPolygon(QPolygonF({QPointF(6, 12), QPointF(16, 6), QPointF(26, 12), QPointF(16, 18)}));
             p.setBrush(QColor(170, 160, 140));
             p.drawPolygon(QPolygonF({QPointF(6, 12), QPointF(16, 18), QPointF(16, 28), QPointF(6, 22)}));
             p.setBrush(QColor(140, 130, 115));
             p.drawPolygon(QPolygonF({QPointF(16, 18), QPointF(26, 12), QPointF(26, 22), QPointF(16, 28)}));
         },
         "Proposals"},
        {"2DMode_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(200, 190, 170));
             p.drawRect(QRectF(6, 6, 20, 20));
             // Set after the square, so that its border stays solid and only the cross is dashed.
             p.setPen(QPen(kOutline, 1.0, Qt::DashLine));
             p.drawLine(QPointF(6, 16), QPointF(26, 16));
             p.drawLine(QPointF(16, 6), QPointF(16, 26));
         },
         "Proposals"},
    };
    return icons;
}

// The marker of a field that some of the edited objects lack, 16 x 16
// under Icons/Import/: an orange warning triangle.
const std::vector<Icon>& ImportIcons()
{
    static const std::vector<Icon> icons = {
        {"missing.png",
         [](QPainter& p) {
             p.setBrush(QColor(240, 160, 40));
             p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}));
             p.setPen(QPen(QColor(40, 30, 20), 2.0));
             p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
             // A point is drawn as wide as the pen, so the pen of 2.0 makes it the dot of the
             // exclamation mark.
             p.drawPoint(QPointF(8, 12.5));
         },
         "Import", 16},
    };
    return icons;
}

// The buttons of the value-or-expression field (the expression editor under
// Icons/Common/; its style chooser shows the theming panel's edit_32.png)
// and the extent editor's file button (":/Resources/fileopen.png").
const std::vector<Icon>& WidgetIcons()
{
    static const std::vector<Icon> icons = {
        // Two linked tables: a source column mapped onto a target column.
        {"datamapping.png",
         [](QPainter& p) {
             p.setBrush(QColor(235, 235, 240));
             p.drawRect(QRectF(2, 4, 11, 24));
             p.drawRect(QRectF(19, 4, 11, 24));
             p.setBrush(QColor(100, 140, 200));
             p.drawRect(QRectF(2, 4, 11, 5));
             p.drawRect(QRectF(19, 4, 11, 5));
             p.setPen(QPen(QColor(220, 120, 40), 2.0));
             // The shaft and the two short strokes after it all end at (22, 21), which forms the
             // arrowhead.
             p.drawLine(QPointF(10, 15), QPointF(22, 21));
             p.drawLine(QPointF(18, 21), QPointF(22, 21));
             p.drawLine(QPointF(20, 18), QPointF(22, 21));
         }},
        // An open folder.
        {"fileopen.png",
         [](QPainter& p) {
             p.setBrush(QColor(235, 190, 80));
             p.drawRoundedRect(QRectF(2, 7, 24, 19), 2, 2);
             p.setBrush(QColor(250, 215, 120));
             p.drawPolygon(QPolygonF({QPointF(6, 13), QPointF(30, 13), QPointF(26, 26), QPointF(2, 26)}));
         },
         "/Resources", 16},
    };
    return icons;
}

// Two arrows around a circle: recompute.
void Refresh(QPainter& p)
{
    p.setPen(QPen(QColor(40, 130, 70), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, hence the factor 16. The arcs cover 30 to 180 and 210
    // to 360 degrees, leaving two gaps of 30; the arrowheads below sit at the 180 and 360 degree
    // ends.
    p.drawArc(QRectF(7, 7, 18, 18), 30 * 16, 150 * 16);
    p.drawArc(QRectF(7, 7, 18, 18), 210 * 16, 150 * 16);
    // Without this the arrowheads would be outlined with the 3.5 pen and grow well beyond their
    // corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 130, 70));
    p.drawPolygon(QPolygonF({QPointF(2, 14), QPointF(10, 14), QPointF(6, 19)}));
    p.drawPolygon(QPolygonF({QPointF(22, 18), QPointF(30, 18), QPointF(26, 13)}));
}

// An arrow up (or down when flipped).
void Arrow(QPainter& p, bool up)
{
    if (!up) {
        // Together the two calls map y to 32 - y, so the tip at 4 lands on 28. The order matters:
        // scaling first would shift the arrow off the canvas. The 32 ties this drawing to a canvas
        // of that height.
        p.translate(0, 32);
        p.scale(1, -1);
    }
    p.setBrush(QColor(60, 110, 190));
    p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 17), QPointF(21, 17), QPointF(21, 28), QPointF(11, 28),
                             QPointF(11, 17), QPointF(4, 17)}));
}

// A sheet with an arrow into it (import) or out of it (export).
void Transfer(QPainter& p, bool into)
{
    p.setBrush(QColor(245, 245, 240));
    p.drawRect(QRectF(12, 4, 16, 24));
    p.setPen(QPen(QColor(60, 110, 190), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(60, 110, 190));
    // Start and tip of the arrow. Going in, it runs from 3 to 19, past the sheet's left edge at
    // 12; going out, from 17 to 29, just past the right edge at 28.
    const qreal from = into ? 3 : 17;
    const qreal to = into ? 19 : 29;
    // Stops four pixels before the tip, inside the head, whose base is at to - 6, so the round cap
    // does not blunt the point.
    p.drawLine(QPointF(from, 16), QPointF(to - 4, 16));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(to, 16), QPointF(to - 6, 10), QPointF(to - 6, 22)}));
}

// The theming panel's buttons under Icons/Common/: edit, duplicate,
// recompute (32 and 16), up and down, import and export.
const std::vector<Icon>& ThemingIcons()
{
    static const std::vector<Icon> icons = {
        {"edit_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(240, 190, 60));
             // The shaft shares two corners with the eraser and two with the tip, so the three
             // shapes must be moved together.
             p.drawPolygon(QPolygonF({QPointF(6, 22), QPointF(21, 7), QPointF(25, 11), QPointF(10, 26)}));
             p.setBrush(QColor(200, 80, 80));
             p.drawPolygon(QPolygonF({QPointF(21, 7), QPointF(23, 5), QPointF(27, 9), QPointF(25, 11)}));
             p.setBrush(kOutline);
             p.drawPolygon(QPolygonF({QPointF(6, 22), QPointF(10, 26), QPointF(4, 28)}));
         }},
        {"duplicate_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(210, 215, 225));
             p.drawRect(QRectF(4, 4, 16, 20));
             p.setBrush(QColor(245, 245, 240));
             p.drawRect(QRectF(12, 9, 16, 20));
         }},
        {"refresh_32.png", [](QPainter& p) { Refresh(p); }},
        {"refresh_16.png",
         [](QPainter& p) {
             // Reuses the 32 pixel drawing on the 16 pixel canvas. The pen scales too, from 3.5 to
             // 1.75.
             p.scale(0.5, 0.5);
             Refresh(p);
         },
         "Common", 16},
        {"generic_up_arrow_32x32.png", [](QPainter& p) { Arrow(p, true); }},
        {"generic_down_arrow_32x32.png", [](QPainter& p) { Arrow(p, false); }},
        {"import_32.png", [](QPainter& p) { Transfer(p, true); }},
        {"export_32.png", [](QPainter& p) { Transfer(p, false); }},
    };
    return icons;
}

// The move bar's buttons to the top and the bottom, 32 x 32 under
// Icons/Common/: an arrow against a bar (its up and down arrows are the
// theming panel's).
void MoveArrow(QPainter& p, bool up, bool toEnd)
{
    p.setBrush(QColor(70, 120, 200));
    // The two sets of heights mirror each other about y = 16 (5 and 27, 17 and 15, 27 and 5), so
    // no transformation is needed. The bar then lies just beyond the tip, at 1 to 4 or 28 to 31.
    const qreal tip = up ? 5 : 27, base = up ? 17 : 15, tail = up ? 27 : 5;
    p.drawPolygon(QPolygonF({QPointF(16, tip), QPointF(27, base), QPointF(20, base), QPointF(20, tail),
                             QPointF(12, tail), QPointF(12, base), QPointF(5, base)}));
    if (toEnd)
        p.drawRect(QRectF(5, up ? 1 : 28, 22, 3));
}

const std::vector<Icon>& MoveIcons()
{
    static const std::vector<Icon> icons = {
        {"move_to_top_32.png", [](QPainter& p) { MoveArrow(p, true, true); }},
        {"move_to_bottom_32.png", [](QPainter& p) { MoveArrow(p, false, true); }},
    };
    return icons;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the argument check: Qt removes the options it knows, such as -platform,
    // from argc and argv, so only the program's own arguments are counted.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: pvframework_icons <output folder>\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Has to name each folder used in the tables. mkpath also creates missing parents and succeeds
    // when the folder exists, so the tool can run again over earlier output.
    for (const char* sub : {"/Icons/Common", "/Icons/MX", "/Icons/Proposals", "/Resources", "/Icons/Import"}) {
        const QString iconFolder = folder + QLatin1String(sub);
        if (!QDir().mkpath(iconFolder)) {
            std::fprintf(stderr, "Cannot make %s\n", qPrintable(iconFolder));
            return 1;
        }
    }
    // A copy, since the shared table is const. Names must be unique within a folder, or a later
    // picture would overwrite an earlier one.
    std::vector<Icon> all = Icons();
    // Two calls give matching iterators only because the function returns a reference to one
    // static table; returning by value would pair iterators of different vectors.
    all.insert(all.end(), ExplorerIcons().begin(), ExplorerIcons().end());
    all.insert(all.end(), ProposalIcons().begin(), ProposalIcons().end());
    all.insert(all.end(), WidgetIcons().begin(), WidgetIcons().end());
    all.insert(all.end(), ImportIcons().begin(), ImportIcons().end());
    all.insert(all.end(), ThemingIcons().begin(), ThemingIcons().end());
    all.insert(all.end(), MoveIcons().begin(), MoveIcons().end());
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const Icon& icon : all) {
        // A folder that starts with "/" lies at the root, the others below Icons/.
        const QString folderPath = icon.folder[0] == '/' ? QString::fromLatin1(icon.folder + 1)
                                                         : QStringLiteral("Icons/") + QLatin1String(icon.folder);
        // For example "Icons/MX/filter_16.png" for the folder "MX", and "Resources/fileopen.png"
        // for "/Resources". The same text is the path on disk below the output folder and the
        // resource path below ":/".
        const QString relative = folderPath + QLatin1Char('/') + QLatin1String(icon.name);
        const QImage picture = Paint(icon.draw, icon.size);
        const QString target = folder + QLatin1Char('/') + relative;
        // The second save runs only when the first fails, for instance when Qt has no ICO writer.
        if (!picture.save(target, icon.format) && !picture.save(target, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(relative));
            return 1;
        }
        // The path goes into the XML unescaped, so names must not contain characters such as & or
        // <.
        qrc += QStringLiteral("  <file>%1</file>\n").arg(relative);
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // The list is written last, through a temporary file, so that a
    // complete list means complete pictures.
    const QString qrcPath = folder + QStringLiteral("/pvframework_icons.qrc");
    QFile out(qrcPath + QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(qrcPath));
        return 1;
    }
    // Writes out the buffered text and releases the file before it is renamed; Windows does not
    // rename a file that is open in this way.
    out.close();
    // QFile::rename does not replace an existing file, so the old list has to go first. On a first
    // run there is none and the removal fails, which is why its result is ignored.
    QFile::remove(qrcPath);
    if (!QFile::rename(out.fileName(), qrcPath)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(qrcPath));
        return 1;
    }
    return 0;
}
