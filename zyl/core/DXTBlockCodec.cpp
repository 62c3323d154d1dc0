#include "DXTBlockCodec.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zyl {

namespace {

struct Rgb {
    int r, g, b;
};

inline int Distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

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

// Index of each pixel in a four-colour block: with d0..d3 the distances to
// the palette entries, 2 x [(d2 < d1 and d2 < d0) or (d3 < d1 and d3 < d0)]
// + [d3 < d2 and d3 < d0].
uint32_t FourColourIndices(const Rgb* q, const Rgb& e0, const Rgb& e1, const Rgb& e2, const Rgb& e3)
{
#if defined(__SSE2__)
    // Sixteen pixels as two vectors of eight 16-bit lanes per channel.
    alignas(16) int16_t r[16], g[16], b[16];
    for (int i = 0; i < 16; ++i) {
        r[i] = static_cast<int16_t>(q[i].r);
        g[i] = static_cast<int16_t>(q[i].g);
        b[i] = static_cast<int16_t>(q[i].b);
    }
    const __m128i zero = _mm_setzero_si128();
    auto absDiff = [zero](__m128i x, int v) {
        const __m128i d = _mm_sub_epi16(x, _mm_set1_epi16(static_cast<int16_t>(v)));
        return _mm_max_epi16(d, _mm_sub_epi16(zero, d));
    };
    uint32_t hiMask = 0, loMask = 0;
    __m128i hiHalves[2], loHalves[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i vr = _mm_load_si128(reinterpret_cast<const __m128i*>(r + 8 * h));
        const __m128i vg = _mm_load_si128(reinterpret_cast<const __m128i*>(g + 8 * h));
        const __m128i vb = _mm_load_si128(reinterpret_cast<const __m128i*>(b + 8 * h));
        auto distance = [&](const Rgb& e) {
            return _mm_add_epi16(_mm_add_epi16(absDiff(vr, e.r), absDiff(vg, e.g)), absDiff(vb, e.b));
        };
        const __m128i d0 = distance(e0), d1 = distance(e1), d2 = distance(e2), d3 = distance(e3);
        const __m128i d3d0 = _mm_cmplt_epi16(d3, d0);
        hiHalves[h] = _mm_or_si128(_mm_and_si128(_mm_cmplt_epi16(d2, d1), _mm_cmplt_epi16(d2, d0)),
                                   _mm_and_si128(_mm_cmplt_epi16(d3, d1), d3d0));
        loHalves[h] = _mm_and_si128(_mm_cmplt_epi16(d3, d2), d3d0);
    }
    hiMask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hiHalves[0], hiHalves[1])));
    loMask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(loHalves[0], loHalves[1])));
    // Interleave: bit i of lo to bit 2i, bit i of hi to bit 2i + 1.
    auto spread = [](uint32_t x) {
        x = (x | (x << 8)) & 0x00FF00FFu;
        x = (x | (x << 4)) & 0x0F0F0F0Fu;
        x = (x | (x << 2)) & 0x33333333u;
        x = (x | (x << 1)) & 0x55555555u;
        return x;
    };
    return spread(loMask) | spread(hiMask) << 1;
#else
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        const int d0 = Distance(q[i], e0);
        const int d1 = Distance(q[i], e1);
        const int d2 = Distance(q[i], e2);
        const int d3 = Distance(q[i], e3);
        const uint32_t hi = ((d2 < d1 && d2 < d0) || (d3 < d1 && d3 < d0)) ? 1u : 0u;
        const uint32_t lo = (d3 < d2 && d3 < d0) ? 1u : 0u;
        indices |= (2 * hi + lo) << (2 * i);
    }
    return indices;
#endif
}

} // namespace

void DXTBlockCodec::EncodeColourBlock(const unsigned char* rgba, bool alphaTest, unsigned char* out)
{
    Rgb q[16];
    bool opaque[16];
    bool transparency = false;
    for (int i = 0; i < 16; ++i) {
        const unsigned char* p = rgba + 4 * i;
        q[i] = Quantise(p[0], p[1], p[2]);
        opaque[i] = !alphaTest || p[3] >= 128;
        transparency |= !opaque[i];
    }

    // Extremes by the sum of the components. A new minimum is not compared
    // with the maximum; ties keep the earlier pixel.
    int minIndex = -1;
    int minKey = 1 << 30;
    int maxIndex = 0;
    int maxKey = 0;
    for (int i = 0; i < 16; ++i) {
        if (!opaque[i])
            continue;
        const int key = q[i].r + q[i].g + q[i].b;
        if (key < minKey) {
            minIndex = i;
            minKey = key;
        } else if (key > maxKey) {
            maxIndex = i;
            maxKey = key;
        }
    }
    if (minIndex < 0)
        minIndex = maxIndex = 0;

    const Rgb& cp = q[minIndex];
    const Rgb& cq = q[maxIndex];
    const unsigned vp = Pack565(cp);
    const unsigned vq = Pack565(cq);
    const bool threeColour = transparency || vp == vq;

    bool pFirst;
    if (threeColour)
        pFirst = vp <= vq;
    else
        pFirst = vp > vq;
    const Rgb e0 = pFirst ? cp : cq;
    const Rgb e1 = pFirst ? cq : cp;
    const unsigned colour0 = pFirst ? vp : vq;
    const unsigned colour1 = pFirst ? vq : vp;

    uint32_t indices = 0;
    if (threeColour) {
        const Rgb e2 = Quantise((e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2);
        for (int i = 0; i < 16; ++i) {
            uint32_t index = 3;
            if (opaque[i]) {
                const int d0 = Distance(q[i], e0);
                const int d1 = Distance(q[i], e1);
                const int d2 = Distance(q[i], e2);
                index = 0;
                int best = d0;
                if (best != 0 && d1 < best) {
                    index = 1;
                    best = d1;
                }
                if (best != 0 && d2 < best)
                    index = 2;
            }
            indices |= index << (2 * i);
        }
    } else {
        const Rgb e2 = Quantise((2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3);
        const Rgb e3 = Quantise((e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3);
        indices = FourColourIndices(q, e0, e1, e2, e3);
    }

    Put16(out, colour0);
    Put16(out + 2, colour1);
    PutLittleEndian32(out + 4, indices);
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

    const uint32_t indices = colourBlock[4] | uint32_t(colourBlock[5]) << 8 | uint32_t(colourBlock[6]) << 16
        | uint32_t(colourBlock[7]) << 24;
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
