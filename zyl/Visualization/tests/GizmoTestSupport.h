#pragma once

// Helpers of the gizmo tests: the process's Qt application (fonts need one),
// the process-wide gizmo image creator, plain images of one colour, and
// images of what a canvas image or a frame shows.

#include <clocale>
#include <cstdlib>
#include <memory>
#include <ostream>

#include <QCoreApplication>
#include <QGuiApplication>

#include "AGizmo.h"
#include "GizmoImageCreator.h"
#include "Image.h"

namespace gizmotest {

// The process's application: the one that exists, or a new one on the X
// server when there is one (the window tests of this program need that),
// else off screen. Numbers stay in the C locale.
inline QGuiApplication* Application()
{
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return existing;
    static int argc = 1;
    static char name[] = "pvvisualization_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) {
        static char xcb[] = "QT_QPA_PLATFORM=xcb";
        static char offscreen[] = "QT_QPA_PLATFORM=offscreen";
        putenv(std::getenv("DISPLAY") ? xcb : offscreen);
    }
    auto* app = new QGuiApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return app;
}

// The process-wide image creator for English, made once after the
// application.
inline zyl::GizmoImageCreator& Creator()
{
    Application();
    if (!zyl::GizmoImageCreator::Instance())
        zyl::GizmoImageCreator::Initialize(L"en");
    return *zyl::GizmoImageCreator::Instance();
}

struct Rgba {
    int r, g, b, a;
};

// An RGBA image of one colour.
inline zyl::IImagePtr SolidImage(int width, int height, const Rgba& c)
{
    auto image = std::make_shared<zyl::Image>(uint64_t(width), uint64_t(height), zyl::IImage::RGBA, 1);
    for (int y = 0; y < height; ++y) {
        unsigned char* p = image->lineData(uint64_t(y), 0);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            p[3] = static_cast<unsigned char>(c.a);
        }
    }
    return image;
}

// A pixel of an RGBA or BGRA image as red, green, blue, alpha.
inline Rgba PixelOf(const zyl::IImage& image, int x, int y)
{
    const unsigned char* p = image.lineData(uint64_t(y), 0) + 4 * x;
    if (image.format() == zyl::IImage::BGRA)
        return Rgba{p[2], p[1], p[0], p[3]};
    return Rgba{p[0], p[1], p[2], p[3]};
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A mouse event at (x, y) of the view with the given button (1: left).
inline zyl::MouseEvent Mouse(float x, float y, int button = 1)
{
    zyl::MouseEvent e;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

} // namespace gizmotest
