#pragma once

// Test helpers for the image tests: a temporary folder, running outside tools
// with an argument vector, whole-file reads and small image builders.

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "IImage.h"
#include "ImageUtil.h"
#include "ScratchFolder.h"

extern char** environ;

namespace imagetest {

class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("pvimage") {}
};

// Runs a program found on PATH; its exit code, or -1 when it did not start.
inline int Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The real ImageMagick (not a stand-in) answers -version with its name.
inline bool HaveImageMagick()
{
    return HaveProgram("convert") && Run({"convert", "-version"}) == 0
        && Run({"convert", "-size", "1x1", "xc:red", "null:"}) == 0;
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
