// Textures made in memory: uploads, mapping, mip levels and samplers.

#include "GrafoTestSupport.h"

#include "ASimpleTexture.h"

using namespace grafotest;
using Grafo::vec4;

TEST(GrafoTexture, MapWritesALevelThatTheNextDrawShows)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(TextureAttribute(2, 2, FORMAT_BGRA8));
    ASSERT_TRUE(texture);
    Frame before = SampleIntoTarget(texture.get(), 2, 2);
    ASSERT_EQ(before.width, 2u);
    EXPECT_EQ(before.at(1, 1)[0], 0);
    MappedRaster m;
    ASSERT_TRUE(texture->Map(0, 0, m));
    EXPECT_EQ(m.rowPitch, 8u);
    uint8_t* p = static_cast<uint8_t*>(m.data) + m.rowPitch + 4; // pixel (1, 1)
    p[0] = 10;                                                   // blue
    p[1] = 20;                                                   // green
    p[2] = 30;                                                   // red
    p[3] = 255;                                                  // alpha
    texture->Unmap();
    const Frame after = SampleIntoTarget(texture.get(), 2, 2);
    EXPECT_EQ(after.at(1, 1)[0], 30);
    EXPECT_EQ(after.at(1, 1)[1], 20);
    EXPECT_EQ(after.at(1, 1)[2], 10);
    EXPECT_EQ(after.at(0, 0)[0], 0);
}

TEST(GrafoTexture, DataThatDoesNotMatchItsDescriptionIsRefused)
{
    ImageData d;
    d.width = 4;
    d.height = 4;
    d.format = FORMAT_DXT1;
    d.bytes.resize(7);
    EXPECT_FALSE(ASimpleTexture::Create(d));
    d.bytes.resize(8);
    EXPECT_TRUE(ASimpleTexture::Create(d));
    d.faces = 6;
    EXPECT_FALSE(ASimpleTexture::Create(d));
    EXPECT_FALSE(ASimpleTexture::Create(TextureAttribute(0, 4, FORMAT_RGBA8)));
    EXPECT_FALSE(ASimpleTexture::Create(TextureAttribute(4, 4, FORMAT_D24S8)));
}

namespace {

// Samples the texture over u and v from 0 to 2 (twice the texture) into a
// target, with the sampler given.
Frame SampleTwice(IBaseRaster* texture, ASamplerState* sampler, uint32_t width, uint32_t height, float lod = -1)
{
    return SampleTexture(texture, sampler, width, height, lod, 2);
}

AutoPtr<ASimpleTexture> RedBlue()
{
    // Two texels: red, then blue.
    ImageData d;
    d.width = 2;
    d.height = 1;
    d.format = FORMAT_RGBA8;
    d.bytes = {255, 0, 0, 255, 0, 0, 255, 255};
    return ASimpleTexture::Create(d);
}

} // namespace

TEST(GrafoSampler, AddressModesWrapOrClamp)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ASimpleTexture> texture = RedBlue();
    ASSERT_TRUE(texture);
    // Four pixels across u = 0 to 2: texels red, blue, then beyond the edge.
    const Frame wrapped = SampleTwice(texture.get(), ASamplerState::PointWrap().get(), 4, 1);
    const Frame clamped = SampleTwice(texture.get(), ASamplerState::PointClamp().get(), 4, 1);
    ASSERT_EQ(wrapped.width, 4u);
    EXPECT_EQ(wrapped.at(2, 0)[0], 255) << "wrap starts over with red";
    EXPECT_EQ(wrapped.at(3, 0)[2], 255);
    EXPECT_EQ(clamped.at(2, 0)[2], 255) << "clamp repeats the last texel";
    EXPECT_EQ(clamped.at(3, 0)[2], 255);
    AutoPtr<ASamplerState> border(new ASamplerState);
    border->SetFilter(FILTER_POINT);
    border->SetAddressU(ADDRESS_BORDER);
    border->SetBorderColor(Grafo::vec4<float>(0, 1, 0, 1));
    const Frame bordered = SampleTwice(texture.get(), border.get(), 4, 1);
    EXPECT_EQ(bordered.at(3, 0)[1], 255) << "border colour beyond the edge";
    EXPECT_EQ(bordered.at(0, 0)[0], 255);
}

TEST(GrafoSampler, LinearFilterMixesNeighbouringTexels)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ASimpleTexture> texture = RedBlue();
    AutoPtr<ASamplerState> linear(new ASamplerState);
    linear->SetFilter(FILTER_TRILINEAR);
    linear->SetAddressU(ADDRESS_CLAMP);
    // Eight pixels over u = 0 to 2: pixel 1 (u = 0.375) lies between the
    // centres of the red and the blue texel.
    const Frame f = SampleTwice(texture.get(), linear.get(), 8, 1);
    ASSERT_EQ(f.width, 8u);
    EXPECT_GT(f.at(1, 0)[0], 0);
    EXPECT_GT(f.at(1, 0)[2], 0);
    EXPECT_EQ(SampleTwice(texture.get(), ASamplerState::PointClamp().get(), 8, 1).at(1, 0)[2], 0);
}

TEST(GrafoTexture, EveryMipLevelIsUploaded)
{
    GRAFO_REQUIRE_DEVICE();
    // 2 x 2 green at level 0, 1 x 1 magenta at level 1.
    ImageData d;
    d.width = d.height = 2;
    d.format = FORMAT_RGBA8;
    d.mipLevels = 2;
    for (int i = 0; i < 4; ++i)
        d.bytes.insert(d.bytes.end(), {0, 255, 0, 255});
    d.bytes.insert(d.bytes.end(), {255, 0, 255, 255});
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(d);
    ASSERT_TRUE(texture);
    AutoPtr<ASamplerState> sampler(new ASamplerState);
    sampler->SetFilter(FILTER_POINT);
    EXPECT_EQ(SampleTwice(texture.get(), sampler.get(), 2, 2, 0).at(0, 0)[1], 255);
    const Frame level1 = SampleTwice(texture.get(), sampler.get(), 2, 2, 1);
    EXPECT_EQ(level1.at(0, 0)[0], 255);
    EXPECT_EQ(level1.at(0, 0)[1], 0);
}

// A texture longer than the device takes is made smaller where it is made:
// a mip chain loses its levels that are too large, a single level of 8-bit
// pixels is halved until it fits, and the texture then draws as it looks.
TEST(GrafoTexture, ATextureLongerThanTheDeviceTakesIsScaledDown)
{
    GRAFO_REQUIRE_DEVICE();
    const uint32_t side = ASimpleTexture::DeviceSide();
    ASSERT_GE(side, 1024u) << "the device told its longest side";

    // Twice the side by 2: its left half red, its right half blue.
    ImageData wide;
    wide.width = 2 * side;
    wide.height = 2;
    wide.format = FORMAT_RGBA8;
    for (uint32_t y = 0; y < wide.height; ++y)
        for (uint32_t x = 0; x < wide.width; ++x)
            wide.bytes.insert(wide.bytes.end(), {uint8_t(x < side ? 255 : 0), 0, uint8_t(x < side ? 0 : 255), 255});
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(wide);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), side);
    EXPECT_EQ(texture->Height(), 1u);
    const Frame drawn = SampleIntoTarget(texture.get(), 4, 1);
    ASSERT_EQ(drawn.width, 4u);
    EXPECT_EQ(drawn.at(0, 0)[0], 255);
    EXPECT_EQ(drawn.at(3, 0)[2], 255);

    // A DXT1 mip chain four times the side: two levels dropped.
    ImageData chain;
    chain.width = 4 * side;
    chain.height = 4;
    chain.format = FORMAT_DXT1;
    chain.mipLevels = FormatInfo::FullMipCount(chain.width, chain.height);
    chain.bytes.assign(chain.ExpectedBytes(), 0);
    texture = ASimpleTexture::Create(chain);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), side);
    EXPECT_EQ(texture->Height(), 1u);
    EXPECT_EQ(texture->MipLevels(), chain.mipLevels - 2);
    EXPECT_EQ(SampleIntoTarget(texture.get(), 2, 1).width, 2u) << "it uploads";
}

TEST(GrafoTexture, FittingKeepsWhatFitsAndRefusesWhatCannotShrink)
{
    ImageData small;
    small.width = small.height = 4;
    small.format = FORMAT_BGRA8;
    small.bytes.assign(small.ExpectedBytes(), 7);
    ImageData copy = small;
    EXPECT_TRUE(ASimpleTexture::FitToSide(copy, 4));
    EXPECT_EQ(copy.bytes, small.bytes);
    EXPECT_TRUE(ASimpleTexture::FitToSide(copy, 0)) << "no device told a side";
    EXPECT_EQ(copy.width, 4u);

    // A cube of 8 x 8 faces, each face one grey: halved per face.
    ImageData cube;
    cube.width = cube.height = 8;
    cube.format = FORMAT_RGBA8;
    cube.faces = 6;
    for (uint8_t face = 0; face < 6; ++face)
        cube.bytes.insert(cube.bytes.end(), 8 * 8 * 4, uint8_t(40 * face));
    ASSERT_TRUE(ASimpleTexture::FitToSide(cube, 4));
    EXPECT_EQ(cube.width, 4u);
    ASSERT_TRUE(cube.IsValid());
    EXPECT_EQ(cube.bytes[cube.LevelOffset(5, 0)], 200);

    ImageData compressed;
    compressed.width = 16;
    compressed.height = 4;
    compressed.format = FORMAT_DXT5;
    compressed.bytes.assign(compressed.ExpectedBytes(), 0);
    EXPECT_FALSE(ASimpleTexture::FitToSide(compressed, 8)) << "one compressed level cannot be halved here";
}
