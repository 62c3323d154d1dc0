#pragma once

// Test helpers of the atlas tests: running outside tools, looking at folder
// trees and collecting log lines.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "Log.h"
#include "LogCapture.h"
#include "RunProgram.h"

namespace atlastest {

using plenviatest::HaveProgram;

// Runs a program found on PATH with its output discarded; its exit code, or
// -1 when it did not start or did not exit normally.
inline int Run(const std::vector<std::string>& args)
{
    return plenviatest::RunProgram(args);
}

// Every entry below root, as paths relative to it.
inline std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), root).generic_string());
    return out;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new file each time: truncating a file with content makes ext4 flush it,
// which slows loops of rewrites to the disk's pace.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    ::unlink(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// A one-colour BGRA texture written with our DDS writer.
inline void WriteDds(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g, unsigned char b,
                     unsigned char a = 255)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(w, h, zyl::IImage::BGRA, 1);
    for (unsigned y = 0; y < h; ++y) {
        unsigned char* row = image->lineData(y, 0);
        for (unsigned x = 0; x < w; ++x) {
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = a;
        }
    }
    zyl::DDSFileUtil::SaveTexture(image, Wide(path));
}

// While alive, the ZYL logger passes WARN and above to a collecting appender.
struct LogCapture : zyltest::LogCapture {
    LogCapture() : zyltest::LogCapture(zyl::LogLevel::Warn) {}
};

} // namespace atlastest
