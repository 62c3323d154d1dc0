#include "ModelExportConfig.h"

#include <mutex>

#include "IModelProcessor.h"

namespace zyl {

namespace {

std::mutex g_factoryMutex;
ModelExportConfig::ExporterFactory g_factory;

} // namespace

ModelExportConfig::ExporterFactory ModelExportConfig::SetExporterFactory(ExporterFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    std::swap(factory, g_factory);
    return factory;
}

std::unique_ptr<SmartCity::IModelProcessor> ModelExportConfig::CreateExporter(const ModelExportConfig& config)
{
    ExporterFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory(config) : nullptr;
}

} // namespace zyl
