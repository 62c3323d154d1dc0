#include "MemQuery.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "AVirtualDevice.h"
#include "Log.h"

namespace zyl {

namespace {

// Parses the leading decimal number of a line; false without one.
bool LeadingNumber(const std::string& text, int64_t& value)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    auto [rest, ec] = std::from_chars(p, end, value);
    return ec == std::errc() && rest != p;
}

} // namespace

int64_t MemQuery::GetDedicatedVideoMemory()
{
    // The one device draws on the adapter of the display; its driver's own
    // answer comes first.
    if (Grafo::Devices::AVirtualDevice* device = Grafo::Devices::AVirtualDevice::Current()) {
        const int64_t bytes = device->Caps().DedicatedVideoMemory();
        if (bytes > 0)
            return bytes;
    }
    // Without a device: the DRM card that has a connected output, when its
    // kernel driver publishes its VRAM size.
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& card : fs::directory_iterator("/sys/class/drm", ec)) {
        const std::string name = card.path().filename().string();
        if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos)
            continue;
        bool connected = false;
        std::error_code ec2;
        for (const fs::directory_entry& output : fs::directory_iterator("/sys/class/drm", ec2)) {
            const std::string o = output.path().filename().string();
            if (o.rfind(name + "-", 0) != 0)
                continue;
            std::ifstream status(output.path() / "status");
            std::string s;
            if (status && std::getline(status, s) && s == "connected")
                connected = true;
        }
        if (!connected)
            continue;
        std::ifstream vram(card.path() / "device" / "mem_info_vram_total");
        std::string line;
        int64_t bytes = 0;
        if (vram && std::getline(vram, line) && LeadingNumber(line, bytes) && bytes > 0)
            return bytes;
    }
    ZYL_LOG_WARN(L"Detection of GPU RAM failed.");
    return -1;
}

int64_t MemQuery::GetSystemMemory()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (in && std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0)
            continue;
        int64_t kib = 0;
        if (LeadingNumber(line.substr(9), kib) && kib > 0)
            return kib * 1024;
        break;
    }
    const int code = in ? 0 : errno;
    ZYL_LOG_WARN(L"Detection of System RAM failed. Error Code: " << code);
    return -1;
}

} // namespace zyl
