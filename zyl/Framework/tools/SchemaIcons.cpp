// Draws the framework's icons at build time: the default icons of the
// feature classes (32 x 32) under Icons/Common/, which the build compiles
// into pvframework as Qt resources (":/Icons/Common/<name>.png").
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

const QColor kOutline(50, 54, 60);

QImage Paint(const Draw& draw)
{
    QImage image(32, 32, QImage::Format_ARGB32);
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
    hills.closeSubpath();
    p.setBrush(textured ? QColor(120, 170, 90) : QColor(170, 140, 100));
    p.drawPath(hills);
    if (textured) {
        p.setPen(QPen(QColor(70, 120, 50), 1.0, Qt::DotLine));
        for (int y = 16; y < 26; y += 3)
            p.drawLine(6, y, 28, y);
    }
}

void Building(QPainter& p)
{
    p.setBrush(QColor(200, 190, 170));
    p.drawRect(QRectF(7, 10, 18, 19));
    p.setBrush(QColor(170, 80, 60));
    p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(16, 3), QPointF(27, 11)}));
    p.setBrush(QColor(120, 170, 220));
    for (int x : {10, 18})
        for (int y : {14, 21})
            p.drawRect(QRectF(x, y, 4, 4));
}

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
    p.drawRect(QRectF(12, 10, 5, 13));
}

struct Icon {
    const char* name;
    Draw draw;
};

const std::vector<Icon>& Icons()
{
    static const std::vector<Icon> icons = {
        {"surface_terrain_texture_32.png", [](QPainter& p) { Terrain(p, true); }},
        {"surface_terrain_32.png", [](QPainter& p) { Terrain(p, false); }},
        {"watercover_32.png",
         [](QPainter& p) {
             p.setBrush(QColor(70, 140, 220));
             p.drawRoundedRect(QRectF(3, 8, 26, 18), 6, 6);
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
             p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(21, 2), QPointF(29, 30), QPointF(3, 30)}));
             p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
             p.drawLine(QPointF(16, 4), QPointF(16, 29));
         }},
        {"rails_32.png",
         [](QPainter& p) {
             p.setPen(QPen(QColor(120, 90, 60), 2.5));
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

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: pvframework_icons <output folder>\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString iconFolder = folder + QStringLiteral("/Icons/Common");
    if (!QDir().mkpath(iconFolder)) {
        std::fprintf(stderr, "Cannot make %s\n", qPrintable(iconFolder));
        return 1;
    }
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const Icon& icon : Icons()) {
        const QString relative = QStringLiteral("Icons/Common/") + QLatin1String(icon.name);
        if (!Paint(icon.draw).save(folder + QLatin1Char('/') + relative, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(relative));
            return 1;
        }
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
    out.close();
    QFile::remove(qrcPath);
    if (!QFile::rename(out.fileName(), qrcPath)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(qrcPath));
        return 1;
    }
    return 0;
}
