#pragma once

#include "IDataProvider.h"

namespace zyl {
namespace api {

// The provider of 3D model files (the extensions the scene reader takes:
// ".ybx", ".fbx", ".obj", ".dae", ".dxf", ".gltf", ".glb", ".3ds", ".ply"). Each file becomes one 3D
// model configuration. A model settings file beside it (same name,
// extension "pos") gives the model's coordinate system and offset;
// without one the model is placed as a local metric model ("XY-M") that the
// user positions in the active model's user coordinate system.
//
// The model file is not opened here: a file that cannot be read still gives
// a configuration, and its import fails. Holds no state; any thread may use
// it.
class PVCOREAPI_EXPORT YbxDataProvider : public IDataProvider {
public:
    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"3D Model"; }
    // Exactly one configuration per path; the sink's answer is not needed.
    void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                     const wchar_t* path) override;
    // Stops when the sink returns false.
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;

    // The system of a model without a settings file.
    static const wchar_t* LocalSystem() { return L"XY-M"; }
};

} // namespace api
} // namespace zyl
