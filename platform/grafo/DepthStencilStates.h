#pragma once

#include "ADepthStencilState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The named depth-stencil states of the device (AcquireRenderState finds them by name).

// Depth test and depth writes off.
class GRAFO_EXPORT ZOff : public ADepthStencilState {
public:
    ZOff();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Depth test less, depth written.
class GRAFO_EXPORT ZLess : public ADepthStencilState {
public:
    ZLess();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Depth test less-or-equal, depth written.
class GRAFO_EXPORT ZLessEqual : public ADepthStencilState {
public:
    ZLessEqual();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

// Depth test less, depth not written.
class GRAFO_EXPORT ZLessNoW : public ADepthStencilState {
public:
    ZLessNoW();
    const Objects::Name* StateName() const override;
    const Objects::Name* ClassName() const override { return StateName(); }
};

} // namespace Grafo::Devices
