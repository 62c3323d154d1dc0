#include "YBXLoader.h"

#include <filesystem>
#include <mutex>

#include "AVirtualDevice.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "CMLibraryUtility.h"
#include "GeometryNode.h"
#include "ObjModel.h"
#include "VexaUtf8.h"
#include "YbxGrafoBuilder.h"
#include "YbxMaterialLibrary.h"
#include "YbxSceneReader.h"

namespace ybx {

namespace {

using Grafo::Objects::AutoPtr;

// The basic material effect of the live device, made once per device.
AutoPtr<Grafo::Devices::BasicMaterialEffect> MaterialEffect(Grafo::Devices::AVirtualDevice* device)
{
    static std::mutex mutex;
    static Grafo::Devices::AVirtualDevice* owner = nullptr;
    static AutoPtr<Grafo::Devices::BasicMaterialEffect>* effect = new AutoPtr<Grafo::Devices::BasicMaterialEffect>;
    std::lock_guard<std::mutex> lock(mutex);
    if (owner != device || !*effect) {
        *effect = new Grafo::Devices::BasicMaterialEffect(device, false);
        owner = device;
    }
    return *effect;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

} // namespace

bool YBXLoader::Load(std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, int& upAxis, int& upSign,
                     bool& leftHanded, const std::wstring& path, bool /*materialFlag*/, std::wstring* error)
{
    using namespace Grafo::Devices;
    std::wstring why;
    AVirtualDevice* device = AVirtualDevice::Current();
    Scene scene;
    if (!device)
        why = L"Cannot load the 3D model " + path + L": no graphics device.";
    else
        SceneReader::Read(path, scene, why);
    if (!why.empty()) {
        Grafo::Objects::ObjModel::Error(why);
        if (error)
            *error = why;
        return false;
    }

    AutoPtr<BasicMaterialEffect> effect = MaterialEffect(device);
    AutoPtr<EffectInstance> made(effect->NewInstance());
    AutoPtr<BasicMaterialEffectInstance> plain(dynamic_cast<BasicMaterialEffectInstance*>(made.get()));
    if (plain) {
        plain->DiffuseColor({0.7f, 0.7f, 0.7f});
        plain->AmbientColor({0.3f, 0.3f, 0.3f});
    }
    const std::wstring folder = FolderOf(path);
    GrafoSceneBuilder::EffectList effects;
    for (size_t i = 0; i < scene.materials.size(); ++i)
        effects.push_back(CMLibraryUtility::Library()->Translate(scene, int(i), folder, *effect));
    uint64_t triangles = 0;
    GrafoSceneBuilder::Build(scene, effects, plain.get(), device, nodes, triangles);
    upAxis = scene.upAxis;
    upSign = scene.upSign;
    leftHanded = scene.leftHanded;
    return true;
}

} // namespace ybx
