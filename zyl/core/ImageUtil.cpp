/*
 * Resizes, converts and loads images and builds mip chains from them. Resizing chooses between an
 * exact 2:1 box reduction and bilinear sampling; the mip functions call it, or a filter given by
 * the caller, level by level, each level made from the one before. Conversion hands over to block
 * compression, decompression or a channel swap. Loading runs from file bytes through the header's
 * size and the budget check to decoding, then scales and converts with the same functions.
 * Conversions that are not supported give a null pointer, while a file that cannot be read or
 * decoded throws.
 */
#include "ImageUtil.h"
#include "ModelFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AGGImageIO.h"
#include "TzImageReader.h"
#include "TzPictureBudget.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "Image.h"
#include "Log.h"
#include "StringUtils.h"
#include "wexception.h"

namespace zyl {

ImageUtil::IImageResizeFilter::~IImageResizeFilter() = default;

IImagePtr ImageUtil::CreateImage(uint64_t width, uint64_t height, IImage::Format format, uint64_t mipLevels)
{
    return std::make_shared<Image>(width, height, format, mipLevels);
}

namespace {

// Float32 also has 32 bits per pixel but is left out: its four bytes are one number, not four
// channels that can be swapped or block-compressed.
bool IsColour32(IImage::Format format)
{
    return format == IImage::RGBA || format == IImage::BGRA;
}

// 2:1 reduction: each target pixel is the rounded mean of the 2 x 2 source
// pixels (2x, 2y) to (2x + 1, 2y + 1), byte by byte. The target width is a
// multiple of 4, so target lines of a 16-byte aligned image start aligned.
void HalveBox(const IImage& src, IImage& dst)
{
    const uint64_t tw = dst.width();
    const uint64_t th = dst.height();
    for (uint64_t y = 0; y < th; ++y) {
        const unsigned char* a = src.lineData(2 * y, 0);
        const unsigned char* b = src.lineData(2 * y + 1, 0);
        unsigned char* out = dst.lineData(y, 0);
        uint64_t x = 0;
#if defined(__SSE2__)
        // Streaming stores fault on an address that is not 16-byte aligned. One test per row is
        // enough, as x advances by four pixels, which is 16 bytes.
        const bool aligned = (reinterpret_cast<uintptr_t>(out) & 15) == 0;
        const __m128i zero = _mm_setzero_si128();
        const __m128i two = _mm_set1_epi16(2);
        for (; x + 4 <= tw; x += 4) {
            // Eight source pixels of each row give four target pixels.
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * x));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * x + 16));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * x));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * x + 16));
            // Column sums of the two rows, one pixel per four 16-bit lanes.
            const __m128i s0 = _mm_adds_epu16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));
            const __m128i s1 = _mm_adds_epu16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));
            const __m128i s2 = _mm_adds_epu16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));
            const __m128i s3 = _mm_adds_epu16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));
            // Adjacent columns: low halves (even pixels) plus high halves (odd).
            __m128i t0 = _mm_adds_epu16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
            __m128i t1 = _mm_adds_epu16(_mm_unpacklo_epi64(s2, s3), _mm_unpackhi_epi64(s2, s3));
            // Four bytes plus 2 come to at most 1022, so the 16-bit sums never saturate, and after
            // the shift no lane exceeds 255, so packing clips nothing.
            t0 = _mm_srli_epi16(_mm_adds_epu16(t0, two), 2);
            t1 = _mm_srli_epi16(_mm_adds_epu16(t1, two), 2);
            const __m128i packed = _mm_packus_epi16(t0, t1);
            if (aligned)
                _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x), packed);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), packed);
        }
#endif
        // Does whole rows where SSE2 is absent; with it, a target width that is a multiple of 4
        // leaves nothing over. Adding 2 before the shift rounds: 1, 1, 2, 2 gives (6 + 2) >> 2 =
        // 2.
        for (; x < tw; ++x)
            for (int k = 0; k < 4; ++k)
                out[4 * x + k] = static_cast<unsigned char>(
                    (a[8 * x + k] + a[8 * x + 4 + k] + b[8 * x + k] + b[8 * x + 4 + k] + 2) >> 2);
    }
#if defined(__SSE2__)
    // Streaming stores are weakly ordered; the fence makes them visible before any later store
    // that hands the image to another thread.
    _mm_sfence();
#endif
}

// Bilinear taps along one axis: the two source samples whose centres enclose
// the sample point, weighted by one minus their distance from it.
struct Taps {
    uint64_t i0, i1;
    double w0, w1;
};

// Lines up pixel centres rather than corners. For 4 samples to 2, target 0 lies at 0.5 * 2 - 0.5 =
// 0.5 and takes samples 0 and 1 by half each. Both sizes must be above 0, which Resize checks
// first.
std::vector<Taps> MakeTaps(uint64_t sourceSize, uint64_t targetSize)
{
    std::vector<Taps> taps(targetSize);
    const double scale = static_cast<double>(sourceSize) / static_cast<double>(targetSize);
    for (uint64_t i = 0; i < targetSize; ++i) {
        const double s = (static_cast<double>(i) + 0.5) * scale - 0.5;
        const double f = std::floor(s);
        const double frac = s - f;
        const int64_t lo = static_cast<int64_t>(f);
        Taps t;
        // Signed, because lo is -1 at the left edge when enlarging. For 2 samples to 4, target 0
        // lies at -0.25; both indices clamp to 0 and the weights 0.25 and 0.75 still add up to
        // one, so the edge pixel is repeated.
        t.i0 = static_cast<uint64_t>(std::clamp<int64_t>(lo, 0, static_cast<int64_t>(sourceSize) - 1));
        t.i1 = static_cast<uint64_t>(std::clamp<int64_t>(lo + 1, 0, static_cast<int64_t>(sourceSize) - 1));
        t.w0 = 1.0 - frac;
        t.w1 = frac;
        taps[i] = t;
    }
    return taps;
}

// Truncation toward zero, forgiving the rounding error of the weights so
// that a uniform area keeps its value.
inline unsigned char CutToByte(double v)
{
    // A mean of 199.9999999 caused by inexact weights becomes 200, while a true 199.9 is still cut
    // to 199.
    v += 1e-6;
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<unsigned char>(v);
}

// Mixes four source pixels into each target pixel, on level 0 and for pixels of four bytes only.
// The weights are products of one row weight and one column weight. Colours are weighted by alpha
// here whatever the caller of Resize asked for; that flag only decides whether this function is
// used.
void ResizeBilinear(const IImage& src, IImage& dst)
{
    const std::vector<Taps> xs = MakeTaps(src.width(), dst.width());
    const std::vector<Taps> ys = MakeTaps(src.height(), dst.height());
    const bool isFloat = src.format() == IImage::Float32;
    for (uint64_t y = 0; y < dst.height(); ++y) {
        const Taps& ty = ys[y];
        const unsigned char* r0 = src.lineData(ty.i0, 0);
        const unsigned char* r1 = src.lineData(ty.i1, 0);
        unsigned char* out = dst.lineData(y, 0);
        for (uint64_t x = 0; x < dst.width(); ++x) {
            const Taps& tx = xs[x];
            const unsigned char* p[4] = {r0 + 4 * tx.i0, r0 + 4 * tx.i1, r1 + 4 * tx.i0, r1 + 4 * tx.i1};
            double w[4] = {tx.w0 * ty.w0, tx.w1 * ty.w0, tx.w0 * ty.w1, tx.w1 * ty.w1};
            unsigned char* q = out + 4 * x;
            if (isFloat) {
                float v[4];
                for (int k = 0; k < 4; ++k)
                    std::memcpy(&v[k], p[k], 4);
                // One float per pixel, without clamping, so values outside 0 to 1 survive.
                const float r = static_cast<float>(w[0] * v[0] + w[1] * v[1] + w[2] * v[2] + w[3] * v[3]);
                std::memcpy(q, &r, 4);
                continue;
            }
            // Alpha has to be computed before the loop below, which multiplies the plain weights
            // in w by alpha.
            q[3] = CutToByte(w[0] * p[0][3] + w[1] * p[1][3] + w[2] * p[2][3] + w[3] * p[3][3]);
            // Colours weighted by their alpha, so transparent pixels do not
            // bleed their colour into the result.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                w[k] *= p[k][3] / 255.0;
                sum += w[k];
            }
            // All contributing pixels are transparent: there is no colour to average and the
            // division below would be by zero, so the pixel becomes all zero.
            if (sum <= 0.0) {
                std::memset(q, 0, 4);
                continue;
            }
            // Dividing by sum undoes the darkening by alpha. Opaque red 255 beside a transparent
            // pixel, half each, gives a sum of 0.5 and red 0.5 * 255 / 0.5 = 255, with alpha 127.
            for (int c = 0; c < 3; ++c)
                q[c] = CutToByte((w[0] * p[0][c] + w[1] * p[1][c] + w[2] * p[2][c] + w[3] * p[3][c]) / sum);
        }
    }
}

// Gives 1 for 0, 8 for 5 and 8 for 8. Holds for v up to 2^63, the largest power of two in 64 bits.
uint64_t CeilPowerOfTwo(uint64_t v)
{
    uint64_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Turns the callback of CreateMipmapSizes into a plain list. It returns true each time, so the
// chain is never cut short, and it keeps a reference, so the vector must outlive it.
class SizeCollector : public IEnumerate<ImageUtil::Size> {
public:
    explicit SizeCollector(std::vector<ImageUtil::Size>& sizes) : m_sizes(sizes) {}
    bool operator()(const ImageUtil::Size& size) override
    {
        m_sizes.push_back(size);
        return true;
    }

private:
    std::vector<ImageUtil::Size>& m_sizes;
};

// A one-level copy of a 32-bit image with every pixel set to the mean of
// each byte over all its pixels.
IImageConstPtr Flattened(const IImage& image)
{
    const uint64_t w = image.width();
    const uint64_t h = image.height();
    // 64 bits are needed: at 255 per byte a 32-bit sum would overflow beyond about 16.8 million
    // pixels.
    uint64_t sums[4] = {0, 0, 0, 0};
    for (uint64_t y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(y, 0);
        for (uint64_t x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                sums[k] += p[4 * x + k];
    }
    unsigned char mean[4];
    for (int k = 0; k < 4; ++k)
        mean[k] = static_cast<unsigned char>(sums[k] / (w * h));
    IImagePtr result = ImageUtil::CreateImage(w, h, image.format(), 1);
    for (uint64_t y = 0; y < h; ++y) {
        unsigned char* q = result->lineData(y, 0);
        for (uint64_t x = 0; x < w; ++x)
            std::memcpy(q + 4 * x, mean, 4);
    }
    return result;
}

} // namespace

IImageConstPtr ImageUtil::Resize(const IImageConstPtr& source, const Size& target, bool alphaWeighted)
{
    if (!source)
        return source;
    // Tested before the format, so a compressed image that already has the target size passes
    // through unchanged instead of giving a null pointer.
    if (source->width() == target.width && source->height() == target.height)
        return source;
    if (source->isCompressed() || source->bitsPerPixel() != 32) {
        ZYL_LOG_WARN(L"Resize is only supported for uncompressed images");
        return IImageConstPtr();
    }
    IImagePtr result = CreateImage(target.width, target.height, source->format(), 1);
    if (target.width == 0 || target.height == 0)
        return result;
    if (source->width() == 0 || source->height() == 0) {
        ZYL_LOG_WARN(L"Resize of an empty image");
        return IImageConstPtr();
    }

    // The box path averages bytes without regard to alpha, so it is closed to alpha-weighted
    // requests and to floats, whose bytes cannot be averaged singly. 16 x 10 to 8 x 5 is fast; 12
    // x 8 to 6 x 4 is not, as 12 % 8 is 4. The paths differ slightly even on opaque pixels: 1, 1,
    // 2, 2 gives 2 here but 1 in the bilinear path, which truncates.
    const bool fast = source->width() == 2 * target.width && source->height() == 2 * target.height &&
                      source->width() % 8 == 0 && source->width() >= 5 && source->height() >= 5 && !alphaWeighted &&
                      source->format() != IImage::Float32;
    if (fast)
        HalveBox(*source, *result);
    else
        ResizeBilinear(*source, *result);
    return result;
}

IImageConstPtr ImageUtil::AdjustImageForCompression(const IImageConstPtr& source, bool alphaWeighted,
                                                    const IImageResizeFilterPtr& filter)
{
    if (!source)
        return source;
    // 300 x 100 becomes 512 x 128 and 3 x 1 becomes 4 x 4. The picture is stretched to that size,
    // not padded, so its aspect may change.
    const Size target(std::max<uint64_t>(CeilPowerOfTwo(source->width()), 4),
                      std::max<uint64_t>(CeilPowerOfTwo(source->height()), 4));
    if (target.width == source->width() && target.height == source->height())
        return source;
    return filter ? filter->resize(source, target, alphaWeighted) : Resize(source, target, alphaWeighted);
}

// Reports start first, whatever its size, then halves until the minimum; a false from the sink
// ends the chain. From 16 x 4 with a minimum of 1 come 8 x 2, 4 x 1, 2 x 1 and 1 x 1, or just the
// first two of these with stopAtFirstMinimum. With blockMinimum and stopAtFirstMinimum, 16 x 4
// stands alone, as its height is already 4.
void ImageUtil::CreateMipmapSizes(IEnumerate<Size>& sink, const Size& start, bool stopAtFirstMinimum, bool blockMinimum)
{
    const uint64_t minimum = blockMinimum ? 4 : 1;
    Size size = start;
    if (!sink(size))
        return;
    while (!(size.width == minimum && size.height == minimum) &&
           !(stopAtFirstMinimum && (size.width == minimum || size.height == minimum))) {
        // Each side stops at the minimum by itself while the other goes on. With a minimum of 4, a
        // side of 6 becomes 4, not 3.
        Size next = size;
        if (next.width > minimum)
            next.width = std::max<uint64_t>(next.width / 2, minimum);
        if (next.height > minimum)
            next.height = std::max<uint64_t>(next.height / 2, minimum);
        // Sides already below the minimum never shrink: the chain ends.
        if (next == size)
            return;
        size = next;
        if (!sink(size))
            return;
    }
}

// Appends to levels without clearing it. With no filter the first level is the source pointer
// itself, as Resize returns an image that already has the right size.
void ImageUtil::CreateMipmapSequence(std::vector<IImageConstPtr>& levels, const IImageConstPtr& source,
                                     bool alphaWeighted, bool stopAtFirstMinimum, bool blockMinimum,
                                     bool flattenLastLevel, const IImageResizeFilterPtr& filter)
{
    if (!source)
        return;
    std::vector<Size> sizes;
    SizeCollector collector(sizes);
    CreateMipmapSizes(collector, Size(source->width(), source->height()), stopAtFirstMinimum, blockMinimum);

    // Marks where this call's levels start, so that when none is added the flattening below leaves
    // alone a level the caller already had.
    const size_t first = levels.size();
    IImageConstPtr previous = source;
    for (const Size& size : sizes) {
        IImageConstPtr level =
            filter ? filter->resize(previous, size, alphaWeighted) : Resize(previous, size, alphaWeighted);
        // A failed level ends the chain but keeps the ones before it. A compressed source without
        // a filter thus yields one level, itself, as Resize refuses to shrink it.
        if (!level)
            break;
        levels.push_back(level);
        previous = level;
    }

    if (!flattenLastLevel || levels.size() == first)
        return;
    // The last level is replaced by a flat copy; the source is never changed.
    const IImageConstPtr& last = levels.back();
    // last refers to the element being replaced. That works because Flattened has finished reading
    // the old image before the assignment releases it.
    if ((last->width() > 1 || last->height() > 1) && !last->isCompressed() && last->bitsPerPixel() == 32)
        levels.back() = Flattened(*last);
}

IImagePtr ImageUtil::CreateMipmaps(const IImageConstPtr& source, IImage::Format target, bool alphaWeighted,
                                   const IImageResizeFilterPtr& filter)
{
    if (!source)
        return IImagePtr();
    IImageConstPtr work = source;
    if (work->isCompressed())
        work = DecompressImage(work, IImage::RGBA);
    if (!IImage::IsCompressed(target) && target != work->format()) {
        work = ForceFormat(work, target);
        if (!work)
            return IImagePtr();
    }
    // True from here on only for a block-compressed target: an uncompressed one has already been
    // reached through ForceFormat. This one flag therefore turns on the power-of-two sides, the
    // minimum of 4, the flat last level and the encoding of each level.
    const bool formatChanges = target != work->format();

    const IImageConstPtr base = formatChanges ? AdjustImageForCompression(work, alphaWeighted, filter) : work;
    if (!base)
        return IImagePtr();
    std::vector<IImageConstPtr> levels;
    // Stops when the first side reaches the minimum: a 64 x 16 base gives 32 x 8 and 16 x 4 for a
    // compressed target, and goes on to 8 x 2 and 4 x 1 for the others.
    CreateMipmapSequence(levels, base, alphaWeighted, true, formatChanges, formatChanges, filter);

    // Each level must have the size the image layout gives it.
    uint64_t count = 0;
    // A caller's filter may return another size than asked for, and copying such a level would run
    // past its place in the result. Only the unbroken run of matching levels from the start is
    // kept.
    while (count < levels.size() && levels[count]->width() == IImage::LevelSide(base->width(), count) &&
           levels[count]->height() == IImage::LevelSide(base->height(), count))
        ++count;
    if (count == 0)
        return IImagePtr();

    IImagePtr result = CreateImage(base->width(), base->height(), target, count);
    for (uint64_t k = 0; k < count; ++k) {
        IImageConstPtr level = levels[k];
        if (formatChanges)
            level = CompressImage(level, target);
        // Lines of a level lie together, so one copy moves the whole level. Each entry of levels
        // is an image of its own, hence its level 0 goes to level k of the result.
        const uint64_t bytes = IImage::SizeInBytes(level->width(), level->height(), target, 1);
        if (bytes)
            std::memcpy(result->lineData(0, k), level->lineData(0, 0), bytes);
    }
    return result;
}

IImageConstPtr ImageUtil::ForceFormat(const IImageConstPtr& source, IImage::Format target)
{
    if (!source || source->format() == target)
        return source;
    const IImage::Format from = source->format();
    // The formats are known to differ here, so RGBA and BGRA are apart only in the order of red
    // and blue.
    if (IsColour32(from) && IsColour32(target))
        return SwizzleRBChannels(source);
    if (IsColour32(from) && IImage::IsCompressed(target))
        return CompressImage(source, target);
    if (IImage::IsCompressed(from) && IsColour32(target))
        return DecompressImage(source, target);
    if (IImage::IsCompressed(from) && IImage::IsCompressed(target)) {
        ZYL_LOG_WARN(L"Performance warning: Converting between DXT1 and DXT2 is expensive and usually doesn't "
                     L"make sense.");
        // There is no direct way between block formats, so the image is decoded and encoded again,
        // which loses quality a second time.
        return CompressImage(DecompressImage(source, IImage::RGBA), target);
    }
    ZYL_LOG_WARN(L"Conversion failed. Unknown or incompatible formats.");
    return IImageConstPtr();
}

// 4000 x 3000 into 1000 x 1000 has reductions 0.25 and 0.333; the smaller factor gives 1000 x 750.
// A picture that fits is never enlarged, and a very flat one keeps a side of at least 1: 5000 x 2
// into 100 x 100 has a height of 0.04, raised to 1.
ImageUtil::Size ImageUtil::FittedSize(const Size& picture, const Size& fit)
{
    const bool wide = fit.width > 0 && picture.width > fit.width;
    const bool tall = fit.height > 0 && picture.height > fit.height;
    if (!wide && !tall)
        return picture;
    // The larger of the two reductions keeps both sides inside.
    const double scale = std::min(wide ? double(fit.width) / double(picture.width) : 1.0,
                                  tall ? double(fit.height) / double(picture.height) : 1.0);
    return Size(std::max<uint64_t>(1, uint64_t(double(picture.width) * scale)),
                std::max<uint64_t>(1, uint64_t(double(picture.height) * scale)));
}

IImageConstPtr ImageUtil::FitInto(const IImageConstPtr& source, const Size& fit, bool alphaWeighted)
{
    if (!source || source->isCompressed())
        return source ? IImageConstPtr() : source;
    const Size target = FittedSize(Size(source->width(), source->height()), fit);
    IImageConstPtr image = source;
    // Bilinear sampling reads two samples per axis, so going from 8 to 2 at once would ignore half
    // of them. Halving first lets all of them count: for a target of 600 x 450, 4000 x 3000 goes
    // to 2000 x 1500 and 1000 x 750, and the last step is then below 2:1.
    while (image && image->width() >= 2 * target.width && image->height() >= 2 * target.height)
        image = Resize(image, Size(image->width() / 2, image->height() / 2), alphaWeighted);
    return Resize(image, target, alphaWeighted);
}

namespace {

bool StartsWith(const std::string& bytes, const char* magic, size_t count)
{
    return bytes.size() >= count && std::memcmp(bytes.data(), magic, count) == 0;
}

} // namespace

IImagePtr ImageUtil::Load(const std::wstring& path, IImage::Format format, const Size& fit)
{
    const std::wstring extension = File::GetExtensionName(path, true);
    // Returns before format and fit are looked at, so neither applies to a DDS file.
    if (extension == L".dds")
        return DDSFileUtil::LoadTexture(path);
    // Every other picture file an image plugin reads (TGA, BMP, TIFF, ...).
    const std::string other = extension.size() > 1 ? StringUtils::WString2Utf8String(extension.substr(1)) : "";
    if (extension != L".jpg" && extension != L".jpeg" && extension != L".png" && !tezora::TzImageReader::CanRead(other))
        throw wexception(L"Unsupported file extension: " + path);

    // Only a regular file: opening a FIFO of the picture's name would wait
    // for a writer for ever. No picture within the budget needs more bytes.
    std::string bytes, reason;
    switch (ModelFile::Read(StringUtils::WString2Utf8String(path), bytes, int64_t(tezora::TzPictureBudget::FileBytes),
                            &reason)) {
    case ModelFile::Status::Read: break;
    case ModelFile::Status::Missing: throw wexception(L"Failed to open file: " + path);
    default: throw wexception(L"Failed to open file: " + path + L" " + StringUtils::Utf8String2WString(reason));
    }
    if (bytes.empty())
        throw wexception(L"File is empty: " + path);
    // The first bytes decide, not the extension. A file named as JPEG or PNG with neither
    // signature goes to TzImageReader under its extension.
    const bool png = StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8);
    const bool jpeg = !png && StartsWith(bytes, "\xff\xd8\xff", 3);

    // The size comes from the header, so that a file claiming a huge picture
    // is refused before anything is allocated; the pixels are then decoded
    // straight into the image (rows top-down in BGRA byte order).
    unsigned width = 0;
    unsigned height = 0;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size();
    // The same three-way choice is made again for decoding; both must agree, since the image is
    // allocated from the size found here and the decoder writes into that block.
    const bool sized = jpeg  ? tezora::AGGImageIO::ReadJPEGSize(data, count, width, height)
                       : png ? tezora::AGGImageIO::ReadPNGSize(data, count, width, height)
                             : tezora::TzImageReader::ReadSize(data, count, other, width, height);
    if (!sized)
        throw wexception(L"Image decompression failed: " + path);
    if (!tezora::TzPictureBudget::Holds(width, height))
        throw wexception(L"Image too large: " + path + L": " +
                         StringUtils::Utf8String2WString(tezora::TzPictureBudget::Refusal(width, height)));
    IImagePtr image = CreateImage(width, height, IImage::BGRA, 1);
    unsigned char* target = image->lineData(0, 0);
    const bool decoded = jpeg  ? tezora::AGGImageIO::DecodeJPEGInto(data, count, width, height, target)
                         : png ? tezora::AGGImageIO::DecodePNGInto(data, count, width, height, target)
                               : tezora::TzImageReader::DecodeInto(data, count, other, width, height, target);
    if (!decoded)
        throw wexception(L"Image decompression failed: " + path);
    // JPEG carries no alpha. It is set to opaque before ComputeAlphaHint reads it below, which
    // lets an opaque picture be scaled without alpha weighting.
    if (jpeg)
        ClearAlpha(image, 255);
    // data points into bytes, so nothing may read it from here on.
    bytes = std::string();
    if (fit.width > 0 || fit.height > 0)
        image = std::const_pointer_cast<IImage>(FitInto(image, fit, ComputeAlphaHint(image) != AlphaOpaque));

    // Formats that ForceFormat cannot reach from BGRA, such as Float32, come back as a null
    // pointer rather than an exception.
    if (format == IImage::Unknown || format == IImage::BGRA)
        return image;
    // A converted image is new and ours alone.
    return std::const_pointer_cast<IImage>(ForceFormat(image, format));
}

} // namespace zyl
