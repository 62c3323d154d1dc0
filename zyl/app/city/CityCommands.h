#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vec.h"

namespace zyl::api {
class CoreCityModel;
}

namespace zyl::city {

// Exit statuses of plenvia-city.
enum ExitStatus : int {
    Success = 0,
    Failed = 1,     // the command could not do its work (message on stderr)
    NoDisplay = 2,  // snapshot and pick need an X server
    NoGraphics = 3, // no graphics device could be made
    BadArguments = 64,
};

// The commands of plenvia-city that need no window: they work on a model
// file through the core API of a city model, on the calling (main) thread.
// Each prints what it did on standard output and its errors (with the
// libraries' WARN and ERROR lines) on standard error, and returns an exit
// status.
class CityCommands {
public:
    // The core application of the process, with its resource folder beside
    // the program. False with a message when that folder is unusable.
    static bool StartCore();
    static void StopCore();

    static int Create(const std::string& model, const std::string& crs, const std::string& name);

    struct ImportOptions {
        // Target class for every source (empty: chosen per source).
        std::string className;
        // Position of 3D models without a ".pos" file beside them.
        bool haveAt = false;
        zyl::Vec<3, double> at;
    };
    static int Import(const std::string& model, const std::vector<std::string>& sources, const ImportOptions& options);

    // threads: worker threads of the generator (0: one per hardware thread).
    static int Generate(const std::string& model, int threads);

    static int Versions(const std::string& model);

    struct ExportOptions {
        // The region in the model's coordinates (otherwise the model's extent).
        bool haveExtent = false;
        double extent[4] = {0, 0, 0, 0}; // min x, min y, max x, max y
        bool materials = true;
    };
    // Writes every feature layer of the model inside the region as a ".ybx"
    // file, in the UTM zone that fits the region best, centred on it.
    static int Export(const std::string& model, const std::string& target, const ExportOptions& options);

    static int WriteDemoData(const std::string& folder, int scale);

    // The model at path opened through the core application, or empty with
    // an error printed.
    static std::shared_ptr<zyl::api::CoreCityModel> OpenModel(const std::string& path);
    // The program's resource folder (beside the program, ends with "/").
    static std::wstring ResourceFolder();
};

} // namespace zyl::city
