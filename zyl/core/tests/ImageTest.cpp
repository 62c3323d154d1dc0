#include <gtest/gtest.h>

#include <cstdint>

#include "IImage.h"
#include "Image.h"
#include "ImageUtil.h"
#include "Sanitizers.h"

using zyl::IImage;

namespace {

struct SizeCase {
    uint64_t w, h;
    IImage::Format format;
    uint64_t levels;
    uint64_t bytes;
};

TEST(ImageModel, SizeInBytesFollowsTheLevelRule)
{
    const SizeCase cases[] = {
        {256, 256, IImage::RGBA, 9, 262144 + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4},
        {16, 16, IImage::DXT1, 3, 128 + 32 + 8},
        {256, 256, IImage::DXT5, 7, 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16},
        {64, 32, IImage::BGRA, 1, 8192},
        {64, 64, IImage::Unknown, 3, 0},
        {8, 8, IImage::Float32, 2, 256 + 64},
        // Sides that are no multiple of 4 take whole blocks.
        {37, 21, IImage::DXT5, 1, 10 * 6 * 16},
        // A full chain of an odd DXT5 image: 37x21, 18x10, 9x5, 4x2, 2x1, 1x1.
        {37, 21, IImage::DXT5, 6, (60 + 15 + 6 + 1 + 1 + 1) * 16},
        // Levels below 4 x 4 still hold one block each.
        {64, 16, IImage::DXT5, 7, (64 + 16 + 4 + 2 + 1 + 1 + 1) * 16},
        // The tail of an uncompressed non-square chain stays 1 pixel wide.
        {4, 1, IImage::RGBA, 3, 16 + 8 + 4},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(IImage::SizeInBytes(c.w, c.h, c.format, c.levels), c.bytes)
            << c.w << "x" << c.h << " format " << c.format << " levels " << c.levels;
}

TEST(ImageModel, PitchBitsAndCompression)
{
    EXPECT_EQ(IImage::RowPitch(16, 16, IImage::DXT1), 32u);
    EXPECT_EQ(IImage::RowPitch(16, 16, IImage::DXT5), 64u);
    EXPECT_EQ(IImage::RowPitch(10, 1, IImage::RGBA), 40u);
    EXPECT_EQ(IImage::RowPitch(6, 4, IImage::DXT1), 16u);
    EXPECT_EQ(IImage::RowPitch(16, 16, IImage::Unknown), 0u);
    EXPECT_EQ(IImage::BitsPerPixel(IImage::Unknown), 0u);
    EXPECT_EQ(IImage::BitsPerPixel(IImage::DXT1), 4u);
    EXPECT_EQ(IImage::BitsPerPixel(IImage::DXT5), 8u);
    EXPECT_EQ(IImage::BitsPerPixel(IImage::Float32), 32u);
    EXPECT_FALSE(IImage::IsCompressed(IImage::Float32));
    EXPECT_TRUE(IImage::IsCompressed(IImage::DXT5));
}

TEST(ImageModel, LineDataAddressesLevelsOneAfterTheOther)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(64, 32, IImage::RGBA, 2);
    const unsigned char* base = image->lineData(0, 0);
    EXPECT_EQ(image->lineData(2, 1) - base, 8192 + 2 * 128);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 16, 0u);
    EXPECT_EQ(image->sizeInBytes(), 8192u + 2048u);
    EXPECT_EQ(image->rowPitch(), 256u);

    zyl::IImagePtr dxt = zyl::ImageUtil::CreateImage(37, 21, IImage::DXT1, 6);
    const unsigned char* d = dxt->lineData(0, 0);
    // Level 1 is 18x10: 5 blocks a line, starting after the 10 x 6 blocks of level 0.
    EXPECT_EQ(dxt->lineData(2, 1) - d, 60 * 8 + 2 * 5 * 8);
    // The last level (1x1) ends exactly at the end of the block.
    EXPECT_EQ(dxt->lineData(0, 5) + 8 - d, static_cast<ptrdiff_t>(dxt->sizeInBytes()));
}

TEST(ImageModel, CreateImageKeepsItsValues)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(8, 4, IImage::DXT5, 2);
    EXPECT_EQ(image->width(), 8u);
    EXPECT_EQ(image->height(), 4u);
    EXPECT_EQ(image->format(), IImage::DXT5);
    EXPECT_EQ(image->mipLevels(), 2u);
    EXPECT_TRUE(image->isCompressed());
    EXPECT_EQ(image->bitsPerPixel(), 8u);

    zyl::IImagePtr empty = zyl::ImageUtil::CreateImage(16, 16, IImage::Unknown, 1);
    EXPECT_EQ(empty->sizeInBytes(), 0u);
}

TEST(ImageModel, ImpossibleAllocationThrowsBadAlloc)
{
    PLENVIA_SKIP_WHEN_SANITIZED("AddressSanitizer ends the process on an impossible allocation");
    EXPECT_THROW(zyl::Image(uint64_t(1) << 40, uint64_t(1) << 20, IImage::RGBA, 1), std::bad_alloc);
}

} // namespace
