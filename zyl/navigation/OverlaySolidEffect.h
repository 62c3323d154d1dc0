#pragma once

#include "pvnavoraui_export.h"

#include <memory>

namespace Grafo::Devices {
class ADrawContext;
class AVirtualDevice;
class EffectInstance;
class TextureInstance;
} // namespace Grafo::Devices

namespace Navora {

// The solid effect the navigation widgets draw with: one colour and an
// opacity, optionally times a texture. Two compiled forms from the device's
// effect cache, "Stock_Solid" and "Stock_SolidT" (textured). It writes
// colours premultiplied by alpha, which is what the widgets' blend states
// expect; a texture is taken as premultiplied already. GUI thread only.
class PVNAVORAUI_EXPORT OverlaySolidEffect {
public:
    // Null when the effect cannot be compiled on the device.
    static std::unique_ptr<OverlaySolidEffect> Create(Grafo::Devices::AVirtualDevice* device, bool textured);
    ~OverlaySolidEffect();

    void Color(float red, float green, float blue);
    void Opacity(float opacity);
    void Texture(Grafo::Devices::TextureInstance* texture);
    // Whether the texture's alpha makes the draw transparent.
    void TextureAlphaFlag(bool on);

    bool HasTexture() const { return textured; }
    // Blending is needed: opacity below 1, or an alpha-flagged texture.
    bool IsTransparent(const Grafo::Devices::ADrawContext& context) const;
    Grafo::Devices::EffectInstance* Instance() const { return instance; }

private:
    OverlaySolidEffect(Grafo::Devices::EffectInstance* instance, bool textured);

    Grafo::Devices::EffectInstance* instance; // one reference held
    bool textured;
    float opacity = 1.0f;
    bool alphaFlag = false;
};

} // namespace Navora
