/*
 * Keeps one process-wide exporter factory behind a mutex: setting swaps it, and creating an
 * exporter calls a copy of it, so callers need no locking of their own.
 */
#include "ModelExportConfig.h"

#include <mutex>

#include "IModelProcessor.h"
#include "YbxExporter.h"

namespace zyl {

namespace {

std::mutex g_factoryMutex;
ModelExportConfig::ExporterFactory g_factory;

} // namespace

ModelExportConfig::ExporterFactory ModelExportConfig::SetExporterFactory(ExporterFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // After the swap the parameter holds the former factory, which a caller can install again
    // later.
    std::swap(factory, g_factory);
    return factory;
}

std::unique_ptr<SmartCity::IModelProcessor> ModelExportConfig::CreateExporter(const ModelExportConfig& config)
{
    // Copied under the lock but called outside it, so a factory may itself call SetExporterFactory
    // without a deadlock.
    ExporterFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory(config) : nullptr;
}

ModelExportConfig::ExporterFactory ModelExportConfig::InstallYbxExporter()
{
    return SetExporterFactory([](const ModelExportConfig& config) -> std::unique_ptr<SmartCity::IModelProcessor> {
        YbxExporter::Config settings;
        settings.targetPath = config.targetPath;
        settings.exportMaterials = config.option;
        settings.offset = config.offset;
        settings.searchFolders = config.searchFolders;
        settings.classNames = config.classNames;
        return std::make_unique<YbxExporter>(std::move(settings));
    });
}

} // namespace zyl
