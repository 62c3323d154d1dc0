// DXT1/DXT5 compression: the image utilities' encoder against libsquish
// with its range fit, on the same pixels, in one run: photo-like pictures
// of 512, 1024 and 2048 pixels square made here, and the pictures of a
// folder of real textures (PLENVIA_DXT_TEXTURES; dxt-textures.sh beside
// this file fills one with a Landsat 7 scene in true and false colour and
// the textures of assimp's test models). Both results are decoded with
// libsquish's (standard) decoder for the error figures, so the errors
// compare what a GPU would show; a result of the wrong size or with an
// error beyond any usable encoding aborts the benchmark. The two sides run
// in alternated rounds (PLENVIA_BENCH_ROUNDS, default 7) on one thread
// each; reported: min and median of both, the speed libsquish time / ours
// (goal at least 4) and the PSNR of the colours of both (goal: ours at most
// 0.5 dB below libsquish's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

#include "BenchRounds.h"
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
    if (!photo)
        photo = MakePhoto(side, format != IImage::DXT1);
    return photo;
}

#if PLENVIA_HAVE_SQUISH
using Clock = std::chrono::steady_clock;

int SquishFlags(IImage::Format format)
{
    return (format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourRangeFit;
}

std::vector<unsigned char> SquishCompress(const IImageConstPtr& image, IImage::Format format)
{
    const int w = int(image->width()), h = int(image->height());
    std::vector<unsigned char> blocks(squish::GetStorageRequirements(w, h, SquishFlags(format)));
    squish::CompressImage(image->lineData(0, 0), w, h, blocks.data(), SquishFlags(format));
    return blocks;
}

// Squared errors of the colour channels and of alpha after decoding with
// libsquish, summed over the picture.
struct Errors {
    double colour = 0, alpha = 0, pixels = 0;
    void add(const Errors& o)
    {
        colour += o.colour;
        alpha += o.alpha;
        pixels += o.pixels;
    }
    double colourRmse() const { return std::sqrt(colour / (3.0 * pixels)); }
    double alphaRmse() const { return std::sqrt(alpha / pixels); }
    double psnr() const { return 10.0 * std::log10(255.0 * 255.0 / std::max(1e-12, colour / (3.0 * pixels))); }
};

Errors ErrorsOf(const unsigned char* blocks, IImage::Format format, const IImageConstPtr& image)
{
    const int w = int(image->width()), h = int(image->height());
    std::vector<unsigned char> decoded(size_t(w) * h * 4);
    squish::DecompressImage(decoded.data(), w, h, blocks, format == IImage::DXT1 ? squish::kDxt1 : squish::kDxt5);
    const unsigned char* src = image->lineData(0, 0);
    Errors e;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double d = double(decoded[4 * i + k]) - src[4 * i + k];
            e.colour += d * d;
        }
        const double d = double(decoded[4 * i + 3]) - src[4 * i + 3];
        e.alpha += d * d;
    }
    e.pixels = double(w) * h;
    return e;
}

// Both results checked: the size of the encoding, and errors that any
// working encoder stays far below (the pictures' channels vary by 255).
void Check(const zyl::IImagePtr& ours, const std::vector<unsigned char>& theirs, IImage::Format format,
           const IImageConstPtr& image, Errors& oursErrors, Errors& squishErrors)
{
    if (!ours || ours->sizeInBytes() != theirs.size())
        fail("encodings of different sizes", double(theirs.size()));
    const Errors a = ErrorsOf(ours->lineData(0, 0), format, image), b = ErrorsOf(theirs.data(), format, image);
    for (double e : {a.colourRmse(), a.alphaRmse(), b.colourRmse(), b.alphaRmse()})
        if (!(e < 20))
            fail("an encoding is far off its picture", e);
    oursErrors.add(a);
    squishErrors.add(b);
}

// The PNG files of the texture folder, decoded to RGBA (DXT1 ones opaque:
// DXT1 is for opaque or cut-out textures).
const std::vector<std::pair<std::string, IImageConstPtr>>& Textures(IImage::Format format)
{
    static std::map<int, std::vector<std::pair<std::string, IImageConstPtr>>> all;
    auto found = all.find(int(format));
    if (found != all.end())
        return found->second;
    std::vector<std::pair<std::string, IImageConstPtr>>& list = all[int(format)];
    const char* folder = std::getenv("PLENVIA_DXT_TEXTURES");
    if (!folder || !*folder)
        return list;
    std::vector<std::string> names;
    if (DIR* d = opendir(folder)) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(folder) + "/" + name;
        zyl::IImagePtr image = ImageUtil::Load(std::wstring(path.begin(), path.end()), IImage::RGBA);
        if (!image)
            fail("a texture did not load", 0);
        if (format == IImage::DXT1)
            ImageUtil::ClearAlpha(image, 255);
        list.emplace_back(name, IImageConstPtr(image));
    }
    return list;
}

// One thread each (Debian's libsquish spreads one image over all cores with
// OpenMP; here it gets one thread like our single-image encoder), timed in
// alternated rounds on the same pictures.
void CompareOn(benchmark::State& state, IImage::Format format, const std::vector<IImageConstPtr>& images,
               const std::string& what)
{
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    std::vector<zyl::IImagePtr> a(images.size());
    std::vector<std::vector<unsigned char>> b(images.size());
    plenviatest::BenchRounds rounds(what, "libsquish range fit", plenviatest::BenchRounds::Goal::AtLeast, 4.0);
    auto ours = [&] {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < images.size(); ++i)
            a[i] = ImageUtil::CompressImage(images[i], format);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto theirs = [&] {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < images.size(); ++i)
            b[i] = SquishCompress(images[i], format);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state)
        rounds.round(ours, theirs);
    omp_set_num_threads(threads);
    Errors oursErrors, squishErrors;
    for (size_t i = 0; i < images.size(); ++i)
        Check(a[i], b[i], format, images[i], oursErrors, squishErrors);
    rounds.report(state);
    const double psnrOurs = oursErrors.psnr(), psnrSquish = squishErrors.psnr();
    const bool quality = psnrOurs >= psnrSquish - 0.5;
    std::printf("PSNR %s: ours %.2f dB (rmse %.3f) | libsquish %.2f dB (rmse %.3f) | ours - libsquish %.2f dB "
                "(goal >= -0.50: %s)\n",
                what.c_str(), psnrOurs, oursErrors.colourRmse(), psnrSquish, squishErrors.colourRmse(),
                psnrOurs - psnrSquish, quality ? "met" : "NOT met");
    state.counters["psnr_ours"] = psnrOurs;
    state.counters["psnr_squish"] = psnrSquish;
    state.counters["rmse_rgb_ours"] = oursErrors.colourRmse();
    state.counters["rmse_rgb_squish"] = squishErrors.colourRmse();
    if (format == IImage::DXT5) {
        state.counters["rmse_a_ours"] = oursErrors.alphaRmse();
        state.counters["rmse_a_squish"] = squishErrors.alphaRmse();
    }
    state.counters["quality_met"] = quality ? 1 : 0;
}

void Compare(benchmark::State& state, IImage::Format format)
{
    const int side = int(state.range(0));
    CompareOn(state, format, {Photo(format, side)},
              std::string(format == IImage::DXT1 ? "DXT1" : "DXT5") + " photo " + std::to_string(side));
}

// The folder's textures, each on its own (a line of PSNR each) and all in
// one set of rounds.
void CompareTextures(benchmark::State& state, IImage::Format format)
{
    const auto& textures = Textures(format);
    if (textures.empty()) {
        state.SkipWithError("no textures: set PLENVIA_DXT_TEXTURES to a folder of PNG files (dxt-textures.sh)");
        return;
    }
    const char* name = format == IImage::DXT1 ? "DXT1" : "DXT5";
    Errors oursAll, squishAll;
    std::vector<IImageConstPtr> images;
    for (const auto& t : textures) {
        images.push_back(t.second);
        const zyl::IImagePtr a = ImageUtil::CompressImage(t.second, format);
        const std::vector<unsigned char> b = SquishCompress(t.second, format);
        Errors e1, e2;
        Check(a, b, format, t.second, e1, e2);
        std::printf("PSNR %s %s (%llux%llu): ours %.2f dB | libsquish %.2f dB | %+.2f dB\n", name, t.first.c_str(),
                    (unsigned long long)t.second->width(), (unsigned long long)t.second->height(), e1.psnr(), e2.psnr(),
                    e1.psnr() - e2.psnr());
    }
    CompareOn(state, format, images, std::string(name) + " " + std::to_string(textures.size()) + " textures");
}

// Every core busy on both sides, wall clock: libsquish's parallel loop over
// the blocks of each of n images against our batch form over the n images
// (n threads each).
void AllCores(benchmark::State& state, IImage::Format format)
{
    const int side = int(state.range(0));
    const IImageConstPtr src = Photo(format, side);
    const int n = omp_get_max_threads();
    std::vector<IImageConstPtr> images;
    std::vector<std::vector<unsigned char>> blocks(n);
    plenviatest::BenchRounds rounds(std::string(format == IImage::DXT1 ? "DXT1" : "DXT5") + " photo " +
                                        std::to_string(side) + " x " + std::to_string(n) + " on " + std::to_string(n) +
                                        " threads",
                                    "libsquish range fit", plenviatest::BenchRounds::Goal::AtLeast, 4.0);
    auto ours = [&] {
        images.assign(n, src);
        const auto t0 = Clock::now();
        ImageUtil::CompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), format);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto theirs = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i)
            blocks[i] = SquishCompress(src, format);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state)
        rounds.round(ours, theirs);
    Errors oursErrors, squishErrors;
    for (int i = 0; i < n; ++i)
        Check(std::const_pointer_cast<IImage>(images[i]), blocks[i], format, src, oursErrors, squishErrors);
    rounds.report(state);
    state.counters["threads"] = n;
}
#endif

} // namespace

#if PLENVIA_HAVE_SQUISH
BENCHMARK_CAPTURE(Compare, DXT1, IImage::DXT1)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
BENCHMARK_CAPTURE(Compare, DXT5, IImage::DXT5)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
BENCHMARK_CAPTURE(CompareTextures, DXT1, IImage::DXT1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
BENCHMARK_CAPTURE(CompareTextures, DXT5, IImage::DXT5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
BENCHMARK_CAPTURE(AllCores, DXT1, IImage::DXT1)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
BENCHMARK_CAPTURE(AllCores, DXT5, IImage::DXT5)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
#endif
