// Draws the navigation wheels' artwork at build time: the colour-coded region
// maps that the wheels hit-test (every region painted in its exact colour
// key without smoothing, an opaque centre pixel, transparent outside) and
// the pictures shown over them (the wheel with one region lit, the wheel
// with none, its lettering, and the welcome balloon's pictures). Maps and
// pictures come from the same shapes, so they always line up. The
// orientation cube's images are drawn here too.
//
// Usage: navora_artwork <output folder>. Writes one PNG per texture and
// navora_artwork.qrc listing them under the prefix /navora/textures.

#include "ArtworkFiles.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A colour key as the wheels' tables give it: 0, 0.5 or 1 per component.
struct Key {
    double r, g, b;
    QColor ToColor() const { return QColor(Byte(r), Byte(g), Byte(b)); }
    static int Byte(double v) { return static_cast<int>(std::lround(v * 255.0)); }
    bool operator==(const Key& o) const { return r == o.r && g == o.g && b == o.b; }
};

const Key kBlack{0, 0, 0};

// A shape in wheel units: origin at the image centre, y up, one unit one
// pixel of the image.
struct Shape {
    enum Kind { Disc, Sector, Rect } kind;
    double a, b, c, d; // Disc: x, y, radius. Sector: inner, outer radius, from, to degrees. Rect: x0, y0, x1, y1.
    Key key;
    const char* highlight; // picture with this shape lit; null: none
    const char* word;      // lettering on the words picture; null: none
};

Shape DiscAt(double x, double y, double r, Key k, const char* hi = nullptr, const char* word = nullptr)
{
    return Shape{Shape::Disc, x, y, r, 0, k, hi, word};
}

Shape RectOf(double x0, double y0, double x1, double y1, Key k, const char* hi = nullptr, const char* word = nullptr)
{
    return Shape{Shape::Rect, x0, y0, x1, y1, k, hi, word};
}

QPainterPath PathOf(const Shape& s)
{
    QPainterPath path;
    switch (s.kind) {
    case Shape::Disc: path.addEllipse(QPointF(s.a, s.b), s.c, s.c); break;
    case Shape::Sector: {
        // Angles counter-clockwise from +x in wheel units (y up). Qt counts
        // its arc angles counter-clockwise with y down, so they are negated.
        const double sweep = s.d - s.c;
        path.arcMoveTo(QRectF(-s.b, -s.b, 2 * s.b, 2 * s.b), -s.c);
        path.arcTo(QRectF(-s.b, -s.b, 2 * s.b, 2 * s.b), -s.c, -sweep);
        path.arcTo(QRectF(-s.a, -s.a, 2 * s.a, 2 * s.a), -s.d, sweep);
        path.closeSubpath();
        break;
    }
    case Shape::Rect: path.addRect(QRectF(QPointF(s.a, s.b), QPointF(s.c, s.d))); break;
    }
    return path;
}

// Where a shape's lettering goes, in wheel units.
QPointF LabelPoint(const Shape& s)
{
    switch (s.kind) {
    case Shape::Disc: return QPointF(s.a, s.b);
    case Shape::Sector: {
        const double mid = (s.c + s.d) / 2.0 * M_PI / 180.0;
        const double r = (s.a + s.b) / 2.0;
        return QPointF(r * std::cos(mid), r * std::sin(mid));
    }
    case Shape::Rect: return QPointF((s.a + s.c) / 2.0, (s.b + s.d) / 2.0);
    }
    return QPointF();
}

struct Wheel {
    int size;                  // image width and height
    const char* regions;       // the region map
    const char* disabled;      // the wheel with nothing lit
    const char* words;         // lettering; null for the mini wheels
    std::vector<Shape> shapes; // painted in order, later over earlier
};

// Three sectors of a ring with black gaps between them, starting at `from`.
std::vector<Shape> Ring(double r0, double r1, double from, const std::vector<Shape>& parts)
{
    std::vector<Shape> out;
    const double step = 360.0 / parts.size();
    const double gap = 2.0;
    for (size_t i = 0; i < parts.size(); ++i) {
        Shape s = parts[i];
        s.kind = Shape::Sector;
        s.a = r0;
        s.b = r1;
        s.c = from + i * step + gap;
        s.d = from + (i + 1) * step - gap;
        out.push_back(s);
    }
    return out;
}

Shape Part(Key k, const char* hi, const char* word = nullptr)
{
    return Shape{Shape::Sector, 0, 0, 0, 0, k, hi, word};
}

void Append(std::vector<Shape>& to, const std::vector<Shape>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The large wheels: a black disc carrying the regions, with the close and
// menu buttons on black rims at the upper and lower right.
Wheel Large(const char* regions, const char* disabled, const char* words, Key close, const char* closeHi, Key menu,
            const char* menuHi, const std::vector<Shape>& inner)
{
    Wheel w{128, regions, disabled, words, {}};
    w.shapes.push_back(DiscAt(0, 0, 62, kBlack));
    w.shapes.push_back(DiscAt(48, 48, 12, kBlack));
    w.shapes.push_back(DiscAt(48, -48, 12, kBlack));
    w.shapes.push_back(DiscAt(48, 48, 10, close, closeHi, "X"));
    w.shapes.push_back(DiscAt(48, -48, 10, menu, menuHi, "="));
    Append(w.shapes, inner);
    return w;
}

// The mini wheels: an inert outer ring (the one region with smooth edges)
// around the regions.
Wheel Mini(const char* regions, const char* disabled, Key ring, const std::vector<Shape>& inner)
{
    Wheel w{64, regions, disabled, nullptr, {}};
    w.shapes.push_back(DiscAt(0, 0, 31, ring));
    w.shapes.push_back(DiscAt(0, 0, 25, kBlack));
    Append(w.shapes, inner);
    return w;
}

std::vector<Wheel> Wheels()
{
    const Key cyan{0, 1, 1}, green{0, 1, 0}, darkGreen{0, 0.5, 0}, red{1, 0, 0}, darkRed{0.5, 0, 0};
    const Key blue{0, 0, 1}, darkBlue{0, 0, 0.5}, yellow{1, 1, 0}, olive{0.5, 0.5, 0}, grey{0.5, 0.5, 0.5};
    const Key magenta{1, 0, 1}, purple{0.5, 0, 0.5};
    std::vector<Wheel> wheels;

    std::vector<Shape> inner =
        Ring(24, 60, 30, {Part(green, "EHRZ", "ZOOM"), Part(yellow, "EHRR", "REWIND"), Part(red, "EHRO", "ORBIT")});
    inner.push_back(DiscAt(0, 0, 21, blue, "EHRC", "CENTER"));
    wheels.push_back(Large("EHRRegions", "EHRDisabled", "EHRWords", cyan, "EHRX", darkGreen, "EHRM", inner));

    inner =
        Ring(24, 60, 30, {Part(red, "IHRL", "LOOK"), Part(blue, "IHRR", "REWIND"), Part(yellow, "IHRH", "UP/DOWN")});
    inner.push_back(DiscAt(0, 0, 21, green, "IHRF", "FORWARD"));
    wheels.push_back(Large("IHRRegions", "IHRDisabled", "IHRWords", cyan, "IHRX", darkGreen, "IHRM", inner));

    inner = Ring(41, 60, 45,
                 {Part(yellow, "FHRZ", "ZOOM"), Part(red, "FHRR", "REWIND"), Part(green, "FHRP", "PAN"),
                  Part(blue, "FHRO", "ORBIT")});
    Append(inner, Ring(21, 38, 30,
                       {Part(grey, "FHRC", "CENTER"), Part(darkBlue, "FHRL", "LOOK"), Part(darkRed, "FHRW", "WALK")}));
    inner.push_back(DiscAt(0, 0, 18, darkGreen, "FHRH", "UP"));
    wheels.push_back(Large("FHRRegions", "FHRDisabled", "FHRWords", cyan, "FHRX", purple, "FHRM", inner));

    inner = Ring(24, 60, 0, {Part(red, "2DHRZ", "ZOOM"), Part(blue, "2DHRR", "REWIND")});
    inner.push_back(DiscAt(0, 0, 21, green, "2DHRP", "PAN"));
    wheels.push_back(Large("2DHRRegions", "2DHRDisabled", "2DHRWords", cyan, "2DHRX", darkGreen, "2DHRM", inner));

    inner = Ring(8, 24, 30, {Part(yellow, "MMHRZ"), Part(red, "MMHRR"), Part(blue, "MMHRO")});
    inner.push_back(DiscAt(0, 0, 7, green, "MMHRP"));
    wheels.push_back(Mini("MMHRRegions", "MMHRDisabled", magenta, inner));

    inner = Ring(8, 24, 30, {Part(darkBlue, "MM2HRL"), Part(red, "MM2HRR"), Part(darkGreen, "MM2HRH")});
    inner.push_back(DiscAt(0, 0, 7, darkRed, "MM2HRW"));
    wheels.push_back(Mini("MM2HRRegions", "MM2HRDisabled", purple, inner));

    inner = Ring(8, 24, 90,
                 {Part(yellow, "MMEHRZ"), Part(red, "MMEHRR"), Part(darkBlue, "MMEHRL"), Part(darkRed, "MMEHRW"),
                  Part(green, "MMEHRP"), Part(darkGreen, "MMEHRH"), Part(blue, "MMEHRO")});
    inner.push_back(DiscAt(0, 0, 7, olive, "MMEHRC"));
    wheels.push_back(Mini("MMEHRRegions", "MMEHRDisabled", purple, inner));
    return wheels;
}

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Wheel units (y up, origin at the centre) on the image.
void ToWheelUnits(QPainter& p, int size)
{
    p.translate(size / 2.0, size / 2.0);
    p.scale(1.0, -1.0);
}

QImage RegionMap(const Wheel& w)
{
    QImage image = Blank(w.size);
    QPainter p(&image);
    // Exact keys: no smoothing, no blending.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    ToWheelUnits(p, w.size);
    for (const Shape& s : w.shapes)
        p.fillPath(PathOf(s), s.key.ToColor());
    return image;
}

// The wheel drawn as the user sees it; lit: the highlight picture whose
// shapes are shown lit, null for none.
QImage Picture(const Wheel& w, const char* lit)
{
    QImage image = Blank(w.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    ToWheelUnits(p, w.size);
    for (const Shape& s : w.shapes) {
        QColor fill(58, 62, 70, 215);
        if (s.key == kBlack)
            fill = QColor(30, 32, 36, 230);
        else if (lit && s.highlight && qstrcmp(lit, s.highlight) == 0)
            fill = QColor(86, 160, 222, 240);
        p.setPen(QPen(QColor(200, 205, 212, 230), 1.0));
        p.setBrush(fill);
        p.drawPath(PathOf(s));
    }
    return image;
}

QImage Words(const Wheel& w)
{
    QImage image = Blank(w.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font;
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(240, 242, 245));
    for (const Shape& s : w.shapes) {
        if (!s.word)
            continue;
        const QPointF at = LabelPoint(s);
        const QPointF pixel(w.size / 2.0 + at.x(), w.size / 2.0 - at.y());
        p.drawText(QRectF(pixel.x() - 30, pixel.y() - 6, 60, 12), Qt::AlignCenter, QString::fromLatin1(s.word));
    }
    return image;
}

// The welcome balloon: 512 x 512, its lower-left corner at the cursor. The
// small wheel sits at that corner; the balloon body above and right of it
// holds a title strip, the choice tiles and the link to the other variant.
struct Welcome {
    const char* regions;
    std::vector<Shape> shapes;         // in image pixels, y up from the lower left
    std::vector<const char*> pictures; // collapsed, default, then one per tile
    std::vector<const char*> titles;   // tile captions
};

std::vector<Welcome> Welcomes()
{
    const Key wheel{1, 0, 0}, body{0, 0, 0.5}, title{0, 1, 1}, toFamiliar{0.5, 0, 0}, toNew{0, 0.5, 0};
    std::vector<Welcome> out;
    Welcome familiar{"familiarw3d_regions", {}, {}, {}};
    familiar.shapes = std::vector<Shape>{
        DiscAt(40, 40, 36, wheel),
        RectOf(88, 40, 504, 488, body),
        RectOf(96, 432, 496, 480, title),
        RectOf(104, 248, 292, 420, Key{1, 1, 0}, "familiarw3d_viewobject", "View Object"),
        RectOf(300, 248, 488, 420, Key{0, 1, 0}, "familiarw3d_tourbuilding", "Tour Building"),
        RectOf(104, 72, 292, 240, Key{1, 0, 1}, "familiarw3d_fullnav", "Full Navigation"),
        RectOf(300, 72, 488, 240, Key{0, 0, 1}, "familiarw3d_largewheel", "Large Wheel"),
        RectOf(104, 46, 488, 66, toNew, nullptr, "New to 3D?"),
    };
    familiar.pictures = {"familiarw3d_wheelonly",    "familiarw3d_default", "familiarw3d_viewobject",
                         "familiarw3d_tourbuilding", "familiarw3d_fullnav", "familiarw3d_largewheel"};
    out.push_back(familiar);

    Welcome newcomer{"newto3d_regions", {}, {}, {}};
    newcomer.shapes = std::vector<Shape>{
        DiscAt(40, 40, 36, wheel),
        RectOf(88, 40, 504, 488, body),
        RectOf(96, 432, 496, 480, title),
        RectOf(104, 72, 292, 420, Key{0.5, 0.5, 0}, "newto3d_viewobject", "View Object"),
        RectOf(300, 72, 488, 420, Key{0.5, 0, 0.5}, "newto3d_tourbuilding", "Tour Building"),
        RectOf(104, 46, 488, 66, toFamiliar, nullptr, "Familiar with 3D?"),
    };
    newcomer.pictures = {"newto3d_wheelonly", "newto3d_default", "newto3d_viewobject", "newto3d_tourbuilding"};
    out.push_back(newcomer);
    return out;
}

constexpr int kWelcomeSize = 512;

void ToBalloonUnits(QPainter& p)
{
    p.translate(0, kWelcomeSize);
    p.scale(1.0, -1.0);
}

QImage WelcomeMap(const Welcome& w)
{
    QImage image = Blank(kWelcomeSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    ToBalloonUnits(p);
    for (const Shape& s : w.shapes)
        p.fillPath(PathOf(s), s.key.ToColor());
    return image;
}

// collapsed: only the small wheel; otherwise the balloon with the tile of
// `lit` lit (none for the default picture).
QImage WelcomePicture(const Welcome& w, bool collapsed, const char* lit)
{
    QImage image = Blank(kWelcomeSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font;
    font.setPixelSize(14);
    p.setFont(font);
    for (size_t i = 0; i < w.shapes.size(); ++i) {
        const Shape& s = w.shapes[i];
        if (collapsed && i > 0)
            break;
        QColor fill = i == 0 ? QColor(58, 62, 70, 230) : QColor(245, 246, 248, 240);
        if (i == 2)
            fill = QColor(60, 100, 160, 240);
        if (lit && s.highlight && qstrcmp(lit, s.highlight) == 0)
            fill = QColor(190, 220, 245, 250);
        p.save();
        ToBalloonUnits(p);
        p.setPen(QPen(QColor(90, 96, 104), 1.5));
        p.setBrush(fill);
        p.drawPath(PathOf(s));
        p.restore();
        if (s.word) {
            const QPointF at = LabelPoint(s);
            p.setPen(QColor(20, 24, 30));
            p.drawText(QRectF(at.x() - 90, kWelcomeSize - at.y() - 10, 180, 20), Qt::AlignCenter,
                       QString::fromLatin1(s.word));
        }
    }
    if (!collapsed) {
        p.setPen(Qt::white);
        p.drawText(QRectF(96, kWelcomeSize - 480, 400, 48), Qt::AlignCenter, QStringLiteral("Navigation Wheels"));
    }
    return image;
}

// The orientation cube's images. The face map and the face text are strips
// of six tiles, top to bottom Top, Bottom, Right, Left, Back, Front; the
// compass text holds its four letters in quarters, top to bottom those of
// the letters -z, +z, -x, +x of the cube frame. The cube draws each letter a
// quarter turn on from its direction, so with the application's frame
// (front north, up up) they stand south, north, east and west, each upright
// for the viewer.
struct CubeImage {
    const char* name;
    QImage image;
};

QImage FaceStrip(bool text)
{
    const int tile = 64;
    QImage image(tile, 6 * tile, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const char* names[6] = {"TOP", "BOTTOM", "RIGHT", "LEFT", "BACK", "FRONT"};
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    for (int i = 0; i < 6; ++i) {
        const QRect r(0, i * tile, tile, tile);
        if (text) {
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, QString::fromLatin1(names[i]));
        } else {
            p.fillRect(r, QColor(255, 255, 255));
            p.setPen(QPen(QColor(210, 212, 216), 2));
            p.drawRect(r.adjusted(3, 3, -3, -3));
        }
    }
    return image;
}

QImage Icon(int size, const std::function<void(QPainter&, int)>& draw)
{
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p, size);
    return image;
}

std::vector<CubeImage> CubeImages()
{
    std::vector<CubeImage> out;
    out.push_back({"GYfacemap", FaceStrip(false)});
    out.push_back({"GYfacetext", FaceStrip(true)});
    {
        QImage edge(64, 8, QImage::Format_ARGB32);
        edge.fill(QColor(255, 255, 255));
        out.push_back({"GYedge", edge});
    }
    out.push_back({"GYshadow", Icon(128, [](QPainter& p, int s) {
                       QRadialGradient g(s / 2.0, s / 2.0, s / 2.0);
                       g.setColorAt(0.0, QColor(0, 0, 0, 255));
                       g.setColorAt(0.55, QColor(0, 0, 0, 160));
                       g.setColorAt(1.0, QColor(0, 0, 0, 0));
                       p.fillRect(0, 0, s, s, g);
                   })});
    auto ring = [](QColor color) {
        return Icon(256, [color](QPainter& p, int s) {
            p.setPen(QPen(color, s * 0.06));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        });
    };
    out.push_back({"GYcompass", ring(QColor(255, 255, 255))});
    out.push_back({"GYcompassS", ring(QColor(200, 225, 255))});
    {
        // White letters with a dark rim, filling their tiles: the cube tints
        // the white and keeps the rim, so a letter reads over a light sky and
        // over dark ground alike.
        QImage letters(64, 256, QImage::Format_ARGB32);
        letters.fill(Qt::transparent);
        QPainter p(&letters);
        p.setRenderHint(QPainter::Antialiasing, true);
        QFont font;
        font.setPixelSize(50);
        font.setBold(true);
        const char* names[4] = {"S", "N", "E", "W"};
        for (int i = 0; i < 4; ++i) {
            QPainterPath glyph;
            glyph.addText(0, 0, font, QString::fromLatin1(names[i]));
            const QRectF bounds = glyph.boundingRect();
            glyph.translate(32 - bounds.center().x(), i * 64 + 32 - bounds.center().y());
            p.setPen(QPen(QColor(20, 22, 26, 230), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(glyph);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPath(glyph);
        }
        out.push_back({"GYcompasstext", letters});
    }
    auto house = [](bool hot) {
        return Icon(32, [hot](QPainter& p, int s) {
            p.setPen(QPen(QColor(60, 64, 70), 2));
            p.setBrush(hot ? QColor(200, 225, 255) : QColor(255, 255, 255));
            QPolygonF roof;
            roof << QPointF(s / 2.0, 3) << QPointF(s - 3.0, s / 2.0) << QPointF(3, s / 2.0);
            p.drawPolygon(roof);
            p.drawRect(QRectF(s * 0.25, s / 2.0, s * 0.5, s * 0.42));
        });
    };
    out.push_back({"GYhome@", house(false)});
    out.push_back({"GYhomeS@", house(true)});
    auto lock = [](bool hot) {
        return Icon(32, [hot](QPainter& p, int s) {
            p.setPen(QPen(QColor(60, 64, 70), 2));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.45), 0, 180 * 16);
            p.setBrush(hot ? QColor(200, 225, 255) : QColor(255, 255, 255));
            p.drawRect(QRectF(s * 0.2, s * 0.42, s * 0.6, s * 0.45));
        });
    };
    out.push_back({"GYlock@", lock(false)});
    out.push_back({"GYlockS@", lock(true)});
    auto menu = [](bool hot) {
        return Icon(32, [hot](QPainter& p, int s) {
            p.setPen(QPen(QColor(60, 64, 70), 2));
            p.setBrush(hot ? QColor(200, 225, 255) : QColor(255, 255, 255));
            QPolygonF down;
            down << QPointF(5, s * 0.35) << QPointF(s - 5.0, s * 0.35) << QPointF(s / 2.0, s * 0.75);
            p.drawPolygon(down);
        });
    };
    out.push_back({"GYcontext@", menu(false)});
    out.push_back({"GYcontextS@", menu(true)});
    // The roll arrows' image: two curved arrows meeting at the corner; the
    // hot variants light one of them.
    auto arrows = [](int lit) {
        return Icon(128, [lit](QPainter& p, int s) {
            for (int i = 0; i < 2; ++i) {
                p.setPen(QPen(lit == i ? QColor(120, 180, 240) : QColor(120, 124, 130), s * 0.08));
                p.drawArc(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7), (i == 0 ? 100 : 10) * 16, 70 * 16);
            }
        });
    };
    out.push_back({"GYarrows@", arrows(-1)});
    out.push_back({"GYarrowsS0@", arrows(0)});
    out.push_back({"GYarrowsS1@", arrows(1)});
    return out;
}

bool SaveFile(const QImage& image, const QDir& dir, const QString& file, QStringList& written)
{
    return artwork::SavePng(image, dir, file, written, "navora_artwork");
}

// A name ending in "@" is a picture in several sizes. Besides the file of
// the full name (the library's own images), the host's resources read it as
// a chain: "<name>.png" at full size, then "<name>_<width>.png" for each
// half size, at most four images and none below 8 pixels.
bool Save(const QImage& image, const QDir& dir, const char* name, QStringList& written)
{
    const QString full = QString::fromLatin1(name);
    if (!SaveFile(image, dir, full + QStringLiteral(".png"), written))
        return false;
    if (!full.endsWith(QLatin1Char('@')))
        return true;
    const QString base = full.left(full.size() - 1);
    if (!SaveFile(image, dir, base + QStringLiteral(".png"), written))
        return false;
    int width = image.width();
    for (int count = 1; count < 4 && width / 2 >= 8; ++count) {
        width /= 2;
        const QImage smaller = image.scaledToWidth(width, Qt::SmoothTransformation);
        if (!SaveFile(smaller, dir, base + QStringLiteral("_") + QString::number(width) + QStringLiteral(".png"),
                      written))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application; no display is needed to draw on images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QDir dir;
    if (const int failed = artwork::OutputFolder(argc, argv, "navora_artwork", dir))
        return failed;
    QStringList written;
    bool ok = true;
    for (const Wheel& w : Wheels()) {
        ok = ok && Save(RegionMap(w), dir, w.regions, written);
        ok = ok && Save(Picture(w, nullptr), dir, w.disabled, written);
        if (w.words)
            ok = ok && Save(Words(w), dir, w.words, written);
        for (const Shape& s : w.shapes) {
            if (s.highlight)
                ok = ok && Save(Picture(w, s.highlight), dir, s.highlight, written);
        }
    }
    for (const CubeImage& c : CubeImages())
        ok = ok && Save(c.image, dir, c.name, written);
    for (const Welcome& w : Welcomes()) {
        ok = ok && Save(WelcomeMap(w), dir, w.regions, written);
        for (size_t i = 0; i < w.pictures.size(); ++i)
            ok = ok && Save(WelcomePicture(w, i == 0, i >= 2 ? w.pictures[i] : nullptr), dir, w.pictures[i], written);
    }
    if (!ok)
        return 1;

    // Written last and only on success: the build takes it as the sign that
    // the artwork is complete.
    QFile qrc(dir.filePath(QStringLiteral("navora_artwork.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "navora_artwork: cannot write the resource list\n");
        return 1;
    }
    QTextStream out(&qrc);
    out << "<RCC>\n  <qresource prefix=\"/navora/textures\">\n";
    for (const QString& file : written)
        out << "    <file>" << file << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return 0;
}
