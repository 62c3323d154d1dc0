#include "YBXLoaderVis.h"

#include <mutex>

#include "AVirtualDevice.h"
#include "EffectInstance.h"

namespace zyl {

namespace {

struct LoaderState {
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> device;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> defaultEffect;
    // The scene importer; none is linked into this library yet, so loads
    // cannot run (Initialized() stays false).
    bool importer = false;
};

LoaderState& State()
{
    static LoaderState* s = new LoaderState; // lives until the process ends
    return *s;
}

} // namespace

bool YBXLoaderVis::Initialize(Grafo::Devices::AVirtualDevice* device, Grafo::Devices::EffectInstance* defaultEffect)
{
    LoaderState& s = State();
    s.device = device;
    s.defaultEffect = defaultEffect;
    return s.importer;
}

bool YBXLoaderVis::Initialized() { return State().importer; }

void YBXLoaderVis::Uninitialize() { State().importer = false; }

Grafo::Devices::EffectInstance* YBXLoaderVis::GetDefaultEffect() { return State().defaultEffect.get(); }

Grafo::Devices::AVirtualDevice* YBXLoaderVis::GetDevice() { return State().device.get(); }

} // namespace zyl
