#pragma once

#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A named piece of fixed-function state: blending, rasterization or depth
// and stencil. The device applies a state when it is set.
class GRAFO_EXPORT ARenderState : public Objects::AObject {
public:
    enum Kind { Blend, Rasterizer, DepthStencil };

    virtual Kind StateKind() const = 0;
    // The state's name; a state made from scratch is called after its kind.
    virtual const Objects::Name* StateName() const = 0;
    // Applies the state to the context. Requires the ContextLock.
    virtual void Apply() const = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Devices
