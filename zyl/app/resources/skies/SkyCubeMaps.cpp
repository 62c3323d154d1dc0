// Draws the program's default skies at build time: one DDS cube map per sky
// (six square RGBA faces in the order +x, -x, +y, -y, +z, -z, +y up as the
// sky box samples them) in the folder named on the command line, which the
// View > Sky Settings > Default menu lists and a new model's sky names.
//
//   plenvia_skies FOLDER
//
// Each sky is a colour gradient over the height above the horizon, with a
// sun's glow for the clear skies: the picture only depends on the direction,
// so the faces meet without seams.
#include "ImageData.h"
#include "RastixImageHandler.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

namespace GD = Grafo::Devices;

constexpr uint32_t kFaceSize = 256;

struct Rgb {
    double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Sky {
    const char* file;
    Rgb zenith, horizon, ground;
    // The sun: its direction (unit, +y up) and the strength of its glow.
    double sunX, sunY, sunZ, glow;
    Rgb sun;
};

// The sky's colour in a direction (unit vector, +y up).
Rgb Shade(const Sky& sky, double x, double y, double z)
{
    Rgb colour;
    if (y >= 0) {
        // Light near the horizon, deepening quickly above it.
        colour = Mix(sky.horizon, sky.zenith, std::pow(y, 0.45));
    } else {
        // Below the horizon: a haze that fades into the ground colour.
        colour = Mix(sky.horizon, sky.ground, std::pow(-y, 0.35));
    }
    if (sky.glow > 0) {
        const double along = std::clamp(x * sky.sunX + y * sky.sunY + z * sky.sunZ, -1.0, 1.0);
        const double angle = std::acos(along);
        const double disc = angle < 0.02 ? 1.0 : 0.0;
        const double halo = sky.glow * std::exp(-angle * angle * 18.0);
        colour = Mix(colour, sky.sun, std::max(disc, halo));
    }
    return colour;
}

// The direction of texel (column, row) of a face, Direct3D's cube map
// layout: rows run downwards on the side faces.
void Direction(int face, uint32_t column, uint32_t row, double& x, double& y, double& z)
{
    const double s = (column + 0.5) / kFaceSize * 2.0 - 1.0;
    const double t = (row + 0.5) / kFaceSize * 2.0 - 1.0;
    switch (face) {
    case 0: x = 1, y = -t, z = -s; break;
    case 1: x = -1, y = -t, z = s; break;
    case 2: x = s, y = 1, z = t; break;
    case 3: x = s, y = -1, z = -t; break;
    case 4: x = s, y = -t, z = 1; break;
    default: x = -s, y = -t, z = -1; break;
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;
}

GD::ImageData Draw(const Sky& sky)
{
    GD::ImageData image;
    image.width = image.height = kFaceSize;
    image.format = GD::FORMAT_RGBA8;
    image.faces = 6;
    image.mipLevels = 1;
    image.bytes.resize(image.ExpectedBytes());
    uint8_t* out = image.bytes.data();
    for (int face = 0; face < 6; ++face)
        for (uint32_t row = 0; row < kFaceSize; ++row)
            for (uint32_t column = 0; column < kFaceSize; ++column) {
                double x, y, z;
                Direction(face, column, row, x, y, z);
                const Rgb c = Shade(sky, x, y, z);
                *out++ = uint8_t(std::lround(std::clamp(c.r, 0.0, 255.0)));
                *out++ = uint8_t(std::lround(std::clamp(c.g, 0.0, 255.0)));
                *out++ = uint8_t(std::lround(std::clamp(c.b, 0.0, 255.0)));
                *out++ = 255;
            }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plenvia_skies FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "plenvia_skies: cannot make %s\n", argv[1]);
        return 1;
    }
    const double sunUp = std::sin(35.0 * M_PI / 180.0), sunAcross = std::cos(35.0 * M_PI / 180.0);
    const double duskUp = std::sin(4.0 * M_PI / 180.0), duskAcross = std::cos(4.0 * M_PI / 180.0);
    const Sky skies[] = {
        // A clear day (the sky of every new model).
        {"DefaultSky.dds",
         {58, 112, 196},
         {196, 218, 240},
         {150, 156, 160},
         sunAcross * 0.6,
         sunUp,
         sunAcross * 0.8,
         0.55,
         {255, 250, 232}},
        // An even grey cover.
        {"Overcast.dds", {150, 154, 160}, {200, 202, 205}, {140, 142, 144}, 0, 1, 0, 0, {0, 0, 0}},
        // A low evening sun under a darkening sky.
        {"Dusk.dds",
         {34, 46, 96},
         {238, 150, 92},
         {70, 60, 64},
         duskAcross * 0.6,
         duskUp,
         duskAcross * 0.8,
         0.7,
         {255, 214, 150}},
    };
    GD::RastixImageHandler handler(false);
    for (const Sky& sky : skies) {
        const std::wstring path = QDir(folder).filePath(QString::fromLatin1(sky.file)).toStdWString();
        std::wstring error;
        if (!handler.SaveImage(Draw(sky), path, error)) {
            std::fprintf(stderr, "plenvia_skies: %ls\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
