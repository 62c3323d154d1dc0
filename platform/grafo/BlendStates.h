#pragma once

#include "ABlendState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The named blend states of the device (AcquireRenderState finds them by name).

// No blending; all channels written.
class GRAFO_EXPORT BlendOff : public ABlendState {
public:
    BlendOff();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Premultiplied "over" compositing: colour = source + (1 - source alpha) x destination, on every target.
class GRAFO_EXPORT BlendMultOver : public ABlendState {
public:
    BlendMultOver();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

} // namespace Grafo::Devices
