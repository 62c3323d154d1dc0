/*
 * Plans square atlases by cutting placed rectangles out of a list of free ones, and copies image
 * rows to the planned places. CreateAtlasLayouts sorts the textures, fills a fresh PackingBin for
 * each attempt, keeps, shrinks or drops the attempt by its fill ratio, and trims the new layouts
 * last. ComposeAtlas needs the image list in the order of the sizes that were planned, since a
 * layout refers to images by position. It converts no pixels; PrepareAtlasImages handles
 * compression and red/blue order beforehand.
 */
#include "TextureAtlasUtil.h"

#include <algorithm>
#include <cstring>

namespace zyl {

namespace {

// One texture to place; x and y receive the placement.
struct PackItem {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Position in the caller's sizes, kept because the items get sorted.
    uint32_t index = 0;
};

// Free rectangles of a bin in unsigned form; they may overlap each other.
struct FreeRect {
    uint32_t x, y, width, height;
};

// One square bin being filled: a list of maximal free rectangles, kept
// sorted so that the first one an item fits in is the tightest by its
// longer side.
class PackingBin {
public:
    explicit PackingBin(uint32_t side) { m_free.push_back({0, 0, side, side}); }

    bool insert(PackItem& item)
    {
        // Items are not rotated: both sides must fit as they stand.
        auto fit = std::find_if(m_free.begin(), m_free.end(),
                                [&](const FreeRect& f) { return f.width >= item.width && f.height >= item.height; });
        if (fit == m_free.end())
            return false;
        item.x = fit->x;
        item.y = fit->y;
        split({item.x, item.y, item.width, item.height});
        return true;
    }

private:
    // 64-bit edges: a rectangle at the far side of a large bin must not wrap.
    static uint64_t right(const FreeRect& r) { return uint64_t(r.x) + r.width; }
    static uint64_t bottom(const FreeRect& r) { return uint64_t(r.y) + r.height; }

    // Cuts u out of the free rectangles it overlaps. Up to four pieces remain of each, running the
    // full width or height of the old one, so they may overlap. A 4x2 item at (0, 0) of an 8x8 bin
    // leaves 4x8 at (4, 0) and 8x6 at (0, 2).
    void split(const FreeRect& u)
    {
        std::vector<FreeRect> pieces;
        std::vector<FreeRect> kept;
        kept.reserve(m_free.size());
        for (const FreeRect& f : m_free) {
            // The comparisons are strict, so rectangles that only share an edge stay whole.
            const bool overlaps = f.x < right(u) && f.y < bottom(u) && u.x < right(f) && u.y < bottom(f);
            if (!overlaps) {
                kept.push_back(f);
                continue;
            }
            if (f.x < u.x)
                pieces.push_back({f.x, f.y, u.x - f.x, f.height});
            if (f.y < u.y)
                pieces.push_back({f.x, f.y, f.width, u.y - f.y});
            if (right(u) < right(f))
                pieces.push_back({uint32_t(right(u)), f.y, uint32_t(right(f) - right(u)), f.height});
            if (bottom(u) < bottom(f))
                pieces.push_back({f.x, uint32_t(bottom(u)), f.width, uint32_t(bottom(f) - bottom(u))});
        }
        m_free.swap(kept);
        // A piece inside another free rectangle offers no new place. Pieces added earlier in this
        // loop count too, so one of two equal pieces stays.
        for (const FreeRect& p : pieces) {
            const bool contained = std::any_of(m_free.begin(), m_free.end(), [&](const FreeRect& f) {
                return p.x >= f.x && p.y >= f.y && right(p) <= right(f) && bottom(p) <= bottom(f);
            });
            if (!contained)
                m_free.push_back(p);
        }
        // insert takes the first fit, so this order is what makes it the tightest. Equal longer
        // sides go by the smaller of x and y, which prefers places near the left or top edge.
        std::stable_sort(m_free.begin(), m_free.end(), [](const FreeRect& a, const FreeRect& b) {
            const uint32_t la = std::max(a.width, a.height);
            const uint32_t lb = std::max(b.width, b.height);
            if (la != lb)
                return la < lb;
            return std::min(a.x, a.y) < std::min(b.x, b.y);
        });
    }

    std::vector<FreeRect> m_free;
};

// Fills a fresh layout of side `side` with the items from `start` on, in
// order, up to the first that does not fit; the number placed.
size_t fillLayout(TextureAtlasUtil::AtlasLayout& layout, std::vector<PackItem>& items, size_t start, uint32_t side)
{
    layout = TextureAtlasUtil::AtlasLayout();
    layout.width = side;
    layout.height = side;
    PackingBin bin(side);
    size_t placed = 0;
    for (size_t i = start; i < items.size(); ++i) {
        // A reference: each attempt overwrites the item's position, while the layout keeps its own
        // copy in regions.
        PackItem& item = items[i];
        // Stopping here instead of trying later items makes the placed ones an unbroken run from
        // start, so the caller can commit them by adding a count.
        if (!bin.insert(item))
            break;
        layout.regions.emplace_back(int32_t(item.x), int32_t(item.y), int32_t(item.width), int32_t(item.height));
        layout.imageIndices.push_back(item.index);
        ++placed;
    }
    return placed;
}

uint32_t coveredArea(const TextureAtlasUtil::AtlasLayout& layout)
{
    uint32_t sum = 0;
    for (const TextureAtlasUtil::Region& r : layout.regions)
        sum += uint32_t(r.width) * uint32_t(r.height);
    return sum;
}

float fillRatio(const TextureAtlasUtil::AtlasLayout& layout)
{
    const uint64_t area = uint64_t(layout.width) * layout.height;
    return float(coveredArea(layout)) / float(area);
}

// Halves each side while the regions use at most half of it.
void trim(TextureAtlasUtil::AtlasLayout& layout)
{
    if (layout.regions.empty()) {
        layout.width = layout.height = 0;
        return;
    }
    // Regions stay where they are, so only empty space beyond their outermost edges can go. With a
    // width of 1024 and right at 200, the width becomes 512, then 256, and stops as 256 < 400.
    uint64_t right = 0, bottom = 0;
    for (const TextureAtlasUtil::Region& r : layout.regions) {
        right = std::max(right, uint64_t(uint32_t(r.x)) + uint32_t(r.width));
        bottom = std::max(bottom, uint64_t(uint32_t(r.y)) + uint32_t(r.height));
    }
    // A side of 0 stops the halving (regions of zero size end at 0).
    while (layout.width > 0 && layout.width >= 2 * right)
        layout.width /= 2;
    while (layout.height > 0 && layout.height >= 2 * bottom)
        layout.height /= 2;
}

uint32_t longerSide(const PackItem& item)
{
    return std::max(item.width, item.height);
}

} // namespace

TextureAtlasUtil::Region::Region(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
    : x(x_)
    , y(y_)
    , width(width_)
    , height(height_)
{
}

const TextureAtlasUtil::Region& TextureAtlasUtil::Region::UndefinedRegion()
{
    static const Region undefined(-1, -1, -1, -1);
    return undefined;
}

bool TextureAtlasUtil::Region::defined() const
{
    return x != -1 && y != -1 && width != -1 && height != -1;
}

TextureAtlasUtil::AtlasLayout::AtlasLayout() = default;

void TextureAtlasUtil::CreateAtlasLayouts(std::vector<AtlasLayout>& layouts, std::vector<uint32_t>& leftOver,
                                          const IDataArray<const ImageUtil::Size>& sizes, float minFillRatio,
                                          uint32_t maxAtlasSize)
{
    if (sizes.empty())
        return;

    std::vector<PackItem> items(sizes.size());
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].width = uint32_t(sizes[i].width);
        items[i].height = uint32_t(sizes[i].height);
        items[i].index = uint32_t(i);
    }
    // Small textures go first; equal ones keep the caller's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const PackItem& a, const PackItem& b) { return longerSide(a) < longerSide(b); });

    // Layouts already in the vector on entry are not trimmed again.
    const size_t firstNew = layouts.size();
    // Items before this position are in a layout for good; those from it on are still to be
    // placed.
    size_t committed = 0;
    bool fallback = false;
    while (committed < items.size()) {
        const size_t start = committed;
        layouts.emplace_back();
        const size_t c = fillLayout(layouts.back(), items, start, maxAtlasSize);
        // An atlas for a single texture is not kept. This ends the packing, and the items from
        // start on go to leftOver.
        if (c <= 1) {
            layouts.pop_back();
            break;
        }
        if (fillRatio(layouts.back()) >= minFillRatio) {
            committed += c;
            continue;
        }

        const uint32_t areaSum = coveredArea(layouts.back());
        // Largest bin area at which the items just placed still reach the ratio, capped at the
        // full bin. A covered area of 6000 and a ratio of 0.75 give 8000, so side 128 (16384) is
        // skipped and 64 (4096) tried.
        uint64_t targetArea = uint64_t(maxAtlasSize) * maxAtlasSize;
        if (minFillRatio > 0.0f) {
            const float quotient = float(areaSum) / minFillRatio;
            if (quotient < float(targetArea))
                targetArea = uint64_t(quotient);
        }

        bool passEnded = false;
        for (uint32_t g = maxAtlasSize / 2; g >= 4; g /= 2) {
            if (!fallback && uint64_t(g) * g > targetArea)
                continue;
            AtlasLayout fresh;
            const size_t t = fillLayout(fresh, items, start, g);
            if (t == 1)
                break;
            // Before the fallback, the first smaller bin that reaches the ratio wins, even when it
            // holds fewer items than the full one; the rest come up in the next round.
            if (!fallback) {
                if (fillRatio(fresh) >= minFillRatio) {
                    layouts.back() = std::move(fresh);
                    committed += t;
                    passEnded = true;
                    break;
                }
                continue;
            }
            // In the fallback the ratio no longer decides. The bin shrinks as long as it holds at
            // least as many items as the full-size one did.
            if (t < c)
                break;
            layouts.back() = std::move(fresh);
        }
        if (passEnded)
            continue;

        if (fallback) {
            // The layout kept holds at least c items; counting exactly the
            // ones it holds keeps every texture in one layout only.
            committed += layouts.back().imageIndices.size();
            continue;
        }
        // No size reached the ratio. The attempt is dropped and the uncommitted items are tried
        // again by width, with the fallback on for the rest of the call. The flag is set once
        // only, so at most one round passes without progress.
        layouts.pop_back();
        std::stable_sort(items.begin() + std::ptrdiff_t(start), items.end(),
                         [](const PackItem& a, const PackItem& b) { return a.width < b.width; });
        fallback = true;
    }

    for (size_t i = firstNew; i < layouts.size(); ++i)
        trim(layouts[i]);
    // These indices follow the sorted order, not the caller's.
    for (size_t i = committed; i < items.size(); ++i)
        leftOver.push_back(items[i].index);
}

IImagePtr TextureAtlasUtil::ComposeAtlas(const IDataArray<const IImageConstPtr>& images, const AtlasLayout& layout)
{
    if (images.empty() || layout.imageIndices.empty())
        return IImagePtr();
    const uint32_t first = layout.imageIndices.front();
    // The first placed image sets the atlas format, so without it there is no atlas, while later
    // gaps are merely skipped.
    if (first >= images.size() || !images[first])
        return IImagePtr();

    const IImage::Format format = images[first]->format();
    IImagePtr atlas = ImageUtil::CreateImage(layout.width, layout.height, format, 1);
    const uint64_t atlasBytesPerPixel = IImage::BitsPerPixel(format) / 8;
    // At 32 bits per pixel a width of 256 gives rows of 1024 bytes, and x = 10 starts at byte 40.
    const uint64_t atlasRowBytes = uint64_t(layout.width) * IImage::BitsPerPixel(format) / 8;
    const uint64_t atlasBytes = atlasRowBytes * layout.height;
    unsigned char* const base = atlas->lineData(0, 0);
    if (atlasBytes > 0)
        std::memset(base, 0, atlasBytes);

    // The shorter list sets the limit, so lists of unequal length are not read past their end.
    const size_t count = std::min(layout.imageIndices.size(), layout.regions.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = layout.imageIndices[i];
        if (index >= images.size() || !images[index])
            continue;
        const IImage& image = *images[index];
        const Region& region = layout.regions[i];
        // Going through uint32_t turns -1 into 4294967295, which the check below rejects as
        // outside the atlas.
        const uint64_t x = uint32_t(region.x);
        const uint64_t y = uint32_t(region.y);
        const uint64_t sourceRowBytes = image.width() * image.bitsPerPixel() / 8;
        const uint64_t columnOffset = x * atlasBytesPerPixel;
        // Must come before the subtractions below, which are unsigned and would wrap for a start
        // beyond the atlas.
        if (sourceRowBytes == 0 || columnOffset >= atlasRowBytes || y >= layout.height)
            continue;
        const uint64_t copyBytes = std::min(sourceRowBytes, atlasRowBytes - columnOffset);
        // An image 100 rows high at y = 200 of an atlas 256 high copies 56 rows.
        const uint64_t rows = std::min<uint64_t>(image.height(), layout.height - y);
        // Source rows lie back to back from the start of the first level.
        const unsigned char* source = image.lineData(0, 0);
        for (uint64_t r = 0; r < rows; ++r)
            std::memcpy(base + (y + r) * atlasRowBytes + columnOffset, source + r * sourceRowBytes, copyBytes);
    }
    return atlas;
}

void TextureAtlasUtil::Region2TransformParams(const Region& region, uint32_t atlasWidth, uint32_t atlasHeight,
                                              Vec<2, float>& scale, Vec<2, float>& offset)
{
    const float w = float(atlasWidth);
    const float h = float(atlasHeight);
    // Coordinates 0 and 1 land on the centres of the outer texels, so linear filtering at full
    // size does not blend in a neighbouring region. For x = 64 and width 32 in an atlas 256 wide,
    // 0 maps to 64.5 / 256 and 1 to 95.5 / 256. A width of 1 gives scale 0.
    scale = Vec<2, float>((float(uint32_t(region.width)) - 1.0f) / w, (float(uint32_t(region.height)) - 1.0f) / h);
    offset = Vec<2, float>((float(uint32_t(region.x)) + 0.5f) / w, (float(uint32_t(region.y)) + 0.5f) / h);
}

void PrepareAtlasImages(std::vector<IImageConstPtr>& images)
{
    if (images.empty() || !images.front())
        return;
    const IImage::Format first = images.front()->format();
    // Fixed before the loop, which may replace the first image itself.
    const IImage::Format target = IImage::IsCompressed(first) ? IImage::BGRA : first;
    for (IImageConstPtr& image : images) {
        if (!image)
            continue;
        const IImage::Format format = image->format();
        if (IImage::IsCompressed(format)) {
            image = ImageUtil::DecompressImage(image, target);
        } else if ((format == IImage::BGRA && target == IImage::RGBA) ||
                   (format == IImage::RGBA && target == IImage::BGRA)) {
            // Only the channel order differs here, so a swap is enough. Other uncompressed formats
            // pass through unchanged.
            image = ImageUtil::SwizzleRBChannels(image);
        }
    }
}

} // namespace zyl
