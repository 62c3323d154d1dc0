#include "DXTBlockCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zyl {

namespace {

struct Rgb {
    int r, g, b;
};

inline Rgb Quantise(int r, int g, int b)
{
    return Rgb{r & 0xF8, g & 0xFC, b & 0xF8};
}

inline unsigned Pack565(const Rgb& c)
{
    return unsigned(c.r) << 8 | unsigned(c.g) << 3 | unsigned(c.b) >> 3;
}

inline void Put16(unsigned char* out, unsigned v)
{
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
}

inline void PutLittleEndian32(unsigned char* out, uint32_t v)
{
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

// 5-bit and 6-bit values widened as graphics hardware does, the highest
// bits repeated into the new low bits (31 -> 255, 16 -> 132, 1 -> 8), so
// that the picture decoded here is the one drawn.
inline int Expand5(unsigned x)
{
    return int(x << 3 | x >> 2);
}

inline int Expand6(unsigned x)
{
    return int(x << 2 | x >> 4);
}

inline int Clamp255(float v)
{
    // Rounded to nearest; the order of the tests keeps NaN at 0.
    return v > 254.5f ? 255 : v >= 0.5f ? int(v + 0.5f) : 0;
}

// For every 8-bit value the 5-bit and 6-bit codes whose widened values lie
// nearest to it (the lower code on a tie).
struct NearestCodes {
    unsigned char five[256], six[256];
    NearestCodes()
    {
        for (int v = 0; v < 256; ++v) {
            int best5 = 0, best6 = 0;
            for (unsigned q = 0; q < 64; ++q) {
                if (q < 32 && std::abs(Expand5(q) - v) < std::abs(Expand5(unsigned(best5)) - v))
                    best5 = int(q);
                if (std::abs(Expand6(q) - v) < std::abs(Expand6(unsigned(best6)) - v))
                    best6 = int(q);
            }
            five[v] = static_cast<unsigned char>(best5);
            six[v] = static_cast<unsigned char>(best6);
        }
    }
};

const NearestCodes& Codes()
{
    static const NearestCodes codes;
    return codes;
}

// For every 8-bit value the 5-bit and 6-bit code pairs (a, b) whose blend
// (2 A + B) / 3, widened and divided as the decoder does, lies nearest to
// it: a block of one colour decodes closest to it as index 2 of a and b
// (the pair with a = b where a code alone is as near).
struct BlendCodes {
    unsigned char five[256][2], six[256][2];
    BlendCodes()
    {
        for (int v = 0; v < 256; ++v) {
            Fill(v, 31, Expand5, five[v]);
            Fill(v, 63, Expand6, six[v]);
        }
    }
    static void Fill(int v, unsigned top, int (*expand)(unsigned), unsigned char* pair)
    {
        int best = 1 << 30;
        for (unsigned a = 0; a <= top; ++a)
            for (unsigned b = 0; b <= top; ++b) {
                const int blend = a == b ? expand(a) : (2 * expand(a) + expand(b)) / 3;
                const int d = std::abs(blend - v) * 4 + (a == b ? 0 : 1); // a = b on a tie
                if (d < best) {
                    best = d;
                    pair[0] = static_cast<unsigned char>(a);
                    pair[1] = static_cast<unsigned char>(b);
                }
            }
    }
};

const BlendCodes& Blends()
{
    static const BlendCodes blends;
    return blends;
}

// A four-colour block for colours too close to take two end points of
// their own (all one colour, at most): the blend pair of each channel for
// their mean (r, g, b), and each pixel of rgba the nearest entry of that
// palette. One code throughout (colour0 = colour1) is index 0.
void EncodeOneColour(float r, float g, float b, const unsigned char* rgba, unsigned char* out)
{
    const BlendCodes& t = Blends();
    const unsigned char* pr = t.five[Clamp255(r)];
    const unsigned char* pg = t.six[Clamp255(g)];
    const unsigned char* pb = t.five[Clamp255(b)];
    unsigned c0 = unsigned(pr[0]) << 11 | unsigned(pg[0]) << 5 | pb[0];
    unsigned c1 = unsigned(pr[1]) << 11 | unsigned(pg[1]) << 5 | pb[1];
    if (c0 < c1)
        std::swap(c0, c1);
    uint32_t indices = 0;
    if (c0 != c1) {
        const int r0 = Expand5(c0 >> 11), g0 = Expand6((c0 >> 5) & 63), b0 = Expand5(c0 & 31);
        const int r1 = Expand5(c1 >> 11), g1 = Expand6((c1 >> 5) & 63), b1 = Expand5(c1 & 31);
        const int er[4] = {r0, r1, (2 * r0 + r1) / 3, (r0 + 2 * r1) / 3};
        const int eg[4] = {g0, g1, (2 * g0 + g1) / 3, (g0 + 2 * g1) / 3};
        const int eb[4] = {b0, b1, (2 * b0 + b1) / 3, (b0 + 2 * b1) / 3};
        // A block of one colour takes one index throughout.
        bool same = true;
        for (int i = 1; i < 16 && same; ++i)
            same = rgba[4 * i] == rgba[0] && rgba[4 * i + 1] == rgba[1] && rgba[4 * i + 2] == rgba[2];
        for (int i = 0; i < (same ? 1 : 16); ++i) {
            const unsigned char* p = rgba + 4 * i;
            int best = 1 << 30;
            uint32_t index = 0;
            for (uint32_t k = 0; k < 4; ++k) {
                const int dr = p[0] - er[k], dg = p[1] - eg[k], db = p[2] - eb[k];
                const int d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    index = k;
                }
            }
            indices |= index << (2 * i);
        }
        if (same)
            indices *= 0x55555555u;
    }
    Put16(out, c0);
    Put16(out + 2, c1);
    PutLittleEndian32(out + 4, indices);
}

// An endpoint: its 5:6:5 code and the colour the decoder widens it to.
struct Endpoint {
    unsigned code;
    int r, g, b;
};

inline Endpoint Nearest(float r, float g, float b)
{
    const NearestCodes& c = Codes();
    const unsigned qr = c.five[Clamp255(r)], qg = c.six[Clamp255(g)], qb = c.five[Clamp255(b)];
    return Endpoint{qr << 11 | qg << 5 | qb, Expand5(qr), Expand6(qg), Expand5(qb)};
}

// The sixteen colours of a block, channel by channel, as integers and as
// floats.
struct Pixels {
    int r[16], g[16], b[16];
    float fr[16], fg[16], fb[16];
};

// The main axis of colours of covariance c (rr, gg, bb, rg, rb, gb), not
// normalised: power iteration from the row of the largest variance.
void MainAxis(const float c[6], float v[3])
{
    if (c[0] >= c[1] && c[0] >= c[2])
        v[0] = c[0], v[1] = c[3], v[2] = c[4];
    else if (c[1] >= c[2])
        v[0] = c[3], v[1] = c[1], v[2] = c[5];
    else
        v[0] = c[4], v[1] = c[5], v[2] = c[2];
    for (int k = 0; k < 4; ++k) {
        const float x = c[0] * v[0] + c[3] * v[1] + c[4] * v[2];
        const float y = c[3] * v[0] + c[1] * v[1] + c[5] * v[2];
        const float z = c[4] * v[0] + c[5] * v[1] + c[2] * v[2];
        const float m = std::max(std::fabs(x), std::max(std::fabs(y), std::fabs(z)));
        if (!(m > 0))
            break;
        const float inv = 1.0f / m;
        v[0] = x * inv, v[1] = y * inv, v[2] = z * inv;
    }
}

// The line through the block's colours (their mean and main axis) and the
// span of the colours along it: the ends of the segment that holds them.
// False when all colours are the same.
bool PrincipalSegment(const Pixels& p, const bool* use, float lo[3], float hi[3])
{
    // Sums and products as integers (exact, in any order), masked by use.
    int n = 0, sr = 0, sg = 0, sb = 0, rr = 0, gg = 0, bb = 0, rg = 0, rb = 0, gb = 0;
    for (int i = 0; i < 16; ++i) {
        const int m = use[i] ? 1 : 0, r = m * p.r[i], g = m * p.g[i], b = m * p.b[i];
        n += m;
        sr += r, sg += g, sb += b;
        rr += r * r, gg += g * g, bb += b * b;
        rg += r * g, rb += r * b, gb += g * b;
    }
    if (n == 0)
        return false;
    // The covariance times n^2.
    const float c[6] = {float(n * rr - sr * sr), float(n * gg - sg * sg), float(n * bb - sb * sb),
                        float(n * rg - sr * sg), float(n * rb - sr * sb), float(n * gb - sg * sb)};
    if (c[0] + c[1] + c[2] <= 0)
        return false;
    const float mr = float(sr) / float(n), mg = float(sg) / float(n), mb = float(sb) / float(n);
    float v[3];
    MainAxis(c, v);
    const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(len2 > 0))
        return false;
    float tmin = 1e30f, tmax = -1e30f;
    for (int i = 0; i < 16; ++i) {
        const float t = p.fr[i] * v[0] + p.fg[i] * v[1] + p.fb[i] * v[2];
        tmin = use[i] && t < tmin ? t : tmin;
        tmax = use[i] && t > tmax ? t : tmax;
    }
    const float t0 = mr * v[0] + mg * v[1] + mb * v[2];
    tmin = (tmin - t0) / len2;
    tmax = (tmax - t0) / len2;
    lo[0] = mr + v[0] * tmin, lo[1] = mg + v[1] * tmin, lo[2] = mb + v[2] * tmin;
    hi[0] = mr + v[0] * tmax, hi[1] = mg + v[1] * tmax, hi[2] = mb + v[2] * tmax;
    return true;
}

// Four float lanes: SSE2 where the compiler has it, plain floats
// otherwise, with the same operations lane by lane (and the same order of
// the horizontal sums), so both give the same blocks.
#if defined(__SSE2__)
struct F4 {
    __m128 v;
    F4(__m128 x) : v(x) {}
    explicit F4(float x) : v(_mm_set1_ps(x)) {}
    static F4 Load(const float* p) { return F4(_mm_load_ps(p)); }
    void store(float* p) const { _mm_store_ps(p, v); }
};
inline F4 operator+(F4 a, F4 b)
{
    return F4(_mm_add_ps(a.v, b.v));
}
inline F4 operator-(F4 a, F4 b)
{
    return F4(_mm_sub_ps(a.v, b.v));
}
inline F4 operator*(F4 a, F4 b)
{
    return F4(_mm_mul_ps(a.v, b.v));
}
inline F4 Min(F4 a, F4 b)
{
    return F4(_mm_min_ps(a.v, b.v));
}
inline F4 Max(F4 a, F4 b)
{
    return F4(_mm_max_ps(a.v, b.v));
}
// Lanes of values >= 0 rounded to the nearest integer, half up.
inline void RoundedTo(F4 a, int* out)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(_mm_add_ps(a.v, _mm_set1_ps(0.5f))));
}
// Four RGBA pixels to their red, green and blue lanes.
inline void Channels(const unsigned char* rgba, F4& r, F4& g, F4& b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba));
    const __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    __m128 p0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), p1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
    __m128 p2 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), p3 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    r = F4(p0), g = F4(p1), b = F4(p2);
}
#else
struct F4 {
    float v[4];
    explicit F4(float x) : v{x, x, x, x} {}
    F4() = default;
    static F4 Load(const float* p)
    {
        F4 f;
        for (int i = 0; i < 4; ++i)
            f.v[i] = p[i];
        return f;
    }
    void store(float* p) const
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
};
#define PV_F4_OP(op)                   \
    inline F4 operator op(F4 a, F4 b)  \
    {                                  \
        F4 r;                          \
        for (int i = 0; i < 4; ++i)    \
            r.v[i] = a.v[i] op b.v[i]; \
        return r;                      \
    }
PV_F4_OP(+)
PV_F4_OP(-)
PV_F4_OP(*)
#undef PV_F4_OP
inline F4 Min(F4 a, F4 b)
{
    F4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline F4 Max(F4 a, F4 b)
{
    F4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i];
    return r;
}
inline void RoundedTo(F4 a, int* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = int(a.v[i] + 0.5f);
}
inline void Channels(const unsigned char* rgba, F4& r, F4& g, F4& b)
{
    for (int i = 0; i < 4; ++i) {
        r.v[i] = float(rgba[4 * i]);
        g.v[i] = float(rgba[4 * i + 1]);
        b.v[i] = float(rgba[4 * i + 2]);
    }
}
#endif

inline float Sum(F4 a)
{
    alignas(16) float t[4];
    a.store(t);
    return (t[0] + t[1]) + (t[2] + t[3]);
}

// The block's sixteen colours as four lanes of each channel.
struct Lanes {
    F4 r[4] = {F4(0.f), F4(0.f), F4(0.f), F4(0.f)};
    F4 g[4] = {F4(0.f), F4(0.f), F4(0.f), F4(0.f)};
    F4 b[4] = {F4(0.f), F4(0.f), F4(0.f), F4(0.f)};
};

// Where each pixel lies between e1 (0) and e0 (3) in thirds, rounded and
// clamped to 0..3: the nearest entry of the palette, whose four colours
// lie on that segment.
void ThirdsAlong(const Lanes& l, const Endpoint& e0, const Endpoint& e1, int* thirds)
{
    const float dr = float(e0.r - e1.r), dg = float(e0.g - e1.g), db = float(e0.b - e1.b);
    const float dd = dr * dr + dg * dg + db * db;
    const F4 sr(dr * 3.0f / dd), sg(dg * 3.0f / dd), sb(db * 3.0f / dd);
    const F4 br(float(e1.r)), bg(float(e1.g)), bb(float(e1.b));
    const F4 zero(0.f), three(3.f);
    for (int q = 0; q < 4; ++q) {
        const F4 t = (l.r[q] - br) * sr + (l.g[q] - bg) * sg + (l.b[q] - bb) * sb;
        RoundedTo(Min(Max(t, zero), three), thirds + 4 * q);
    }
}

// What a four-colour block needs before and after its main axis: its
// colours as lanes, their mean and their covariance (times 16).
struct FourColourBlock {
    Lanes l;
    float mr, mg, mb;
    float c[6];
};

// One colour throughout (alpha aside): all four pixel groups equal to the
// first pixel in their colour bytes.
inline bool UniformColour(const unsigned char* rgba)
{
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi32(int(uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    __m128i diff = _mm_setzero_si128();
    for (int q = 0; q < 4; ++q) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 16 * q));
        diff = _mm_or_si128(diff, _mm_and_si128(_mm_xor_si128(px, first), colour));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
#else
    for (int i = 1; i < 16; ++i)
        if (rgba[4 * i] != rgba[0] || rgba[4 * i + 1] != rgba[1] || rgba[4 * i + 2] != rgba[2])
            return false;
    return true;
#endif
}

// The pixels of a block whose alpha is below 128.
inline int TransparentPixels(const unsigned char* rgba)
{
#if defined(__SSE2__)
    int opaque = 0;
    for (int q = 0; q < 4; ++q) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 16 * q));
        // The top bit of each alpha byte (bytes 3, 7, 11 and 15).
        opaque += __builtin_popcount(unsigned(_mm_movemask_epi8(px)) & 0x8888u);
    }
    return 16 - opaque;
#else
    int transparent = 0;
    for (int i = 0; i < 16; ++i)
        transparent += rgba[4 * i + 3] < 128 ? 1 : 0;
    return transparent;
#endif
}

// The first half of a four-colour block: false when the block was written
// already (its colours too close for two end points: EncodeOneColour).
bool StartFourColour(const unsigned char* rgba, FourColourBlock& s, unsigned char* out)
{
    if (UniformColour(rgba)) {
        EncodeOneColour(float(rgba[0]), float(rgba[1]), float(rgba[2]), rgba, out);
        return false;
    }
    Lanes& l = s.l;
    for (int q = 0; q < 4; ++q)
        Channels(rgba + 16 * q, l.r[q], l.g[q], l.b[q]);
    s.mr = Sum((l.r[0] + l.r[1]) + (l.r[2] + l.r[3])) * (1.0f / 16.0f);
    s.mg = Sum((l.g[0] + l.g[1]) + (l.g[2] + l.g[3])) * (1.0f / 16.0f);
    s.mb = Sum((l.b[0] + l.b[1]) + (l.b[2] + l.b[3])) * (1.0f / 16.0f);
    F4 crr(0.f), cgg(0.f), cbb(0.f), crg(0.f), crb(0.f), cgb(0.f);
    for (int q = 0; q < 4; ++q) {
        const F4 dr = l.r[q] - F4(s.mr), dg = l.g[q] - F4(s.mg), db = l.b[q] - F4(s.mb);
        crr = crr + dr * dr, cgg = cgg + dg * dg, cbb = cbb + db * db;
        crg = crg + dr * dg, crb = crb + dr * db, cgb = cgb + dg * db;
    }
    s.c[0] = Sum(crr), s.c[1] = Sum(cgg), s.c[2] = Sum(cbb);
    s.c[3] = Sum(crg), s.c[4] = Sum(crb), s.c[5] = Sum(cgb);
    if (!(s.c[0] + s.c[1] + s.c[2] > 0)) {
        EncodeOneColour(s.mr, s.mg, s.mb, rgba, out);
        return false;
    }
    return true;
}

// The second half: the end points from the main axis v, each pixel's
// index.
void FinishFourColour(const unsigned char* rgba, const FourColourBlock& s, const float v[3], unsigned char* out)
{
    const Lanes& l = s.l;
    const float mr = s.mr, mg = s.mg, mb = s.mb;
    const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    F4 lo(1e30f), hi(-1e30f);
    for (int q = 0; q < 4; ++q) {
        const F4 t = (l.r[q] - F4(mr)) * F4(v[0]) + (l.g[q] - F4(mg)) * F4(v[1]) + (l.b[q] - F4(mb)) * F4(v[2]);
        lo = Min(lo, t);
        hi = Max(hi, t);
    }
    alignas(16) float los[4], his[4];
    lo.store(los);
    hi.store(his);
    const float tmin = std::min(std::min(los[0], los[1]), std::min(los[2], los[3])) / len2;
    const float tmax = std::max(std::max(his[0], his[1]), std::max(his[2], his[3])) / len2;
    Endpoint e0 = Nearest(mr + v[0] * tmax, mg + v[1] * tmax, mb + v[2] * tmax);
    Endpoint e1 = Nearest(mr + v[0] * tmin, mg + v[1] * tmin, mb + v[2] * tmin);
    if (e0.code == e1.code) {
        EncodeOneColour(mr, mg, mb, rgba, out);
        return;
    }
    int thirds[16];
    ThirdsAlong(l, e0, e1, thirds);
    // Thirds towards e0 to the index: 3 -> 0 (e0), 0 -> 1 (e1), 2 -> 2,
    // 1 -> 3.
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
        indices |= ((0x2Du >> (2 * thirds[i])) & 3u) << (2 * i);
    if (e0.code < e1.code) {
        std::swap(e0, e1);
        indices ^= 0x55555555u; // 0 <-> 1, 2 <-> 3
    }
    Put16(out, e0.code);
    Put16(out + 2, e1.code);
    PutLittleEndian32(out + 4, indices);
}

// MainAxis of up to four blocks at once, one per float lane: the same
// operations in the same order lane by lane (so the same axes), with the
// latency of the power iteration's chain shared by the four.
void MainAxes(const FourColourBlock* const* blocks, int n, float v[][3])
{
#if defined(__SSE2__)
    alignas(16) float c[6][4];
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 4; ++j)
            c[k][j] = blocks[j < n ? j : 0]->c[k];
    const __m128 c0 = _mm_load_ps(c[0]), c1 = _mm_load_ps(c[1]), c2 = _mm_load_ps(c[2]);
    const __m128 c3 = _mm_load_ps(c[3]), c4 = _mm_load_ps(c[4]), c5 = _mm_load_ps(c[5]);
    auto select = [](__m128 mask, __m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    // The row of the largest variance: rr when it is at least both others,
    // else gg when it is at least bb, else bb.
    const __m128 first = _mm_and_ps(_mm_cmpge_ps(c0, c1), _mm_cmpge_ps(c0, c2));
    const __m128 second = _mm_cmpge_ps(c1, c2);
    __m128 v0 = select(first, c0, select(second, c3, c4));
    __m128 v1 = select(first, c3, select(second, c1, c5));
    __m128 v2 = select(first, c4, select(second, c5, c2));
    const __m128 sign = _mm_set1_ps(-0.0f), one = _mm_set1_ps(1.0f);
    __m128 live = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int k = 0; k < 4; ++k) {
        const __m128 x = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, v0), _mm_mul_ps(c3, v1)), _mm_mul_ps(c4, v2));
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c3, v0), _mm_mul_ps(c1, v1)), _mm_mul_ps(c5, v2));
        const __m128 z = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c4, v0), _mm_mul_ps(c5, v1)), _mm_mul_ps(c2, v2));
        // std::max(a, b) is (a < b ? b : a), which _mm_max_ps(b, a) gives.
        const __m128 ax = _mm_andnot_ps(sign, x), ay = _mm_andnot_ps(sign, y), az = _mm_andnot_ps(sign, z);
        const __m128 m = _mm_max_ps(_mm_max_ps(az, ay), ax);
        // A lane whose maximum is not above 0 stops for good.
        live = _mm_and_ps(live, _mm_cmpgt_ps(m, _mm_setzero_ps()));
        if (_mm_movemask_ps(live) == 0)
            break;
        const __m128 inv = _mm_div_ps(one, m);
        v0 = select(live, _mm_mul_ps(x, inv), v0);
        v1 = select(live, _mm_mul_ps(y, inv), v1);
        v2 = select(live, _mm_mul_ps(z, inv), v2);
    }
    alignas(16) float r0[4], r1[4], r2[4];
    _mm_store_ps(r0, v0);
    _mm_store_ps(r1, v1);
    _mm_store_ps(r2, v2);
    for (int j = 0; j < n; ++j)
        v[j][0] = r0[j], v[j][1] = r1[j], v[j][2] = r2[j];
#else
    for (int j = 0; j < n; ++j)
        MainAxis(blocks[j]->c, v[j]);
#endif
}

// Four-colour block (colour0 > colour1): the end points are the ends of
// the colours' span along their main axis (the mean and the principal
// component of their covariance, by power iteration), each rounded to the
// nearest 5:6:5 code; each pixel takes the nearest entry of the palette.
// Colours too close for two end points show their mean (EncodeOneColour).
void EncodeFourColour(const unsigned char* rgba, unsigned char* out)
{
    FourColourBlock s;
    if (!StartFourColour(rgba, s, out))
        return;
    float v[3];
    MainAxis(s.c, v);
    FinishFourColour(rgba, s, v, out);
}

// Three-colour block (colour0 <= colour1) of a block with transparent
// pixels: the ends of the principal segment of the opaque ones, each opaque
// pixel the nearest of the two ends and their middle, transparent pixels
// index 3.
void EncodeThreeColour(const Pixels& p, const bool* opaque, unsigned char* out)
{
    float hi[3], lo[3];
    Endpoint e0, e1;
    if (PrincipalSegment(p, opaque, lo, hi)) {
        e0 = Nearest(lo[0], lo[1], lo[2]);
        e1 = Nearest(hi[0], hi[1], hi[2]);
    } else {
        int first = 0;
        while (!opaque[first])
            ++first;
        e0 = e1 = Nearest(float(p.r[first]), float(p.g[first]), float(p.b[first]));
    }
    if (e0.code > e1.code)
        std::swap(e0, e1);
    const int mr = (e0.r + e1.r) / 2, mg = (e0.g + e1.g) / 2, mb = (e0.b + e1.b) / 2;
    const int pr[3] = {e0.r, e1.r, mr}, pg[3] = {e0.g, e1.g, mg}, pb[3] = {e0.b, e1.b, mb};
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t index = 3;
        if (opaque[i]) {
            int best = 1 << 30;
            for (int k = 0; k < 3; ++k) {
                const int dr = p.r[i] - pr[k], dg = p.g[i] - pg[k], db = p.b[i] - pb[k];
                const int d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    index = uint32_t(k);
                }
            }
        }
        indices |= index << (2 * i);
    }
    Put16(out, e0.code);
    Put16(out + 2, e1.code);
    PutLittleEndian32(out + 4, indices);
}

} // namespace

void DXTBlockCodec::EncodeColourBlock(const unsigned char* rgba, bool alphaTest, unsigned char* out)
{
    const int transparent = alphaTest ? TransparentPixels(rgba) : 0;
    if (transparent == 0) {
        EncodeFourColour(rgba, out);
        return;
    }
    if (transparent == 16) {
        // Nothing shows: the colour of pixel 0, every pixel index 3.
        const unsigned c = Pack565(Quantise(rgba[0], rgba[1], rgba[2]));
        Put16(out, c);
        Put16(out + 2, c);
        PutLittleEndian32(out + 4, 0xFFFFFFFFu);
        return;
    }
    Pixels p;
    bool opaque[16];
    for (int i = 0; i < 16; ++i) {
        const unsigned char* px = rgba + 4 * i;
        p.r[i] = px[0], p.g[i] = px[1], p.b[i] = px[2];
        p.fr[i] = float(px[0]), p.fg[i] = float(px[1]), p.fb[i] = float(px[2]);
        opaque[i] = px[3] >= 128;
    }
    EncodeThreeColour(p, opaque, out);
}

void DXTBlockCodec::EncodeColourBlocks(const unsigned char* rgba, int count, bool alphaTest, unsigned char* out,
                                       size_t outStride)
{
    // Blocks in groups of four: those of four colours wait for their axes,
    // found together; the others are written at once.
    for (int first = 0; first < count; first += 4) {
        FourColourBlock blocks[4];
        const FourColourBlock* waiting[4];
        int index[4];
        int n = 0;
        for (int i = first; i < std::min(count, first + 4); ++i) {
            const unsigned char* block = rgba + 64 * size_t(i);
            unsigned char* o = out + outStride * size_t(i);
            if (alphaTest && TransparentPixels(block) > 0)
                EncodeColourBlock(block, true, o);
            else if (StartFourColour(block, blocks[n], o)) {
                waiting[n] = &blocks[n];
                index[n++] = i;
            }
        }
        if (n == 0)
            continue;
        float v[4][3];
        MainAxes(waiting, n, v);
        for (int j = 0; j < n; ++j)
            FinishFourColour(rgba + 64 * size_t(index[j]), blocks[j], v[j], out + outStride * size_t(index[j]));
    }
}

void DXTBlockCodec::EncodeAlphaBlock(const unsigned char* rgba, unsigned char* out)
{
    bool extremes = false;
    int minAlpha = 255;
    int maxAlpha = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = rgba[4 * i + 3];
        if (a == 0 || a == 255) {
            extremes = true;
            continue;
        }
        if (a < minAlpha)
            minAlpha = a;
        else if (a > maxAlpha)
            maxAlpha = a;
    }

    const bool sixAlpha = extremes || minAlpha == maxAlpha;
    int a0, a1;
    int palette[8];
    if (sixAlpha) {
        a0 = minAlpha <= maxAlpha ? minAlpha : maxAlpha;
        a1 = minAlpha <= maxAlpha ? maxAlpha : minAlpha;
        palette[2] = (4 * a0 + a1) / 5;
        palette[3] = (3 * a0 + 2 * a1) / 5;
        palette[4] = (2 * a0 + 3 * a1) / 5;
        palette[5] = (a0 + 4 * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    } else {
        a0 = minAlpha > maxAlpha ? minAlpha : maxAlpha;
        a1 = minAlpha > maxAlpha ? maxAlpha : minAlpha;
        for (int k = 1; k < 7; ++k)
            palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    }
    palette[0] = a0;
    palette[1] = a1;

    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = rgba[4 * i + 3];
        int best = 0;
        int bestDiff = std::abs(a - palette[0]);
        for (int k = 1; k < 8 && bestDiff != 0; ++k) {
            const int d = std::abs(a - palette[k]);
            if (d < bestDiff) {
                best = k;
                bestDiff = d;
            }
        }
        bits |= uint64_t(best) << (3 * i);
    }

    out[0] = static_cast<unsigned char>(a0);
    out[1] = static_cast<unsigned char>(a1);
    for (int k = 0; k < 6; ++k)
        out[2 + k] = static_cast<unsigned char>(bits >> (8 * k));
}

void DXTBlockCodec::DecodeBlock(const unsigned char* block, bool dxt5, unsigned char* rgba)
{
    int alpha[16];
    const unsigned char* colourBlock = block;
    if (dxt5) {
        const int a0 = block[0];
        const int a1 = block[1];
        int palette[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
        if (a0 > a1) {
            for (int k = 1; k < 7; ++k)
                palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        } else {
            for (int k = 1; k < 5; ++k)
                palette[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        }
        uint64_t bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= uint64_t(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i)
            alpha[i] = palette[(bits >> (3 * i)) & 7];
        colourBlock = block + 8;
    }

    const unsigned c0 = colourBlock[0] | unsigned(colourBlock[1]) << 8;
    const unsigned c1 = colourBlock[2] | unsigned(colourBlock[3]) << 8;
    int pal[4][4];
    pal[0][0] = Expand5(c0 >> 11);
    pal[0][1] = Expand6((c0 >> 5) & 0x3F);
    pal[0][2] = Expand5(c0 & 0x1F);
    pal[1][0] = Expand5(c1 >> 11);
    pal[1][1] = Expand6((c1 >> 5) & 0x3F);
    pal[1][2] = Expand5(c1 & 0x1F);
    pal[0][3] = pal[1][3] = 255;
    if (c0 > c1 || dxt5) {
        for (int k = 0; k < 3; ++k) {
            pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
            pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) {
            pal[2][k] = (pal[0][k] + pal[1][k]) / 2;
            pal[3][k] = 0;
        }
        pal[2][3] = 255;
        pal[3][3] = 0;
    }

    const uint32_t indices = colourBlock[4] | uint32_t(colourBlock[5]) << 8 | uint32_t(colourBlock[6]) << 16 |
                             uint32_t(colourBlock[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        const int* c = pal[(indices >> (2 * i)) & 3];
        unsigned char* p = rgba + 4 * i;
        p[0] = static_cast<unsigned char>(c[0]);
        p[1] = static_cast<unsigned char>(c[1]);
        p[2] = static_cast<unsigned char>(c[2]);
        p[3] = static_cast<unsigned char>(dxt5 ? alpha[i] : c[3]);
    }
}

} // namespace zyl
