/*
 * Forwards the effect calls to the variant that fits the instance being drawn. Update does the
 * choosing: it gets the key, switches variants if needed, and brings the nested instance up to
 * date. The pass methods then act on m_current, so Update has to run before them. The base class
 * method runs first in each forwarded call but Terminate, where the variant ends before the base.
 */
#include "VariantEffect.h"

#include "ADrawContext.h"
#include "EffectInstance.h"
#include "NestedEffectData.h"
#include "ObjModel.h"

namespace Grafo::Devices {

VariantEffect::~VariantEffect() = default;

IRenderEffect* VariantEffect::Variant(unsigned key)
{
    auto it = m_variants.find(key);
    if (it != m_variants.end())
        return it->second.get();
    Objects::AutoPtr<IRenderEffect> v = CompileVariant(key);
    if (!v) {
        // A failed key is not stored in m_variants, so a later call compiles again; m_failed just
        // keeps the warning from repeating.
        if (!m_failed[key])
            Objects::ObjModel::Warning(L"Failed to update effect.");
        m_failed[key] = true;
        return nullptr;
    }
    return (m_variants[key] = v).get();
}

Objects::AutoPtr<VertexFormat> VariantEffect::RequiredVertexFormat(const EffectInstance* instance)
{
    if (!instance)
        return m_current ? m_current->RequiredVertexFormat(nullptr) : nullptr;
    // No context is at hand here, so Key has to cope with null. The variant may be compiled by
    // this call.
    IRenderEffect* v = Variant(Key(nullptr, *instance));
    return v ? v->RequiredVertexFormat(nullptr) : nullptr;
}

bool VariantEffect::Activate(ADrawContext& context, bool force)
{
    if (!ARenderEffect::Activate(context, force))
        return false;
    if (m_current)
        m_currentActive = m_current->Activate(context, true);
    return true;
}

void VariantEffect::Terminate()
{
    // m_currentActive pairs Terminate with a successful Activate; a variant that did not activate
    // is not terminated.
    if (m_current && m_currentActive)
        m_current->Terminate();
    m_currentActive = false;
    ARenderEffect::Terminate();
}

void VariantEffect::Update(ADrawContext& context, const EffectInstance& instance)
{
    ARenderEffect::Update(context, instance);
    IRenderEffect* variant = Variant(Key(&context, instance));
    if (variant != m_current.get()) {
        if (m_current && m_currentActive)
            m_current->Terminate();
        m_currentActive = false;
        // May become null when compiling failed; GetPassCount then returns 0 and ActivatePass
        // false.
        m_current = variant;
        if (m_current)
            m_currentActive = m_current->Activate(context, true);
    }
    if (!m_current)
        return;
    // The instance's own data for this effect, made and translated here.
    auto& target = const_cast<EffectInstance&>(instance);
    auto* nested = dynamic_cast<NestedEffectData*>(target.EffectData());
    bool fresh = false;
    // Nested data belongs to one variant. If an instance is drawn under another key, its data is
    // replaced and, being fresh, filled completely even when the instance is not dirty.
    if (!nested || nested->Effect() != m_current.get() || !nested->Instance()) {
        nested = new NestedEffectData(m_current.get());
        target.EffectData(nested);
        fresh = true;
    }
    if (fresh || target.IsDirty()) {
        Translate(target, *nested->Instance(), fresh);
        target.ClearDirty();
    }
    m_current->Update(context, *nested->Instance());
}

unsigned VariantEffect::GetPassCount(ADrawContext& context)
{
    ARenderEffect::GetPassCount(context);
    return m_current ? m_current->GetPassCount(context) : 0;
}

bool VariantEffect::ActivatePass(ADrawContext& context, unsigned pass)
{
    ARenderEffect::ActivatePass(context, pass);
    return m_current && m_current->ActivatePass(context, pass);
}

void VariantEffect::PassesFinished(ADrawContext& context)
{
    ARenderEffect::PassesFinished(context);
    if (m_current)
        m_current->PassesFinished(context);
}

} // namespace Grafo::Devices
