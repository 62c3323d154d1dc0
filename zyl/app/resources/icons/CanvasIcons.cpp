// Draws the pictures of the program view's canvas toolbars at build time
// into the folder named on the command line (the program's resource folder,
// the graphics context's): "Visual_Assets/Icons/NavSelectToolbar/" (the
// main toolbar, its selection flyout and the exit-full-screen strip),
// "Visual_Assets/Icons/Common/" (the drawing toolbar's edit and style
// catalogue buttons) and "Visual_Assets/Icons/DrawTools/" (the create
// buttons the drawing tool definitions name), and the start page's model
// picture "en-US/html/icon.png". Each is a light glyph on a
// transparent 64 x 64 picture; the buttons paint their faces around it.
//
//   plenvia_canvas_icons FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

// One row of the table in main: the path is relative to the output folder and uses forward
// slashes, the colour serves for both outline and fill, and draw gets a painter already set up
// with them.
struct Icon {
    const char* path;
    QColor colour;
    Draw draw;
};

void Pointer(QPainter& p)
{
    // The count passed to drawPolygon must match the array, so a point added here needs the 7
    // raised too; the last point is joined to the first.
    const QPointF arrow[] = {{18, 8}, {18, 52}, {29, 41}, {37, 58}, {44, 55}, {36, 38}, {51, 38}};
    p.drawPolygon(arrow, 7);
}

void Rubber(QPainter& p)
{
    // Without a brush only the outline is drawn. The pen is copied, changed and set again, which
    // keeps the icon's colour and width and changes just the line style.
    p.setBrush(Qt::NoBrush);
    QPen pen = p.pen();
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawRect(QRectF(10, 14, 44, 36));
}

} // namespace

// Returns 64 without a folder argument, 1 at the first picture that can't be written, leaving the
// earlier ones in place, and 0 once the whole table is drawn.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plenvia_canvas_icons FOLDER\n");
        return 64;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QColor white(235, 240, 245), blue(120, 190, 255), green(120, 220, 120), orange(255, 180, 90);
    const Icon icons[] = {
        {"Visual_Assets/Icons/NavSelectToolbar/pointer_32.png", white, Pointer},
        // The start page's picture of a model without thumbnail.
        {"en-US/html/icon.png", QColor(120, 190, 255),
         [](QPainter& p) {
             // The bars share the base line y = 56 (30 + 26, 14 + 42, 24 + 32). Their gaps of 4
             // are narrower than the 7 that two half outlines cover, so they join into one stepped
             // shape.
             p.drawRect(QRectF(10, 30, 12, 26));
             p.drawRect(QRectF(26, 14, 12, 42));
             p.drawRect(QRectF(42, 24, 12, 32));
         }},
        {"Visual_Assets/Icons/NavSelectToolbar/select_window.png", white, Rubber},
        {"Visual_Assets/Icons/NavSelectToolbar/select_spatial_rectangle_32.png", blue,
         [](QPainter& p) { p.drawRect(QRectF(12, 18, 40, 28)); }},
        {"Visual_Assets/Icons/NavSelectToolbar/select_spatial_polygon.png", blue,
         [](QPainter& p) {
             const QPointF poly[] = {{10, 40}, {24, 12}, {52, 20}, {46, 52}, {22, 54}};
             p.drawPolygon(poly, 5);
         }},
        {"Visual_Assets/Icons/NavSelectToolbar/select_radius_32.png", blue,
         [](QPainter& p) { p.drawEllipse(QRectF(12, 12, 40, 40)); }},
        {"Visual_Assets/Icons/NavSelectToolbar/drawtools_32.png", orange,
         [](QPainter& p) {
             const QPointF pencil[] = {{14, 50}, {18, 38}, {44, 12}, {52, 20}, {26, 46}};
             p.drawPolygon(pencil, 5);
         }},
        {"Visual_Assets/Icons/NavSelectToolbar/NavBarLookAt_32.png", white,
         [](QPainter& p) {
             // The outer ellipse is left hollow so that the inner one shows. Clearing the brush
             // loses the icon's colour there, so the fill is taken back from the pen. Both
             // ellipses are centred on (32, 32).
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(4, 14, 56, 36));
             p.setBrush(p.pen().color());
             p.drawEllipse(QRectF(22, 22, 20, 20));
         }},
        {"Visual_Assets/Icons/NavSelectToolbar/reelcast_32.png", white,
         [](QPainter& p) {
             // The lens starts at (42, 32), the middle of the body's right edge.
             p.drawRect(QRectF(4, 14, 38, 36));
             const QPointF lens[] = {{42, 32}, {60, 16}, {60, 48}};
             p.drawPolygon(lens, 3);
         }},
        {"Visual_Assets/Icons/NavSelectToolbar/rib_vp_minimize_32.png", white,
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(10, 10, 44, 44));
             // The line's stroke ends at y = 47.5 and the frame's begins at 50.5, which keeps 3
             // pixels clear between them.
             p.drawLine(QPointF(20, 44), QPointF(44, 44));
         }},
        {"Visual_Assets/Icons/Common/edit_32.png", white,
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(14, 14, 36, 36));
             p.setBrush(p.pen().color());
             // The handles are centred on the corners of the square above, 14 and 50; each
             // measures 10 plus the outline, 17 pixels.
             for (QPointF c : {QPointF(14, 14), QPointF(50, 14), QPointF(14, 50), QPointF(50, 50)})
                 p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
         }},
        {"Visual_Assets/Icons/Common/open_styles.png", orange,
         [](QPainter& p) {
             p.drawRect(QRectF(10, 22, 44, 30));
             // The tab's lower edge, 14 + 8 = 22, is the body's upper edge.
             p.drawRect(QRectF(10, 14, 20, 8));
         }},
        {"Visual_Assets/Icons/DrawTools/road_32.png", QColor(200, 200, 200),
         [](QPainter& p) {
             const QPointF road[] = {{14, 60}, {26, 4}, {38, 4}, {50, 60}};
             p.drawPolygon(road, 4);
         }},
        {"Visual_Assets/Icons/DrawTools/railway_32.png", QColor(190, 150, 110),
         [](QPainter& p) {
             p.drawRect(QRectF(20, 6, 4, 52));
             p.drawRect(QRectF(40, 6, 4, 52));
             // y takes 10, 20, 30, 40 and 50, so five sleepers cross the rails, the last ending at
             // 54, before the rails do at 58.
             for (int y = 10; y < 58; y += 10)
                 p.drawRect(QRectF(14, y, 36, 4));
         }},
        {"Visual_Assets/Icons/DrawTools/forest_32.png", green,
         [](QPainter& p) {
             p.drawEllipse(QRectF(8, 16, 26, 26));
             p.drawEllipse(QRectF(28, 10, 28, 28));
             p.drawRect(QRectF(30, 38, 5, 18));
         }},
        {"Visual_Assets/Icons/DrawTools/water_area_32.png", blue,
         [](QPainter& p) {
             QPainterPath wave;
             wave.moveTo(6, 36);
             wave.cubicTo(18, 24, 26, 48, 38, 36);
             wave.cubicTo(46, 28, 52, 40, 58, 34);
             wave.lineTo(58, 54);
             wave.lineTo(6, 54);
             // Draws the left edge from (6, 54) back to (6, 36); the fill would close by itself,
             // the outline would not.
             wave.closeSubpath();
             p.drawPath(wave);
         }},
        {"Visual_Assets/Icons/DrawTools/building_32.png", QColor(230, 210, 170),
         [](QPainter& p) {
             p.drawRect(QRectF(14, 24, 36, 32));
             // The roof overhangs the walls by 4 on both sides and overlaps their top by 2.
             const QPointF roof[] = {{10, 26}, {32, 8}, {54, 26}};
             p.drawPolygon(roof, 3);
         }},
        {"Visual_Assets/Icons/DrawTools/coverage_32.png", QColor(170, 210, 110),
         [](QPainter& p) {
             const QPointF area[] = {{8, 44}, {18, 14}, {50, 10}, {56, 46}, {30, 56}};
             p.drawPolygon(area, 5);
         }},
        {"Visual_Assets/Icons/DrawTools/city_furniture_32.png", orange,
         [](QPainter& p) {
             p.drawRect(QRectF(12, 26, 40, 8));
             p.drawRect(QRectF(16, 34, 5, 18));
             p.drawRect(QRectF(43, 34, 5, 18));
         }},
    };
    for (const Icon& icon : icons) {
        QImage image(64, 64, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it is cleared before painting.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Half the pen's width, 3.5, falls outside each shape, so coordinates from 4 to 60
            // stay within the 64 pixels; round joins keep sharp corners from reaching further.
            painter.setPen(QPen(icon.colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(icon.colour);
            icon.draw(painter);
        }
        const QString path = root + QLatin1Char('/') + QLatin1String(icon.path);
        // Drops the file name and makes the folders above it; existing ones are fine. A folder
        // that can't be made shows up as a failed save below.
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "plenvia_canvas_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
