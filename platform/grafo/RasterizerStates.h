#pragma once

#include "ARasterizerState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The named rasterizer states of the device (AcquireRenderState finds them by name).

// Solid, no culling.
class GRAFO_EXPORT FillNoCull : public ARasterizerState {
public:
    explicit FillNoCull(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// The state the ID buffer fragment draws with: solid, no culling, no
// multisample blending of edges (so IDs are never mixed); depth is the
// depth-stencil state's business, set beside it.
class GRAFO_EXPORT FillZNoBlendNoCull : public ARasterizerState {
public:
    explicit FillZNoBlendNoCull(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Solid, back faces culled.
class GRAFO_EXPORT FillCullBack : public ARasterizerState {
public:
    explicit FillCullBack(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Solid, front faces culled.
class GRAFO_EXPORT FillCullFront : public ARasterizerState {
public:
    explicit FillCullFront(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Wireframe, no culling.
class GRAFO_EXPORT WireNoCull : public ARasterizerState {
public:
    explicit WireNoCull(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Wireframe, back faces culled.
class GRAFO_EXPORT WireCullBack : public ARasterizerState {
public:
    explicit WireCullBack(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// As FillNoCull, multisampled.
class GRAFO_EXPORT MSAAFillNoCull : public ARasterizerState {
public:
    explicit MSAAFillNoCull(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// As FillCullBack, multisampled.
class GRAFO_EXPORT MSAAFillCullBack : public ARasterizerState {
public:
    explicit MSAAFillCullBack(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// As WireNoCull, multisampled.
class GRAFO_EXPORT MSAAWireNoCull : public ARasterizerState {
public:
    explicit MSAAWireNoCull(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// As WireCullBack, multisampled.
class GRAFO_EXPORT MSAAWireCullBack : public ARasterizerState {
public:
    explicit MSAAWireCullBack(AVirtualDevice* device = nullptr);
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

} // namespace Grafo::Devices
