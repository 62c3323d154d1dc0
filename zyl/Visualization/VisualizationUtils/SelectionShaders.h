#pragma once

#include <cstdint>
#include <memory>

#include "AutoPtr.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ASamplerState;
class AVirtualDevice;
class EffectInstance;
class IBaseRaster;
class IRenderEffect;
} // namespace Grafo::Devices

namespace zyl {

// The effects that draw objects into the ID buffer and into the highlight
// mask, four variants each by where the local ID colour code comes from, and
// the point sampler of their ID textures. An effect is compiled when it is
// first asked for (a view uses some of the eight, and a script run that
// picks and highlights nothing few); copies share the effects, compiled or
// not. GUI thread only (the device's).
class PVVISUALIZATION_EXPORT SelectionShaders {
public:
    enum ShaderVariant { Plain = 0, PerVertexIDs = 1, Instancing = 2, IDTexture = 3 };

    explicit SelectionShaders(Grafo::Devices::AVirtualDevice& device);
    SelectionShaders(const SelectionShaders&) = default;
    SelectionShaders& operator=(const SelectionShaders&) = default;
    ~SelectionShaders();

    // Null when the variant's effect could not be loaded.
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>
    newIDBufferEffectInstance(ShaderVariant variant, const Grafo::vec4<float>& groupColor,
                              Grafo::Devices::IBaseRaster* idTexture = nullptr) const;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>
    newHighlightingEffectInstance(ShaderVariant variant, Grafo::Devices::IBaseRaster* table,
                                  Grafo::Devices::IBaseRaster* idTexture = nullptr) const;

    static void SetIDBufferColor(Grafo::Devices::EffectInstance* instance, const Grafo::vec4<float>& color);
    // The table (none: no table) and its width (0 without one).
    static void SetHighlightingTable(Grafo::Devices::EffectInstance* instance, Grafo::Devices::IBaseRaster* table);
    static void SetHighlightingValue(Grafo::Devices::EffectInstance* instance, uint32_t argb);

    // The float form of a 32-bit value: (bits 16-23, 8-15, 0-7, 24-31) / 255.
    static Grafo::vec4<float> FloatForm(uint32_t value);

    // 0-3 ID buffer, 4-7 highlight mask (by variant); null when it could not
    // be loaded (it is not tried again).
    Grafo::Devices::IRenderEffect* effect(int index) const;
    // How many of the eight have been compiled (or tried) so far.
    int compiledEffects() const;

private:
    struct Effects;
    std::shared_ptr<Effects> m_effects;
    Grafo::Objects::AutoPtr<Grafo::Devices::ASamplerState> m_pointSampler;
};

} // namespace zyl
