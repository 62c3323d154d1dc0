#pragma once

#include <map>
#include <memory>

#include "AutoPtr.h"
#include "VisOptions.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class ATarget;
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices

namespace zyl {

// The post-processing pass of a frame: combines the scene image and an
// optional second image (the highlight mask) into a target with one
// screen-filling quad, applying the colour filter, contrast and brightness
// on the way. Every combination of these switches is a variant of one effect
// file ("PV_BlendTextures10.fx"), compiled when first drawn or asked for:
// a frame uses one or two of the 16, and a view that never draws (a script
// run) compiles none. Copies share the compiled variants. GUI thread only,
// inside the DrawLock.
class PVVISUALIZATION_EXPORT BlendRenderer {
public:
    // How the two images are weighted; any value other than 0 behaves as 1.
    enum BlendMode : int { AlphaOver = 0, Average = 1 };
    // Variant key bits (each one macro of the effect file).
    enum KeyBit : int { NoSecondTexture = 1, ApplyGrayscale = 2, ApplySepia = 4, ApplyBrightnessContrast = 8 };
    using EffectMap = std::map<int, Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>>;

    BlendRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device, BlendMode mode);
    BlendRenderer(const BlendRenderer&) = default;
    BlendRenderer& operator=(const BlendRenderer&) = default;
    virtual ~BlendRenderer();

    void setMode(BlendMode mode) { m_blendMode = mode; }
    BlendMode getMode() const { return m_blendMode; }
    void setColorFilter(VisOptions::ColorFilter filter) { m_colorFilter = filter; }
    VisOptions::ColorFilter getColorFilter() const { return m_colorFilter; }
    void setContrast(float contrast) { m_contrast = contrast; }
    float contrast() const { return m_contrast; }
    void setBrightness(float brightness) { m_brightness = brightness; }
    float brightness() const { return m_brightness; }

    // True while a colour filter, contrast or brightness is in use.
    bool postProcessingActive() const;

    // The variant key render uses for these images and the current values.
    int variantKey(bool secondImage) const;
    // The instance of a key, compiled on the first call (null when its
    // variant did not compile; it is not tried again).
    Grafo::Devices::EffectInstance* variant(int key) const;
    // How many variants have been compiled (or tried) so far.
    int compiledVariants() const { return int(m_effectMap->size()); }

    // Draws source1 and source2 (may be empty) combined into target. The
    // blend state is switched off for the quad: the result replaces the
    // target's pixels whatever blending the frame left set. A variant that
    // did not compile draws nothing (its load was reported).
    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& source1,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& source2,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target);

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::shared_ptr<EffectMap> m_effectMap;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    BlendMode m_blendMode;
    VisOptions::ColorFilter m_colorFilter = VisOptions::NoFilter;
    float m_contrast = 0.f;
    float m_brightness = 0.f;
};

} // namespace zyl
