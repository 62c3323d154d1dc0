#pragma once

#include <memory>
#include <string>

#include "CameraPlacement.h"

namespace zyl::city {

// The window-less views of plenvia-city: a model's generated tiles drawn
// off-screen through a graphics context with the tile cache runtime, from a
// camera, until every visible tile is shown. Needs the QGuiApplication of
// the process (on X11) and runs on its thread.
class CityView {
public:
    struct Options {
        std::string model;
        CameraPlacement camera;
        int width = 1024;
        int height = 768;
    };

    // Writes the view as a PNG image.
    static int Snapshot(const Options& options, const std::string& image);
    // Prints the class name and the feature id of what the pixel (from the
    // top left) shows, or "none".
    static int Pick(const Options& options, int x, int y);
};

} // namespace zyl::city
