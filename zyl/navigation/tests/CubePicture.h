#pragma once

// The orientation cube painted independently of the library, as its layout
// and face map say it looks: each side that faces the cube's own camera is
// its tile of the face-map strip (tiles top to bottom Top, Bottom, Right,
// Left, Back, Front), laid on the side as the face-map table says and
// projected through a pinhole at the camera distance with a 15 degree
// half-angle into the cube's box in the view; the face text goes over it
// the same way. Tests compare the renderer's pixels with this picture inside
// the sides, clear of their outlines (where the edge overlay draws).

#include "Vector3.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace cubepicture {

using Navora::Vector3;

constexpr double kOuter = 0.095; // the cube's outer half-size
constexpr double kInner = 0.06;  // half-size of a face's own part

// One side of the cube and where a point of its tile (u, v within the
// tile, v down from the tile's top) lies on it: the face-map table read
// backwards.
struct Side {
    const char* name;
    int tile;
    Vector3 normal;
    Vector3 (*at)(double u, double v);
};

inline double Coord(double primed)
{
    return (primed - 0.5) * 2 * kOuter;
}

inline const Side* Sides()
{
    static const Side sides[6] = {
        {"Back", 4, Vector3(-1, 0, 0), [](double u, double v) { return Vector3(-kOuter, Coord(1 - v), Coord(u)); }},
        {"Front", 5, Vector3(1, 0, 0), [](double u, double v) { return Vector3(kOuter, Coord(1 - v), Coord(1 - u)); }},
        {"Bottom", 1, Vector3(0, -1, 0),
         [](double u, double v) { return Vector3(Coord(1 - v), -kOuter, Coord(1 - u)); }},
        {"Top", 0, Vector3(0, 1, 0), [](double u, double v) { return Vector3(Coord(1 - v), kOuter, Coord(u)); }},
        {"Right", 2, Vector3(0, 0, -1),
         [](double u, double v) { return Vector3(Coord(1 - u), Coord(1 - v), -kOuter); }},
        {"Left", 3, Vector3(0, 0, 1), [](double u, double v) { return Vector3(Coord(u), Coord(1 - v), kOuter); }},
    };
    return sides;
}

// The cube's camera and box: the camera at distance from the centre,
// looking along viewDirection (cube frame) with viewUp made perpendicular;
// the box centred at (centreX, centreY) in image pixels (rows down) with
// the given half-size.
struct Camera {
    Vector3 eye, forward, right, up;
    double centreX = 0, centreY = 0, half = 0;

    Camera(const Vector3& viewDirection, const Vector3& viewUp, double distance, double boxCentreX, double boxCentreY,
           double boxHalf)
        : centreX(boxCentreX)
        , centreY(boxCentreY)
        , half(boxHalf)
    {
        forward = viewDirection.Normalized();
        eye = forward * -distance;
        right = Vector3::Cross(forward, viewUp).Normalized();
        up = Vector3::Cross(right, forward);
    }
    QPointF Project(const Vector3& p) const
    {
        const Vector3 d = p - eye;
        const double depth = d.Dot(forward);
        const double t = std::tan(15.0 * std::atan(1.0) / 45.0);
        return QPointF(centreX + d.Dot(right) / depth / t * half, centreY - d.Dot(up) / depth / t * half);
    }
    bool Sees(const Side& side) const { return side.normal.Dot(eye - side.normal * kOuter) > 1e-9; }
};

// The box of the top-right corner for box size a in a view of width x
// height pixels, moved by the offsets (y up): the box overhangs its corner
// by 5 % of a. Centre in image pixels (rows down).
inline QPointF TopRightBoxCentre(int width, int height, double a, int offsetX, int offsetY)
{
    const double x = int((-1 * -0.05 + (-1 - 1) / 2.0) * a + offsetX + width) + a / 2;
    const double y = int((-1 * -0.05 + (-1 - 1) / 2.0) * a + offsetY + height) + a / 2;
    return QPointF(x, height - y);
}

inline QPolygonF Outline(const Camera& camera, const Side& side)
{
    return QPolygonF({camera.Project(side.at(0, 0)), camera.Project(side.at(1, 0)), camera.Project(side.at(1, 1)),
                      camera.Project(side.at(0, 1))});
}

// An image with every pixel's colour multiplied by (r, g, b), as the
// renderer's material colour does with a texture.
inline QImage Tinted(const QImage& image, double r, double g, double b)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(int(qRed(line[x]) * r + 0.5), int(qGreen(line[x]) * g + 0.5), int(qBlue(line[x]) * b + 0.5),
                            qAlpha(line[x]));
    }
    return out;
}

struct Look {
    QImage faceMap;  // tinted by the face colour
    QImage faceText; // tinted by the label colour; null: no labels
    double labelOpacity = 0;
    QImage closest;       // the face map tinted for the part facing the viewer
    int closestFace = -1; // that part when it is a face (its own square only), else -1
};

// The picture over the image's pixels: each side the camera sees with its
// tile through the perspective that takes the tile's square onto the side.
inline void Paint(QImage& image, const Camera& camera, const Look& look)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int tileWidth = look.faceMap.width();
    const int tileHeight = look.faceMap.height() / 6;
    const QPolygonF square(
        {QPointF(0, 0), QPointF(tileWidth, 0), QPointF(tileWidth, tileHeight), QPointF(0, tileHeight)});
    for (int s = 0; s < 6; ++s) {
        const Side& side = Sides()[s];
        if (!camera.Sees(side))
            continue;
        QTransform map;
        if (!QTransform::quadToQuad(square, Outline(camera, side), map))
            continue;
        p.setTransform(map);
        p.setOpacity(1.0);
        const QRect tile(0, side.tile * tileHeight, tileWidth, tileHeight);
        p.drawImage(QPointF(0, 0), look.faceMap.copy(tile));
        if (s == look.closestFace && !look.closest.isNull()) {
            // The face's own part: the middle of the side, inside the
            // edges' and corners' shell.
            const double lo = 0.5 - kInner / (2 * kOuter), hi = 0.5 + kInner / (2 * kOuter);
            const QRectF middle(lo * tileWidth, lo * tileHeight, (hi - lo) * tileWidth, (hi - lo) * tileHeight);
            p.drawImage(middle, look.closest.copy(tile), middle);
        }
        if (!look.faceText.isNull()) {
            p.setOpacity(look.labelOpacity);
            p.drawImage(QPointF(0, 0), look.faceText.copy(tile));
        }
    }
}

struct Comparison {
    int compared = 0;
    int differing = 0;
};

// Pixels inside the sides the camera sees, margin pixels clear of their
// outlines, whose colour differs by more than tolerance in a channel.
inline Comparison Compare(const QImage& drawn, const QImage& expected, const Camera& camera, double margin = 2.0,
                          int tolerance = 48)
{
    std::vector<QPolygonF> sides;
    for (int s = 0; s < 6; ++s)
        if (camera.Sees(Sides()[s]))
            sides.push_back(Outline(camera, Sides()[s]));
    Comparison result;
    for (int y = 0; y < drawn.height() && y < expected.height(); ++y) {
        for (int x = 0; x < drawn.width() && x < expected.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            bool inside = false;
            for (const QPolygonF& polygon : sides) {
                bool clear = polygon.containsPoint(centre, Qt::OddEvenFill);
                for (int k = 0; clear && k < polygon.size(); ++k) {
                    const QPointF a = polygon[k], b = polygon[(k + 1) % polygon.size()];
                    const QPointF ab = b - a, ac = centre - a;
                    const double length = std::hypot(ab.x(), ab.y());
                    clear = length > 0 && std::abs(ab.x() * ac.y() - ab.y() * ac.x()) / length > margin;
                }
                inside = inside || clear;
            }
            if (!inside)
                continue;
            ++result.compared;
            const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
            const int distance =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (distance > tolerance)
                ++result.differing;
        }
    }
    return result;
}

} // namespace cubepicture
