// DXT1/DXT5 compression of a 2048 x 2048 photo-like picture: the image
// utilities' encoder against libsquish with its range fit, on the same
// pixels. Both results are decoded with libsquish's (standard) decoder for
// the error figures, so the RMSE compares what a GPU would show.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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

constexpr int Side = 2048;

// Smooth shading, a few hard edges and fine grain, like a photograph of a
// facade; alpha falls off in soft bands for DXT5.
IImageConstPtr MakePhoto(bool withAlpha)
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
IImageConstPtr Photo(IImage::Format format)
{
    static const IImageConstPtr opaque = MakePhoto(false);
    static const IImageConstPtr translucent = MakePhoto(true);
    return format == IImage::DXT1 ? opaque : translucent;
}

#if PLENVIA_HAVE_SQUISH
const unsigned char* Pixels(IImage::Format format)
{
    return Photo(format)->lineData(0, 0);
}

int SquishFlags(IImage::Format format)
{
    return (format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourRangeFit;
}

std::vector<unsigned char> SquishCompress(IImage::Format format)
{
    std::vector<unsigned char> blocks(squish::GetStorageRequirements(Side, Side, SquishFlags(format)));
    squish::CompressImage(Pixels(format), Side, Side, blocks.data(), SquishFlags(format));
    return blocks;
}

// RMSE of the colour channels and of alpha after decoding with libsquish.
void Errors(const unsigned char* blocks, IImage::Format format, double& colour, double& alpha)
{
    std::vector<unsigned char> decoded(size_t(Side) * Side * 4);
    squish::DecompressImage(decoded.data(), Side, Side, blocks, format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5);
    const unsigned char* src = Pixels(format);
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

void Ours(benchmark::State& state, IImage::Format format)
{
    const IImageConstPtr src = Photo(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageUtil::CompressImage(src, format));
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
}

void OursBatch(benchmark::State& state, IImage::Format format)
{
    // Eight copies through the OpenMP batch form.
    const IImageConstPtr src = Photo(format);
    for (auto _ : state) {
        std::vector<IImageConstPtr> images(8, src);
        ImageUtil::CompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), format);
        benchmark::DoNotOptimize(images.data());
    }
    state.SetItemsProcessed(state.iterations() * 8 * int64_t(Side) * Side);
}

#if PLENVIA_HAVE_SQUISH
void Squish(benchmark::State& state, IImage::Format format)
{
    Photo(format);
    for (auto _ : state)
        benchmark::DoNotOptimize(SquishCompress(format));
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
}

// Both encoders, one thread each, timed alternately on the same image; the
// counters give our rate over libsquish's and the error of both. (Debian's
// libsquish spreads one image over all cores with OpenMP; here it gets one
// thread like our single-image encoder. AllCores compares whole machines.)
void Compare(benchmark::State& state, IImage::Format format)
{
    const IImageConstPtr src = Photo(format);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const zyl::IImagePtr a = ImageUtil::CompressImage(src, format);
        const auto t1 = Clock::now();
        const std::vector<unsigned char> b = SquishCompress(format);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.data());
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    double oursColour, oursAlpha, squishColour, squishAlpha;
    Errors(ImageUtil::CompressImage(src, format)->lineData(0, 0), format, oursColour, oursAlpha);
    Errors(SquishCompress(format).data(), format, squishColour, squishAlpha);
    omp_set_num_threads(threads);
    state.counters["rate_ratio"] = theirs / ours;
    state.counters["rmse_rgb_ours"] = oursColour;
    state.counters["rmse_rgb_squish"] = squishColour;
    if (format == IImage::DXT5) {
        state.counters["rmse_a_ours"] = oursAlpha;
        state.counters["rmse_a_squish"] = squishAlpha;
    }
}

// Every core busy: libsquish's parallel loop over the blocks of one image
// against our batch form over as many images as there are cores.
void AllCores(benchmark::State& state, IImage::Format format)
{
    const IImageConstPtr src = Photo(format);
    const int n = omp_get_max_threads();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        std::vector<IImageConstPtr> images(n, src);
        const auto t0 = Clock::now();
        ImageUtil::CompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), format);
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(SquishCompress(format));
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["rate_ratio"] = theirs / ours;
    state.counters["threads"] = n;
}
#endif

} // namespace

BENCHMARK_CAPTURE(Ours, DXT1, IImage::DXT1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, DXT5, IImage::DXT5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursBatch, DXT1x8, IImage::DXT1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OursBatch, DXT5x8, IImage::DXT5)->Unit(benchmark::kMillisecond)->UseRealTime();
#if PLENVIA_HAVE_SQUISH
BENCHMARK_CAPTURE(Squish, DXT1_RangeFit, IImage::DXT1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Squish, DXT5_RangeFit, IImage::DXT5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compare, DXT1, IImage::DXT1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Compare, DXT5, IImage::DXT5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(AllCores, DXT1, IImage::DXT1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(AllCores, DXT5, IImage::DXT5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif
