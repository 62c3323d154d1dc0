/*
 * Loads scene files into geometry nodes and keeps the materials made for each file so that a later
 * load can reuse them. The device, effects, library and kept materials form one process-wide
 * state, whose mutex Initialize, Load and Uninitialize hold for their whole run. Initialize has to
 * come first, or Load logs an error and fails. A load reads the scene, drops kept materials if the
 * file's time has changed, finds or translates one effect per material and lets the builder make
 * the nodes.
 */
#include "YBXLoaderVis.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "AVirtualDevice.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "CMLibraryUtility.h"
#include "EffectInstance.h"
#include "File.h"
#include "GeometryNode.h"
#include "Log.h"
#include "StringConvert.h"
#include "YbxGrafoBuilder.h"
#include "YbxMaterialLibrary.h"
#include "YbxSceneReader.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;

// The materials made for one file, kept while the file is unchanged.
struct FileMaterials {
    // Write time of the file that byName belongs to; a different time empties the map.
    std::filesystem::file_time_type stamp;
    std::map<std::string, AutoPtr<Grafo::Devices::EffectInstance>> byName;
};

struct LoaderState {
    std::mutex mutex;
    AutoPtr<Grafo::Devices::AVirtualDevice> device;
    AutoPtr<Grafo::Devices::EffectInstance> defaultEffect;
    // Translated materials are instances of this effect, never of the
    // default material's.
    AutoPtr<Grafo::Devices::BasicMaterialEffect> materialEffect;
    ybx::MaterialLibrary* library = nullptr;
    // By file path: material names are only unique within one file.
    std::map<std::wstring, FileMaterials> materials;
};

LoaderState& State()
{
    // The function-local static is created once even if several threads call first. As it is not
    // deleted, no device object is released during static destruction.
    static LoaderState* s = new LoaderState; // lives until the process ends
    return *s;
}

std::filesystem::file_time_type Stamp(const std::wstring& path)
{
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(std::filesystem::path(W2A_SLOW(path)), ec);
    // The error_code overload does not throw. A time that cannot be read becomes the default
    // value.
    return ec ? std::filesystem::file_time_type() : t;
}

} // namespace

bool YBXLoaderVis::Initialize(Grafo::Devices::AVirtualDevice* device, Grafo::Devices::EffectInstance* defaultEffect)
{
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.device = device;
    s.defaultEffect = defaultEffect;
    // A null device leaves the effect null, which Initialized() and Load() treat as not ready.
    s.materialEffect = device ? new Grafo::Devices::BasicMaterialEffect(device, false) : nullptr;
    // Kept materials are instances of the effect just replaced, so they are dropped with it.
    s.materials.clear();
    s.library = ybx::CMLibraryUtility::Library();
    return s.library != nullptr;
}

bool YBXLoaderVis::Initialized()
{
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.materialEffect && s.library;
}

void YBXLoaderVis::Uninitialize()
{
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.materialEffect = nullptr;
    s.materials.clear();
    s.library = nullptr;
}

Grafo::Devices::EffectInstance* YBXLoaderVis::GetDefaultEffect()
{
    return State().defaultEffect.get();
}

Grafo::Devices::AVirtualDevice* YBXLoaderVis::GetDevice()
{
    return State().device.get();
}

bool YBXLoaderVis::Load(std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, UpAxis& upAxis, int& upSign,
                        bool& leftHanded, const std::wstring& path, bool /*materialFlag*/)
{
    using namespace Grafo::Devices;
    LoaderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.materialEffect || !s.library) {
        ZYL_LOG_ERROR(L"The scene loader is not initialised; cannot load " + path);
        return false;
    }
    ybx::Scene scene;
    std::wstring error;
    if (!ybx::SceneReader::Read(path, scene, error)) {
        ZYL_LOG_ERROR(error);
        return false;
    }

    // Creates an empty entry for a path not loaded before. The reference stays valid because the
    // lock is held and map entries do not move.
    FileMaterials& kept = s.materials[path];
    const auto stamp = Stamp(path);
    if (kept.stamp != stamp) {
        kept.byName.clear();
        kept.stamp = stamp;
    }
    const std::wstring folder = File::PathName(path);
    ybx::GrafoSceneBuilder::EffectList effects;
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        // The suffix makes the key non-empty even for an unnamed material, so the test before
        // storing looks at the raw name.
        const std::string name = scene.materials[i].name + "_UseShadeFragment";
        auto found = kept.byName.find(name);
        if (found != kept.byName.end()) {
            effects.push_back(found->second);
            continue;
        }
        AutoPtr<BasicMaterialEffectInstance> made = s.library->Translate(scene, int(i), folder, *s.materialEffect);
        if (made)
            made->SpecularColor({0.5f, 0.5f, 0.5f});
        // A null is pushed too when translation fails, so that effects[i] keeps matching
        // scene.materials[i].
        effects.push_back(made);
        // Unnamed materials are not shared: each is its own.
        if (made && !scene.materials[i].name.empty())
            kept.byName.emplace(name, made);
    }
    uint64_t triangles = 0;
    ybx::GrafoSceneBuilder::Build(scene, effects, s.defaultEffect.get(), s.device.get(), nodes, triangles);
    // 0 is X and 2 is Z; other values are taken as Y.
    upAxis = scene.upAxis == 0 ? X : scene.upAxis == 2 ? Z : Y;
    upSign = scene.upSign;
    leftHanded = scene.leftHanded;
    return true;
}

} // namespace zyl
