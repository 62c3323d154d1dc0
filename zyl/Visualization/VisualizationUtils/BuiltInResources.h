#pragma once

#include <memory>
#include <string>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "IRenderEffect.h"
#include "SharedModelData.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectManager;

// The built-in resources that styles name but no file provides: the water
// effect and the instance model (a small cone). Each call makes new
// objects; nothing is kept here.
class PVVISUALIZATION_EXPORT BuiltInResources {
public:
    // The water effect for its built-in name; empty for any other name.
    static Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect>
    CreateBuiltInEffect(const std::wstring& name, Grafo::Devices::AVirtualDevice* device);
    // The "Ocean" water effect with the wave map "waves2.dds" as its
    // "NormalTexture"; empty when the effect file does not load.
    static Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect>
    CreateBuiltInWaterEffect(Grafo::Devices::AVirtualDevice* device);
    // The instance model for its built-in name; empty for any other name.
    static std::shared_ptr<SharedModelData> CreateBuiltInModel(const std::wstring& name,
                                                               const std::shared_ptr<const EffectManager>& effects);
    // A cone: tip at the origin, a ring of 10 vertices of radius 0.3 at
    // height 1 (z up), 18 triangles in 16-bit indices. Its buffers are made
    // without a device (any thread).
    static std::shared_ptr<SharedModelData>
    CreateBuiltInInstanceModel(const std::shared_ptr<const EffectManager>& effects);
};

} // namespace zyl
