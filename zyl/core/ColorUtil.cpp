/*
 * Builds colour ramps and blends two colours by turning bytes into floats, working there, and
 * turning them back. HSV work enters through colorToHsv and leaves through hsvToColor, while an
 * RGB ramp skips both and needs just the byte scaling. Every result passes through toByte, which
 * truncates, so a component of 0.5 becomes 127. The functions share no state; a palette goes to
 * the caller's sink one colour at a time.
 */
#include "ColorUtil.h"

#include <algorithm>
#include <cmath>

#include "Vec.h"

namespace zyl {

namespace {

// Hue in degrees, saturation, value and alpha from a colour.
Vec<4, float> colorToHsv(const Color4B& c)
{
    const Vec<4, float> rgb = c.toVec4f(255.0f);
    const float r = rgb.x, g = rgb.y, b = rgb.z;
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float d = max - min;
    float h = 0.0f, s = 0.0f;
    // Greys keep hue 0 and saturation 0. A difference above zero also means max is above zero, so
    // the division by max is defined.
    if (d != 0.0f) {
        s = d / max;
        if (r == max)
            h = (g - b) / d;
        else if (g != max)
            h = (r - g) / d + 4.0f;
        else
            h = (b - r) / d + 2.0f;
        h *= 60.0f;
        // Only the red sector gives a negative hue, when blue exceeds green: (255, 0, 255) gives
        // -1, then -60, then 300.
        if (h < 0.0f)
            h += 360.0f;
    }
    return Vec<4, float>(h, s, max, rgb.w);
}

// Component in 0..1 to a byte, truncated toward zero. Callers clamp first;
// the guard keeps an out-of-range float from reaching the byte conversion.
unsigned char toByte(float v)
{
    const float scaled = v * 255.0f;
    // Written as a negated test so that NaN also ends here as 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<unsigned char>(scaled);
}

Color4B rgbToColor(const Vec<4, float>& rgb)
{
    return Color4B(toByte(rgb.x), toByte(rgb.y), toByte(rgb.z), toByte(rgb.w));
}

Color4B hsvToColor(const Vec<4, float>& hsv)
{
    const float h = hsv.x, s = hsv.y, v = hsv.z;
    float r = v, g = v, b = v;
    if (s > 0.0f) {
        // A division, not a product with 1/60: whole sixths of the circle
        // (60, 120, ...) then land exactly on their sector.
        const float x = h / 60.0f;
        const float fl = std::floor(x);
        // Hue 360 gives sector 6, which the remainder turns into sector 0, the same red as hue 0.
        int i = static_cast<int>(fl) % 6;
        if (i < 0)
            i += 6;
        // Hue 90 with s = v = 1 gives x = 1.5, sector 1, f = 0.5, p = 0 and q = 0.5, hence the
        // bytes 127, 255, 0.
        const float f = x - fl;
        const float p = (1.0f - s) * v;
        const float q = (1.0f - f * s) * v;
        const float t = (1.0f - (1.0f - f) * s) * v;
        switch (i) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
        }
    }
    return rgbToColor(Vec<4, float>(r, g, b, hsv.w));
}

} // namespace

void ColorUtil::CreateProgressionPalette(IEnumerate<Color4B>& sink, const Color4B& start, const Color4B& end,
                                         unsigned int count, EColorPaletteType type)
{
    if (count == 0)
        return;
    // A single colour has no distance to cover, and count - 1 would make the step a division by
    // zero.
    if (count == 1) {
        sink(start);
        return;
    }

    // UserPalette and any unlisted value count as not RGB and match neither direction below, so
    // they run straight from hue to hue without wrapping.
    const bool rgb = type == RGB;
    Vec<4, float> cur = rgb ? start.toVec4f(255.0f) : colorToHsv(start);
    const Vec<4, float> stop = rgb ? end.toVec4f(255.0f) : colorToHsv(end);
    const float upper = rgb ? 1.0f : 360.0f;
    const float steps = static_cast<float>(count - 1);

    Vec<4, float> step = (stop - cur) / steps;
    // Going up from 300 to 60 in three colours gives (60 - 300 + 360) / 2 = 60, so the hues are
    // 300, 360 and, after the wrap, 60.
    if (type == HSV_CCW && stop.x < cur.x)
        step.x = (stop.x - cur.x + 360.0f) / steps;
    else if (type == HSV_CW && cur.x < stop.x)
        step.x = -((cur.x - stop.x + 360.0f) / steps);

    for (unsigned int n = 0; n < count; ++n) {
        if (!sink(rgb ? rgbToColor(cur) : hsvToColor(cur)))
            return;
        cur += step;
        if (type == HSV_CCW && cur.x > 360.0f)
            cur.x -= 360.0f;
        else if (type == HSV_CW && cur.x < 0.0f)
            cur.x += 360.0f;
        // Runs after the wrap, which would otherwise find its overshoot already cut off. It also
        // keeps rounding in the repeated additions from leaving the range.
        cur.x = std::clamp(cur.x, 0.0f, upper);
        cur.y = std::clamp(cur.y, 0.0f, 1.0f);
        cur.z = std::clamp(cur.z, 0.0f, 1.0f);
        cur.w = std::clamp(cur.w, 0.0f, 1.0f);
    }
}

Color4B ColorUtil::HSVBlending(const Color4B& a, const Color4B& b)
{
    // Tested before any mixing, since a no-colour value would otherwise pull hue, saturation and
    // value toward 0. If both are unset, the result is unset too.
    if (a.isNone())
        return b;
    if (b.isNone())
        return a;
    const Vec<4, float> ha = colorToHsv(a);
    const Vec<4, float> hb = colorToHsv(b);
    // Plain arithmetic mean of the hues: both lie in [0, 360), so the mean
    // does too.
    const Vec<4, float> mixed((ha.x + hb.x) * 0.5f, (ha.y + hb.y) * 0.5f, (ha.z + hb.z) * 0.5f,
                              1.0f - (1.0f - ha.w) * (1.0f - hb.w));
    return hsvToColor(mixed);
}

} // namespace zyl
