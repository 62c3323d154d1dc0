#pragma once

// Test helpers for the image tests: a temporary folder, running outside tools
// with an argument vector, whole-file reads and small image builders.

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <filesystem>

#include "IImage.h"
#include "ImageUtil.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

namespace imagetest {

class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("pvimage") {}
};

using plenviatest::HaveProgram;

// Runs a program found on PATH; its exit code, or -1 when it did not start.
inline int Run(const std::vector<std::string>& args)
{
    return plenviatest::RunProgram(args);
}

// The real ImageMagick (not a stand-in) answers -version with its name.
inline bool HaveImageMagick()
{
    return HaveProgram("convert") && Run({"convert", "-version"}) == 0 &&
           Run({"convert", "-size", "1x1", "xc:red", "null:"}) == 0;
}

inline std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A one-level 32-bit image whose pixel (x, y) is f(x, y) as four bytes.
inline zyl::IImagePtr MakeImage(uint64_t w, uint64_t h, zyl::IImage::Format format,
                                const std::function<std::array<unsigned char, 4>(uint64_t, uint64_t)>& f)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(w, h, format, 1);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x) {
            const auto p = f(x, y);
            std::copy(p.begin(), p.end(), image->lineData(y, 0) + 4 * x);
        }
    return image;
}

inline const unsigned char* Pixel(const zyl::IImage& image, uint64_t x, uint64_t y, uint64_t level = 0)
{
    return image.lineData(y, level) + 4 * x;
}

inline std::vector<unsigned char> Bytes(const zyl::IImage& image)
{
    const unsigned char* p = image.lineData(0, 0);
    return std::vector<unsigned char>(p, p + image.sizeInBytes());
}

} // namespace imagetest

// The image names that the image tests use unqualified, taken in with
// "using namespace imagetest::names;".
namespace imagetest::names {
using zyl::IImage;
using zyl::IImageConstPtr;
using zyl::IImagePtr;
using zyl::ImageUtil;
// One RGBA pixel.
using Px = std::array<unsigned char, 4>;
} // namespace imagetest::names
