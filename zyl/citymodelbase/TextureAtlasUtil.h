#pragma once

#include <cstdint>
#include <vector>

#include "IDataArray.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Texture atlases: plans which texture goes to which rectangle of which
// atlas image, copies textures into an atlas and maps a texture's own
// coordinates into its rectangle. Static operations only, no state; every
// operation may run on any thread.
class PVCITYMODELBASE_EXPORT TextureAtlasUtil {
public:
    // A rectangle in pixels within one atlas image, rows counted from the
    // image's first line. All four members -1 is the undefined region.
    struct PVCITYMODELBASE_EXPORT Region {
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;

        Region(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

        // The shared region (-1, -1, -1, -1).
        static const Region& UndefinedRegion();
        // False when any member is -1.
        bool defined() const;
    };

    // The plan of one atlas image. imageIndices[i] (a position in the
    // caller's texture list) lies at regions[i]; both lists grow together.
    struct PVCITYMODELBASE_EXPORT AtlasLayout {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> imageIndices;
        std::vector<Region> regions;

        AtlasLayout();
    };

    TextureAtlasUtil() = default;
    TextureAtlasUtil& operator=(const TextureAtlasUtil&) = default;

    // Packs the textures of the given sizes into square bins of side
    // maxAtlasSize (then smaller ones where they fill at least minFillRatio
    // of the area) and appends the layouts, trimmed to powers-of-two
    // fractions of the bin, to layouts; the indices of textures no layout
    // holds are appended to leftOver. Neither vector is cleared.
    static void CreateAtlasLayouts(std::vector<AtlasLayout>& layouts, std::vector<uint32_t>& leftOver,
                                   const IDataArray<const ImageUtil::Size>& sizes, float minFillRatio,
                                   uint32_t maxAtlasSize);

    // One atlas image (one mip level, the format of the first placed image)
    // with every placed image's rows copied as raw bytes to its region.
    // Pixels no region covers are zero. Empty pointer for no images or an
    // empty layout. Copies are clipped to the atlas, and placements naming
    // no image are skipped, so a layout that does not match the images
    // never writes outside the atlas.
    static IImagePtr ComposeAtlas(const IDataArray<const IImageConstPtr>& images, const AtlasLayout& layout);

    // Scale and offset that map (0..1) texture coordinates onto the texel
    // centres of the region: uv' = scale * uv + offset.
    static void Region2TransformParams(const Region& region, uint32_t atlasWidth, uint32_t atlasHeight,
                                       Vec<2, float>& scale, Vec<2, float>& offset);
};

// Brings a group of images to one uncompressed format before composing:
// BGRA when the first image is compressed, else the first image's format.
// Compressed images are decoded, RGBA/BGRA images of the other order get
// red and blue swapped; the vector's elements are replaced in place.
PVCITYMODELBASE_EXPORT void PrepareAtlasImages(std::vector<IImageConstPtr>& images);

} // namespace zyl
