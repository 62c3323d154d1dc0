// The video export's speed beside ffmpeg's: the same 1280 x 720 frames
// written through the exporter and piped into the ffmpeg program (as
// rawvideo BGRA) for the same codec, uncompressed and as FFV1, side by side
// in one run. Both files are then decoded by ffmpeg and must give the same
// pictures frame for frame (FFV1 is lossless, so they must be equal to the
// bit). Counters: frames per second of each and the exporter's speed over
// ffmpeg's ("ratio", above 1 when the exporter is faster).
#include "Widgets/Video/VideoExporter.h"

#include "IImage.h"
#include "ImageUtil.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kVideoWidth = 1280, kVideoHeight = 720, kVideoFrames = 150;
constexpr double kRate = 25.0;

// A moving gradient, so that a compressor has something to do.
std::vector<zyl::IImagePtr> Frames()
{
    std::vector<zyl::IImagePtr> frames;
    for (int f = 0; f < 8; ++f) {
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(kVideoWidth, kVideoHeight, zyl::IImage::BGRA, 1);
        for (int y = 0; y < kVideoHeight; ++y) {
            uint8_t* row = image->lineData(uint64_t(y), 0);
            for (int x = 0; x < kVideoWidth; ++x) {
                row[x * 4 + 0] = uint8_t(x + f * 7);
                row[x * 4 + 1] = uint8_t(y + f * 3);
                row[x * 4 + 2] = uint8_t((x ^ y) + f);
                row[x * 4 + 3] = 255;
            }
        }
        frames.push_back(image);
    }
    return frames;
}

double ExporterSeconds(const std::string& codecName, const std::vector<zyl::IImagePtr>& frames, const std::string& file)
{
    zyl::VideoExporter exporter;
    const zyl::VideoExporter::Encoder* encoder = nullptr;
    for (const auto& e : exporter.getAvailableEncoders())
        if (e.getDetails()->getCodecName() == codecName)
            encoder = &e;
    if (!encoder)
        return -1;
    const auto begin = std::chrono::steady_clock::now();
    if (!exporter.startOfflineRecording(kVideoWidth, kVideoHeight, encoder, std::wstring(file.begin(), file.end()),
                                        kRate))
        return -1;
    bool ok = true;
    for (int i = 0; i < kVideoFrames && ok; ++i)
        ok = exporter.sendImage(*frames[size_t(i) % frames.size()]);
    if (!exporter.stopRecording() || !ok)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// ffmpeg reading the same frames from a pipe.
double FfmpegSeconds(const std::string& codec, const std::vector<zyl::IImagePtr>& frames, const std::string& file)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const std::string size = std::to_string(kVideoWidth) + "x" + std::to_string(kVideoHeight);
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-f",     "rawvideo", "-pix_fmt", "bgra", "-s", size,
                                     "-r",     "25", "-i",    "pipe:0", "-c:v",     codec,      "-y",   file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return -1;
    }
    const size_t bytes = size_t(kVideoWidth) * kVideoHeight * 4;
    bool ok = true;
    for (int i = 0; i < kVideoFrames && ok; ++i) {
        const uint8_t* data = frames[size_t(i) % frames.size()]->lineData(0, 0);
        size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::write(fds[1], data + done, bytes - done);
            if (n <= 0) {
                ok = false;
                break;
            }
            done += size_t(n);
        }
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The checksum of every decoded picture of a file (ffmpeg's framemd5, as
// RGB bytes), in order; empty when ffmpeg cannot read it.
std::vector<std::string> PictureSums(const plenviatest::ScratchFolder& folder, const std::string& file)
{
    const std::string out = folder.file("sums.txt");
    std::vector<std::string> sums;
    if (plenviatest::RunProgram(
            {"ffmpeg", "-v", "error", "-i", file, "-pix_fmt", "rgb24", "-f", "framemd5", "-y", out}) != 0)
        return sums;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            sums.push_back(line.substr(line.find_last_of(',') + 1));
    return sums;
}

void Run(benchmark::State& state, const std::string& codecName, const std::string& ffmpegCodec)
{
    if (!plenviatest::HaveProgram("ffmpeg")) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    const auto frames = Frames();
    plenviatest::ScratchFolder folder("video-bench");
    const std::string ours = folder.file("ours.avi"), theirs = folder.file("ffmpeg.avi");
    double oursSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        const double a = ExporterSeconds(codecName, frames, ours);
        const double b = FfmpegSeconds(ffmpegCodec, frames, theirs);
        if (a <= 0 || b <= 0) {
            state.SkipWithError("a recording failed");
            return;
        }
        oursSeconds += a;
        theirSeconds += b;
    }
    // The same pictures from both, frame for frame.
    const std::vector<std::string> oursSums = PictureSums(folder, ours), theirSums = PictureSums(folder, theirs);
    if (oursSums.size() != size_t(kVideoFrames) || oursSums != theirSums) {
        state.SkipWithError("the exporter's file and ffmpeg's do not decode to the same pictures");
        return;
    }
    const double n = double(state.iterations());
    state.counters["exporter_fps"] = kVideoFrames * n / oursSeconds;
    state.counters["ffmpeg_fps"] = kVideoFrames * n / theirSeconds;
    state.counters["ratio"] = theirSeconds / oursSeconds;
    state.counters["same_pictures"] = 1;
}

void BM_Uncompressed(benchmark::State& state)
{
    Run(state, "", "rawvideo");
}
void BM_Ffv1(benchmark::State& state)
{
    Run(state, "ffv1", "ffv1");
}

} // namespace

BENCHMARK(BM_Uncompressed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Ffv1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
