#pragma once

#include <vector>

#include "AutoPtr.h"
#include "EffectInstance.h"
#include "IRenderItem.h"
#include "SimpleMesh.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Geometry with an effect instance: what a geometry node hands to the
// traversal, or a modified copy an agent draws in its place.
class GRAFO_EXPORT RenderItem : public IRenderItem {
public:
    RenderItem() = default;
    RenderItem(SimpleMesh* geometry, EffectInstance* effect) : m_geometry(geometry), m_effect(effect) {}

    SimpleMesh* Geometry() const override { return m_geometry.get(); }
    void Geometry(SimpleMesh* geometry) { m_geometry = geometry; }
    EffectInstance* EffectInst() const override { return m_effect.get(); }
    void EffectInst(EffectInstance* effect) { m_effect = effect; }
    const std::vector<vec4<float>>& ClippingPlanes() const override { return m_clipPlanes; }
    void ClippingPlanes(const std::vector<vec4<float>>& planes) { m_clipPlanes = planes; }

    void Draw(ADrawContext& context, int flags) override;

    // Draws geometry with an instance through its effect: activate, update,
    // every pass, finish, terminate. Nothing for null arguments or an
    // instance without effect. Takes the ContextLock.
    static void DrawWith(ADrawContext& context, EffectInstance* instance, SimpleMesh* geometry,
                         const std::vector<vec4<float>>* clipPlanes = nullptr);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new RenderItem(*this); }

private:
    Objects::AutoPtr<SimpleMesh> m_geometry;
    Objects::AutoPtr<EffectInstance> m_effect;
    std::vector<vec4<float>> m_clipPlanes;
};

} // namespace Grafo::Devices
