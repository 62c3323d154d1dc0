#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color4B.h"
#include "IDataArray.h"
#include "IEnumerate.h"
#include "IImage.h"
#include "Vec.h"
#include "pvcore_export.h"

namespace zyl {

// Operations on images. Images pass as shared pointers; an operation returns
// a new image, or the source pointer itself when there is nothing to change,
// so results are shared and read-only for everyone but their maker.
// Everything is reentrant and keeps no state; nothing locks the images.
class PVCORE_EXPORT ImageUtil {
public:
    struct Size {
        uint64_t width = 0;
        uint64_t height = 0;
        Size() = default;
        Size(uint64_t w, uint64_t h) : width(w), height(h) {}
        friend bool operator==(const Size& a, const Size& b) { return a.width == b.width && a.height == b.height; }
        friend bool operator!=(const Size& a, const Size& b) { return !(a == b); }
    };

    // Below this many pixels a pixel loop runs on the calling thread alone:
    // a team of threads costs more than the work, and on a busy machine waits
    // for threads that are not scheduled at once (some milliseconds per icon).
    static constexpr int64_t ThreadsFromPixels = 512 * 512;

    enum AlphaHint { AlphaPartial = 0, AlphaOpaque = 1, AlphaTransparent = 2, AlphaBinary = 3, AlphaUnknown = 4 };

    // A resampler that may stand in for Resize when mip chains are built.
    class PVCORE_EXPORT IImageResizeFilter {
    public:
        virtual IImageConstPtr resize(const IImageConstPtr& source, const Size& target, bool alphaWeighted) = 0;
        virtual ~IImageResizeFilter();
    };
    using IImageResizeFilterPtr = std::shared_ptr<IImageResizeFilter>;

    // --- Creation

    // A new image; its bytes are not initialised. Throws std::bad_alloc.
    static IImagePtr CreateImage(uint64_t width, uint64_t height, IImage::Format format, uint64_t mipLevels);

    // --- Block compression

    // Level 0 of an RGBA or BGRA image encoded as one DXT1 or DXT5 level.
    // Sides that are not multiples of 4 are padded by repeating the last
    // column and row. Empty pointer for an empty source.
    static IImagePtr CompressImage(const IImageConstPtr& source, IImage::Format target);
    // Level 0 of a DXT1 or DXT5 image decoded to RGBA (target RGBA) or BGRA
    // (any other target). Empty pointer for an empty source.
    static IImagePtr DecompressImage(const IImageConstPtr& source, IImage::Format target);
    // The same for every element, in parallel; elements are replaced in place.
    static void CompressImages(const IDataArray<IImageConstPtr>& images, IImage::Format target);
    static void DecompressImages(const IDataArray<IImageConstPtr>& images, IImage::Format target);

    // --- Resampling, mip chains, conversion and loading

    // One level of the target size in the source's format; the source itself
    // when the size is already right. Compressed sources give an empty pointer.
    static IImageConstPtr Resize(const IImageConstPtr& source, const Size& target, bool alphaWeighted);
    // Both sides raised to powers of two of at least 4.
    static IImageConstPtr AdjustImageForCompression(const IImageConstPtr& source, bool alphaWeighted,
                                                    const IImageResizeFilterPtr& filter = IImageResizeFilterPtr());
    static void CreateMipmapSizes(IEnumerate<Size>& sink, const Size& start, bool stopAtFirstMinimum,
                                  bool blockMinimum);
    static void CreateMipmapSequence(std::vector<IImageConstPtr>& levels, const IImageConstPtr& source,
                                     bool alphaWeighted, bool stopAtFirstMinimum, bool blockMinimum,
                                     bool flattenLastLevel,
                                     const IImageResizeFilterPtr& filter = IImageResizeFilterPtr());
    static IImagePtr CreateMipmaps(const IImageConstPtr& source, IImage::Format target, bool alphaWeighted,
                                   const IImageResizeFilterPtr& filter = IImageResizeFilterPtr());
    static IImageConstPtr ForceFormat(const IImageConstPtr& source, IImage::Format target);
    // The source scaled down to fit into fit (a side of 0 bounds nothing),
    // its aspect kept and each side at least 1: halved while it is twice
    // the target or more, then resampled; the source itself when it fits.
    // Compressed sources give an empty pointer.
    static IImageConstPtr FitInto(const IImageConstPtr& source, const Size& fit, bool alphaWeighted);
    // The size FitInto gives a picture of that size.
    static Size FittedSize(const Size& picture, const Size& fit);
    // The one reader of picture files: a DDS, JPEG or PNG file, or any other
    // picture file that Qt's image plugins read (TGA, BMP, TIFF, WebP, GIF,
    // ...), chosen by the extension, where JPEG and PNG are told by their
    // first bytes (a ".jpg" that holds a PNG is read as a PNG). Only a
    // regular file is opened. All but DDS come upright in BGRA, scaled down
    // into fit when they are larger (FitInto; a DDS is taken as it is), and
    // are then converted to the format unless it is Unknown. The size comes
    // from the header first: a picture beyond the picture budget
    // (tezora::TzPictureBudget) is refused before anything is decoded
    // ("Image too large: PATH: it has ..."). Damaged data is refused, not
    // patched. Throws wexception.
    static IImagePtr Load(const std::wstring& path, IImage::Format format, const Size& fit = Size(0, 0));

    // --- Pixel operations

    static AlphaHint ComputeAlphaHint(const IImage& image);
    static AlphaHint ComputeAlphaHint(const IImageConstPtr& image);
    // Colours multiplied by alpha in place, all levels; 32-bit images only.
    void PreMultiplyAlpha(const IImagePtr& image);
    static void Clear(const IImagePtr& image, float value);
    static void Clear(const IImagePtr& image, uint32_t value);
    static void ClearAlpha(const IImagePtr& image, unsigned char alpha);
    static IImageConstPtr SwizzleRBChannels(const IImageConstPtr& source);
    static Vec<4, unsigned int> AverageColor(const IImageConstPtr& image);
    static IImagePtr CreateHalo(const IImageConstPtr& source, int passCount, const Color4B& color,
                                IImage::Format format);
};

} // namespace zyl
