#pragma once

#include "AAgent.h"
#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class EffectInstance;
class TextureInstance;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class GeometryNode;
}

namespace zyl {

// The agent of the ambient-occlusion normal/depth pass. For every node it
// chooses the instance of the normal/depth effect that draws it: the plain
// one, the instanced one for instanced meshes, or an alpha-map instance
// that gives the effect the material's alpha texture (kept in the node's
// attribute cache, made at the node's first visit). Alpha-textured
// materials below opacity 0.7 and geometry without normals are left out,
// so they cast no occlusion.
//
// Runs inside the SSAO renderer's pipeline on the GUI thread under the
// DrawLock.
class PVVISUALIZATION_EXPORT SSAOAgent : public Grafo::Graphics::AAgent {
public:
    // Below this opacity an alpha-textured material takes no part.
    static constexpr float kMinimumOpacity = 0.7f;

    SSAOAgent(Grafo::Devices::EffectInstance* plain, Grafo::Devices::EffectInstance* instanced,
              Grafo::Devices::EffectInstance* alphaMap, Grafo::Devices::EffectInstance* alphaMapInstanced);

    int Visit(Grafo::Devices::ADrawContext& context, Grafo::Graphics::TraversalState* state,
              Grafo::Objects::IWorldIterator** iterator) override;

    Grafo::Objects::AObject* Clone() const override;
    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

    // The opacity that decides whether a node takes part: a material's own
    // only when its texture's alpha counts, else 1.
    static float getOpacity(const Grafo::Devices::EffectInstance* instance);
    // The material's alpha texture, or null.
    static Grafo::Objects::AutoPtr<Grafo::Devices::TextureInstance>
    findAlphaMap(const Grafo::Devices::EffectInstance* instance);

protected:
    ~SSAOAgent() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>
    createAlphaMapEffect(Grafo::Devices::TextureInstance* texture, bool instanced) const;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>
    attachAlphaMapEffect(Grafo::Graphics::GeometryNode& node) const;

    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_plainEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_instancedEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_alphaMapEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_alphaMapInstancedEffect;
};

} // namespace zyl
