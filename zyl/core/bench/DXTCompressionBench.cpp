// DXT1/DXT5 compression of photo-like pictures of 512, 1024 and 2048
// pixels square: the image utilities' encoder against libsquish with its
// range fit, on the same pixels, in one run. Both results are decoded with
// libsquish's (standard) decoder for the error figures, so the RMSE
// compares what a GPU would show; a result of the wrong size or with an
// error beyond any usable encoding aborts the benchmark. Times are wall
// clock with the same number of threads on both sides.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "IImage.h"
#include "ImageUtil.h"

#if PLENVIA_HAVE_SQUISH
#include <omp.h>
#include <squish.h>
#endif

using zyl::IImage;
using zyl::IImageConstPtr;
using zyl::ImageUtil;

namespace {

[[noreturn]] void fail(const char* what, double value)
{
    std::fprintf(stderr, "DXTCompressionBench: %s (%g)\n", what, value);
    std::abort();
}

// Smooth shading, a few hard edges and fine grain, like a photograph of a
// facade; alpha falls off in soft bands for DXT5.
IImageConstPtr MakePhoto(int Side, bool withAlpha)
{
    {
        zyl::IImagePtr im = ImageUtil::CreateImage(Side, Side, IImage::RGBA, 1);
        uint32_t seed = 12345;
        for (int y = 0; y < Side; ++y) {
            unsigned char* p = im->lineData(y, 0);
            for (int x = 0; x < Side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const double grain = ((seed >> 24) & 0xFF) / 255.0 - 0.5;
                const double fx = double(x) / Side, fy = double(y) / Side;
                const bool window = (x / 64) % 3 == 1 && (y / 96) % 2 == 1;
                double r = 140 + 90 * std::sin(3.1 * fx + 1.3 * fy) + 12 * grain;
                double g = 120 + 70 * std::sin(2.3 * fy + 0.7) * std::cos(1.7 * fx) + 12 * grain;
                double b = 100 + 80 * std::cos(4.0 * fx * fy) + 12 * grain;
                if (window) {
                    r = 40 + 30 * fy + 8 * grain;
                    g = 60 + 40 * fx + 8 * grain;
                    b = 90 + 60 * fy + 8 * grain;
                }
                const double a = 128 + 127 * std::sin(6.0 * fx + 2.0 * fy);
                auto byte = [](double v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); };
                p[4 * x] = byte(r);
                p[4 * x + 1] = byte(g);
                p[4 * x + 2] = byte(b);
                p[4 * x + 3] = withAlpha ? byte(a) : 255;
            }
        }
        return IImageConstPtr(im);
    }
}

// DXT1 is for opaque (or cut-out) textures: its picture is opaque.
IImageConstPtr Photo(IImage::Format format, int side)
{
    static std::map<std::pair<int, int>, IImageConstPtr> photos;
    IImageConstPtr& photo = photos[{side, int(format)}];
    if (!photo) photo = MakePhoto(side, format != IImage::DXT1);
    return photo;
}

#if PLENVIA_HAVE_SQUISH
const unsigned char* Pixels(IImage::Format format, int side)
{
    return Photo(format, side)->lineData(0, 0);
}

int SquishFlags(IImage::Format format)
{
    return (format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourRangeFit;
}

std::vector<unsigned char> SquishCompress(IImage::Format format, int side)
{
    std::vector<unsigned char> blocks(squish::GetStorageRequirements(side, side, SquishFlags(format)));
    squish::CompressImage(Pixels(format, side), side, side, blocks.data(), SquishFlags(format));
    return blocks;
}

// RMSE of the colour channels and of alpha after decoding with libsquish.
void Errors(const unsigned char* blocks, IImage::Format format, int Side, double& colour, double& alpha)
{
    std::vector<unsigned char> decoded(size_t(Side) * Side * 4);
    squish::DecompressImage(decoded.data(), Side, Side, blocks, format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5);
    const unsigned char* src = Pixels(format, Side);
    double sc = 0, sa = 0;
    for (size_t i = 0; i < size_t(Side) * Side; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double d = double(decoded[4 * i + k]) - src[4 * i + k];
            sc += d * d;
        }
        const double d = double(decoded[4 * i + 3]) - src[4 * i + 3];
        sa += d * d;
    }
    colour = std::sqrt(sc / (3.0 * Side * Side));
    alpha = std::sqrt(sa / (double(Side) * Side));
}
#endif

#if PLENVIA_HAVE_SQUISH
// Both results checked: the size of the encoding, and errors that any
// working encoder stays far below (the picture's channels vary by 255).
void Check(const zyl::IImagePtr& ours, const std::vector<unsigned char>& theirs, IImage::Format format, int side,
           benchmark::State& state)
{
    if (!ours || ours->sizeInBytes() != theirs.size()) fail("encodings of different sizes", double(theirs.size()));
    double oursColour, oursAlpha, squishColour, squishAlpha;
    Errors(ours->lineData(0, 0), format, side, oursColour, oursAlpha);
    Errors(theirs.data(), format, side, squishColour, squishAlpha);
    for (double e : {oursColour, oursAlpha, squishColour, squishAlpha})
        if (!(e < 20)) fail("an encoding is far off its picture", e);
    state.counters["rmse_rgb_ours"] = oursColour;
    state.counters["rmse_rgb_squish"] = squishColour;
    if (format == IImage::DXT5) {
        state.counters["rmse_a_ours"] = oursAlpha;
        state.counters["rmse_a_squish"] = squishAlpha;
    }
}

using Clock = std::chrono::steady_clock;

// One thread each (Debian's libsquish spreads one image over all cores with
// OpenMP; here it gets one thread like our single-image encoder), timed
// alternately on the same image; rate_ratio is our rate over libsquish's.
void Compare(benchmark::State& state, IImage::Format format)
{
    const int side = int(state.range(0));
    const IImageConstPtr src = Photo(format, side);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    double ours = 0, theirs = 0;
    zyl::IImagePtr a;
    std::vector<unsigned char> b;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        a = ImageUtil::CompressImage(src, format);
        const auto t1 = Clock::now();
        b = SquishCompress(format, side);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    omp_set_num_threads(threads);
    Check(a, b, format, side, state);
    state.counters["threads"] = 1;
    state.counters["ours_ms"] = 1e3 * ours / double(state.iterations());
    state.counters["squish_ms"] = 1e3 * theirs / double(state.iterations());
    state.counters["rate_ratio"] = theirs / ours;
}

// Every core busy on both sides, wall clock: libsquish's parallel loop over
// the blocks of each of n images against our batch form over the n images
// (n threads each).
void AllCores(benchmark::State& state, IImage::Format format)
{
    const int side = int(state.range(0));
    const IImageConstPtr src = Photo(format, side);
    const int n = omp_get_max_threads();
    double ours = 0, theirs = 0;
    std::vector<IImageConstPtr> images;
    std::vector<std::vector<unsigned char>> blocks(n);
    for (auto _ : state) {
        images.assign(n, src);
        const auto t0 = Clock::now();
        ImageUtil::CompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), format);
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i) blocks[i] = SquishCompress(format, side);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    for (int i = 0; i < n; ++i)
        Check(std::const_pointer_cast<IImage>(images[i]), blocks[i], format, side, state);
    state.counters["threads"] = n;
    state.counters["rate_ratio"] = theirs / ours;
}
#endif

} // namespace

#if PLENVIA_HAVE_SQUISH
BENCHMARK_CAPTURE(Compare, DXT1, IImage::DXT1)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(Compare, DXT5, IImage::DXT5)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(AllCores, DXT1, IImage::DXT1)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(AllCores, DXT5, IImage::DXT5)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif
