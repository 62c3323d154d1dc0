#pragma once

#include <vector>

#include "AObject.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class ADrawContext;
class EffectInstance;
class SimpleMesh;

// Something a traversal draws: geometry with an effect instance and clip
// planes.
class GRAFO_EXPORT IRenderItem : public Objects::AObject {
public:
    virtual SimpleMesh* Geometry() const = 0;
    virtual EffectInstance* EffectInst() const = 0;
    virtual const std::vector<vec4<float>>& ClippingPlanes() const = 0;
    // Draws now with the context's override instance when one is set, else
    // with the item's own (the context's world matrix must be set).
    virtual void Draw(ADrawContext& context, int flags) = 0;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Devices
