#pragma once

#include "BaseStage.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// The stage that draws a 3D world over a finished frame (the overlay). It is
// a BaseStage whose argument set is also reachable as its properties (the
// "AParameterMirror" of the graphics system): "List of Agents" among them.
class GRAFO_EXPORT Draw3dStage : public BaseStage {
public:
    explicit Draw3dStage(Devices::AVirtualDevice* device = nullptr) : BaseStage(device) {}

    Devices::AParameterSet* Properties() const { return Arguments(); }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~Draw3dStage() override = default;
};

} // namespace Grafo::Graphics
