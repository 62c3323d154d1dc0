/*
 * Settles, one visited node at a time, what the normal/depth pass does with it: leave it out, or
 * draw it under an override effect put into the draw context. Visit runs the exclusion tests
 * first, then looks for an alpha-map instance in the node's attribute cache, then tries to make
 * one, and at last falls back to the shared instanced or plain effect. The static helpers read the
 * node's own material to tell whether its texture alpha counts. The four shared instances come
 * from the constructor's caller, while those made per texture are kept on the nodes.
 */
#include "SSAOAgent.h"

#include <cmath>

#include "ADrawContext.h"
#include "AttributeCache.h"
#include "EffectInstance.h"
#include "GeometryNode.h"
#include "GrafoUtil.h"
#include "IRenderEffect.h"
#include "InstancedMesh.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "TraversalState.h"
#include "VertexFormat.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;

namespace {

// Where a node keeps its alpha-map instance.
const Grafo::Objects::Name* CollectionName()
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYL_SSAO_CacheCollectionID");
    return name;
}

const Grafo::Objects::Name* ContainerName()
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"ZYL_SSAO_CacheContainerID");
    return name;
}

// Part of the key together with the two names above: Visit searches with the same three values
// that attachAlphaMapEffect stores under, and a mismatch would make a new instance at each visit.
constexpr int kCacheType = 15;

} // namespace

SSAOAgent::SSAOAgent(GD::EffectInstance* plain, GD::EffectInstance* instanced, GD::EffectInstance* alphaMap,
                     GD::EffectInstance* alphaMapInstanced)
    : m_plainEffect(plain)
    , m_instancedEffect(instanced)
    , m_alphaMapEffect(alphaMap)
    , m_alphaMapInstancedEffect(alphaMapInstanced)
{
}

SSAOAgent::~SSAOAgent() = default;

int SSAOAgent::Visit(GD::ADrawContext& context, GG::TraversalState* state, Grafo::Objects::IWorldIterator**)
{
    auto* node = dynamic_cast<GG::GeometryNode*>(state ? state->RenderNode() : nullptr);
    if (!node) {
        // A null state and a node that is no geometry both end up here; the plain effect replaces
        // an override left by the node before.
        context.SetOverrideEffectInstance(m_plainEffect.get());
        return GG::AGENT_CONTINUE;
    }
    // NaN compares false, so "not at least" also leaves it out.
    const float opacity = getOpacity(node->EffectInst());
    if (!(opacity >= kMinimumOpacity))
        return GG::AGENT_LEAVE_OUT;
    GD::SimpleMesh* geometry = node->RenderGeometry();
    if (!geometry)
        return GG::AGENT_LEAVE_OUT;
    const GD::VertexFormat* format = geometry->VertexBuffer() ? geometry->VertexBuffer()->Format() : nullptr;
    if (!format || !format->Contains(GD::USAGE_NORMAL))
        return GG::AGENT_LEAVE_OUT;

    if (GG::AttributeCache* cache = node->Attributes()) {
        const GG::AttributeCache::Container* container =
            cache->FindContainer(CollectionName(), ContainerName(), kCacheType);
        if (container && container->Count() > 0) {
            if (auto* cached = dynamic_cast<GD::EffectInstance*>(container->Attribute(0))) {
                context.SetOverrideEffectInstance(cached);
                return GG::AGENT_CONTINUE;
            }
        }
    }
    if (AutoPtr<GD::EffectInstance> alphaMap = attachAlphaMapEffect(*node)) {
        context.SetOverrideEffectInstance(alphaMap.get());
        return GG::AGENT_CONTINUE;
    }
    const bool instanced = dynamic_cast<GD::InstancedMesh*>(geometry) != nullptr;
    context.SetOverrideEffectInstance(instanced ? m_instancedEffect.get() : m_plainEffect.get());
    return GG::AGENT_CONTINUE;
}

// Null fails both casts and gives 1. A material of opacity 0.3 whose alpha flag is off also gives
// 1, so Visit keeps it, whereas 0.3 with the flag on falls below 0.7 and is left out.
float SSAOAgent::getOpacity(const GD::EffectInstance* instance)
{
    if (auto* material = dynamic_cast<const ZYLBasicMaterialEffectInstance*>(instance))
        if (material->BaseTextureAlphaFlag())
            return material->Opacity();
    if (auto* solid = dynamic_cast<const ZYLSolidEffectInstance*>(instance))
        if (solid->TextureAlphaFlag())
            return solid->Opacity();
    return 1.0f;
}

// Tests the same flags in the same order as getOpacity, so both agree on which materials count as
// alpha-textured; a new material class has to be added to both.
AutoPtr<GD::TextureInstance> SSAOAgent::findAlphaMap(const GD::EffectInstance* instance)
{
    if (auto* material = dynamic_cast<const ZYLBasicMaterialEffectInstance*>(instance))
        if (material->BaseTextureAlphaFlag())
            return AutoPtr<GD::TextureInstance>(material->BaseTexture());
    if (auto* solid = dynamic_cast<const ZYLSolidEffectInstance*>(instance))
        if (solid->TextureAlphaFlag())
            return AutoPtr<GD::TextureInstance>(solid->Texture());
    return {};
}

// The shared variant supplies the effect, not the result: gAlphaMap is set on a new instance,
// since setting it on the variant would give one node's texture to the others. Null comes back
// when the variant or the texture is missing, and Visit then uses the instanced or plain effect.
AutoPtr<GD::EffectInstance> SSAOAgent::createAlphaMapEffect(GD::TextureInstance* texture, bool instanced) const
{
    const AutoPtr<GD::EffectInstance>& variant = instanced ? m_alphaMapInstancedEffect : m_alphaMapEffect;
    GD::IRenderEffect* effect = variant ? variant->Effect() : nullptr;
    if (!effect || !texture)
        return {};
    AutoPtr<GD::EffectInstance> instance(effect->NewInstance());
    if (instance)
        GrafoUtil::SetEffectParameter(*instance, L"gAlphaMap", texture->TheTexture());
    return instance;
}

AutoPtr<GD::EffectInstance> SSAOAgent::attachAlphaMapEffect(GG::GeometryNode& node) const
{
    const AutoPtr<GD::TextureInstance> alphaMap = findAlphaMap(node.EffectInst());
    if (!alphaMap)
        return {};
    const bool instanced = dynamic_cast<GD::InstancedMesh*>(node.RenderGeometry()) != nullptr;
    AutoPtr<GD::EffectInstance> instance = createAlphaMapEffect(alphaMap.get(), instanced);
    if (!instance)
        return {};
    // A node without a cache gets one before the instance is stored; Visit finds the instance
    // there as attribute 0.
    AutoPtr<GG::AttributeCache> cache(node.Attributes());
    if (!cache) {
        cache = new GG::AttributeCache;
        node.Attributes(cache.get());
    }
    cache->AddCache(CollectionName(), ContainerName(), instance.get(), kCacheType, false);
    return instance;
}

Grafo::Objects::AObject* SSAOAgent::Clone() const
{
    // The clone is given the same four instances, not copies of them.
    return new SSAOAgent(m_plainEffect.get(), m_instancedEffect.get(), m_alphaMapEffect.get(),
                         m_alphaMapInstancedEffect.get());
}

const Grafo::Objects::Name* SSAOAgent::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"SSAOAgent");
    return name;
}

Grafo::Objects::AObject* SSAOAgent::GetInterface(const Grafo::Objects::Name* name)
{
    return name == SSAOAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace zyl
