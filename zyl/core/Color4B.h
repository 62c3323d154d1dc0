#pragma once

#include <cstdint>
#include <cstring>

#include "Vec.h"

namespace zyl {

// RGBA colour of four bytes, in the order red, green, blue, alpha.
// All four bytes zero is the shared no-colour value (Color4B::None()).
struct Color4B {
    unsigned char r = 0, g = 0, b = 0, a = 0;

    Color4B() = default;
    Color4B(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha)
    {
    }
    explicit Color4B(unsigned char all) : r(all), g(all), b(all), a(all) {}

    // Each byte divided by scale (255 gives 0..1 components).
    Vec<4, float> toVec4f(float scale = 255.0f) const
    {
        return Vec<4, float>(r / scale, g / scale, b / scale, a / scale);
    }

    // Each component multiplied by scale, truncated toward zero to a byte.
    static Color4B fromVec4f(const Vec<4, float>& v, float scale = 255.0f)
    {
        return Color4B(static_cast<unsigned char>(v.x * scale), static_cast<unsigned char>(v.y * scale),
                       static_cast<unsigned char>(v.z * scale), static_cast<unsigned char>(v.w * scale));
    }

    // The four bytes as one 32-bit value (in memory order).
    uint32_t packed() const
    {
        uint32_t p;
        std::memcpy(&p, this, sizeof p);
        return p;
    }

    bool isNone() const { return packed() == 0; }

    // The colour that consumers treat as unset.
    static const Color4B& None()
    {
        static const Color4B none;
        return none;
    }

    friend bool operator==(const Color4B& x, const Color4B& y) { return x.packed() == y.packed(); }
    friend bool operator!=(const Color4B& x, const Color4B& y) { return x.packed() != y.packed(); }
};

static_assert(sizeof(Color4B) == 4, "Color4B is four bytes");

} // namespace zyl
