#pragma once

// The model exporter of the export tests: it takes whatever the export
// hands it and writes nothing.

#include "IModelProcessor.h"

#include <memory>
#include <string>

namespace jstest {

struct NullExporter : SmartCity::IModelProcessor {
    void BeginModel() override {}
    void BeginObject(const int64_t&) override {}
    void AddMesh(ObjectLOD, const zyl::TriangleMesh*, const zyl::EffectDefinition*) override {}
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        return name ? name : L"";
    }
    void EndObject() override {}
    void EndModel() override {}
};

} // namespace jstest
