// Pixel operations of ImageUtil: alpha analysis, premultiplication, filling,
// the red-blue swap, the average colour and the halo.
#include "ImageUtil.h"

#include <cstring>

#include "Log.h"

namespace zyl {

namespace {

// Both formats keep alpha in byte 3 and differ only in the order of bytes 0 and 2, which is why
// most operations here can treat them alike.
bool IsColour32Format(IImage::Format format)
{
    return format == IImage::RGBA || format == IImage::BGRA;
}

// Calls f(pixelWord*, pixelCount) for every line of every level of a 32-bit
// uncompressed image.
template <typename F>
void ForEachLine(IImage& image, F&& f)
{
    // Each line is fetched through lineData, so f must not run past its count or assume that
    // consecutive lines adjoin in memory.
    for (uint64_t level = 0; level < image.mipLevels(); ++level) {
        const uint64_t w = IImage::LevelSide(image.width(), level);
        const uint64_t h = IImage::LevelSide(image.height(), level);
        for (uint64_t line = 0; line < h; ++line)
            f(image.lineData(line, level), w);
    }
}

} // namespace

ImageUtil::AlphaHint ImageUtil::ComputeAlphaHint(const IImageConstPtr& image)
{
    return image ? ComputeAlphaHint(*image) : AlphaUnknown;
}

ImageUtil::AlphaHint ImageUtil::ComputeAlphaHint(const IImage& image)
{
    // Decided by the format alone, without decoding a block. Other compressed formats fall through
    // to AlphaUnknown.
    if (image.format() == IImage::DXT1)
        return AlphaOpaque;
    if (!IsColour32Format(image.format()))
        return AlphaUnknown;
    if (image.height() == 0)
        return AlphaTransparent;

    // Only alphas 0 and 255 are tallied; the first value between them settles the answer and ends
    // the scan. Alphas 255, 0, 255 give AlphaBinary, while 255, 7 stops at the second pixel with
    // AlphaPartial.
    bool opaqueSeen = false;
    bool transparentSeen = false;
    const uint64_t width = image.width();
    for (uint64_t line = 0; line < image.height(); ++line) {
        const unsigned char* p = image.lineData(line, 0);
        for (uint64_t x = 0; x < width; ++x) {
            const unsigned char a = p[4 * x + 3];
            if (a == 255)
                opaqueSeen = true;
            else if (a == 0)
                transparentSeen = true;
            else
                return AlphaPartial;
        }
    }
    // Also reached with width 0, where no pixel was seen, so both kinds of empty image count as
    // transparent.
    if (!opaqueSeen)
        return AlphaTransparent;
    return transparentSeen ? AlphaBinary : AlphaOpaque;
}

void ImageUtil::PreMultiplyAlpha(const IImagePtr& image)
{
    if (!image || !IsColour32Format(image->format()))
        return;
    // The division truncates: colour 200 with alpha 128 becomes 25600 / 255 = 100. Alpha stays as
    // it was and nothing marks the image as done, so a second call would darken it again, to 50.
    ForEachLine(*image, [](unsigned char* p, uint64_t count) {
        for (uint64_t x = 0; x < count; ++x, p += 4) {
            const unsigned a = p[3];
            p[0] = static_cast<unsigned char>(p[0] * a / 255);
            p[1] = static_cast<unsigned char>(p[1] * a / 255);
            p[2] = static_cast<unsigned char>(p[2] * a / 255);
        }
    });
}

void ImageUtil::Clear(const IImagePtr& image, float value)
{
    if (!image || image->format() != IImage::Float32) {
        ZYL_LOG_WARN(L"Clear image failed. Image is null or has inappropriate format");
        return;
    }
    // A Float32 pixel is 4 bytes like a colour pixel, so the same line walk serves; every level is
    // filled.
    ForEachLine(*image, [value](unsigned char* p, uint64_t count) {
        for (uint64_t x = 0; x < count; ++x)
            std::memcpy(p + 4 * x, &value, 4);
    });
}

void ImageUtil::Clear(const IImagePtr& image, uint32_t value)
{
    if (!image || !IsColour32Format(image->format())) {
        ZYL_LOG_WARN(L"Clear image failed. Image is null or has inappropriate format");
        return;
    }
    // The value is stored in the machine's byte order without regard to the format. On a
    // little-endian machine its lowest byte lands in byte 0, which is red for RGBA and blue for
    // BGRA, and its highest byte is alpha.
    ForEachLine(*image, [value](unsigned char* p, uint64_t count) {
        for (uint64_t x = 0; x < count; ++x)
            std::memcpy(p + 4 * x, &value, 4);
    });
}

void ImageUtil::ClearAlpha(const IImagePtr& image, unsigned char alpha)
{
    // Unlike Clear, an image without pixels is also reported and left alone.
    if (!image || image->width() == 0 || image->height() == 0 || !IsColour32Format(image->format())) {
        ZYL_LOG_WARN(L"ClearAlpha failed: image is null or has inappropriate format");
        return;
    }
    ForEachLine(*image, [alpha](unsigned char* p, uint64_t count) {
        for (uint64_t x = 0; x < count; ++x)
            p[4 * x + 3] = alpha;
    });
}

IImageConstPtr ImageUtil::SwizzleRBChannels(const IImageConstPtr& source)
{
    if (!source)
        return source;
    // An unsupported source is handed back as the same object, so callers can't take the result to
    // be a fresh copy or to have the other channel order.
    if (!IsColour32Format(source->format())) {
        ZYL_LOG_WARN(L"Channel swizzling is only supported for uncompressed images");
        return source;
    }
    // The format changes along with the bytes, so the result shows the same colours as the source.
    const IImage::Format target = source->format() == IImage::RGBA ? IImage::BGRA : IImage::RGBA;
    IImagePtr result = CreateImage(source->width(), source->height(), target, source->mipLevels());
    const IImage& src = *source;
    IImage& dst = *result;
    for (uint64_t level = 0; level < src.mipLevels(); ++level) {
        const int64_t w = static_cast<int64_t>(IImage::LevelSide(src.width(), level));
        // Signed because the OpenMP condition and loop below use them. The threshold is tested per
        // level, so the small levels of a large image still run on one thread.
        const int64_t h = static_cast<int64_t>(IImage::LevelSide(src.height(), level));
#pragma omp parallel for schedule(static) if (w * h >= ImageUtil::ThreadsFromPixels)
        for (int64_t line = 0; line < h; ++line) {
            const unsigned char* in = src.lineData(line, level);
            unsigned char* out = dst.lineData(line, level);
            for (int64_t x = 0; x < w; ++x) {
                out[4 * x] = in[4 * x + 2];
                out[4 * x + 1] = in[4 * x + 1];
                out[4 * x + 2] = in[4 * x];
                out[4 * x + 3] = in[4 * x + 3];
            }
        }
    }
    return result;
}

Vec<4, unsigned int> ImageUtil::AverageColor(const IImageConstPtr& image)
{
    // This grey is the answer whenever no average can be formed: null, compressed, not 32-bit, or
    // without pixels.
    Vec<4, unsigned int> result(180u, 180u, 180u, 255u);
    if (!image || image->mipLevels() == 0 || image->isCompressed() || image->bitsPerPixel() != 32)
        return result;
    // The last level is the smallest, so few pixels are read when a mip chain exists; with a
    // single level the whole image is summed.
    const uint64_t last = image->mipLevels() - 1;
    const uint64_t w = IImage::LevelSide(image->width(), last);
    const uint64_t h = IImage::LevelSide(image->height(), last);
    if (w == 0 || h == 0)
        return result;

    // 64-bit sums are needed for large single-level images: 32 bits would overflow beyond about
    // 16.8 million pixels of value 255.
    uint64_t sums[4] = {0, 0, 0, 0};
    for (uint64_t line = 0; line < h; ++line) {
        const unsigned char* p = image->lineData(line, last);
        for (uint64_t x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                sums[k] += p[4 * x + k];
    }
    const uint64_t count = w * h;
    // The mean is truncated, so 0 and 255 average to 127. Channels keep their memory order: for a
    // BGRA image element 0 is blue.
    for (int k = 0; k < 4; ++k)
        result[k] = static_cast<unsigned int>(sums[k] / count);
    return result;
}

// Grows a coloured rim around the visible pixels, one pixel further out per pass, with the rim's
// alpha falling from pass to pass unless color.a holds it up. Only the first level is used and the
// source is never written.
IImagePtr ImageUtil::CreateHalo(const IImageConstPtr& source, int passCount, const Color4B& color,
                                IImage::Format format)
{
    if (!source || !IsColour32Format(source->format()))
        return IImagePtr();
    const uint64_t width = source->width();
    const uint64_t height = source->height();
    // Two buffers because a pass must read its input unchanged: growing in place would let a pixel
    // just filled count as a neighbour and spread the rim across the image in one pass.
    IImagePtr work[2] = {CreateImage(width, height, source->format(), 1),
                         CreateImage(width, height, source->format(), 1)};
    if (passCount < 1) {
        // No pass: the source's first level unchanged.
        for (uint64_t line = 0; line < height; ++line)
            std::memcpy(work[0]->lineData(line, 0), source->lineData(line, 0), width * 4);
        return work[0];
    }

    const IImage* input = source.get();
    IImage* output = nullptr;
    // Pass 0 reads the source and writes work[0], pass 1 reads work[0] and writes work[1], pass 2
    // goes back to work[0].
    for (int pass = 0; pass < passCount; ++pass) {
        output = work[pass % 2].get();
        unsigned char halo[4];
        // The format argument orders the halo bytes, while the buffers have the source's format;
        // the two must agree for the blend below to mix like channels.
        halo[0] = format == IImage::BGRA ? color.b : color.r;
        halo[1] = color.g;
        halo[2] = format == IImage::BGRA ? color.r : color.b;
        // With color.a = 0 and 4 passes the alphas are 255, 191, 127 and 63. The OR can only add
        // bits, so color.a = 255 keeps each pass fully opaque.
        halo[3] = static_cast<unsigned char>(
            color.a | static_cast<int>((1.0f - static_cast<float>(pass) / static_cast<float>(passCount)) * 255.0f));

        for (uint64_t y = 0; y < height; ++y) {
            const unsigned char* above = y > 0 ? input->lineData(y - 1, 0) : nullptr;
            const unsigned char* row = input->lineData(y, 0);
            const unsigned char* below = y + 1 < height ? input->lineData(y + 1, 0) : nullptr;
            unsigned char* out = output->lineData(y, 0);
            for (uint64_t x = 0; x < width; ++x) {
                const unsigned char* p = row + 4 * x;
                // The first pass also takes faint edge pixels, so the rim closes up against soft
                // outlines. Later passes take only alpha 0, which protects rim pixels set earlier
                // even when their alpha is below 160.
                const bool candidate = p[3] == 0 || (pass == 0 && p[3] < 160);
                float weight = 0.0f;
                if (candidate) {
                    const bool hasLeft = x > 0;
                    const bool hasRight = x + 1 < width;
                    auto alphaAt = [](const unsigned char* line, uint64_t column) { return line[4 * column + 3]; };
                    // Any non-zero alpha counts as a neighbour. Side neighbours give full weight;
                    // diagonal ones are tried only without these and give 1/√2, which rounds the
                    // corners of the rim.
                    if ((hasLeft && alphaAt(row, x - 1)) || (hasRight && alphaAt(row, x + 1)) ||
                        (above && alphaAt(above, x)) || (below && alphaAt(below, x)))
                        weight = 1.0f;
                    else if ((above && ((hasLeft && alphaAt(above, x - 1)) || (hasRight && alphaAt(above, x + 1)))) ||
                             (below && ((hasLeft && alphaAt(below, x - 1)) || (hasRight && alphaAt(below, x + 1)))))
                        weight = 0.70710677f;
                }
                unsigned char* q = out + 4 * x;
                if (weight > 0.0f) {
                    // The old colour shows through by its own alpha: halo 200 over colour 100 with
                    // alpha 128 gives 200 - 100 * 0.502, stored as 149. With alpha 0 the halo
                    // colour is taken outright.
                    const float coverage = p[3] / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        q[k] = static_cast<unsigned char>(static_cast<int>(halo[k] + (p[k] - halo[k]) * coverage));
                    // The old alpha is replaced, not blended: at a diagonal in the first pass 255
                    // * 0.707 is stored as 180.
                    q[3] = static_cast<unsigned char>(static_cast<int>(halo[3] * weight));
                } else {
                    // Pixels outside the rim must be copied too, since the buffer holds nothing
                    // valid or an older pass.
                    std::memcpy(q, p, 4);
                }
            }
        }
        input = output;
    }
    // The buffer the last pass wrote: 3 passes end in work[0], 2 in work[1].
    return work[(passCount - 1) % 2];
}

} // namespace zyl
