/*
 * Computes a tiling normal map from a fixed sum of cosine slopes and fills its whole mip chain.
 * The normals stay in floating point from level to level and are turned into bytes just when a
 * level is written, so rounding does not build up down the chain.
 */
#include "WaveNormalMap.h"

#include <cmath>
#include <vector>

#include "Image.h"

namespace zyl {

namespace {

struct Wave {
    int fx, fy;      // whole cycles across the picture
    float amplitude; // in pixels of height
    float phase;
};

// Fixed, so that every build draws the same picture.
const Wave kWaves[] = {
    {1, 2, 6.0f, 0.3f},  {3, -1, 4.0f, 1.7f},  {-2, 5, 2.5f, 4.1f},   {6, 3, 1.6f, 2.2f},    {-7, 4, 1.1f, 5.0f},
    {9, -8, 0.7f, 0.9f}, {13, 5, 0.45f, 3.3f}, {-4, 15, 0.35f, 1.1f}, {21, -11, 0.2f, 2.8f}, {17, 23, 0.15f, 4.6f},
};

// Maps -1..1 to 0..255 and clamps the rest: -1 gives 0, 0 gives 127.5 and rounds to 128, 1 gives
// 255.
unsigned char Encode(float v)
{
    const float c = std::round((v * 0.5f + 0.5f) * 255.0f);
    return static_cast<unsigned char>(c < 0 ? 0 : (c > 255 ? 255 : c));
}

} // namespace

IImagePtr WaveNormalMap::Generate(unsigned size)
{
    unsigned levels = 1;
    // Counts the halvings down to one pixel: size 8 gives 4 levels (8, 4, 2, 1).
    while ((size >> (levels - 1)) > 1)
        ++levels;
    auto image = std::make_shared<Image>(size, size, IImage::RGBA, levels);
    const float twoPi = 6.28318530718f;
    // Level 0 from the analytic slopes of the height field.
    std::vector<float> normals(size_t(size) * size * 3);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            float dx = 0, dy = 0;
            for (const Wave& w : kWaves) {
                const float a = twoPi * (float(w.fx) * float(x) + float(w.fy) * float(y)) / float(size) + w.phase;
                // The size cancels out, so slopes are equally steep at any resolution. The first
                // wave peaks at 6 * 2pi / 64, about 0.59, times its cycle counts.
                const float c = w.amplitude * twoPi / float(size) * std::cos(a) * float(size) / 64.0f;
                dx += c * float(w.fx);
                dy += c * float(w.fy);
            }
            // The normal of a height field is (-dx, -dy, 1) scaled to unit length.
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            float* n = &normals[(size_t(y) * size + x) * 3];
            n[0] = -dx / len;
            n[1] = -dy / len;
            n[2] = 1.0f / len;
        }
    }
    unsigned s = size;
    for (unsigned level = 0; level < levels; ++level) {
        for (unsigned y = 0; y < s; ++y) {
            unsigned char* row = image->lineData(y, level);
            for (unsigned x = 0; x < s; ++x) {
                const float* n = &normals[(size_t(y) * s + x) * 3];
                row[x * 4 + 0] = Encode(n[0]);
                row[x * 4 + 1] = Encode(n[1]);
                row[x * 4 + 2] = Encode(n[2]);
                row[x * 4 + 3] = 255;
            }
        }
        // The one-pixel level is the last; halving it would give an empty picture.
        if (s == 1)
            break;
        const unsigned h = s / 2;
        std::vector<float> next(size_t(h) * h * 3);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < h; ++x) {
                float sum[3] = {0, 0, 0};
                for (unsigned dy = 0; dy < 2; ++dy)
                    for (unsigned dx = 0; dx < 2; ++dx)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += normals[(size_t(2 * y + dy) * s + 2 * x + dx) * 3 + size_t(c)];
                // The sum of four normals needs no division by 4, as scaling to unit length
                // removes the factor. If they cancel out, the normal points straight up.
                const float len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
                for (int c = 0; c < 3; ++c)
                    next[(size_t(y) * h + x) * 3 + size_t(c)] = len > 0 ? sum[c] / len : (c == 2 ? 1.0f : 0.0f);
            }
        normals.swap(next);
        s = h;
    }
    return image;
}

} // namespace zyl
