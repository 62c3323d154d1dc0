#pragma once

// Fuzz bytes as the geometry and values the city generator meets in real
// models. Most coordinate bytes name a point of a coarse grid around the
// generated region, so that repeated points, collinear runs, touching and
// crossing rings come up all the time; the rest name what imports get
// wrong: NaN, infinities, huge and tiny values, neighbours one unit in the
// last place apart, any double at all.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Vec.h"

namespace cityfuzz {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    // 0 once the bytes are used up.
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Eight bytes as they lie in memory (zeros past the end).
    double raw()
    {
        uint8_t bytes[8] = {};
        for (uint8_t& b : bytes)
            b = byte();
        double v;
        std::memcpy(&v, bytes, sizeof(v));
        return v;
    }
    int64_t raw64()
    {
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v |= uint64_t(byte()) << (8 * k);
        return int64_t(v);
    }
    // The next count bytes (fewer at the end).
    std::vector<unsigned char> bytes(size_t count)
    {
        const size_t n = std::min(count, m_size - std::min(m_pos, m_size));
        std::vector<unsigned char> out(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A value a real model's data gets wrong, by code; false for codes beyond
// the table.
inline bool Special(uint8_t code, ByteReader& in, double previous, double unit, double& v)
{
    switch (code) {
    case 0: v = previous; return true;                                                // repeated
    case 1: v = std::nextafter(previous, HUGE_VAL); return true;                      // one ulp up
    case 2: v = std::nextafter(previous, -HUGE_VAL); return true;                     // one ulp down
    case 3: v = previous + unit * (double(in.byte()) - 128.0) / 65536.0; return true; // nearly the same
    case 4: v = std::numeric_limits<double>::quiet_NaN(); return true;
    case 5: v = HUGE_VAL; return true;
    case 6: v = -HUGE_VAL; return true;
    case 7: v = 1e300; return true;
    case 8: v = -1e300; return true;
    case 9: v = DBL_MAX; return true;
    case 10: v = 4.0e7 + previous; return true; // large projected coordinates
    case 11: v = DBL_MIN; return true;
    case 12: v = in.raw(); return true; // any double
    case 13: v = -0.0; return true;
    case 14: v = 1e17 + previous; return true; // beyond a double's integer steps
    case 15: v = previous * 1e-12; return true;
    default: return false;
    }
}

// A coordinate: bytes below 0xF0 a grid of unit steps from origin - 32
// units; the others special values.
inline double Coordinate(ByteReader& in, double origin, double unit, double previous)
{
    const uint8_t b = in.byte();
    if (b < 0xF0)
        return origin + (double(b) - 32.0) * unit;
    double v = 0.0;
    Special(uint8_t(b - 0xF0), in, previous, unit, v);
    return v;
}

// A column value: small halves from -32 to 63.5 mostly, special values
// for the top bytes.
inline double Number(ByteReader& in)
{
    const uint8_t b = in.byte();
    if (b < 0xF0)
        return (double(b) - 64.0) * 0.5;
    double v = 0.0;
    Special(uint8_t(b - 0xF0), in, 1.0, 1.0, v);
    return v;
}

// An integer column value: small ones mostly, the extremes for the top
// bytes.
inline int64_t Integer(ByteReader& in)
{
    const uint8_t b = in.byte();
    switch (b) {
    case 0xFF: return std::numeric_limits<int64_t>::max();
    case 0xFE: return std::numeric_limits<int64_t>::min();
    case 0xFD: return std::numeric_limits<int32_t>::max();
    case 0xFC: return std::numeric_limits<int32_t>::min();
    case 0xFB: return in.raw64();
    default: return int64_t(b) - 16;
    }
}

// Contours of up to maxContours rings or lines of 1 to maxPoints points
// each: a count byte per contour, then its points.
inline std::vector<std::vector<Vec3>> Contours(ByteReader& in, size_t maxContours, size_t maxPoints, bool withZ,
                                               double origin, double unit)
{
    std::vector<std::vector<Vec3>> contours(1 + in.byte() % maxContours);
    Vec3 previous(origin, origin, 0.0);
    for (std::vector<Vec3>& contour : contours) {
        const size_t n = 1 + in.byte() % maxPoints;
        for (size_t i = 0; i < n && !in.empty(); ++i) {
            Vec3 p;
            p.x = Coordinate(in, origin, unit, previous.x);
            p.y = Coordinate(in, origin, unit, previous.y);
            p.z = withZ ? Coordinate(in, 0.0, unit, previous.z) : 0.0;
            contour.push_back(p);
            previous = p;
        }
    }
    return contours;
}

inline bool Finite(const Vec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
inline bool Finite(const Vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace cityfuzz
