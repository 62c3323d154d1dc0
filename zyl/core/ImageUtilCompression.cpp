// Image-level block compression of ImageUtil: walks the 4 x 4 blocks of an
// image and hands them to DXTBlockCodec.
#include "ImageUtil.h"

#include <algorithm>
#include <cstring>

#include "DXTBlockCodec.h"

namespace zyl {

namespace {

// Gathers the block at block column bx of the four rows as RGBA. Rows and
// columns past the image repeat the last one.
inline void GatherBlock(const unsigned char* const rows[4], uint64_t bx, uint64_t width, bool bgra,
                        unsigned char* block)
{
    const uint64_t x0 = bx * 4;
    // A block that lies wholly inside the image takes whole 16-byte row copies. With width 6,
    // block column 1 has x0 = 4, and 4 + 4 exceeds 6, so it goes pixel by pixel.
    if (x0 + 4 <= width) {
        for (int r = 0; r < 4; ++r)
            std::memcpy(block + 16 * r, rows[r] + 4 * x0, 16);
    } else {
        // In that width 6 case the four columns read are 4, 5, 5, 5. The clamp needs width > 0,
        // since width - 1 would wrap around; CompressImage returns before this for empty images.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                std::memcpy(block + 16 * r + 4 * c, rows[r] + 4 * std::min<uint64_t>(x0 + c, width - 1), 4);
    }
    // The swap works on the gathered copy, so the source stays untouched and the encoder sees one
    // channel order for both source formats.
    if (bgra)
        for (int i = 0; i < 16; ++i)
            std::swap(block[4 * i], block[4 * i + 2]);
}

} // namespace

IImagePtr ImageUtil::CompressImage(const IImageConstPtr& source, IImage::Format target)
{
    // Other sources or targets are the caller's error; nothing is read then.
    if (!source || source->bitsPerPixel() != 32 || !IImage::IsCompressed(target))
        return IImagePtr();
    const uint64_t width = source->width();
    const uint64_t height = source->height();
    // The result has one level and only level 0 of the source is read. An empty image still yields
    // a non-null result, unlike a rejected source.
    IImagePtr result = CreateImage(width, height, target, 1);
    if (width == 0 || height == 0)
        return result;

    const bool dxt5 = target == IImage::DXT5;
    const bool bgra = source->format() == IImage::BGRA;
    // Rounded up so that a partial block at the edge still gets encoded: height 5 gives 2 block
    // rows.
    const uint64_t blockRows = (height + 3) / 4;
    const uint64_t blockColumns = (width + 3) / 4;
    // Four blocks at a time (the encoder finds their axes together).
    unsigned char blocks[4 * 64];
    const size_t blockBytes = dxt5 ? 16 : 8;
    for (uint64_t by = 0; by < blockRows; ++by) {
        const unsigned char* rows[4];
        for (int r = 0; r < 4; ++r)
            rows[r] = source->lineData(std::min<uint64_t>(by * 4 + r, height - 1), 0);
        // Lines of a compressed image are rows of blocks, hence by and not a pixel line.
        unsigned char* out = result->lineData(by, 0);
        for (uint64_t bx = 0; bx < blockColumns; bx += 4) {
            // The last group may be short: 6 block columns are encoded as 4 and then 2, and out
            // advances by the same count.
            const int n = static_cast<int>(std::min<uint64_t>(4, blockColumns - bx));
            for (int i = 0; i < n; ++i) {
                GatherBlock(rows, bx + i, width, bgra, blocks + 64 * i);
                // A DXT5 block is 8 bytes of alpha followed by 8 bytes of colour. This fills the
                // first half of each block; the colour call below starts at out + 8 and steps by
                // blockBytes to fill the second halves.
                if (dxt5)
                    DXTBlockCodec::EncodeAlphaBlock(blocks + 64 * i, out + blockBytes * i);
            }
            DXTBlockCodec::EncodeColourBlocks(blocks, n, !dxt5, dxt5 ? out + 8 : out, blockBytes);
            out += blockBytes * n;
        }
    }
    return result;
}

IImagePtr ImageUtil::DecompressImage(const IImageConstPtr& source, IImage::Format target)
{
    if (!source || !source->isCompressed())
        return IImagePtr();
    // Any target other than RGBA, compressed formats included, decodes to BGRA.
    const IImage::Format format = target == IImage::RGBA ? IImage::RGBA : IImage::BGRA;
    const uint64_t width = source->width();
    const uint64_t height = source->height();
    IImagePtr result = CreateImage(width, height, format, 1);
    if (width == 0 || height == 0)
        return result;

    const bool dxt5 = source->format() == IImage::DXT5;
    const uint64_t blockBytes = dxt5 ? 16 : 8;
    const uint64_t blockRows = (height + 3) / 4;
    const uint64_t blockColumns = (width + 3) / 4;
    unsigned char pixels[64];
    for (uint64_t by = 0; by < blockRows; ++by) {
        const unsigned char* in = source->lineData(by, 0);
        // DecodeBlock fills all 16 pixels, so the padding of edge blocks must be cut off here:
        // height 5 leaves 1 row in block row 1. Copying all four would write past the last line.
        const uint64_t rowCount = std::min<uint64_t>(4, height - by * 4);
        for (uint64_t bx = 0; bx < blockColumns; ++bx, in += blockBytes) {
            DXTBlockCodec::DecodeBlock(in, dxt5, pixels);
            if (format == IImage::BGRA)
                for (int i = 0; i < 16; ++i)
                    std::swap(pixels[4 * i], pixels[4 * i + 2]);
            const uint64_t columns = std::min<uint64_t>(4, width - bx * 4);
            for (uint64_t r = 0; r < rowCount; ++r)
                std::memcpy(result->lineData(by * 4 + r, 0) + 16 * bx, pixels + 16 * r, 4 * columns);
        }
    }
    return result;
}

void ImageUtil::CompressImages(const IDataArray<IImageConstPtr>& images, IImage::Format target)
{
    const int64_t count = static_cast<int64_t>(images.size());
#pragma omp parallel for schedule(dynamic, 1)
    // Each iteration replaces only its own element, so the threads share no slot. An entry that
    // CompressImage rejects becomes null. Dynamic scheduling suits images of differing sizes.
    for (int64_t i = 0; i < count; ++i)
        images[i] = CompressImage(images[i], target);
}

void ImageUtil::DecompressImages(const IDataArray<IImageConstPtr>& images, IImage::Format target)
{
    const int64_t count = static_cast<int64_t>(images.size());
#pragma omp parallel for schedule(dynamic, 1)
    // An entry that is not compressed becomes null here; it is not passed through.
    for (int64_t i = 0; i < count; ++i)
        images[i] = DecompressImage(images[i], target);
}

} // namespace zyl
