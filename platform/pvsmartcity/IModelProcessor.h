#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Mat.h"
#include "pvsmartcity_export.h"

namespace zyl {
class EffectDefinition;
class IImage;
class TriangleMesh;
} // namespace zyl

namespace SmartCity {

// The receiver of what the city generator produces for one region: objects
// (nested, each opened with its id), their triangle meshes with materials,
// their placements of shared models and the textures the generator creates.
//
// Calling order: BeginModel once; BeginObject ... EndObject pairs, which may
// nest, with AddMesh, AddInstanceMesh and AddTextureFile between them;
// EndModel once. Pointers handed in are only borrowed for the call; a
// material pointer stays valid until the model ends, so receivers may group
// meshes by it. One processor is driven by one thread at a time.
class PVSMARTCITY_EXPORT IModelProcessor {
public:
    // The detail a mesh or placement was made for; receivers may ignore it.
    enum ObjectLOD : int32_t { LODAny = 0, LODLow = 1, LODMedium = 2, LODHigh = 3, LODComposed = 4 };

    virtual ~IModelProcessor();

    virtual void BeginModel() = 0;
    virtual void BeginObject(const int64_t& id) = 0;
    virtual void AddMesh(ObjectLOD lod, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition* material) = 0;
    // placement: row-major, translation in elements 12 to 14; model: a model
    // file path or a built-in model name.
    virtual void AddInstanceMesh(ObjectLOD lod, const zyl::Mat<4, double>& placement, const wchar_t* model) = 0;
    // Stores a texture the generator made and returns the file name that
    // materials use to refer to it (empty when the receiver stores none).
    // kind 0 to 2: a colour texture that may be compressed; any other kind
    // is stored as it is.
    virtual std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>& image, int kind) = 0;
    virtual void EndObject() = 0;
    virtual void EndModel() = 0;
    // The number of open objects; -1 when the receiver does not count them.
    virtual int CurrentLevel() const;
};

} // namespace SmartCity
