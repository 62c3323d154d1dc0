#pragma once

// Helpers shared by the fuzz targets: fuzz bytes as the texts the readers
// take, and a check that stays on in every build type.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace fuzztext {

// The bytes read as UTF-8; a byte that starts no valid sequence stands for
// itself (Latin-1), so every input gives a text and every text can be
// reached.
inline std::wstring Wide(const uint8_t* data, size_t size)
{
    std::wstring out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const uint8_t b = data[i];
        int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
        uint32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= size || (data[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (data[i + k] & 0x3F);
        }
        if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.push_back(static_cast<wchar_t>(cp));
            i += extra + 1;
        } else {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
        }
    }
    return out;
}

// The bytes as a std::string (NUL bytes included).
inline std::string Narrow(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The files File wrote, removed when the process ends with exit() (a fuzz
// run's end, the replay program's). Never destroyed, so that exit() finds it.
inline std::set<std::string>& Written()
{
    static std::set<std::string>* const written = [] {
        auto* made = new std::set<std::string>;
        std::atexit([] {
            for (const std::string& path : Written())
                std::remove(path.c_str());
        });
        return made;
    }();
    return *written;
}

// The bytes written to a file of this process (one per name, overwritten
// by every input) for readers that take a path; returns the path.
inline std::string File(const uint8_t* data, size_t size, const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/plenvia-fuzz-" +
                             std::to_string(static_cast<long>(getpid())) + "-" + name;
    Written().insert(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// A property of the reader that must hold: stops the run with the message,
// under libFuzzer (which keeps the input) and in the replay program alike.
inline void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzztext
