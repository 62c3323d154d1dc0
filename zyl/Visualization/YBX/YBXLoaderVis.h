#pragma once

#include <string>
#include <vector>

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class GeometryNode;
}

namespace zyl {

// The loader of ".ybx" scene files (binary glTF with the textures inside)
// into render-ready geometry nodes: one node per mesh with its material,
// its world matrix, plus the scene's up axis and handedness. Materials are
// translated by the model files' material library into basic materials of
// the loader's own effect (so that callers can tell them from the default
// material), with a specular colour of 0.5, and kept by file and material
// name: loading the same unchanged file again reuses them.
//
// The shared device set-up gives it the device and the default material
// once; the model file class takes the default material for its own use.
// Process-wide state behind one lock; loads run on the thread that owns
// the device. A load changes neither the working folder nor the locale.
class PVVISUALIZATION_EXPORT YBXLoaderVis {
public:
    enum UpAxis { X = 0, Y = 1, Z = 2 };

    // Holds the device and the default material (releasing earlier ones)
    // and makes the loader's material effect on the device. True when the
    // material library is available.
    static bool Initialize(Grafo::Devices::AVirtualDevice* device, Grafo::Devices::EffectInstance* defaultEffect);
    // Whether loads can run.
    static bool Initialized();
    // Drops the loader's effect and kept materials; the device and default
    // material stay held.
    static void Uninitialize();
    // The default material given to Initialize (no new reference).
    static Grafo::Devices::EffectInstance* GetDefaultEffect();
    static Grafo::Devices::AVirtualDevice* GetDevice();

    // Appends the file's geometry nodes and writes its axes. False, with an
    // ERROR line naming the file and the cause and nothing appended, when
    // the loader is not initialised or the file cannot be read.
    // materialFlag is accepted for the callers' signature.
    static bool Load(std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, UpAxis& upAxis,
                     int& upSign, bool& leftHanded, const std::wstring& path, bool materialFlag);
};

} // namespace zyl
