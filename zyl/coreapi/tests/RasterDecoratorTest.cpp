/*
 * Wraps an in-memory raster in the decorator classes and checks which answers pass through
 * unchanged and which are rewritten. MemoryRaster supplies fixed answers, and Values copies the
 * image from a read into a flat vector, so that SameCells or a loop over the cells can compare it
 * with the source. The tests go from plain forwarding, through a replaced placement and rescaled
 * heights, to two decorators stacked on one raster. Each test makes its own inner raster, so its
 * read counter starts at zero.
 */
#include <gtest/gtest.h>

#include "DecoratedRasterData.h"
#include "ImageUtil.h"
#include "ReorientedRasterData.h"
#include "ScaleAndBiasRasterData.h"
#include "SRSCoordSys.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace zyl;

// A 4 x 2 raster in memory: float reads give the cells' fixed values,
// colour reads a grey of 9; a box over (9, 9) fails.
class MemoryRaster : public IRasterData {
public:
    // Row by row, four cells to a row. Index 1 is the value the scale test passes as no-data and
    // index 3 is NaN, so both special cells lie in the upper row.
    std::vector<float> cells = {5.0f, -9999.0f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 2.0f, 3.0f, 4.0f};
    // Mutable because read() is const. It is raised before the box is checked, so failed reads
    // count as well.
    mutable int reads = 0;

    Vec<2, int64_t> getSize() const override { return Vec<2, int64_t>(4, 2); }
    uint64_t getBandCount() const override { return 2; }
    std::wstring getBandDescription(uint64_t band) const override { return L"band" + std::to_wstring(band); }
    uint64_t getBandBits(uint64_t) const override { return 32; }
    bool isGeoReferenced() const override { return true; }
    Mat3d getCellOrientation() const override
    {
        Mat3d m;
        m[2][0] = 7.0;
        return m;
    }
    int32_t getSourceCount() const override { return 3; }
    IImagePtr read(const RasterCellBox& box, IImage::Format format, const IDataArray<const uint64_t>&,
                   const IDataArray<const float>&, const Color4B&, const IImagePtr&) const override
    {
        ++reads;
        if (box.min.x == 9)
            return nullptr;
        IImagePtr image = ImageUtil::CreateImage(4, 2, format, 1);
        if (format == IImage::Float32) {
            // Copied row by row through lineData, which assumes nothing about padding between
            // rows. The 16 bytes are the four floats of one row.
            for (uint64_t y = 0; y < 2; ++y)
                std::memcpy(image->lineData(y, 0), &cells[4 * y], 16);
        } else {
            ImageUtil::Clear(image, Color4B(9, 9, 9, 255).packed());
        }
        return image;
    }
    int32_t getBlockWidth() const override { return 16; }
    int32_t getBlockHeight() const override { return 8; }
    std::shared_ptr<SRSCoordSys> getCoordinateSystem() const override { return SRSCoordSys::Create(L"EPSG:32632"); }
};

const RasterCellBox All(Vec<2, int64_t>(0, 0), Vec<2, int64_t>(4, 2));

// Equal bit for bit (NaN cells included).
bool SameCells(const std::vector<float>& a, const std::vector<float>& b)
{
    // Comparing bytes lets a NaN match itself, which == would refuse. The size check comes first
    // and keeps memcmp inside both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::vector<float> Values(const IImagePtr& image)
{
    // Room for exactly 4 x 2 floats. The image must be a non-null Float32 one of that size, since
    // it is read without a check.
    std::vector<float> v(8);
    for (uint64_t y = 0; y < 2; ++y)
        std::memcpy(&v[4 * y], image->lineData(y, 0), 16);
    return v;
}

TEST(RasterDecoratorTest, DecoratedRasterForwardsEverything)
{
    auto inner = std::make_shared<MemoryRaster>();
    DecoratedRasterData d(inner);
    EXPECT_EQ(inner, d.getDecorated());
    EXPECT_EQ(4, d.getSize().x);
    EXPECT_EQ(2u, d.getBandCount());
    EXPECT_EQ(L"band1", d.getBandDescription(1));
    EXPECT_EQ(32u, d.getBandBits(0));
    EXPECT_TRUE(d.isGeoReferenced());
    EXPECT_EQ(7.0, d.getCellOrientation()[2][0]);
    EXPECT_EQ(3, d.getSourceCount());
    EXPECT_EQ(16, d.getBlockWidth());
    EXPECT_EQ(8, d.getBlockHeight());
    // This compares pointers, and the inner raster calls Create anew each time, so it holds only
    // if Create hands out one shared object per code.
    EXPECT_EQ(inner->getCoordinateSystem(), d.getCoordinateSystem());
    EXPECT_TRUE(SameCells(inner->cells, Values(d.read(All, IImage::Float32, {}, {}, Color4B(), nullptr))));
}

TEST(RasterDecoratorTest, ReorientedRasterReplacesOnlyThePlacement)
{
    auto inner = std::make_shared<MemoryRaster>();
    const double m[9] = {2.0, 0.5, 0.0, -0.5, 2.0, 0.0, 100.0, 200.0, 1.0};
    ReorientedRasterData r(inner, m);
    const Mat3d got = r.getCellOrientation();
    // The nine values are taken row by row: i = 7 is got[2][1], the 200.0 of the translation row.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], got[i / 3][i % 3]) << i;
    EXPECT_EQ(4, r.getSize().x);
    EXPECT_EQ(2u, r.getBandCount());
    EXPECT_EQ(inner->getCoordinateSystem(), r.getCoordinateSystem());
    EXPECT_TRUE(SameCells(inner->cells, Values(r.read(All, IImage::Float32, {}, {}, Color4B(), nullptr))));
}

TEST(RasterDecoratorTest, ScaleAndBiasRewritesHeightsButNotNoData)
{
    auto inner = std::make_shared<MemoryRaster>();
    const float noData = -9999.0f;
    struct Case {
        const char* name;
        float scale;
        float bias;
        bool withNoData;
        std::vector<float> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each expected cell is value * scale + bias, such as 1.5 * 2 + 10 = 13. With the no-data list
    // -9999 stays as it is; without it the cell is rescaled like the others to -19988. The results
    // are exact in float, so EXPECT_EQ is enough.
    const Case cases[] = {
        {"scale 2 bias 10", 2.0f, 10.0f, true, {20.0f, -9999.0f, 13.0f, nan, 10.0f, 14.0f, 16.0f, 18.0f}},
        {"identity", 1.0f, 0.0f, true, inner->cells},
        {"no no-data list", 2.0f, 10.0f, false, {20.0f, -19988.0f, 13.0f, nan, 10.0f, 14.0f, 16.0f, 18.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_shared<ScaleAndBiasRasterData>(inner, c.scale, c.bias);
        const IImagePtr image =
            s->read(All, IImage::Float32, {},
                    c.withNoData ? IDataArray<const float>(&noData, 1) : IDataArray<const float>(), Color4B(), nullptr);
        ASSERT_TRUE(image);
        const std::vector<float> v = Values(image);
        for (size_t i = 0; i < v.size(); ++i) {
            // NaN compares unequal to itself, so these cells need a check of their own.
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(std::isnan(v[i])) << i;
            else
                EXPECT_EQ(c.expected[i], v[i]) << i;
        }
    }
    // Colour passes untouched; a failed inner read stays empty.
    ScaleAndBiasRasterData s(inner, 2.0f, 10.0f);
    const IImagePtr colour = s.read(All, IImage::RGBA, {}, {}, Color4B(), nullptr);
    ASSERT_TRUE(colour);
    // Byte 4 of row 1 is the first channel of the second pixel, at four bytes a pixel.
    EXPECT_EQ(9, colour->lineData(1, 0)[4]);
    EXPECT_FALSE(s.read(RasterCellBox(Vec<2, int64_t>(9, 9), Vec<2, int64_t>(10, 10)), IImage::Float32, {}, {},
                        Color4B(), nullptr));
}

TEST(RasterDecoratorTest, StackedDecoratorsMoveAndRescale)
{
    auto inner = std::make_shared<MemoryRaster>();
    Mat3d moved = inner->getCellOrientation();
    moved[2][0] += 100.0;
    auto reoriented = std::make_shared<ReorientedRasterData>(inner, moved);
    ScaleAndBiasRasterData stacked(reoriented, 2.0f, 10.0f);
    // 7 from the inner raster plus the 100 added to it: the outer decorator passes on the
    // placement of the one it wraps, not that of the innermost raster.
    EXPECT_EQ(107.0, stacked.getCellOrientation()[2][0]);
    const std::vector<float> v = Values(stacked.read(All, IImage::Float32, {}, {}, Color4B(), nullptr));
    EXPECT_EQ(20.0f, v[0]);
    EXPECT_EQ(18.0f, v[7]);
    // One read through both decorators costs one read of the source.
    EXPECT_EQ(1, inner->reads);
}

} // namespace
