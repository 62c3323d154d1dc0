#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vec.h"
#include "pvcoreapi_export.h"

namespace SmartCity {
class IModelProcessor;
}

namespace zyl {

class SRSCoordSys;

// What a 3D model export hands to the model exporter that writes the file:
// the target, the caller's option, the target system and offset, the
// folders in which file references are looked up (resources, assets, the
// model's files) and the classes' display names by class id.
struct PVCOREAPI_EXPORT ModelExportConfig {
    std::wstring targetPath;
    bool option = false;
    std::wstring targetFolder;
    std::shared_ptr<SRSCoordSys> targetSystem;
    Vec<3, double> offset;
    std::vector<std::wstring> searchFolders;
    std::map<int16_t, std::string> classNames;

    // Makes the processor that writes the model file of a configuration;
    // installed once by the program (and by tests). Any thread may ask.
    using ExporterFactory = std::function<std::unique_ptr<SmartCity::IModelProcessor>(const ModelExportConfig&)>;
    // Installs factory (empty: none) and returns the one it replaces.
    static ExporterFactory SetExporterFactory(ExporterFactory factory);
    // The exporter for config; empty when no factory is installed.
    static std::unique_ptr<SmartCity::IModelProcessor> CreateExporter(const ModelExportConfig& config);
    // Installs the factory of the ".ybx" writer (YbxExporter): the program
    // and the city tool call it once at start-up. Returns the factory it
    // replaces.
    static ExporterFactory InstallYbxExporter();
};

} // namespace zyl
