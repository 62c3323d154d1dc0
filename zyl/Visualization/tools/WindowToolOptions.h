#pragma once

// The command line and exit codes that the developer tools with a window
// (gizmodemo, tileview) share: "[--frames N] [--screenshot FILE]", and an X
// display that must be there.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace windowtool {

constexpr int kNoDisplay = 2;
constexpr int kNoGraphicsDevice = 3;
constexpr int kNoScreenshot = 4;
constexpr int kBadArguments = 64;

struct Options {
    // Frames to draw before the tool ends; 0: until the window is closed.
    int frames = 0;
    // Where the last frame is saved as PNG; empty: nowhere.
    std::string screenshot;
};

// False, with the usage on standard error, for anything but the options.
inline bool Parse(const char* program, int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool good = false;
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            good = end && !*end && n >= 1 && n <= 1000000;
            options.frames = good ? int(n) : 0;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
            good = true;
        }
        if (!good) {
            std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE]\n", program);
            return false;
        }
    }
    return true;
}

// Whether DISPLAY names an X server; says so on standard error when not.
inline bool HaveDisplay(const char* program)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    std::fprintf(stderr, "%s: no display: the window needs an X server, and DISPLAY is not set\n", program);
    return false;
}

} // namespace windowtool
