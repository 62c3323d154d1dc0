#pragma once

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices

namespace zyl {

// The loader of 3D model scene files into render-ready geometry nodes. The
// shared device set-up gives it the device and the default material once;
// the model file class takes the default material for its own use.
// Process-wide state, set and used on the thread that owns the device.
class PVVISUALIZATION_EXPORT YBXLoaderVis {
public:
    enum UpAxis { X = 0, Y = 1, Z = 2 };

    // Holds the device and the default material (releasing earlier ones).
    // True when a scene importer is available to load with.
    static bool Initialize(Grafo::Devices::AVirtualDevice* device, Grafo::Devices::EffectInstance* defaultEffect);
    // Whether loads can run.
    static bool Initialized();
    // Drops the importer state; the device and default material stay held.
    static void Uninitialize();
    // The default material given to Initialize (no new reference).
    static Grafo::Devices::EffectInstance* GetDefaultEffect();
    static Grafo::Devices::AVirtualDevice* GetDevice();
};

} // namespace zyl
